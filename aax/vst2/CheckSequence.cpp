/*
 * Questions a plug-in through its dispatcher and record fields, writes each answer to the log,
 * then renders silence through it. RunInitCheckSequence fixes the order: properties first,
 * processing last. The functions keep no state of their own, but they do act on the plug-in, whose
 * current program and suspended state can differ afterwards. The caller must have opened the
 * plug-in and must select the program it wants after the check.
 */
#include "CheckSequence.h"

#include "Log.h"
#include "PluginRequests.h"

#include <cstring>
#include <vector>

namespace Quarvel {

namespace {

constexpr const char* kCategory = "init";
constexpr int kBlockLength = 512;
constexpr int kBlocks = 5;

/** The abilities asked of the plug-in. */
constexpr const char* kCanDoTexts[] = { "receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames" };

template <typename... Values>
void logLine (const Values&... values)
{
    Logger().Log (kCategory, LogLevel::Debug, values...);
}

const char* canDoWord (VstIntPtr answer)
{
    switch (answer)
    {
        case 1: return "yes";
        case 0: return "don't know";
        case -1: return "definitely not!";
        default: return "?????";
    }
}

} // namespace

bool CheckPlatform()
{
    logLine ("*** This is a ", 8 * sizeof (void*), " Bit Build! ***");
    logLine ("VstIntPtr = ", sizeof (VstIntPtr), " Bytes, VstInt32 = ", sizeof (VstInt32), " Bytes, Pointer = ",
             sizeof (void*), " Bytes, AEffect = ", sizeof (AEffect), " Bytes");
    // Pointers travel through VstIntPtr, as in the answer to audioMasterGetTime; a narrower type
    // would cut them off.
    return sizeof (VstIntPtr) == sizeof (void*);
}

void RunInitCheckSequence (AEffect& effect)
{
    logLine ("HOST> Init check sequence...");
    CheckEffectProperties (effect);
    CheckEffectProcessing (effect);
    logLine ("HOST> Done...");
}

void CheckEffectProperties (AEffect& effect)
{
    logLine ("HOST> Gathering properties...");

    logLine ("Name = ", AskText (effect, effGetEffectName));
    logLine ("Vendor = ", AskText (effect, effGetVendorString));
    logLine ("Product = ", AskText (effect, effGetProductString));
    logLine ("numPrograms = ", effect.numPrograms);
    logLine ("numParams = ", effect.numParams);
    logLine ("numInputs = ", effect.numInputs);
    logLine ("numOutputs = ", effect.numOutputs);

    for (int p = 0; p < effect.numPrograms; ++p)
    {
        char name[kRequestTextSize] = {};

        // An answer of 0 means that the plug-in cannot name a program by index. The program is
        // then selected and asked for its name as the current one, which is how the selection can
        // move.
        if (Dispatch (effect, effGetProgramNameIndexed, p, 0, name) == 0)
        {
            Dispatch (effect, effSetProgram, 0, p);
            Dispatch (effect, effGetProgramName, 0, 0, name);
        }

        // strnlen bounds the read to the buffer, in case the plug-in left no zero byte in it.
        logLine ("Program ", p, ": ", std::string (name, strnlen (name, sizeof (name))));
    }

    logLine ("Iterate Program OK");

    for (int i = 0; i < effect.numParams; ++i)
    {
        const std::string name = AskText (effect, effGetParamName, i);
        const std::string label = AskText (effect, effGetParamLabel, i);
        const std::string display = AskText (effect, effGetParamDisplay, i);
        logLine ("Param ", i, ": ", name, "[", display, ",", label, "] normalized = ", effect.getParameter (&effect, i));
    }

    logLine ("Iterate parameters OK");

    for (const char* ability : kCanDoTexts)
    {
        logLine ("Can do ", ability);
        // The dispatcher takes a pointer to writable memory, so each ability is copied out of its
        // constant first.
        char text[kRequestTextSize] = {};
        std::strcpy (text, ability);
        logLine (canDoWord (Dispatch (effect, effCanDo, 0, 0, text)));
        logLine ("");
    }

    logLine ("Can-Do OK");
}

void CheckEffectProcessing (AEffect& effect)
{
    // A negative channel count is treated as 0, since it would otherwise turn into a huge vector
    // size.
    auto silentBlocks = [] (int count) { return std::vector<std::vector<float>> (count > 0 ? count : 0, std::vector<float> (kBlockLength, 0.0f)); };
    auto pointersTo = [] (std::vector<std::vector<float>>& blocks)
    {
        std::vector<float*> pointers;
        for (auto& block : blocks)
            pointers.push_back (block.data());
        return pointers;
    };

    // The pointer arrays refer into these blocks, so the blocks must stay alive and keep their
    // size until the last processing call.
    auto inputs = silentBlocks (effect.numInputs);
    auto outputs = silentBlocks (effect.numOutputs);
    auto inputPointers = pointersTo (inputs);
    auto outputPointers = pointersTo (outputs);

    logLine ("HOST> Resume effect...");
    Dispatch (effect, effMainsChanged, 0, 1);

    // The same buffers serve all five calls, 2560 samples per channel in total, and the output is
    // dropped.
    for (int block = 0; block < kBlocks; ++block)
    {
        logLine ("HOST> Process Replacing...");

        // A side without channels gets no array at all.
        if (effect.processReplacing != nullptr)
            effect.processReplacing (&effect, inputPointers.empty() ? nullptr : inputPointers.data(),
                                     outputPointers.empty() ? nullptr : outputPointers.data(), kBlockLength);
    }

    logLine ("HOST> Suspend effect...");
    Dispatch (effect, effMainsChanged, 0, 0);
}

} // namespace Quarvel
