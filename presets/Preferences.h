#pragma once

#include "PreferenceKeys.h"

#include <juce_core/juce_core.h>

namespace vornix {

/**
    The user's settings as key and value texts (keys compared without regard to case), kept
    in the order in which the keys were first stored. A read of a key that is missing stores
    the reader's default, so the file that a stored set writes names every setting in use.

    This set lives in memory only; jucePreferencesManagerImplementation keeps it in a file.
    Reads and writes may come from any thread: the set's own lock serialises them.
*/
class Preferences : public juce::PropertySet
{
public:
    Preferences();

    /** Reads a file of settings over the set; a set kept in memory reads nothing. */
    virtual void load (const juce::File& file);

    /** Writes what changed since the last write; true when nothing is left unwritten. A set
        kept in memory has nothing to write. */
    virtual bool flush() { return true; }

    /** The key's value; a missing key first takes defaultValue. */
    juce::String getValue (const juce::String& key, const juce::String& defaultValue);
    /** The leading decimal integer of the key's value (0 when it has none); a missing key
        first takes defaultValue. */
    int getIntValue (const juce::String& key, int defaultValue);
    /** The key's value when it is a whole decimal number within lowest..highest, otherwise
        defaultValue: a value from a file is never used unchecked. A missing key first takes
        defaultValue; a stored value that is out of range stays as it is. */
    int getCheckedIntValue (const juce::String& key, int defaultValue, int lowest, int highest);
    /** getCheckedIntValue for one of the product's settings. */
    int getCheckedIntValue (const PreferenceKey& key);

    /** Stores the value; a value equal to the stored one changes nothing. */
    void setValue (const juce::String& key, const juce::String& value);
    void setIntValue (const juce::String& key, int value);
    /** Stores "1" for true, "0" for false; getBoolValue reads any value whose leading
        integer is not 0 as true. */
    void setBoolValue (const juce::String& key, bool value);

    /** Every entry, in order, as the lines "key:value\n" of the preferences file. */
    juce::String toText();

    /** Sets the entries of text, written as toText writes it (line feeds or carriage return
        and line feed), over the set, without counting them as changes: the text before the
        first ":" of a line is the key (the whole line without one), the rest the value;
        lines without a key are skipped. A text of more than maxEntries entries is refused
        whole: false, and the set is unchanged. */
    bool readText (const juce::String& text, int maxEntries);
};

/** Settings that stay in memory, for instances that must leave the user's files alone. */
class UnstoredPreferences final : public Preferences
{
};

} // namespace vornix
