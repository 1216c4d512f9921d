/*
 * Fetches the VST 2 effect from a hosted instance through a visitor whose pointer stays null
 * unless the VST client callback runs.
 */
#include "PluginEffect.h"

namespace standalone {

AEffect* getVstEffect (const juce::AudioPluginInstance& instance)
{
    struct EffectVisitor final : juce::ExtensionsVisitor
    {
        void visitVSTClient (const VSTClient& client) override { effect = client.getAEffectPtr(); }

        AEffect* effect = nullptr;
    };

    EffectVisitor visitor;
    instance.getExtensions (visitor);
    return visitor.effect;
}

} // namespace standalone
