#include "PluginObject.h"

#include "AudioEffect.h"
#include "ProgramBlock.h"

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

} // namespace vornix::test
