#include "CPresetMapComponent.h"

#include "CCPFileIO.h"
#include "IPresetSelector.h"
#include "PngPicture.h"
#include "PresetMapBuilder.h"
#include "PresetTypeMask.h"
#include "SoundMapSupport.h"

#include "OwnFileLimits.h"
#include "OwnFiles.h"

#include <algorithm>
#include <cmath>

namespace vornix {

namespace {

constexpr int rebuildItem = 1;
constexpr float noPresetYet = 100000.0f;

/** The picture of the last map build, read as one of the product's own files: never
    through a link, never from a FIFO or device, under a size cap, and decoded with its
    errors caught and its size checked before its pixels are made. Invalid when there is
    none, or it cannot be read (logged). */
juce::Image readMapPicture (ISoundMapSupport& support)
{
    const auto* paths = support.getProductPaths();

    if (paths == nullptr)
        return {};

    const auto folder = createFileIO (*paths)->getDataRoot().getFullPathName().toStdString();
    const auto path = support.getMapBackgroundPath (false).replaceCharacter ('\\', '/').toStdString();
    std::string bytes;
    const auto status = os::readOwnFile (folder, path, os::ownFileLimits::mapPicture, bytes);
    juce::String why;

    if (status == os::OwnFileStatus::missing)
        return {};

    if (status != os::OwnFileStatus::read)
        why = os::describeOwnFileStatus (status, os::ownFileLimits::mapPicture);
    else if (auto picture = decodePngPicture (bytes, os::ownFileLimits::pictureSide, why); picture.isValid())
        return picture;

    juce::Logger::writeToLog (support.getMapBackgroundPath (true) + " could not be read (" + why + "): the map is drawn without its picture");
    return {};
}

/** Hides a component while it lives, and shows it again (and draws it whole) when it was
    shown. */
class WithDotsOutOfSight
{
public:
    explicit WithDotsOutOfSight (juce::Component& c) : component (c), shown (c.isVisible()) { component.setVisible (false); }

    ~WithDotsOutOfSight()
    {
        component.setVisible (shown);
        component.repaint();
    }

    WithDotsOutOfSight (const WithDotsOutOfSight&) = delete;
    WithDotsOutOfSight& operator= (const WithDotsOutOfSight&) = delete;

private:
    juce::Component& component;
    const bool shown;
};

} // namespace

CPresetMapComponent::CPresetMapComponent (ISoundMapSupport* s) : support (s)
{
    if (support != nullptr)
        table.loadPresetCache (support->getPresetCachePath(), support->getProductPaths());

    dots.reserve ((size_t) table.size());

    for (int i = 0; i < table.size(); ++i)
    {
        auto dot = std::make_unique<PresetMapButton> (&table[i], 0);
        dot->setTopLeftPosition ((int) table[i].x, (int) table[i].y);
        dot->addListener (this);
        addAndMakeVisible (*dot);
        dots.push_back (std::move (dot));
    }

    init (this, support);
    setSize (mapSize, mapSize);

    if (support != nullptr)
        background = readMapPicture (*support);
}

CPresetMapComponent::~CPresetMapComponent()
{
    // The worker uses the instrument: it ends (at its next check) before the map lets go.
    builder.reset();

    // Let go of from the last: a dot deleted first would look for itself from the first of
    // the children, a search as long as the map for every dot. Out of sight, a dot taken
    // away asks the window system nothing and leaves nothing to redraw.
    setVisible (false);
    removeAllChildren();
}

void CPresetMapComponent::setZoom (float z)
{
    if (! std::isfinite (z) || z <= 0.0f)
        return;

    const int size = std::min ((int) ((float) dotSize * z), largestDotSize);

    // The dots move out of sight: each dot that moves in a shown window asks the window
    // system whether the window is minimised (a round trip to the display) and adds its old
    // and new places to the window's areas to redraw, seconds for a map of 32,768 dots. The
    // map is drawn again once, whole.
    const WithDotsOutOfSight hidden (*this);

    for (auto& dot : dots)
        if (auto* entry = dot->getEntry())
            dot->setBounds ((int) (z * entry->x), (int) (z * entry->y), size, size);

    const int side = (int) ((float) mapSize * z);
    zoom = z;
    setSize (side, side);
}

void CPresetMapComponent::setTypeFilter (int mask)
{
    for (auto& dot : dots)
        dot->setVisible (isPresetTypeShown (mask, dot->getType()));
}

void CPresetMapComponent::highlightEntries (const PresetMapEntry* const* entries, int count, bool reveal)
{
    for (auto& dot : dots)
    {
        const bool on = dot->getEntry() != nullptr && std::find (entries, entries + count, dot->getEntry()) != entries + count;
        dot->setToggleState (on, juce::dontSendNotification);

        if (on && reveal)
            dot->setVisible (true);
    }
}

int CPresetMapComponent::findNearestPresets (float x, float y, const PresetMapEntry* (&entries)[sourceCount],
                                             juce::Point<float> (&places)[sourceCount]) const
{
    float distances[sourceCount];

    for (int i = 0; i < sourceCount; ++i)
    {
        entries[i] = nullptr;
        places[i] = {};
        distances[i] = noPresetYet;
    }

    int visited = 0;
    int radius = 0;
    float reach = 0.0f;

    for (auto& dot : dots)
    {
        const auto* entry = dot->getEntry();

        if (entry == nullptr || ! dot->isVisible())
            continue;

        // The first dot shown gives the dots' half size for the whole search.
        if (visited == 0)
        {
            radius = std::max (dot->getWidth() / 2, 1);
            reach = (float) radius / zoom;
        }

        const float dx = entry->x - x / zoom + reach;
        const float dy = entry->y - y / zoom + reach;
        const float d = dx * dx + dy * dy;
        int slot = -1;

        if (visited < sourceCount)
        {
            slot = visited;
        }
        else
        {
            for (int i = 0; i < sourceCount; ++i)
                if (distances[i] > d && (slot < 0 || distances[i] > distances[slot]))
                    slot = i;
        }

        ++visited;

        if (slot < 0)
            continue;

        entries[slot] = entry;
        distances[slot] = d;
        places[slot] = { (float) (dot->getX() + radius), (float) (dot->getY() + radius) };
    }

    return std::min (visited, (int) sourceCount);
}

void CPresetMapComponent::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        juce::PopupMenu menu;
        menu.addItem (rebuildItem, "Rebuild map...");
        menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                            [safe = SafePointer<CPresetMapComponent> (this)] (int chosen)
                            {
                                if (safe != nullptr && chosen == rebuildItem)
                                    safe->confirmRebuild();
                            });
        return;
    }

    startMapMorph (event);
}

