#include "PluginObject.h"

#include "AudioEffect.h"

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

} // namespace vornix::test
