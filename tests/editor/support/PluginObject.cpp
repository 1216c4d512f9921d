#include "PluginObject.h"

#include "ACableInput.h"
#include "AudioEffect.h"
#include "CVornix.h"
#include "CableSetView.h"
#include "ProgramBlock.h"
#include "VornakPanel.h"
#include "VornixEditor.h"
#include "editor/support/ToolbarTestSupport.h"
#include "support/StoreDump.h"

#include <algorithm>
#include <cmath>

namespace vornix::test {

void setParameterThroughPlugin (void* effect, int index, float value)
{
    // The AEffect's object is the plug-in's AudioEffect: the call reaches its own override.
    static_cast<AudioEffect*> (static_cast<AEffect*> (effect)->object)->setParameterAutomated (index, value);
}

float getParameterThroughPlugin (void* effect, int index)
{
    return static_cast<AudioEffect*> (static_cast<AEffect*> (effect)->object)->getParameter (index);
}

std::vector<float> getCurveThroughChunk (void* effect, int curve)
{
    auto* plugin = static_cast<AEffect*> (effect);
    void* chunk = nullptr;
    const VstIntPtr size = plugin->dispatcher (plugin, effGetChunk, 1, 0, &chunk, 0.0f);
    if (chunk == nullptr || size != (VstIntPtr) sizeof (ProgramBlock) || curve < 0 || curve >= 4)
        return {};
    const float* points = static_cast<const ProgramBlock*> (chunk)->curves[curve];
    return { points, points + kCurvePointCount };
}

void idleThroughHost (void* effect)
{
    auto* plugin = static_cast<AEffect*> (effect);
    plugin->dispatcher (plugin, effEditIdle, 0, 0, nullptr, 0.0f);
}

namespace {

/** The plug-in's open editor: its own object, read through this program's copy of its
    inline accessors (the plug-in exports nothing but its entry point, and both are built
    from the same sources). Null while the editor is closed. */
VornixEditor* editorOf (void* effect)
{
    AEffEditor* editor = static_cast<AudioEffect*> (static_cast<AEffect*> (effect)->object)->getEditor();
    return editor != nullptr && editor->isOpen() ? static_cast<VornixEditor*> (editor) : nullptr;
}

/** The cables of the plug-in's open editor; null while it is closed. */
const CableSetView* cablesOf (void* effect)
{
    VornixEditor* editor = editorOf (effect);
    VornakPanel* panel = editor != nullptr ? editor->getPanel() : nullptr;
    return panel != nullptr ? &panel->getCableSetView() : nullptr;
}

} // namespace

std::optional<CableHang> cableThroughPlugin (void* effect, int input)
{
    const CableSetView* cables = cablesOf (effect);
    for (int i = 0; cables != nullptr && i < cables->getCableCount(); ++i)
    {
        const PatchCable& cable = *cables->getCable (i);
        if (cable.getInput() == nullptr || cable.getInput()->getJackId() != input)
            continue;
        const CableMasses& masses = cable.getMasses();
        const CableMass& middle = masses[CableMass::count / 2];
        CableHang hang { { middle.x, middle.y }, 0.0 };
        for (const CableMass& mass : masses)
            hang.fastest = std::max (hang.fastest, std::hypot (mass.velocityX, mass.velocityY));
        return hang;
    }
    return std::nullopt;
}

bool cableDraggedThroughPlugin (void* effect)
{
    const CableSetView* cables = cablesOf (effect);
    for (int i = 0; cables != nullptr && i < cables->getCableCount(); ++i)
        if (cables->getCable (i)->isDragging())
            return true;
    return false;
}

int pageThroughPlugin (void* effect)
{
    const VornixEditor* editor = editorOf (effect);
    return editor != nullptr ? (int) editor->getPage() : -1;
}

std::optional<PanelPoint> pointerThroughPlugin (void* effect)
{
    const CableSetView* cables = cablesOf (effect);
    if (cables == nullptr)
        return std::nullopt;
    return PanelPoint { cables->getPhysics().pointerX, cables->getPhysics().pointerY };
}

std::vector<std::string> storeListsThroughPlugin (void* effect)
{
    // The plug-in's own store, read through this program's copy of the store's code: both
    // are built from the same sources.
    const auto* plugin = static_cast<const CVornix*> (static_cast<AudioEffect*> (static_cast<AEffect*> (effect)->object));
    const PresetManager* store = plugin->getPresetManager();
    return store != nullptr ? memoryTree (*store) : std::vector<std::string>();
}

std::vector<std::string> bankMenuThroughPlugin (void* effect)
{
    const VornixEditor* editor = editorOf (effect);
    const VornakToolbar* toolbar = editor != nullptr ? editor->getToolbar() : nullptr;
    return toolbar != nullptr ? entriesOf (toolbar->getBankMenu()) : std::vector<std::string>();
}

int openBoxesThroughPlugin (void* effect)
{
    const VornixEditor* editor = editorOf (effect);
    const VornakToolbar* toolbar = editor != nullptr ? editor->getToolbar() : nullptr;
    return toolbar != nullptr ? toolbar->getBoxes().getOpenCount() : -1;
}

} // namespace vornix::test
