// The saved state in the settings file: Vornix2's state record under "filterState" in the
// layout and text form that JUCE's VST 2 hosting gives, restored only when it is a complete
// record of this plug-in; the device setup under "audioSetup", keeping the MIDI inputs that
// were not there.

#include "HostedVornix.h"
#include "TestPluginInstance.h"

#include "SavedState.h"
#include "VornixStateFormat.h"

#include <gmock/gmock.h>

#include <cstring>

using namespace standalone;
using namespace standalone::test;

namespace {

// Gives the whole state as one block, so that the tests can compare two states byte for byte.
juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

/** The "val" text of a key in the settings file on disk, or the nested element's tag name. */
juce::String storedText (const juce::File& file, const juce::String& key, juce::String* nestedTag = nullptr)
{
    // A file that is missing or is not well-formed XML gives a null pointer here, and the caller
    // gets the same empty text as for an absent key.
    const auto xml = juce::parseXML (file);
    if (xml == nullptr)
        return {};
    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        if (e->getStringAttribute ("name") == key)
        {
            // An entry without a nested element leaves the caller's string as it was.
            if (nestedTag != nullptr && e->getFirstChildElement() != nullptr)
                *nestedTag = e->getFirstChildElement()->getTagName();
            return e->getStringAttribute ("val");
        }
    return {};
}

} // namespace

using SavedState = HostedVornix;

// Checks the record's layout at fixed offsets, then restores it into a second plug-in. The sizes
// add up: 28 bytes of header words, 128 reserved bytes and the 4-byte chunk size make 160, and 160
// + 5,276 bytes of chunk make 5,436.
TEST_F (SavedState, PluginStateIsTheBankRecordAroundVornixsProgramBlock)
{
    const auto file = getSettingsFile ("Vornix2");
    {
        // The inner scope ends the first plug-in and the settings object, whose destruction writes
        // the pending value, so the file is on disk before it is read below.
        auto plugin = createPlugin();
        ASSERT_NE (nullptr, plugin);
        plugin->getParameters()[26]->setValue (0.25f);
        SettingsFile settings (file);
        saveFilterState (settings, *plugin);
    }

    const auto text = storedText (file, "filterState");
    // JUCE's text form of a memory block begins with its byte count and a dot, so the size shows
    // before anything is decoded.
    ASSERT_TRUE (text.startsWith ("5436.")) << text.substring (0, 16);
    juce::MemoryBlock record;
    ASSERT_TRUE (record.fromBase64Encoding (text));
    ASSERT_EQ (5436u, record.getSize());

    const auto* bytes = static_cast<const char*> (record.getData());
    EXPECT_EQ (0, std::memcmp (bytes, "CcnK", 4));
    EXPECT_EQ (0u, wordAt (record, 4));
    EXPECT_EQ (0, std::memcmp (bytes + 8, "FBCh", 4));
    EXPECT_EQ (1u, wordAt (record, 12));
    EXPECT_EQ (vornixId, wordAt (record, 16));
    EXPECT_EQ (1u, wordAt (record, 24));
    for (size_t i = 28; i < 156; ++i)
        ASSERT_EQ (0, bytes[i]) << i;
    EXPECT_EQ (5276u, wordAt (record, 156));
    // The chunk is the program block: version 1.0 first, the program name at 5,220.
    float version = 0.0f;
    // Copied rather than read with wordAt: the header's words are big-endian, but this float is
    // compared in the machine's own byte order.
    std::memcpy (&version, bytes + 160, 4);
    EXPECT_EQ (1.0f, version);
    EXPECT_STREQ ("defaut", bytes + 160 + 5220);

    // A fresh instance, so that the 0.25 can only have come from the file. A quarter is exact in
    // binary, which allows the comparison without a tolerance.
    auto restored = createPlugin();
    ASSERT_NE (nullptr, restored);
    SettingsFile settings (file);
    EXPECT_TRUE (restoreFilterState (settings, *restored, vornixStateFormat));
    EXPECT_EQ (0.25f, restored->getParameters()[26]->getValue());
    EXPECT_EQ (record, stateOf (*restored));
}

// Each text is tried on the same plug-in, so a rejected record that changed even one byte of the
// state would show in the comparison after it.
TEST_F (SavedState, AnythingButARecordOfThisPluginLeavesItsOwnState)
{
    auto plugin = createPlugin();
    ASSERT_NE (nullptr, plugin);
    const auto own = stateOf (*plugin);
    SettingsFile settings (getSettingsFile ("Vornix2"));

    // The first start: nothing stored yet, which is no error.
    testing::internal::CaptureStderr();
    EXPECT_FALSE (restoreFilterState (settings, *plugin, vornixStateFormat));
    EXPECT_EQ ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ (own, stateOf (*plugin));

    // In order: no text, a negative size, a size far beyond the data that follows, a record with
    // another plug-in's id, a record with the right id whose chunk is only a byte pattern (3, 10,
    // 17, ...), and a good record cut short. The last loses 8 characters of 6 bits, so 6 bytes,
    // while the size in front still announces them all.
    const juce::String texts[] = {
        {},   // stored, but empty
        "-1.",
        "4000000000.AAAA",
        encodePluginState (makeStateRecord (programChunk ({ keyboardPatch }), 0x41424344)),
        encodePluginState (makeStateRecord (patternChunk (1000))),
        encodePluginState (makeStateRecord (programChunk ({ keyboardPatch }))).dropLastCharacters (8),
    };
    for (const auto& text : texts)
    {
        // The key now exists even when its text is empty, which is why the empty text must be
        // reported while the absent key above was not.
        settings.setValue (settingsKeys::filterState, text);

        // Captured anew for each text, so that one report cannot stand in for another's.
        testing::internal::CaptureStderr();
        EXPECT_FALSE (restoreFilterState (settings, *plugin, vornixStateFormat)) << text.substring (0, 16);
        EXPECT_THAT (testing::internal::GetCapturedStderr(), testing::HasSubstr ("Error: could not restore audio processor state"));
        EXPECT_EQ (own, stateOf (*plugin)) << text.substring (0, 16);
    }
}