void CPresetMapComponent::startMapMorph (const juce::MouseEvent& event)
{
    if (support == nullptr || findNearestPresets (event.position.x, event.position.y, sources, positions) < 2)
        return;

    // The audio stays silent from the first preset's load until the mix is applied, so the
    // listener never hears the sources go by one after another, nor a program half loaded.
    const ScopedProcessLock silence (support->getProcessLock());

    {
        // The sources pass through the instrument, which then names the preset it named
        // before: the mix is an edit of that one.
        const ScopedPresetHold keep (*support);

        for (int i = 0; i < sourceCount; ++i)
        {
            if (sources[i] == nullptr)
                continue;

            support->selectPresetById (sources[i]->id);
            support->getCurrentProgram (sourceBlocks[i]);
        }
    }

    highlightEntries (sources, sourceCount, true);
    startMorph (event);
}

void CPresetMapComponent::mouseDrag (const juce::MouseEvent& event)
{
    juce::Component::mouseDrag (event);
    dragMorph (event);
}

void CPresetMapComponent::mouseUp (const juce::MouseEvent& event)
{
    juce::Component::mouseUp (event);
    endMorph();
}

void CPresetMapComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (groundColour));

    if (background.isValid())
        g.drawImage (background, 0, 0, getWidth(), getHeight(), 0, 0, background.getWidth(), background.getHeight());

    paintMorphLine (g);
}

void CPresetMapComponent::buttonClicked (juce::Button* button)
{
    const auto found = std::find_if (dots.begin(), dots.end(), [button] (auto& dot) { return dot.get() == button; });

    if (found != dots.end() && (*found)->getEntry() != nullptr && presetSelector != nullptr)
        presetSelector->selectPreset ((*found)->getEntry());
}

void CPresetMapComponent::confirmRebuild()
{
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::NoIcon, "Rebuild Preset Map",
        "This will recalculate the preset locations on the map, and is the only way to see recently added "
        "preset.This operation may take a long time (10-30 min.), are you sure you want to proceed now ?",
        "OK", "Cancel", nullptr,
        juce::ModalCallbackFunction::create ([safe = SafePointer<CPresetMapComponent> (this)] (int result)
                                             {
                                                 if (safe != nullptr && result == 1)
                                                     safe->startRebuild();
                                             }));
}

void CPresetMapComponent::startRebuild()
{
    if (support == nullptr || builder != nullptr)
        return;

    builder = std::make_unique<PresetMapBuilder> (*support);
    // The end is reported from inside the builder's own timer: the rest waits for the next
    // message, when nothing of the builder runs any more.
    builder->launch ([safe = SafePointer<CPresetMapComponent> (this)] (bool ranToEnd)
                     {
                         juce::MessageManager::callAsync ([safe, ranToEnd]
                                                          {
                                                              if (safe != nullptr)
                                                                  safe->rebuildEnded (ranToEnd);
                                                          });
                     });
}

void CPresetMapComponent::rebuildEnded (bool ranToEnd)
{
    builder.reset();

    if (! ranToEnd)
    {
        reportMapDataChanged();
        return;
    }

    juce::AlertWindow::showMessageBoxAsync (
        juce::MessageBoxIconType::NoIcon, "Rebuild complete",
        "The Preset Map window will close now, and the updated map will be available next time you open the Preset Map.",
        "OK", nullptr,
        juce::ModalCallbackFunction::create ([safe = SafePointer<CPresetMapComponent> (this)] (int)
                                             {
                                                 if (safe != nullptr)
                                                     safe->reportMapDataChanged();
                                             }));
}

void CPresetMapComponent::reportMapDataChanged()
{
    // The selector may close the window that holds this map: nothing of it is touched after.
    if (presetSelector != nullptr)
        presetSelector->mapDataChanged();
}

} // namespace vornix
