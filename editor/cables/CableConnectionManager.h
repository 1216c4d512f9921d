#pragma once

#include "vstgui.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vornix {

class ACable;
class ACableInput;
class ACableOutput;
class APanel;
class AOptionMenu;
class CableSetView;
class InstrumentInterface;
class PatchCable;
class WidgetFrame;

/**
    The editor's model of the patch: which output feeds which input. It keeps no table of
    its own: a connection is the value of the input's cable parameter (an output id, -1 the
    default source, -2 none), read and written through the instrument interface, so a
    change from the host or a preset is simply read at the next sync.

    It keeps the registry of the jacks, runs the drag of a cable from one jack to another
    (jacks call it with the pointer in the root panel's coordinates), builds and answers
    the jacks' menus, and twice a second turns the parameters into the cables of a cable
    set.

    User-interface thread only (the jacks' mouse, the menus' choices, the cable panel's
    idle); cable parameters changed by other threads are only read.
*/
class CableConnectionManager : public CControlListener
{
public:
    /** Menu tags: the menus' own and those of the module lists under "Connect". */
    enum MenuTag
    {
        outputMenuTag = -1000,
        inputMenuTag = -999,
        outputModuleMenuTag = -998,
        inputModuleMenuTag = -997,
        group2InputMenuTag = -996,
        group4InputMenuTag = -994
    };

    /** Entries of an input's and an output's menu. */
    enum MenuEntry
    {
        connectEntry = 0,
        removeEntry = 2,
        bypassEntry = 3
    };

    /** The cables follow the parameters at most this often. */
    static constexpr std::int64_t syncPeriodMs = 500;
    /** The colour of a cable dragged from an input. */
    static constexpr int draggedFromInputColour = 5;

    explicit CableConnectionManager (InstrumentInterface* instrument);
    ~CableConnectionManager() override;

    CableConnectionManager (const CableConnectionManager&) = delete;
    CableConnectionManager& operator= (const CableConnectionManager&) = delete;

    //==============================================================================
    // The registry

    /** Sets the jack's module name and enters it under the lowest bit of its group (an
        input of group 1 replaces one of the same id). */
    void registerInputJack (ACableInput* jack, const std::string& module);
    /** Sets the jack's module name and enters it under every bit of its group. */
    void registerOutputJack (ACableOutput* jack, const std::string& module);
    /** A jack that goes leaves every map, the drag and the menu. */
    void forgetJack (ACable* jack);

    ACableInput* findInput (int id) const;
    ACableOutput* findOutput (int id) const;

    //==============================================================================
    // Dragging a cable (root panel coordinates)

    /** From an unconnected input towards an output; from a connected input, the cable is
        picked off it (the input returns to its default source) and hangs from its output. */
    void startDragFromInput (ACableInput* input, int x, int y);
    /** From an output towards an input. */
    void startDragFromOutput (ACableOutput* output, int x, int y);
    void dragCable (int x, int y);
    /** Connects when the drop lands on a jack of the other kind; a drop anywhere else
        writes nothing. */
    void dropCable (int x, int y);
    bool isDragging() const noexcept { return dragging; }

    //==============================================================================
    // Menus

    /** Builds the input's menu and shows it under the jack. */
    void showInputMenu (ACableInput* input);
    /** Builds the output's menu and shows it under the jack (group 1 only). */
    void showOutputMenu (ACableOutput* output);
    /** The group-1 input menu for an input: "Connect" (outputs by module), "-", "Remove
        connection", "Bypass default connection" or "-", "-", and the connection line. */
    COptionMenu* buildInputMenu (int inputId, bool offersBypass);
    /** The output menu: "Connect" (inputs by module), "-", "Remove connection", "-", and a
        line for every input the output feeds. */
    COptionMenu* buildOutputMenu (int outputId);
    /** A menu's choice (CControlListener). */
    void valueChanged (CControl* control) override;

    //==============================================================================
    // The cables

    /** Syncs the cables when more than 500 ms have passed since the last sync (the first
        call always does). */
    void updateCableView (std::int64_t now, CableSetView& view);
    /** Makes the view hold exactly the cables of the connections (and the dragged one). */
    void syncCables (CableSetView& view);
    /** The next updateCableView syncs whatever the time. */
    void requestSync() noexcept { synced = false; }

    /** The integer part of the input's cable parameter. */
    int getInputSource (int inputId) const;
    /** The first group-1 input, in ascending id, that the output feeds; -1 when none. */
    int findConnectedInput (int outputId) const;

private:
    /** The maps of one jack group. */
    struct Group
    {
        std::map<int, ACableOutput*> outputs;
        std::map<int, ACableInput*> inputs;
        std::map<std::string, std::vector<ACableOutput*>> outputsByModule;
        std::map<std::string, std::vector<ACableInput*>> inputsByModule;
    };

    /** A menu owned here (one reference), with whether its "Connect" list is still to be
        filled. */
    struct Menu
    {
        COptionMenu* menu = nullptr;
        bool fillConnect = false;
    };

    static int groupIndex (int bit) noexcept;
    float readCable (int inputId) const;
    void writeCable (int inputId, float value);
    void highlightOutputs (bool state);
    void highlightInputs (bool state);
    /** The drag's common start: the fixed end at the jack's centre, the loose one at the
        pointer, the page scrolling near its edges. */
    void beginDrag (ACable& fixedJack, int x, int y);
    APanel* rootOf (ACable& jack) const;
    /** The menu, made on first use. */
    COptionMenu* prepare (Menu& menu, long tag);
    /** A "Connect" submenu: a list per module of the enabled jacks, each entry carrying the
        jack's id. */
    template <typename Jack>
    COptionMenu* makeConnectMenu (const std::map<std::string, std::vector<Jack*>>& byModule, long moduleTag);
    /** A flat "Connect" list of the enabled outputs in ascending id. */
    COptionMenu* makeFlatConnectMenu (const std::map<int, ACableOutput*>& outputs, long tag);
    /** The input menu of a group: its "Connect" list (flat for group 4), "-", "Remove
        connection", "Bypass default connection" when offered, "-", and the connection line. */
    COptionMenu* buildGroupInputMenu (Menu& slot, long tag, int groupBit, int inputId, bool offersBypass);
    void showMenu (ACable& jack, COptionMenu* menu);
    /** "Connected to [ module - label ]" of a group's output, or the output's number when
        the group has no such jack. */
    std::string connectionLine (int source, int groupBit) const;

    InstrumentInterface* instrument;
    Group groups[3];

    bool dragging = false;
    ACableInput* dragInput = nullptr;
    ACableOutput* dragOutput = nullptr;
    APanel* dragRoot = nullptr;
    int fixedX = 0, fixedY = 0;
    int looseX = 0, looseY = 0;
    PatchCable* draggedCable = nullptr;

    bool synced = false;
    std::int64_t lastSync = 0;

    ACable* menuJack = nullptr;
    /** The widget frame that showed the last menu. */
    WidgetFrame* menuFrame = nullptr;
    Menu outputMenu, inputMenu, group2InputMenu, group4InputMenu;
    int menuInputId = -1;
    int menuOutputId = -1;
};

} // namespace vornix
