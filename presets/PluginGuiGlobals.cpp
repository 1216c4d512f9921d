#include "PluginGuiGlobals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/time.h>

namespace vornix {

namespace {

constexpr int kTooltipDelayMs = 300;

struct GuiGlobals
{
    // Released by the last instance. Should a host end without deleting its instances, the
    // objects are left alone: JUCE may already be gone by then.
    ~GuiGlobals()
    {
        lookAndFeel.release();
        tooltips.release();
        juce.release();
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<juce::TooltipWindow> tooltips;
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;
};

GuiGlobals& globals()
{
    static GuiGlobals g;
    return g;
}

} // namespace

void setupPluginGuiGlobals (const LookAndFeelMaker& makeLookAndFeel)
{
    GuiGlobals& g = globals();

    // Counted by JUCE: the plug-in's message loop may hold the layer too.
    if (g.juce == nullptr)
        g.juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

    const juce::MessageManagerLock messageThread;

    if (g.tooltips == nullptr)
        g.tooltips = std::make_unique<juce::TooltipWindow> (nullptr, kTooltipDelayMs);

    juce::Font::setFallbackFontName (juce::Font::getDefaultSansSerifFontName());

    if (g.lookAndFeel == nullptr)
    {
        g.lookAndFeel = makeLookAndFeel != nullptr ? makeLookAndFeel() : nullptr;
        if (g.lookAndFeel != nullptr)
            juce::LookAndFeel::setDefaultLookAndFeel (g.lookAndFeel.get());
    }
}

void releasePluginGuiGlobals()
{
    GuiGlobals& g = globals();

    if (g.juce == nullptr)
        return;

    {
        const juce::MessageManagerLock messageThread;

        g.tooltips.reset();

        // Windows still open belong to nobody once the last instance has gone.
        for (int n = juce::TopLevelWindow::getNumTopLevelWindows(); --n >= 0;)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow (0))
                delete window;

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        g.lookAndFeel.reset();
    }

    g.juce.reset();
}

juce::TooltipWindow* getPluginTooltipWindow()
{
    return globals().tooltips.get();
}

std::int64_t getTimeMs()
{
    timeval now {};
    ::gettimeofday (&now, nullptr);
    return (std::int64_t) now.tv_sec * 1000 + now.tv_usec / 1000;
}

} // namespace vornix
