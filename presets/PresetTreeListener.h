#pragma once

namespace vornix {

/** Told by the preset manager, on the thread that made the change, after its banks, the
    sub-banks of a bank or the presets of a sub-bank changed. The plug-in finds its
    selection again by name; the editor's toolbar rebuilds its menus. */
class PresetTreeListener
{
public:
    virtual ~PresetTreeListener() = default;

    virtual void bankListChanged() = 0;
    virtual void subBankListChanged() = 0;
    virtual void presetListChanged() = 0;
};

} // namespace vornix
