#pragma once

#include "FixtureSoundMap.h"

#include <PresetMapTable.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

namespace vornix::test {

/** A mouse event at (x, y) of component c, from a press at `down` (the same point by
    default), with the given buttons and keys held. */
inline juce::MouseEvent mouseAt (juce::Component& c, float x, float y,
                                 juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::Point<float> down = { -1.0f, -1.0f })
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> p (x, y);
    const auto now = juce::Time::getCurrentTime();
    return { source, p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down.x < 0.0f ? p : down, now, 1, down.x >= 0.0f };
}

/** An entry of a fixture map. */
inline PresetMapEntry mapEntry (int id, int type, float x, float y, const char* name)
{
    PresetMapEntry e;
    e.id = id;
    e.type = type;
    e.x = x;
    e.y = y;
    e.setName (name);
    e.setAuthor ("Fixture");
    return e;
}

/** Writes the instrument's map cache with these entries, as a build leaves it. */
inline void writeMapCache (FixtureSoundMap& instrument, const std::vector<PresetMapEntry>& entries)
{
    instrument.storeFolder().createDirectory();
    PresetMapTable table;

    for (auto& e : entries)
        table.add (e);

    ASSERT_TRUE (table.savePresetCache (instrument.getPresetCachePath(), instrument.getProductPaths()));
}

} // namespace vornix::test

namespace vornix::test {

/** The message box (or progress window) that has the user's attention now, or null. */
inline juce::AlertWindow* currentAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

/** The text an alert window shows under its title (its accessible text, less the title). */
inline juce::String alertMessage (juce::AlertWindow& alert)
{
    for (auto* child : alert.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label->getText().fromFirstOccurrenceOf (alert.getName() + ". ", false, false);

    return {};
}

} // namespace vornix::test
