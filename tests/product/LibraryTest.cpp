// Vornix2.so as a host loads it: through its entry points, with nothing else exported.

#include "ParameterNames.h"
#include "support/VstTestSupport.h"

#include <elf.h>

#include <cmath>
#include <fstream>
#include <set>

namespace vornix::test {
namespace {

/** The names of the functions and objects that a shared library exports. */
std::set<std::string> exportedSymbols (const char* path)
{
    std::ifstream file (path, std::ios::binary);
    std::vector<char> image ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    // A missing or very short file gives an empty set, which then fails the comparison in the
    // test, and the header is not read beyond the image.
    if (image.size() < sizeof (Elf64_Ehdr))
        return names;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*> (image.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*> (image.data() + header->e_shoff);
    for (int s = 0; s < header->e_shnum; ++s)
    {
        // The dynamic symbol table is the one the loader and dlsym use; the ordinary symbol table
        // would also list internal names.
        if (sections[s].sh_type != SHT_DYNSYM)
            continue;
        // For a symbol table, sh_link is the index of the section with its strings, and st_name is
        // an offset into that section.
        const char* strings = image.data() + sections[sections[s].sh_link].sh_offset;
        const auto* symbols = reinterpret_cast<const Elf64_Sym*> (image.data() + sections[s].sh_offset);
        const size_t count = sections[s].sh_size / sizeof (Elf64_Sym);
        // Entry 0 of an ELF symbol table is a reserved null entry.
        for (size_t i = 1; i < count; ++i)
        {
            const int binding = ELF64_ST_BIND (symbols[i].st_info);
            // An undefined section index marks a symbol the library imports, and a local binding
            // one that other modules cannot see. Neither counts as exported.
            if (symbols[i].st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK))
                names.insert (strings + symbols[i].st_name);
        }
    }
    return names;
}

class Library : public FreshXdgFolders
{
protected:
    TestHost host;
};

TEST_F (Library, ExportsItsTwoEntryPointsAndNothingElse)
{
    // Whole sets are compared, so one symbol too many fails just as a missing one does.
    EXPECT_EQ ((std::set<std::string> { "VSTPluginMain", "main" }), exportedSymbols (pluginFile()));
}

TEST_F (Library, BothEntryPointsMakeAnInstanceAndAHostOfVersionZeroGetsNone)
{
    for (const char* entry : { "VSTPluginMain", "main" })
    {
        LoadedPlugin plugin (entry);
        ASSERT_NE (nullptr, plugin.entry) << entry;
        ASSERT_NE (nullptr, plugin.effect) << entry;
        EXPECT_EQ (kEffectMagic, plugin.effect->magic);
    }
    // The host's version is changed before the next LoadedPlugin is made. The entry point must
    // still be found; it is the call that yields no effect.
    host.version = 0;
    LoadedPlugin refused;
    ASSERT_NE (nullptr, refused.entry);
    EXPECT_EQ (nullptr, refused.effect);
}

TEST_F (Library, IdentifiesItselfToTheHost)
{
    LoadedPlugin plugin;
    ASSERT_NE (nullptr, plugin.effect);
    const AEffect* e = plugin.effect;
    EXPECT_EQ (vst2::fourCC ('V', 'Y', 'K', '2'), e->uniqueID);
    EXPECT_EQ (1, e->numPrograms);
    EXPECT_EQ (118, e->numParams);
    EXPECT_EQ (2, e->numInputs);
    EXPECT_EQ (2, e->numOutputs);
    // The flags are compared as a whole, so an extra bit fails as well as a missing one.
    EXPECT_EQ (effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth | vst2::kEffFlagsCanMono, e->flags);
    EXPECT_EQ ("Vornix2", plugin.text (effGetEffectName));
    EXPECT_EQ ("Vornix2", plugin.text (effGetProductString));
    EXPECT_EQ ("Quarvel", plugin.text (effGetVendorString));
    EXPECT_EQ (CVornix::vendorVersion, plugin.dispatch (effGetVendorVersion));
    EXPECT_EQ (kPlugCategSynth, plugin.dispatch (effGetPlugCategory));
    EXPECT_EQ (2400, plugin.dispatch (effGetVstVersion));
    // 0.5 * 32767 is 16383.5, which the cast cuts to 16383.
    EXPECT_EQ ((VstIntPtr) (0.5f * 32767.0f), plugin.dispatch (vst2::kEffGetVu));
}

TEST_F (Library, NamesLabelsAndShowsEveryParameter)
{
    LoadedPlugin plugin;
    ASSERT_NE (nullptr, plugin.effect);
    std::set<std::string> names;
    for (int i = 0; i < 118; ++i)
    {
        const std::string name = plugin.text (effGetParamName, i);
        EXPECT_FALSE (name.empty()) << i;
        EXPECT_LE (name.size(), 8u) << i;
        names.insert (name);
        EXPECT_EQ (" %", plugin.text (effGetParamLabel, i)) << i;
        const float value = plugin.effect->getParameter (plugin.effect, i);
        const std::string display = plugin.text (effGetParamDisplay, i);
        EXPECT_LE (display.size(), 8u) << i;
        // The display has four decimals, so rounding may move it by half a unit of the last one,
        // 0.00005.
        EXPECT_NEAR (value, std::stof (display), 5e-5f) << i << ": " << display;
        EXPECT_EQ (1, plugin.dispatch (effCanBeAutomated, i)) << i;
    }
    EXPECT_EQ (118u, names.size());   // no two alike
    EXPECT_EQ ("WidthO1", plugin.text (effGetParamName, 0));
    EXPECT_EQ ("FinTunO1", plugin.text (effGetParamName, 1));
    EXPECT_EQ ("ResFil", plugin.text (effGetParamName, 26));

    // Indexes the host was not told of answer nothing.
    EXPECT_EQ ("", plugin.text (effGetParamName, 118));
    EXPECT_EQ ("", plugin.text (effGetParamDisplay, -1));
    EXPECT_EQ (0, plugin.dispatch (effCanBeAutomated, 118));
    // Out-of-range writes must do no harm, and out-of-range reads give 0. The index 1 << 30
    // matters because its offset at four bytes a value is 2^32, which wraps to 0 in 32-bit
    // arithmetic.
    plugin.effect->setParameter (plugin.effect, 200, 5.0f);
    plugin.effect->setParameter (plugin.effect, -1, 5.0f);
    EXPECT_EQ (0.0f, plugin.effect->getParameter (plugin.effect, 118));
    EXPECT_EQ (0.0f, plugin.effect->getParameter (plugin.effect, 1 << 30));
}

TEST_F (Library, HostAutomationWritesTheValueAndTheDisplayFollows)
{
    LoadedPlugin plugin;
    ASSERT_NE (nullptr, plugin.effect);
    // 0.3125 is 5/16, exact both as a float and in four decimals, so value and text can be
    // compared for equality.
    plugin.effect->setParameter (plugin.effect, 26, 0.3125f);
    EXPECT_EQ (0.3125f, plugin.effect->getParameter (plugin.effect, 26));
    EXPECT_EQ ("0.3125", plugin.text (effGetParamDisplay, 26));
}

TEST_F (Library, ChunkRoundTripsBetweenInstancesAndRefusedOrGarbageChunksLeaveItPlaying)
{
    std::vector<char> saved;
    {
        LoadedPlugin first;
        ASSERT_NE (nullptr, first.effect);
        // Tenths are not exact in binary, but the check below computes the same expression and so
        // gets the same float. Parameter 26 gets 0.6 and 117 gets 0.7.
        for (int i = 0; i < 118; ++i)
            first.effect->setParameter (first.effect, i, (float) (i % 10) / 10.0f);
        saved = first.chunk();
    }
    ASSERT_EQ (5276u, saved.size());
    // The chunk begins with its version as a float. memcpy reads it without asking for alignment
    // or breaking the aliasing rules.
    float version = 0.0f;
    std::memcpy (&version, saved.data(), 4);
    EXPECT_EQ (1.0f, version);

    LoadedPlugin second;
    ASSERT_NE (nullptr, second.effect);
    // Started first, so the chunks arrive at an instance that is already running.
    second.start();
    EXPECT_EQ (0, second.setChunk (saved));
    for (int i = 0; i < 118; ++i)
        EXPECT_EQ ((float) (i % 10) / 10.0f, second.effect->getParameter (second.effect, i)) << i;
    EXPECT_EQ (saved, second.chunk());

    // The first 200 bytes keep the valid version, so the length is what gets this chunk refused.
    std::vector<char> shortChunk (saved.begin(), saved.begin() + 200);
    std::vector<char> wrongVersion = saved;
    // In little-endian order 1.0f is 00 00 80 3F. Setting the last byte to 0x7F makes it
    // 0x7F800000, infinity, while the length stays right.
    wrongVersion[3] = 0x7F;
    std::vector<char> garbage (5276);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = (char) (i * 131 + 7);
    // With the right length and a valid version in front, this chunk is accepted, and its
    // patterned bytes reach the plug-in as settings.
    std::memcpy (garbage.data(), &version, 4);

    EXPECT_EQ (1, second.setChunk (shortChunk));
    EXPECT_EQ (1, second.setChunk (wrongVersion));
    // setChunk answers 1 for a refusal and 0 for success. This check has to come before the
    // garbage is loaded: it shows that the two refusals left the state as it was.
    EXPECT_EQ (saved, second.chunk());
    EXPECT_EQ (0, second.setChunk (garbage));
    for (int round = 0; round < 4; ++round)
    {
        MidiList midi;
        // The note starts at sample 0 and ends at 300, both inside the block of 512. The events
        // are sent before the process call that plays them.
        midi.add (0, 0x90, 60, 100).add (300, 0x80, 60, 0);
        second.dispatch (effProcessEvents, 0, 0, midi.list());
        StereoBlock block (512, NAN);
        second.process (block, 512);
        for (size_t i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (block.left[i]) && std::isfinite (block.right[i]));
    }
    // A good chunk must restore the state byte for byte even after garbage was played.
    EXPECT_EQ (0, second.setChunk (saved));
    EXPECT_EQ (saved, second.chunk());
}

TEST_F (Library, OutputIsWrittenInFullInEveryState)
{
    LoadedPlugin plugin;
    ASSERT_NE (nullptr, plugin.effect);
    plugin.start (48000.0f, 256);
    for (int frames : { 1, 44, 45, 256, 4096 })
    {
        // Filled with NAN beforehand, so a sample the plug-in does not write fails the finite
        // check.
        StereoBlock block (frames, NAN);
        plugin.process (block, frames);
        for (int i = 0; i < frames; ++i)
            ASSERT_TRUE (std::isfinite (block.left[(size_t) i]) && std::isfinite (block.right[(size_t) i])) << frames;
    }
    // A rate change between blocks, and rates that are no rates.
    for (float rate : { 96000.0f, 0.0f, -5.0f, NAN })
    {
        // The rate changes without a new start. After 0, a negative rate and NAN the output must
        // still be finite.
        plugin.dispatch (effSetSampleRate, 0, 0, nullptr, rate);
        StereoBlock block (300, NAN);
        plugin.process (block, 300);
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE (std::isfinite (block.left[(size_t) i])) << rate;
    }
}

TEST_F (Library, OlderProcessCallAddsIntoTheHostsBuffers)
{
    // Two instances get the same start, events and block sizes, so they render the same signal and
    // differ just in the call used.
    LoadedPlugin replacing, adding;
    ASSERT_NE (nullptr, replacing.effect);
    ASSERT_NE (nullptr, adding.effect);
    replacing.start();
    adding.start();
    for (int round = 0; round < 8; ++round)
    {
        MidiList midi;
        // The note is sent in the first round and no note-off follows; later rounds pass an empty
        // list while the voice carries on.
        if (round == 0)
            midi.add (10, 0x90, 57, 100);
        replacing.dispatch (effProcessEvents, 0, 0, midi.list());
        adding.dispatch (effProcessEvents, 0, 0, midi.list());
        // The adding buffer starts at 0.5, so a call that overwrote instead of adding would show:
        // a rendered 0.25 must come out as 0.75.
        StereoBlock written (300, NAN), added (300, 0.5f);
        replacing.process (written, 300);
        adding.effect->process (adding.effect, nullptr, added.outputs(), 300);
        for (size_t i = 0; i < 300; ++i)
        {
            ASSERT_EQ (0.5f + written.left[i], added.left[i]) << round << ":" << i;
            ASSERT_EQ (0.5f + written.right[i], added.right[i]) << round << ":" << i;
        }
    }
}

} // namespace
} // namespace vornix::test
