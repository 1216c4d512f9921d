/*
 * Supplies the product's toolbar factory and carries knob-mode commands from the toolbar to the
 * plug-in's dispatcher.
 */
#include "VornixApp.h"

#include "LogMessage.h"
#include "VstConstants.h"

namespace vornix {

namespace {

/** The index that Vornix2's vendor-specific requests carry, 'QvrX'. */
constexpr VstInt32 requestIndex = vst2::fourCC ('Q', 'v', 'r', 'X');

} // namespace

VornixApp::VornixApp()
    : toolbarFactory (std::make_unique<VornixToolbarFactory>())
{
}

VornixApp::~VornixApp() = default;

standalone::ToolbarFactory* VornixApp::getToolbarFactory()
{
    return toolbarFactory.get();
}

void VornixApp::onEvent (const standalone::CommandEvent& event)
{
    // The shell handles each event first; the knob mode is added to its commands, not put in their
    // place.
    standalone::Application::onEvent (event);

    if (event.id == standalone::commandIds::setKnobMode)
        setKnobMode (event.value);
}

void VornixApp::setKnobMode (int mode)
{
    auto* effect = getPluginEffect();

    if (effect == nullptr)
    {
        standalone::logMessage (standalone::logKinds::error, "set_knob_mode", "Could not set knob mode");
        return;
    }

    // The mode travels as the value argument and is not checked here; VornixToolbar checks the
    // range before it sends one.
    effect->dispatcher (effect, vst2::kEffSetEditKnobMode, requestIndex, mode, nullptr, 0.0f);
}

} // namespace vornix