TEST_F (SavedState, DeviceSetupIsStoredAsXmlAndOpensTheSameDevice)
{
    auto plugin = createPlugin();
    ASSERT_NE (nullptr, plugin);
    const auto file = getSettingsFile ("Vornix2");
    {
        // This scope also ends with the settings written to disk, for storedText and the second
        // SettingsFile to read.
        SettingsFile settings (file);
        auto manager = createDeviceManager (plugin.get());
        saveAudioSetup (settings, *manager);        // no device was ever set up: nothing stored
        EXPECT_FALSE (settings.containsKey (settingsKeys::audioSetup));

        restoreAudioSetup (settings, *plugin, *manager);
        EXPECT_EQ (nullptr, manager->getCurrentAudioDevice());   // nothing stored: no device

        // The last argument keeps the manager from falling back to a default device, so success,
        // an empty error text, means that this very setup was opened.
        ASSERT_EQ (juce::String(), manager->initialise (2, 2, manualSetup (96000.0, 64).get(), false));
        saveAudioSetup (settings, *manager);
    }
    juce::String tag;
    // The setup is stored as an element inside its VALUE, not as text in "val", so the tag name is
    // what tells that it is there.
    storedText (file, "audioSetup", &tag);
    EXPECT_EQ (juce::String ("DEVICESETUP"), tag);

    SettingsFile settings (file);
    auto manager = createDeviceManager (plugin.get());
    restoreAudioSetup (settings, *plugin, *manager);
    auto* device = manualDevice (*manager);
    ASSERT_NE (nullptr, device);
    EXPECT_EQ (96000.0, device->getCurrentSampleRate());
    EXPECT_EQ (64, device->getCurrentBufferSizeSamples());
    EXPECT_EQ (2, device->getActiveInputChannels().countNumberOfSetBits());
    EXPECT_EQ (2, device->getActiveOutputChannels().countNumberOfSetBits());

    // A stored device that is gone: the default device instead.
    auto gone = manualSetup (48000.0, 256);
    // Only the device names change; the rest of the setup stays one that the manual device would
    // be given.
    gone->setAttribute ("audioOutputDeviceName", "Unplugged");
    gone->setAttribute ("audioInputDeviceName", "Unplugged");
    settings.setValue (settingsKeys::audioSetup, gone.get());
    // The first manager goes before the next is made, so its device is closed by then and the
    // pointer above must not be used any more.
    manager.reset();
    auto other = createDeviceManager (plugin.get());
    restoreAudioSetup (settings, *plugin, *other);
    ASSERT_NE (nullptr, manualDevice (*other));
}

TEST_F (SavedState, EnabledMidiInputsNotThereAtAStartStayEnabledForTheStartThatFindsThem)
{
    // The user's keyboards, unplugged while the program starts (twice), the second time with
    // a change of buffer size in the settings, after which the device manager's own record
    // names them too.
    TestPluginInstance plugin ("Silent");
    // One settings object serves both starts, so the second start restores what the first one
    // saved.
    SettingsFile settings (getSettingsFile ("Vornix2"));
    auto stored = manualSetup (48000.0, 256);
    const juce::StringArray keyboards { "Keyboard Far Away", "Pads Far Away" };
    for (const auto& name : keyboards)
    {
        auto* input = stored->createNewChildElement ("MIDIINPUT");
        input->setAttribute ("name", name);
        input->setAttribute ("identifier", name + " 24:0");
    }
    settings.setValue (settingsKeys::audioSetup, stored.get());

    // The first round saves without any change, the second after one. The inputs have to survive
    // both ways of saving.
    for (int start = 0; start < 2; ++start)
    {
        auto manager = createDeviceManager (&plugin);
        restoreAudioSetup (settings, plugin, *manager);
        ASSERT_NE (nullptr, manualDevice (*manager));
        if (start == 1)
        {
            auto setup = manager->getAudioDeviceSetup();
            setup.bufferSize = 64;
            // Passing true marks the setup as the user's choice, which makes JUCE's manager write
            // its own record of it.
            ASSERT_EQ (juce::String(), manager->setAudioDeviceSetup (setup, true));
        }
        saveAudioSetup (settings, *manager);
    }

    const auto saved = settings.getXmlValue (settingsKeys::audioSetup);
    ASSERT_NE (nullptr, saved);
    EXPECT_EQ (juce::String (ManualAudioDevice::deviceName), saved->getStringAttribute ("audioOutputDeviceName"));
    // The new size, not the 256 stored at first, shows that the second save replaced the setup
    // rather than keeping the old one whole.
    EXPECT_EQ (64, saved->getIntAttribute ("audioDeviceBufferSize"));
    juce::StringArray names, identifiers;
    for (auto* input : saved->getChildWithTagNameIterator ("MIDIINPUT"))
    {
        names.add (input->getStringAttribute ("name"));
        identifiers.add (input->getStringAttribute ("identifier"));
    }
    // Joined into one text, the lists are compared for order and count too: an input saved twice,
    // once from each record, would fail here.
    EXPECT_EQ (keyboards.joinIntoString ("|"), names.joinIntoString ("|"));
    EXPECT_EQ (juce::String ("Keyboard Far Away 24:0|Pads Far Away 24:0"), identifiers.joinIntoString ("|"));
}
