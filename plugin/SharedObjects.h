#pragma once

#include "ProductParts.h"
#include "ProductPaths.h"

namespace vornix {

/**
    The objects that every instance of the process shares: JUCE's user-interface layer with
    the plug-in's tooltip window and default look and feel (setupPluginGuiGlobals), the
    product paths and the preset store, with the instance count that decides their lifetime.
    The first instance (or the first after the last one closed) creates them and gives the
    control-map repository its folder; the last one to close writes the preferences that are
    still pending and deletes them. One process-wide lock, the instance lock, guards all of
    it. The preferences themselves live as long as the process.
*/
class SharedObjects
{
public:
    /** Counts a new instance, first creating the shared objects when none exist. */
    static void acquire (ProductParts& parts);
    /** Uncounts an instance; the last one saves the parts' preferences and deletes the
        shared objects. */
    static void release (ProductParts& parts);

    /** The shared objects; null while no instance exists. */
    static ProductPaths* getProductPaths();
    static PresetStore* getPresetStore();
    static int getInstanceCount();
};

} // namespace vornix
