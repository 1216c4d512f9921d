#pragma once

#include "Application.h"
#include "VornixAudioProcessorFactory.h"
#include "VornixProductDescription.h"
#include "VornixToolbarFactory.h"

#include <memory>

namespace vornix {

/** The standalone application of Vornix2: the shell bound to Vornix2.so, with the toolbar
    whose knob-mode selector sets how the editor's knobs follow the mouse. */
class VornixApp : public standalone::Application
{
public:
    VornixApp();
    ~VornixApp() override;

    standalone::AudioProcessorFactory* getAudioProcessorFactory() override  { return &processorFactory; }
    standalone::ProductDescription* getProductDescription() override        { return &description; }
    standalone::ToolbarFactory* getToolbarFactory() override;

    /** The shell's commands, then the knob mode. */
    void onEvent (const standalone::CommandEvent& event) override;

    /** Tells the plug-in's editor the knob mode (a vst2::KnobMode value) through the VST 2
        knob-mode request; logs an error when no plug-in is loaded. */
    void setKnobMode (int mode);

private:
    VornixAudioProcessorFactory processorFactory;
    VornixProductDescription description;
    std::unique_ptr<VornixToolbarFactory> toolbarFactory;

    JUCE_DECLARE_NON_COPYABLE (VornixApp)
};

} // namespace vornix
