#pragma once

#include <pluginterfaces/fst/fst.h>

/**
    The diagnostic check of a freshly opened VST 2.4 plug-in, run when the log writes the
    category "bundle" at "debug": it writes into the log what the plug-in reports of itself
    and runs its processing once on silent buffers. It changes nothing in the adapter. Every
    line goes to the category "init" at "debug".
*/
namespace Quarvel {

/** Logs the build's width and the sizes of the interface's types.
    @returns true when VstIntPtr is as wide as a pointer, as the plug-in interface needs */
bool CheckPlatform();

/** CheckEffectProperties, then CheckEffectProcessing, between two marker lines. */
void RunInitCheckSequence (AEffect& effect);

/** Logs the plug-in's names, counts, programs, parameters and three of its abilities. Goes
    through every program, so the plug-in may be left on its last one. */
void CheckEffectProperties (AEffect& effect);

/** Resumes the plug-in, processes five silent blocks of 512 samples and suspends it again. */
void CheckEffectProcessing (AEffect& effect);

} // namespace Quarvel
