#pragma once

namespace vornix {

/** The host side that records automation; the plug-in object implements it over its host callback. */
class AutomationHost
{
public:
    virtual ~AutomationHost() = default;

    /** Reports a change of an automatable parameter (index below 118) to the host. */
    virtual void automate (int index, float value) = 0;
};

/**
    The preset store as the bank, sub-bank and preset selection words see it; the plug-in
    object implements it over its preset manager.
*/
class PresetSelector
{
public:
    virtual ~PresetSelector() = default;

    virtual int getSubBankCount (int bank) = 0;
    virtual int getPresetCount (int bank, int subBank) = 0;
    /** Loads the selected preset's file into the program and re-sends it; 0 after a load. */
    virtual int loadSelectedPreset() = 0;
};

} // namespace vornix
