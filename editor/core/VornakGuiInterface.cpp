/*
 * Adds to the GUI interface the listeners for keys and presets, and builds the descriptors that
 * widgets draw from. Each fill method walks one table and appends a descriptor per row, so in a
 * list that starts empty, position n holds row "n". The descriptors belong to these lists, while
 * their bitmaps come from the cache. Fields a fill method leaves alone keep the defaults of the
 * descriptor's class.
 */
#include "VornakGuiInterface.h"

#include "BitmapCache.h"
#include "EditorParameters.h"
#include "KeybNoteListener.h"
#include "VornakPresetModifListener.h"
#include "WidgetDescriptorTables.h"

#include <optional>
#include <string>

namespace vornix {

namespace {

/** A table column's bitmap: the cached bitmap of its resource id, or none for a picture the
    widget goes without. */
CBitmap* bitmapOf (std::optional<int> id)
{
    // An absent id becomes null, which the descriptors' colour keying skips.
    return id.has_value() ? getCachedBitmap (*id) : nullptr;
}

/** Calls make for rows "0", "1", ... of a table, in order, until a row is missing. */
template <typename Rows, typename Make>
void forEachRow (const Rows& rows, Make&& make)
{
    // Looking rows up by number keeps them in numeric order, where sorting the names as text would
    // put "10" before "2". The first gap ends the walk: with rows 0, 1 and 3, only two are made.
    for (int n = 0;; ++n)
    {
        const auto row = rows.find (std::to_string (n));
        if (row == rows.end())
            return;
        make (row->second);
    }
}

} // namespace

void VornakGuiInterface::parameterChanged (int index, float value)
{
    GuiInterface::parameterChanged (index, value);
    // Only indexes that marksEdit accepts count as a change to the preset; the base class hears of
    // every index first.
    if (presetListener != nullptr && param::marksEdit (index))
        presetListener->presetModified();
}

void VornakGuiInterface::keyDown (int note)
{
    // The thread is checked even when no listener is set, so a call from the wrong thread does not
    // go unnoticed just because the keyboard is absent.
    expectUserInterfaceThread();
    if (keyboardListener != nullptr)
        keyboardListener->noteOnDisplay (note);
}

void VornakGuiInterface::keyUp (int note)
{
    expectUserInterfaceThread();
    if (keyboardListener != nullptr)
        keyboardListener->noteOffDisplay (note);
}

void VornakGuiInterface::notifyPresetReloaded()
{
    expectUserInterfaceThread();
    if (presetListener != nullptr)
        presetListener->presetReloaded();
}

//==============================================================================
void VornakGuiInterface::fillSliderDescriptors()
{
    // Appends without clearing, as the other fill methods do, so a second call would add every row
    // again behind the first set.
    forEachRow (widgetDescriptorTables().sliders, [this] (const resources::SliderGeometry& s) {
        auto d = std::make_unique<SliderDescriptor> (bitmapOf (s.background), bitmapOf (s.handle), s.width, s.height,
                                                     s.handleWidth, s.handleHeight, s.handleX, s.handleY, s.travel,
                                                     s.steps, bitmapOf (s.shadow));
        d->horizontal = s.horizontal;
        d->clickSteps = s.clickSteps;
        sliderDescriptors.push_back (std::move (d));
    });
}

void VornakGuiInterface::fillKnobDescriptors()
{
    forEachRow (widgetDescriptorTables().knobs, [this] (const resources::KnobGeometry& k) {
        // The fixed true marks every strip as transparent, so the constructor keys it to green
        // along with the overlay.
        auto d = std::make_unique<KnobDescriptor> (bitmapOf (k.strip), k.width, k.height, k.frames, true, bitmapOf (k.overlay));
        d->springBack = k.springBack;
        d->circularAllowed = k.circularAllowed;
        d->invertedStrip = k.invertedStrip;
        d->clickSteps = k.clickSteps;
        knobDescriptors.push_back (std::move (d));
    });
}

void VornakGuiInterface::fillSwitchDescriptors()
{
    forEachRow (widgetDescriptorTables().switches, [this] (const resources::SwitchGeometry& s) {
        auto d = std::make_unique<SwitchDescriptor> (bitmapOf (s.strip), s.width, s.height, s.frames, true, bitmapOf (s.overlay));
        d->inverted = s.inverted;
        switchDescriptors.push_back (std::move (d));
    });
}

void VornakGuiInterface::fillJackDescriptors()
{
    forEachRow (widgetDescriptorTables().jacks, [this] (const resources::JackGeometry& j) {
        auto d = std::make_unique<JackDescriptor> (bitmapOf (j.plugImage), j.width, j.height, j.transparent, j.frameCount);
        // The constructor keys only the plug image, so the bypass picture is fetched through the
        // cache's transparent variant. Without an id it stays null.
        if (j.bypassImage.has_value())
            d->bypassImage = getCachedBitmapTransparent (*j.bypassImage);
        jackDescriptors.push_back (std::move (d));
    });
}

void VornakGuiInterface::fillButtonDescriptors()
{
    forEachRow (widgetDescriptorTables().buttons, [this] (const resources::ButtonGeometry& b) {
        buttonDescriptors.push_back (std::make_unique<ButtonDescriptor> (bitmapOf (b.strip), b.width, b.height,
                                                                         bitmapOf (b.overlay), bitmapOf (b.disabledImage)));
    });
}

} // namespace vornix
