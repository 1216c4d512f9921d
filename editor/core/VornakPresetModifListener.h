#pragma once

namespace vornix {

/** Hears whether the current preset differs from its file (the toolbar marks its title). */
class VornakPresetModifListener
{
public:
    virtual ~VornakPresetModifListener() = default;

    /** A parameter of the preset changed. */
    virtual void presetModified() = 0;
    /** A preset was loaded or stored: the title is the file's again. */
    virtual void presetReloaded() = 0;
};

} // namespace vornix
