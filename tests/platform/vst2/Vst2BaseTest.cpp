/*
 * Drives the VST2 base classes the way a host does, through the function pointers of the AEffect
 * record, and watches both directions of the traffic. Calls into the effect land in the overrides
 * of Probe, which count or store them; calls out to the host land in recordingHost, which appends
 * them to the shared hostCalls list. A Probe is made with plain new because the effClose opcode
 * deletes it, so neither the probe nor its record may be used after that call.
 */
#include "AudioEffectX.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct HostCall
{
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

// Shared by each Probe in the process and never emptied by the callback, so a test that reads it
// clears it first.
std::vector<HostCall> hostCalls;

VstIntPtr recordingHost (AEffect*, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    hostCalls.push_back ({ opcode, index, value, opt });
    switch (opcode)
    {
        case audioMasterVersion: return 2400;
        case audioMasterGetVendorString: std::strcpy (static_cast<char*> (ptr), "Test Host"); return 1;
        default: return 0;
    }
}

// The overrides index params without a check and rely on the base class to keep the index within 0
// to 3.
struct Probe : AudioEffectX
{
    Probe() : AudioEffectX (recordingHost, 1, 4) {}

    float params[4] {};
    int resumed = 0, suspended = 0;
    static int destroyed;

    ~Probe() override { ++destroyed; }
    void setParameter (VstInt32 i, float v) override { params[i] = v; }
    float getParameter (VstInt32 i) override { return params[i]; }
    void resume() override { ++resumed; }
    void suspend() override { ++suspended; }
    bool getEffectName (char* t) override { std::strcpy (t, "Probe"); return true; }
    // By the VST2 convention 1 means yes and -1 means no; 0 means don't know.
    VstInt32 canDo (char* t) override { return std::string (t) == "receiveVstEvents" ? 1 : -1; }
};

int Probe::destroyed = 0;

struct Counted : AEffEditor
{
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

int Counted::alive = 0;

} // namespace

TEST (Vst2Base, TheHostReachesTheEffectThroughItsRecord)
{
    hostCalls.clear();
    auto* probe = new Probe();
    probe->isSynth();
    probe->canProcessReplacing();
    probe->programsAreChunks();
    probe->canMono();
    AEffect* e = probe->getAeffect();

    EXPECT_EQ (kEffectMagic, e->magic);
    EXPECT_EQ (4, e->numParams);
    EXPECT_EQ (effFlagsIsSynth | effFlagsCanReplacing | effFlagsProgramChunks | vst2::kEffFlagsCanMono, e->flags);
    EXPECT_EQ (kPlugCategSynth, e->dispatcher (e, effGetPlugCategory, 0, 0, nullptr, 0.0f));
    EXPECT_EQ (2400, e->dispatcher (e, effGetVstVersion, 0, 0, nullptr, 0.0f));

    char name[64] {};
    EXPECT_EQ (1, e->dispatcher (e, effGetEffectName, 0, 0, name, 0.0f));
    EXPECT_STREQ ("Probe", name);
    char can[] = "receiveVstEvents";
    EXPECT_EQ (1, e->dispatcher (e, effCanDo, 0, 0, can, 0.0f));
    // Probe answers only 1 or -1, so this 0 comes from the base class, which must stop a null text
    // before Probe builds a std::string from it.
    EXPECT_EQ (0, e->dispatcher (e, effCanDo, 0, 0, nullptr, 0.0f));

    e->setParameter (e, 2, 0.75f);
    EXPECT_EQ (0.75f, e->getParameter (e, 2));

    e->dispatcher (e, effMainsChanged, 0, 1, nullptr, 0.0f);
    e->dispatcher (e, effMainsChanged, 0, 0, nullptr, 0.0f);
    EXPECT_EQ (1, probe->resumed);
    EXPECT_EQ (1, probe->suspended);

    // automation and edit brackets reach the host with their index and value
    probe->setParameterAutomated (3, 0.25f);
    probe->beginEdit (3);
    // Guards the size() - 2 below, which would wrap round to a huge index on a shorter list.
    ASSERT_GE (hostCalls.size(), 2u);
    EXPECT_EQ (audioMasterAutomate, hostCalls[hostCalls.size() - 2].opcode);
    EXPECT_EQ (0.25f, hostCalls[hostCalls.size() - 2].opt);
    EXPECT_EQ (audioMasterBeginEdit, hostCalls.back().opcode);
    EXPECT_EQ (3, hostCalls.back().index);

    char vendor[kVstMaxVendorStrLen];
    EXPECT_TRUE (probe->getHostVendorString (vendor));
    EXPECT_STREQ ("Test Host", vendor);
    EXPECT_EQ (2400, probe->getMasterVersion());

    // closing deletes the effect; its editor stays with the one who made it
    Probe::destroyed = 0;
    // The unique_ptr stays the owner: if effClose deleted the editor too, alive would drop to 0
    // here and the pointer would delete it a second time.
    auto editor = std::make_unique<Counted>();
    probe->setEditor (editor.get());
    EXPECT_NE (0, e->flags & effFlagsHasEditor);
    EXPECT_EQ (1, e->dispatcher (e, effClose, 0, 0, nullptr, 0.0f));
    EXPECT_EQ (1, Probe::destroyed);
    EXPECT_EQ (1, Counted::alive);
}

TEST (Vst2Base, WithoutAHostCallbackEveryHostQueryAnswersNothing)
{
    struct Lonely : AudioEffectX
    {
        Lonely() : AudioEffectX (nullptr, 1, 1) {}
    } lonely;
    EXPECT_EQ (0, lonely.getMasterVersion());
    EXPECT_EQ (nullptr, lonely.getTimeInfo (0x602));
    EXPECT_FALSE (lonely.sizeWindow (100, 100));
    // Starts non-empty so that the empty result proves the failed query cleared the buffer.
    char text[kVstMaxProductStrLen] = "stale";
    EXPECT_FALSE (lonely.getHostProductString (text));
    EXPECT_STREQ ("", text);
    // Has nothing to compare: it passes if the call returns without going through the null
    // callback.
    lonely.setParameterAutomated (0, 1.0f);
}

TEST (Vst2Base, IndexesOutsideTheDeclaredParametersNeverReachTheEffect)
{
    auto* probe = new Probe();
    AEffect* e = probe->getAeffect();
    // With four parameters these are one below the range, the first index past it, and one far
    // beyond.
    for (int index : { -1, 4, 1 << 30 })
    {
        e->setParameter (e, index, 0.5f);   // the probe's table has four entries: no write
        EXPECT_EQ (0.0f, e->getParameter (e, index));
        char text[16] = "untouched";
        e->dispatcher (e, effGetParamName, index, 0, text, 0.0f);
        e->dispatcher (e, effGetParamLabel, index, 0, text, 0.0f);
        e->dispatcher (e, effGetParamDisplay, index, 0, text, 0.0f);
        EXPECT_STREQ ("untouched", text);
        EXPECT_EQ (0, e->dispatcher (e, effCanBeAutomated, index, 0, nullptr, 0.0f));
    }
    // The last valid index is still accepted, so the zeros above come from the range check and not
    // from a blanket refusal.
    EXPECT_EQ (1, e->dispatcher (e, effCanBeAutomated, 3, 0, nullptr, 0.0f));
    e->dispatcher (e, effClose, 0, 0, nullptr, 0.0f);
}
