#include "Preferences.h"

#include <utility>
#include <vector>

namespace vornix {

Preferences::Preferences() : juce::PropertySet (true)
{
}

void Preferences::load (const juce::File&)
{
}

juce::String Preferences::getValue (const juce::String& key, const juce::String& defaultValue)
{
    const juce::ScopedLock sl (getLock());

    if (! containsKey (key))
        setValue (key, defaultValue);

    return juce::PropertySet::getValue (key);
}

int Preferences::getIntValue (const juce::String& key, int defaultValue)
{
    return getValue (key, juce::String (defaultValue)).getIntValue();
}

int Preferences::getCheckedIntValue (const juce::String& key, int defaultValue, int lowest, int highest)
{
    const juce::String text = getValue (key, juce::String (defaultValue)).trim();
    const juce::String digits = text.startsWithChar ('-') ? text.substring (1) : text;

    // Ten digits at most keep the number inside an int before it is compared.
    if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789"))
        return defaultValue;

    const int value = text.getIntValue();
    return value >= lowest && value <= highest ? value : defaultValue;
}

int Preferences::getCheckedIntValue (const PreferenceKey& key)
{
    return getCheckedIntValue (key.name, key.defaultValue, key.lowest, key.highest);
}

void Preferences::setValue (const juce::String& key, const juce::String& value)
{
    juce::PropertySet::setValue (key, juce::var (value));
}

void Preferences::setIntValue (const juce::String& key, int value)
{
    setValue (key, juce::String (value));
}

void Preferences::setBoolValue (const juce::String& key, bool value)
{
    setValue (key, juce::String (value ? "1" : "0"));
}

juce::String Preferences::toText()
{
    const juce::ScopedLock sl (getLock());
    const juce::StringPairArray& entries = getAllProperties();
    juce::String text;

    for (int i = 0; i < entries.size(); ++i)
        text << entries.getAllKeys()[i] << ":" << entries.getAllValues()[i] << "\n";

    return text;
}

bool Preferences::readText (const juce::String& text, int maxEntries)
{
    juce::StringArray lines;
    lines.addLines (text);

    std::vector<std::pair<juce::String, juce::String>> entries;

    for (const juce::String& line : lines)
    {
        const int colon = line.indexOfChar (':');
        const juce::String key = colon < 0 ? line : line.substring (0, colon);

        if (key.isEmpty())
            continue;

        // Each key is looked for among those stored before it: the count is bounded before
        // that search could grow with the square of the file.
        if ((int) entries.size() == maxEntries)
            return false;

        entries.emplace_back (key, colon < 0 ? juce::String() : line.substring (colon + 1));
    }

    const juce::ScopedLock sl (getLock());

    // Straight into the entries: what a file says is no change to write back.
    for (const auto& [key, value] : entries)
        getAllProperties().set (key, value);

    return true;
}

} // namespace vornix
