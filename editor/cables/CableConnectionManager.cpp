/*
 * Connects jacks by reading and writing cable parameters through the instrument interface, so no
 * connection is stored here. Registration fills the group maps in which dragging, menus and cable
 * drawing look jacks up by id or module. A drag goes from beginDrag through dragCable to
 * dropCable, and a menu goes from its show method to valueChanged; either may end in writeCable,
 * and the drawn cables follow at a later syncCables pass. The maps hold raw jack pointers, so a
 * jack has to leave through forgetJack before it is destroyed.
 */
#include "CableConnectionManager.h"

#include "ACableInput.h"
#include "ACableOutput.h"
#include "WidgetFrame.h"
#include "AOptionMenu.h"
#include "APanel.h"
#include "CableSetView.h"
#include "InstrumentInterface.h"

#include <algorithm>

namespace vornix {

namespace {

constexpr const char* kConnect = "Connect";
constexpr const char* kSeparator = "-";
constexpr const char* kRemoveConnection = "Remove connection";
constexpr const char* kBypassDefault = "Bypass default connection";
constexpr const char* kNotConnected = "[ Not Connected ]";

/** The entries every output menu keeps: "Connect", "-", "Remove connection", "-". */
constexpr long kOutputMenuFixedEntries = 4;

/** The lowest bit of a jack group. */
int lowestGroupBit (int group) noexcept
{
    // Tests bits 1, 2 and 4 in that order, so group 6 gives 2. A group with none of them gives 0,
    // which callers take as "no group".
    for (int bit = 1; bit <= 4; bit <<= 1)
        if ((group & bit) != 0)
            return bit;
    return 0;
}

template <typename Jack>
void eraseJack (std::map<int, Jack*>& byId, const ACable* jack)
{
    // Matches by pointer, not by id: another jack may since have taken the same id, and that entry
    // has to stay. The iterator comes from erase's return value because erasing invalidates the
    // old one.
    for (auto entry = byId.begin(); entry != byId.end();)
        entry = static_cast<const ACable*> (entry->second) == jack ? byId.erase (entry) : std::next (entry);
}

template <typename Jack>
void eraseJack (std::map<std::string, std::vector<Jack*>>& byModule, const ACable* jack)
{
    // A module whose last jack goes keeps its key with an empty list; makeConnectMenu leaves such
    // a module out.
    for (auto& [module, jacks] : byModule)
        jacks.erase (std::remove_if (jacks.begin(), jacks.end(), [jack] (Jack* j) { return static_cast<const ACable*> (j) == jack; }),
                     jacks.end());
}

} // namespace

CableConnectionManager::CableConnectionManager (InstrumentInterface* instrumentInterface) : instrument (instrumentInterface)
{
}

CableConnectionManager::~CableConnectionManager()
{
    for (Menu* slot : { &outputMenu, &inputMenu, &group2InputMenu, &group4InputMenu })
    {
        // A slot stays null until prepare first makes its menu.
        if (slot->menu == nullptr)
            continue;
        // A menu still on show is on the widget frame that showed it, which still stands
        // (a frame takes its menu off when it goes): it is taken off before it goes.
        if (slot->menu->isAttached() && menuFrame != nullptr && menuFrame->getOpenOptionMenu() == slot->menu)
            menuFrame->closeOptionMenu (false);
        // Gives back the reference that prepare obtained by creating the menu.
        slot->menu->forget();
    }
}

int CableConnectionManager::groupIndex (int bit) noexcept
{
    // Bits 1, 2 and 4 map to array slots 0, 1 and 2. Any other value also lands in slot 0, so
    // callers rule out bit 0 first.
    return bit == 4 ? 2 : bit == 2 ? 1 : 0;
}

float CableConnectionManager::readCable (int inputId) const
{
    // Without an instrument an input reads as being on its default source, so it shows no cable
    // and its menu says it is not connected.
    return instrument != nullptr ? instrument->getParameter (inputId) : ACableInput::defaultSource;
}

void CableConnectionManager::writeCable (int inputId, float value)
{
    if (instrument != nullptr)
        instrument->setParameter (inputId, value);
}

//==============================================================================
// The registry

void CableConnectionManager::registerInputJack (ACableInput* jack, const std::string& module)
{
    if (jack == nullptr)
        return;
    jack->setModuleName (module);
    const int bit = lowestGroupBit (jack->getGroup());
    if (bit == 0)
        return;
    Group& group = groups[groupIndex (bit)];
    group.inputs[jack->getJackId()] = jack;
    // Group 4 gets no module lists because its menu is built flat from the id map.
    if (bit != 4)
        group.inputsByModule[module].push_back (jack);
}

void CableConnectionManager::registerOutputJack (ACableOutput* jack, const std::string& module)
{
    if (jack == nullptr)
        return;
    jack->setModuleName (module);
    // Unlike an input, an output is entered once per bit: group 3 puts it in slots 0 and 1, so
    // inputs of both groups can list it.
    for (int bit = 1; bit <= 4; bit <<= 1)
    {
        if ((jack->getGroup() & bit) == 0)
            continue;
        Group& group = groups[groupIndex (bit)];
        group.outputs[jack->getJackId()] = jack;
        if (bit != 4)
            group.outputsByModule[module].push_back (jack);
    }
}

void CableConnectionManager::forgetJack (ACable* jack)
{
    for (Group& group : groups)
    {
        eraseJack (group.outputs, jack);
        eraseJack (group.inputs, jack);
        eraseJack (group.outputsByModule, jack);
        eraseJack (group.inputsByModule, jack);
    }
    // Ends the drag if the jack was its fixed end. With dragging false, dragCable and dropCable
    // return at once and do not reach the cleared pointers.
    if (static_cast<ACable*> (dragInput) == jack || static_cast<ACable*> (dragOutput) == jack)
    {
        dragging = false;
        dragInput = nullptr;
        dragOutput = nullptr;
        draggedCable = nullptr;
    }
    if (menuJack == jack)
        menuJack = nullptr;
}

ACableInput* CableConnectionManager::findInput (int id) const
{
    const auto found = groups[0].inputs.find (id);
    return found != groups[0].inputs.end() ? found->second : nullptr;
}

ACableOutput* CableConnectionManager::findOutput (int id) const
{
    // Looks in group 1 alone, the group whose cables are drawn. An output registered just under
    // group 2 or 4 gives null here, though connectionLine can still name it.
    const auto found = groups[0].outputs.find (id);
    return found != groups[0].outputs.end() ? found->second : nullptr;
}

int CableConnectionManager::getInputSource (int inputId) const
{
    return (int) readCable (inputId);
}

int CableConnectionManager::findConnectedInput (int outputId) const
{
    // The id is compared as a float because that is the form writeCable stores; whole numbers up
    // to 2^24 convert exactly.
    for (const auto& [id, input] : groups[0].inputs)
        if (readCable (id) == (float) outputId)
            return id;
    return -1;
}

//==============================================================================
// Dragging

void CableConnectionManager::highlightOutputs (bool state)
{
    for (const auto& [id, output] : groups[0].outputs)
        output->setHighlighted (state);
}

void CableConnectionManager::highlightInputs (bool state)
{
    for (const auto& [id, input] : groups[0].inputs)
        input->setHighlighted (state);
}

APanel* CableConnectionManager::rootOf (ACable& jack) const
{
    APanel* panel = jack.getParentPanel();
    return panel != nullptr ? panel->getRoot() : nullptr;
}

void CableConnectionManager::beginDrag (ACable& fixedJack, int x, int y)
{
    // The fixed end is copied once at the start. The callers have already set dragInput or
    // dragOutput, which later decides the cable's colour and the kind of jack a drop may land on.
    fixedX = fixedJack.getCentreX();
    fixedY = fixedJack.getCentreY();
    looseX = x;
    looseY = y;
    dragRoot = rootOf (fixedJack);
    if (dragRoot != nullptr)
        dragRoot->setScrollFlag (true);
    dragging = true;
    // There is no cable object yet; the next syncCables makes it, and until then dragCable just
    // records the pointer.
    draggedCable = nullptr;
    // The dragged cable follows the pointer from the next idle on, not half a second later.
    requestSync();
}

void CableConnectionManager::startDragFromInput (ACableInput* input, int x, int y)
{
    if (input == nullptr)
        return;
    // Both negative values, default source and bypassed, count as unconnected and skip the lookup.
    const int source = getInputSource (input->getJackId());
    ACableOutput* feeding = source >= 0 ? findOutput (source) : nullptr;
    if (feeding != nullptr)
    {
        // The cable comes off the input, which falls back to its default source at once,
        // and hangs from its output while the pointer looks for another input.
        highlightInputs (true);
        // From here the drag runs as if started at the output. With input 12 fed by output 3, this
        // writes -1 to input 12; a drop on input 15 then writes 3 there, while a drop on empty
        // panel leaves input 12 on its default source.
        writeCable (input->getJackId(), ACableInput::defaultSource);
        dragInput = nullptr;
        dragOutput = feeding;
        beginDrag (*feeding, x, y);
        return;
    }
    // Unconnected, or fed by an output without a jack (whose cable is not shown): a new
    // cable from the input, which keeps its source until the cable lands on an output.
    highlightOutputs (true);
    dragInput = input;
    dragOutput = nullptr;
    beginDrag (*input, x, y);
}

void CableConnectionManager::startDragFromOutput (ACableOutput* output, int x, int y)
{
    if (output == nullptr)
        return;
    highlightInputs (true);
    dragOutput = output;
    dragInput = nullptr;
    beginDrag (*output, x, y);
}

void CableConnectionManager::dragCable (int x, int y)
{
    if (! dragging)
        return;
    // The position is stored as well as applied, because syncCables asks the view for the cable
    // again with these coordinates and would otherwise put the loose end back at an old place.
    looseX = x;
    looseY = y;
    if (draggedCable != nullptr)
        draggedCable->moveEnd (x, y);
}

void CableConnectionManager::dropCable (int x, int y)
{
    if (! dragging)
        return;
    if (draggedCable != nullptr)
        draggedCable->setDragging (false);
    if (dragRoot != nullptr)
        dragRoot->setScrollFlag (false);
    looseX = x;
    looseY = y;

    // Without a root panel there is no target, so the drop writes nothing but still clears the
    // drag state below.
    AComponent* target = dragRoot != nullptr ? dragRoot->componentAt (x, y) : nullptr;
    if (dragInput != nullptr)
    {
        highlightOutputs (false);
        // The tag is tested first and the cast then confirms the type, so a component that merely
        // shares the tag number is not taken for a jack.
        if (auto* output = target != nullptr && target->getTag() == ACable::outputTag ? dynamic_cast<ACableOutput*> (target) : nullptr)
        {
            looseX = output->getCentreX();
            looseY = output->getCentreY();
            writeCable (dragInput->getJackId(), (float) output->getJackId());
        }
    }
    else if (dragOutput != nullptr)
    {
        highlightInputs (false);
        // An input holds one source, so the write replaces whatever fed it before. An output can
        // feed several inputs, because nothing is written on its side.
        if (auto* input = target != nullptr && target->getTag() == ACable::inputTag ? dynamic_cast<ACableInput*> (target) : nullptr)
            writeCable (input->getJackId(), (float) dragOutput->getJackId());
    }
    dragging = false;
    draggedCable = nullptr;
    dragInput = nullptr;
    dragOutput = nullptr;
    dragRoot = nullptr;
}

//==============================================================================
// The cables

void CableConnectionManager::updateCableView (std::int64_t now, CableSetView& view)
{
    // The limit itself still waits: after a sync at 1000, a call at 1500 returns and one at 1501
    // syncs. A cleared synced flag skips the time test, which makes the first call and requestSync
    // take effect at once.
    if (synced && now <= lastSync + syncPeriodMs)
        return;
    synced = true;
    lastSync = now;
    syncCables (view);
}

void CableConnectionManager::syncCables (CableSetView& view)
{
    // Works as mark and sweep: all cables are marked, those still wanted are asked for again, and
    // removeUnused drops the rest. Asking for a cable outside this bracket would not protect it
    // from the next pass.
    view.markAllUnused();
    for (const auto& [id, input] : groups[0].inputs)
    {
        const int source = getInputSource (id);
        if (source < 0)
            continue;
        // A source without a jack has no cable; the input's menu names it by number.
        ACableOutput* output = findOutput (source);
        if (output == nullptr)
            continue;
        if (PatchCable* cable = view.getOrCreateCable (input->getCentreX(), input->getCentreY(), output->getCentreX(),
                                                       output->getCentreY(), input))
            cable->setColour (output->getCableColour());
    }
    if (dragging)
    {
        // The dragged cable is requested on each pass like the others, or the sweep would remove
        // it mid-drag. dragInput is null when the cable hangs from an output.
        draggedCable = view.getOrCreateCable (fixedX, fixedY, looseX, looseY, dragInput);
        if (draggedCable != nullptr)
        {
            draggedCable->setColour (dragOutput != nullptr ? dragOutput->getCableColour() : draggedFromInputColour);
            draggedCable->setDragging (true);
            view.selectCable (draggedCable);
        }
    }
    view.removeUnused();
}

//==============================================================================
// Menus

COptionMenu* CableConnectionManager::prepare (Menu& slot, long tag)
{
    // The slot keeps the reference from creation. Passing this as listener brings choices to
    // valueChanged, where the tag tells the menus apart. The Connect list is marked for filling
    // just once, here.
    if (slot.menu == nullptr)
    {
        slot.menu = new COptionMenu (CRect(), this, tag, nullptr, nullptr, kNoTextStyle);
        slot.fillConnect = true;
    }
    return slot.menu;
}

template <typename Jack>
COptionMenu* CableConnectionManager::makeConnectMenu (const std::map<std::string, std::vector<Jack*>>& byModule, long moduleTag)
{
    // The outer menu has no listener, since its entries merely open module lists; those lists
    // report the choice. The caller receives the creation reference and has to forget it after
    // adding the menu.
    auto* connect = new COptionMenu (CRect(), nullptr, 0);
    for (const auto& [module, jacks] : byModule)
    {
        auto* list = new AOptionMenu (CRect(), this, moduleTag, nullptr, 0);
        for (Jack* jack : jacks)
            if (jack->isEnabled())
                list->addEntryWithValue (jack->getLabel().c_str(), jack->getJackId());
        // A module with no enabled jack gets no entry. The forget below runs either way, so a list
        // that was not added is destroyed there.
        if (list->getNbEntries() > 0)
            connect->addEntry (list, module.c_str());
        list->forget();
    }
    return connect;
}

COptionMenu* CableConnectionManager::makeFlatConnectMenu (const std::map<int, ACableOutput*>& outputs, long tag)
{
    auto* connect = new AOptionMenu (CRect(), this, tag, nullptr, 0);
    for (const auto& [id, output] : outputs)
        if (output->isEnabled())
            connect->addEntryWithValue (output->getLabel().c_str(), id);
    return connect;
}

std::string CableConnectionManager::connectionLine (int source, int groupBit) const
{
    const auto& outputs = groups[groupIndex (groupBit)].outputs;
    // For example, source 57 without a jack in this group gives "Connected to [ 57 ]".
    if (const auto found = outputs.find (source); found != outputs.end())
        return "Connected to [ " + found->second->getModuleName() + " - " + found->second->getLabel() + " ]";
    return "Connected to [ " + std::to_string (source) + " ]";
}

COptionMenu* CableConnectionManager::buildInputMenu (int inputId, bool offersBypass)
{
    return buildGroupInputMenu (inputMenu, inputMenuTag, 1, inputId, offersBypass);
}

COptionMenu* CableConnectionManager::buildGroupInputMenu (Menu& slot, long tag, int groupBit, int inputId, bool offersBypass)
{
    COptionMenu* menu = prepare (slot, tag);
    // Connect is built on the first call from the jacks registered and enabled at that moment;
    // later calls keep it as entry 0 and rebuild what follows.
    if (slot.fillConnect)
    {
        slot.fillConnect = false;
        menu->removeAllEntry();
        const Group& group = groups[groupIndex (groupBit)];
        // Group 4 lists its outputs flat, the others by module.
        COptionMenu* connect = groupBit == 4 ? makeFlatConnectMenu (group.outputs, inputModuleMenuTag)
                                             : makeConnectMenu (group.outputsByModule, inputModuleMenuTag);
        menu->addEntry (connect, kConnect);
        connect->forget();
    }
    // Trims from the end so that entry 0 survives. The rest depends on the input: with bypass the
    // entries are Connect, separator, remove, bypass, separator, line; without it, entry 3 is the
    // separator and entry 4 the line. MenuEntry relies on this order.
    while (menu->getNbEntries() > 1)
        menu->removeEntry (menu->getNbEntries() - 1);
    menu->addEntry (kSeparator);
    menu->addEntry (kRemoveConnection);
    if (offersBypass)
        menu->addEntry (kBypassDefault);
    menu->addEntry (kSeparator);
    const int source = getInputSource (inputId);
    // The temporary string lives until the end of this full statement, so its c_str() is still
    // valid during the call.
    menu->addEntry (source < 0 ? kNotConnected : connectionLine (source, groupBit).c_str());
    return menu;
}

COptionMenu* CableConnectionManager::buildOutputMenu (int outputId)
{
    COptionMenu* menu = prepare (outputMenu, outputMenuTag);
    if (outputMenu.fillConnect)
    {
        outputMenu.fillConnect = false;
        menu->removeAllEntry();
        COptionMenu* connect = makeConnectMenu (groups[0].inputsByModule, outputModuleMenuTag);
        menu->addEntry (connect, kConnect);
        connect->forget();
        menu->addEntry (kSeparator);
        menu->addEntry (kRemoveConnection);
        menu->addEntry (kSeparator);
    }
    // Removing at index 4 repeatedly works because the later entries move down by one each time.
    while (menu->getNbEntries() > kOutputMenuFixedEntries)
        menu->removeEntry (kOutputMenuFixedEntries);
    bool feeds = false;
    for (const auto& [id, input] : groups[0].inputs)
    {
        if (readCable (id) != (float) outputId)
            continue;
        menu->addEntry (("Connected to [ " + input->getModuleName() + " - " + input->getLabel() + " ]").c_str());
        feeds = true;
    }
    if (! feeds)
        menu->addEntry (kNotConnected);
    return menu;
}

void CableConnectionManager::showMenu (ACable& jack, COptionMenu* menu)
{
    WidgetFrame* frame = jack.getFrame();
    if (frame == nullptr || menu == nullptr)
        return;
    // The menu opens with its top-left corner at the jack's bottom-left corner.
    const int left = jack.getAbsoluteX (false);
    const int top = jack.getAbsoluteY (false) + jack.height;
    // A jack 20 wide and 20 high at (100, 40) gives the rectangle (100, 60, 120, 61).
    menu->setViewSize (CRect (left, top, left + jack.width, top + 1), false);
    // Recorded before the menu is shown, so that valueChanged can close it even if a choice
    // arrives during the call below.
    menuFrame = frame;
    frame->showOptionMenu (menu);
}

void CableConnectionManager::showInputMenu (ACableInput* input)
{
    if (input == nullptr)
        return;
    // valueChanged learns from these fields which jack a choice is for, so they are set before the
    // menu opens; the slot's menu is shared by all inputs of the group.
    menuJack = input;
    menuInputId = input->getJackId();
    menuOutputId = -1;
    const int bit = lowestGroupBit (input->getGroup());
    switch (bit)
    {
        case 1:
            showMenu (*input, buildInputMenu (menuInputId, input->hasBypassImage()));
            break;
        case 2:
            showMenu (*input, buildGroupInputMenu (group2InputMenu, group2InputMenuTag, bit, menuInputId, false));
            break;
        case 4:
            showMenu (*input, buildGroupInputMenu (group4InputMenu, group4InputMenuTag, bit, menuInputId, false));
            break;
        default:
            break;
    }
}

void CableConnectionManager::showOutputMenu (ACableOutput* output)
{
    if (output == nullptr || (output->getGroup() & 1) == 0)
        return;
    menuJack = output;
    menuOutputId = output->getJackId();
    menuInputId = -1;
    showMenu (*output, buildOutputMenu (menuOutputId));
}

void CableConnectionManager::valueChanged (CControl* control)
{
    if (control == nullptr)
        return;
    // Closes the menu before anything is written. If the jack was forgotten meanwhile, menuJack is
    // null and this step is skipped, but the stored ids below remain usable.
    if (menuJack != nullptr && menuFrame != nullptr)
        menuFrame->closeOptionMenu (false);
    menuJack = nullptr;
    const long index = (long) control->getValue();
    switch (control->getTag())
    {
        case outputMenuTag:
            // Removing at an output clears all the group 1 inputs it feeds, not just one.
            if (index == removeEntry)
                for (const auto& [id, input] : groups[0].inputs)
                    if (readCable (id) == (float) menuOutputId)
                        writeCable (id, ACableInput::defaultSource);
            break;
        case inputMenuTag:
            if (index == removeEntry)
                writeCable (menuInputId, ACableInput::defaultSource);
            // Without the bypass entry, entry 3 is a separator.
            else if (index == bypassEntry && ! static_cast<COptionMenu*> (control)->isSeparator (index))
                writeCable (menuInputId, ACableInput::bypassed);
            break;
        case outputModuleMenuTag:
            // In an output's module list the entry values are input ids, so the value picks the
            // parameter and the output id is what gets written. The input's list below works the
            // other way round. A negative value names no jack and writes nothing.
            if (auto* list = dynamic_cast<AOptionMenu*> (control); list != nullptr && list->getEntryValue (index) >= 0)
                writeCable (list->getEntryValue (index), (float) menuOutputId);
            break;
        case inputModuleMenuTag:
            if (auto* list = dynamic_cast<AOptionMenu*> (control); list != nullptr && list->getEntryValue (index) >= 0)
                writeCable (menuInputId, (float) list->getEntryValue (index));
            break;
        case group2InputMenuTag:
        case group4InputMenuTag:
            if (index == removeEntry)
                writeCable (menuInputId, ACableInput::defaultSource);
            break;
        default:
            break;
    }
}

} // namespace vornix
