#pragma once

#include "PluginStateRecord.h"

#include <juce_core/juce_core.h>

namespace standalone {

/** What the application shell needs to know about the product it hosts. */
class ProductDescription
{
public:
    virtual ~ProductDescription() = default;

    /** The product's name: the window title, the message-box titles and the host name that
        the plug-in is told. */
    virtual juce::String getName() const = 0;

    virtual juce::String getVersionString() const = 0;

    /** Major, minor and patch in one byte each, e.g. 0x20600 for 2.6.0. */
    virtual int getVersionNumber() const = 0;

    /** The folder of the product's settings inside the vendor's folder; the name by default. */
    virtual juce::String getFolderName() const { return getName(); }

    /** What a stored plug-in state must hold before the plug-in is given it. */
    virtual PluginStateFormat getStateFormat() const = 0;
};

} // namespace standalone
