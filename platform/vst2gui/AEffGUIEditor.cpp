/*
 * Ties a frame of controls to the host's open, idle and close calls. The message driver lasts from
 * open to close, while the embedding window is made on first request and kept until the
 * destructor, across reopenings. Idle and key calls do nothing without a frame.
 */
#include "AEffGUIEditor.h"

#include "AudioEffectX.h"
#include "CFrame.h"
#include "EmbeddingWindow.h"

#include <atomic>

namespace {

// One mode shared by all editors in the process; relaxed access is enough, as no other data
// depends on it.
std::atomic<VstInt32> knobMode { (VstInt32) vst2::KnobMode::circular };

} // namespace

AEffGUIEditor::AEffGUIEditor (AudioEffect* owner) : AEffEditor (owner)
{
}

AEffGUIEditor::~AEffGUIEditor()
{
    // Catches an editor destroyed while still open.
    if (frame != nullptr || hostMessages != nullptr)
        AEffGUIEditor::close();
    if (embedding != nullptr)
    {
        // The embedding window is JUCE's connection's: this thread runs JUCE while it goes.
        const vst2::HostDrivenMessages juceHere;
        embedding = nullptr;
    }
}

bool AEffGUIEditor::getRect (ERect** ppRect)
{
    // The host gets a pointer into the editor, valid only while the editor lives.
    if (ppRect == nullptr)
        return false;
    *ppRect = &rect;
    return true;
}

bool AEffGUIEditor::open (void* ptr)
{
    if (hostMessages == nullptr)
        hostMessages = std::make_unique<vst2::HostDrivenMessages>();
    return AEffEditor::open (ptr);
}

void AEffGUIEditor::close()
{
    if (frame != nullptr)
    {
        frame->forget();
        frame = nullptr;
    }
    AEffEditor::close();
    hostMessages = nullptr;
}

void AEffGUIEditor::idle()
{
    if (frame != nullptr)
        frame->idle();
}

void AEffGUIEditor::onHostIdle()
{
    if (frame != nullptr)
        frame->releaseDestroyedWindow();
    if (hostMessages != nullptr)
        hostMessages->dispatchPending();
    // idle() tests frame again, after the messages have run.
    idle();
}

bool AEffGUIEditor::setKnobMode (VstInt32 mode)
{
    knobMode.store (mode, std::memory_order_relaxed);
    return true;
}

vstgui_detail::EmbeddingWindow* AEffGUIEditor::getEmbeddingWindow()
{
    if (embedding == nullptr)
        embedding = std::make_unique<vstgui_detail::EmbeddingWindow>();
    return embedding.get();
}

vst2::KnobMode AEffGUIEditor::getKnobMode() const
{
    return (vst2::KnobMode) knobMode.load (std::memory_order_relaxed);
}

bool AEffGUIEditor::onKeyDown (VstKeyCode& key)
{
    return frame != nullptr && frame->onKeyDown (key) == 1;
}

bool AEffGUIEditor::onKeyUp (VstKeyCode& key)
{
    return frame != nullptr && frame->onKeyUp (key) == 1;
}

void AEffGUIEditor::beginEdit (long index)
{
    // An effect that is null or no AudioEffectX is passed over.
    if (auto* x = dynamic_cast<AudioEffectX*> (effect))
        x->beginEdit ((VstInt32) index);
}

void AEffGUIEditor::endEdit (long index)
{
    if (auto* x = dynamic_cast<AudioEffectX*> (effect))
        x->endEdit ((VstInt32) index);
}
