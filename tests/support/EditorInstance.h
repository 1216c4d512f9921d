#pragma once

#include "CMapLookAndFeel.h"
#include "CVornix.h"
#include "EditorTestSupport.h"
#include "ProductParts.h"
#include "UserPresetStore.h"
#include "VornixEditor.h"
#include "WidgetTestSupport.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vornix::test {

/** The host of the editor tests' instances: it answers its vendor string, records the
    window sizes it is asked for (user-interface thread), and lets a test act when the
    instrument asks it to update its display (after each preset load, on the loading thread). */
struct RecordingHost
{
    static RecordingHost& get()
    {
        static RecordingHost host;
        return host;
    }

    static VstIntPtr callback (AEffect*, int opcode, int index, VstIntPtr value, void* ptr, float)
    {
        RecordingHost& host = get();
        switch (opcode)
        {
            case audioMasterVersion:
                return 2400;
            case audioMasterGetVendorString:
                std::strncpy (static_cast<char*> (ptr), host.vendor.c_str(), 63);
                return 1;
            case audioMasterGetProductString:
                std::strncpy (static_cast<char*> (ptr), "Test host", 63);
                return 1;
            case audioMasterSizeWindow:
                host.sizes.emplace_back (index, (int) value);
                return 1;
            case vst2::kAudioMasterUpdateDisplay:
                if (host.onUpdateDisplay)
                    host.onUpdateDisplay();
                return 1;
            default:
                return 0;
        }
    }

    std::string vendor;
    std::vector<std::pair<int, int>> sizes;
    std::function<void()> onUpdateDisplay;
};

/** An instance's parts with the real editor, settings kept in memory and either no presets
    or the user's store. */
/** The instrument's parts for the tests: no autoload, no template import, preferences kept in
    memory, an empty store or the user's, the product's look and the editor the test gives. */
template <typename Editor>
struct InstrumentParts final : ProductParts
{
    explicit InstrumentParts (bool withUserStore = false) : userStore (withUserStore) {}

    std::unique_ptr<PresetStore> createPresetStore (const ProductPaths& paths) override
    {
        if (userStore)
            return std::make_unique<UserPresetStore> (paths);
        return std::make_unique<EmptyPresetStore>();
    }
    Preferences& getPreferences() override { return preferences; }
    std::unique_ptr<EditorOperations> createEditor (CVornix& instrument) override
    {
        std::unique_ptr<Editor> made;
        if constexpr (std::is_constructible_v<Editor, CVornix&>)
            made = std::make_unique<Editor> (instrument);
        else
            made = std::make_unique<Editor>();
        editor = made.get();
        return made;
    }
    void autoloadBanks (CVornix&) override {}
    void importOldMidiTemplate (ControlManager&) override {}
    /** The product's look, which the boxes and windows the plug-in opens take. */
    std::unique_ptr<juce::LookAndFeel> createDefaultLookAndFeel() override { return std::make_unique<CMapLookAndFeel>(); }

    bool userStore;
    Editor* editor = nullptr;
    UnstoredPreferences preferences;
};

using EditorParts = InstrumentParts<VornixEditor>;

/**
    An instrument with its editor for the tests, on the recording host, with the remembered
    settings given (key, value) before the editor reads them. The widgets' clock is driven
    by hand: tick() advances it past the tick period and idles once.
*/
struct EditorInstance
{
    explicit EditorInstance (std::initializer_list<std::pair<const char*, const char*>> settings = {},
                             std::string vendor = {}, bool withUserStore = false)
        : parts (withUserStore)
    {
        RecordingHost::get().vendor = std::move (vendor);
        RecordingHost::get().sizes.clear();
        for (const auto& [key, value] : settings)
            parts.preferences.setValue (key, value);
        instrument = std::make_unique<CVornix> (&RecordingHost::callback, parts);
    }

    ~EditorInstance()
    {
        if (editor().isOpen())
            editor().close();
        instrument.reset();
        RecordingHost::get().vendor.clear();
        RecordingHost::get().onUpdateDisplay = nullptr;
    }

    VornixEditor& editor() { return *parts.editor; }
    juce::String setting (const char* key) { return parts.preferences.getValue (key, "(none)"); }

    /** One idle call that is a tick. */
    void tick()
    {
        clock.advance (VornixEditor::tickPeriodMs + 1);
        editor().idle();
    }

    /** The window's height as the host was last asked for it, or 0. */
    int requestedHeight() const
    {
        const auto& sizes = RecordingHost::get().sizes;
        return sizes.empty() ? 0 : sizes.back().second;
    }

    FakeClock clock;
    EditorParts parts;
    std::unique_ptr<CVornix> instrument;
};

} // namespace vornix::test
