/*
 * Runs the AAX kit's classes without a real host, from single parts up to a whole effect and its
 * description. Tapers, displays, parameters, manager, packet dispatcher and chunk parser are tried
 * alone first, then together inside an effect built on AAX_CEffectParameters. RecordingHost plays
 * the host on both of its interfaces and only notes what it is asked, so a test can compare what
 * was sent, in which order and how often. Chunks travel through ChunkBuffer from one effect to a
 * second one with a host of its own. The last test follows reference counts, so the order of its
 * queries and releases matters.
 */
#include <AAX_CBinaryDisplayDelegate.h>
#include <AAX_CBinaryTaperDelegate.h>
#include <AAX_CChunkDataParser.h>
#include <AAX_CCollection.h>
#include <AAX_CEffectParameters.h>
#include <AAX_CLinearTaperDelegate.h>
#include <AAX_CNumberDisplayDelegate.h>
#include <AAX_CParameter.h>
#include <AAX_IAutomationDelegate.h>
#include <AAX_IController.h>
#include <AAX_IPropertyMap.h>
#include <AAX_SPlugInChunk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Comparisons with it are false, so a clamp written as two comparisons can let it through; the
// tests therefore pass it in apart from values that are merely out of range.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST (AaxTapers, MapNormalisedValuesToRealOnes)
{
    // Over 0 to 2 the halfway point is 1, and 1.5 lies at 1.5 / 2 = 0.75. Input outside the range
    // is clamped in both directions: 1.5 normalised gives the top, 2, and a real -3 gives 0.
    const AAX_CLinearTaperDelegate<float, 0> linear (0.0f, 2.0f);
    EXPECT_FLOAT_EQ (linear.NormalizedToReal (0.5), 1.0f);
    EXPECT_DOUBLE_EQ (linear.RealToNormalized (1.5f), 0.75);
    EXPECT_FLOAT_EQ (linear.NormalizedToReal (1.5), 2.0f);
    EXPECT_DOUBLE_EQ (linear.RealToNormalized (-3.0f), 0.0);

    // The second template argument sets the steps per unit: 0.123 * 10 = 1.23 becomes 1, which is
    // 0.1. The linear taper above, with 0 there, is expected to return its values without such
    // steps.
    const AAX_CLinearTaperDelegate<float, 10> tenths (0.0f, 1.0f);
    EXPECT_FLOAT_EQ (tenths.NormalizedToReal (0.123), 0.1f);

    // The switch turns on at exactly 0.5, so the two values tried sit on either side of that edge.
    const AAX_CBinaryTaperDelegate<bool> binary;
    EXPECT_FALSE (binary.NormalizedToReal (0.49));
    EXPECT_TRUE (binary.NormalizedToReal (0.5));
    EXPECT_DOUBLE_EQ (binary.RealToNormalized (true), 1.0);
}

TEST (AaxDisplays, WriteValuesAsHostsShowThem)
{
    AAX_CString text;
    // The extra parentheses keep the macro from taking the commas between the template arguments
    // as separators of its own arguments.
    EXPECT_TRUE ((AAX_CNumberDisplayDelegate<float, 2, 0>().ValueToString (0.5f, &text)));
    EXPECT_EQ (text.StdString(), "0.50");
    // One decimal, then two spaces after the number. -12.25 is exact in binary and so a true tie
    // between -12.2 and -12.3; the text expected is the one with the even last digit.
    EXPECT_TRUE ((AAX_CNumberDisplayDelegate<float, 1, 2>().ValueToString (-12.25f, &text)));
    EXPECT_EQ (text.StdString(), "-12.2  ");
    EXPECT_FALSE ((AAX_CNumberDisplayDelegate<float, 2, 0>().ValueToString (std::numeric_limits<float>::infinity(), &text)));

    // The first text is shown for false, the second for true.
    const AAX_CBinaryDisplayDelegate<bool> bypass ("bypass", "on");
    EXPECT_TRUE (bypass.ValueToString (false, &text));
    EXPECT_EQ (text.StdString(), "bypass");
    EXPECT_TRUE (bypass.ValueToString (true, &text));
    EXPECT_EQ (text.StdString(), "on");
}

// Gives a new parameter that the caller must take over: one test holds it in a unique_ptr, the
// others hand it to a parameter manager. It starts at false and is automatable.
AAX_CParameter<bool>* bypassParameter()
{
    return new AAX_CParameter<bool> ("MasterBypassID", AAX_CString ("Master Bypass"), false, AAX_CBinaryTaperDelegate<bool>(),
                                     AAX_CBinaryDisplayDelegate<bool> ("bypass", "on"), true);
}

// The identifier serves as the name too. The default of 0.25 differs from the values the tests set
// later, so a value that was really stored can be told from an untouched one.
AAX_CParameter<float>* floatParameter (const char* id, bool automatable = true)
{
    return new AAX_CParameter<float> (id, AAX_CString (id), 0.25f, AAX_CLinearTaperDelegate<float, 0>(),
                                      AAX_CNumberDisplayDelegate<float, 2, 0>(), automatable);
}

TEST (AaxParameter, KeepsItsValueWithinRangeAndGivesItsPacket)
{
    std::unique_ptr<AAX_CParameter<bool>> bypass (bypassParameter());
    AAX_CString text;
    // Starts at a value no bool gives, so a packet that was reported but not written would show.
    int32_t word = -1;

    EXPECT_DOUBLE_EQ (bypass->GetNormalizedDefaultValue(), 0.0);
    // A bool goes out as a 32-bit word, not as a single byte.
    EXPECT_EQ (bypass->GetPacket (&word, sizeof (word)), sizeof (int32_t));
    EXPECT_EQ (word, 0);

    bypass->SetNormalizedValue (2.0);
    EXPECT_DOUBLE_EQ (bypass->GetNormalizedValue(), 1.0);
    bypass->SetNormalizedValue (nan);
    EXPECT_DOUBLE_EQ (bypass->GetNormalizedValue(), 1.0) << "not a number changes nothing";
    EXPECT_TRUE (bypass->GetValueString (&text));
    EXPECT_EQ (text.StdString(), "on");
    EXPECT_EQ (bypass->GetPacket (&word, sizeof (word)), sizeof (int32_t));
    EXPECT_EQ (word, 1);
    EXPECT_EQ (bypass->GetPacket (&word, 2), 0u) << "no room, no packet";

    // A float parameter's packet is the float itself, unlike the bool's integer word.
    std::unique_ptr<AAX_CParameter<float>> level (floatParameter ("level"));
    float value = 0.0f;
    EXPECT_EQ (level->GetPacket (&value, sizeof (value)), sizeof (float));
    EXPECT_FLOAT_EQ (value, 0.25f);
}

TEST (AaxParameterManager, FindsParametersByIndexAndIdentifier)
{
    AAX_CParameterManager manager;
    EXPECT_TRUE (manager.AddParameter (bypassParameter()));
    // The identifier "0" belongs to the parameter at index 1, so a lookup that mixed up
    // identifiers and indices would find the wrong one; for the same reason "1" must find nothing
    // below.
    EXPECT_TRUE (manager.AddParameter (floatParameter ("0")));
    EXPECT_FALSE (manager.AddParameter (floatParameter ("0"))) << "an identifier is taken once";
    EXPECT_FALSE (manager.AddParameter (nullptr));

    EXPECT_EQ (manager.NumParameters(), 2);
    EXPECT_STREQ (manager.GetParameter (1)->Identifier(), "0");
    EXPECT_EQ (manager.GetParameterByID ("MasterBypassID"), manager.GetParameter (0));
    EXPECT_EQ (manager.GetParameterByID ("1"), nullptr);
    EXPECT_EQ (manager.GetParameterByID (nullptr), nullptr);
    EXPECT_EQ (manager.GetParameter (2), nullptr);

    manager.RemoveAllParameters();
    EXPECT_EQ (manager.NumParameters(), 0);
    // The lookup by identifier has to be emptied along with the list, or it would still lead to a
    // removed parameter.
    EXPECT_EQ (manager.GetParameterByID ("0"), nullptr);
}

/** The host's side, recording what the kit asks of it. */
struct RecordingHost : AAX_IController, AAX_IAutomationDelegate
{
    AAX_Result GetSampleRate (AAX_CSampleRate* rate) const override { *rate = 48000.0f; return AAX_SUCCESS; }

    AAX_Result PostPacket (AAX_CFieldIndex field, const void* data, uint32_t size) override
    {
        // Keeps at most the first four bytes; a shorter packet leaves the rest zero. The bytes are
        // copied because the pointer is good for reading during this call, while the record is
        // compared later.
        int32_t word = 0;
        std::memcpy (&word, data, std::min<size_t> (size, sizeof (word)));
        packets.emplace_back (field, word);
        return AAX_SUCCESS;
    }

    // Keeps the last value for an identifier, so a repeated request does not show. The value is
    // not passed back to the effect, which a restored automatable parameter relies on below.
    AAX_Result PostSetValueRequest (AAX_CParamID id, double value) override { requests[id] = value; return AAX_SUCCESS; }
    AAX_Result PostTouchRequest (AAX_CParamID id) override { gestures.push_back (std::string ("touch ") + id); return AAX_SUCCESS; }
    AAX_Result PostReleaseRequest (AAX_CParamID id) override { gestures.push_back (std::string ("release ") + id); return AAX_SUCCESS; }

    std::vector<std::pair<AAX_CFieldIndex, int32_t>> packets;
    std::map<std::string, double> requests;
    std::vector<std::string> gestures;
};

// Registering makes a packet due, so the first Dispatch posts the value 0 and the second posts
// nothing. After a change the parameter has to be marked dirty to be posted again, which this test
// does by hand.
TEST (AaxPacketDispatcher, PostsAChangedParameterOnce)
{
    AAX_CParameterManager manager;
    manager.AddParameter (bypassParameter());
    RecordingHost host;
    AAX_CPacketDispatcher dispatcher;
    dispatcher.Initialize (&host, &manager);

    EXPECT_EQ (dispatcher.RegisterPacket ("missing", 3), AAX_ERROR_INVALID_PARAMETER_ID);
    ASSERT_EQ (dispatcher.RegisterPacket ("MasterBypassID", 0), AAX_SUCCESS);

    dispatcher.Dispatch();
    dispatcher.Dispatch();
    EXPECT_EQ (host.packets, (std::vector<std::pair<AAX_CFieldIndex, int32_t>> { { 0, 0 } })) << "a new registration is sent once";

    manager.GetParameterByID ("MasterBypassID")->SetNormalizedValue (1.0);
    dispatcher.SetDirty ("MasterBypassID");
    dispatcher.Dispatch();
    EXPECT_EQ (host.packets.back(), (std::pair<AAX_CFieldIndex, int32_t> { 0, 1 }));
    EXPECT_EQ (host.packets.size(), 2u);
}

TEST (AaxChunkDataParser, ReadsBackWhatItWrote)
{
    // A second parser reads the bytes, so the values found can have come from the chunk alone.
    // 0.125 is exact in binary, which lets it be compared exactly.
    AAX_CChunkDataParser parser;
    parser.AddDouble ("MasterBypassID", 1.0);
    parser.AddDouble ("117", 0.125);
    const std::vector<char> data = parser.GetChunkData();

    AAX_CChunkDataParser reader;
    ASSERT_TRUE (reader.LoadChunk (data.data(), data.size()));
    double value = 0.0;
    EXPECT_TRUE (reader.FindDouble ("117", &value));
    EXPECT_DOUBLE_EQ (value, 0.125);
    EXPECT_FALSE (reader.FindDouble ("5", &value));
}

// Each broken chunk is a fresh copy of a good one with a single thing wrong, so a refusal points
// to that one check.
TEST (AaxChunkDataParser, RefusesABrokenChunkAndKeepsWhatItHeld)
{
    AAX_CChunkDataParser parser;
    parser.AddDouble ("gain", 0.5);
    const std::vector<char> good = parser.GetChunkData();

    std::vector<std::vector<char>> broken;
    broken.emplace_back (good.begin(), good.end() - 1);               // cut short
    broken.push_back (good);
    broken.back().push_back (0);                                      // a byte too many
    broken.push_back (good);
    broken.back()[0] = 2;                                             // another version
    broken.push_back (good);
    broken.back()[8] = static_cast<char> (0xFF);                      // a name longer than the chunk
    broken.emplace_back();                                            // nothing at all

    for (const auto& bytes : broken)
    {
        AAX_CChunkDataParser reader;
        // Held before the load: a parser that cleared itself or took over entries before it had
        // checked the whole chunk would lose this or change it.
        reader.AddDouble ("kept", 1.0);
        EXPECT_FALSE (reader.LoadChunk (bytes.data(), bytes.size()));
        // A null result pointer asks just whether the name is there.
        EXPECT_TRUE (reader.FindDouble ("kept", nullptr));
    }

    EXPECT_FALSE (parser.LoadChunk (nullptr, 8));
}

// One parameter for each way a restored value can take: the bypass is automatable, "fixed" is not.
// Initialize leads to EffectInit, so a test must call it before using either.
class TwoParameters : public AAX_CEffectParameters
{
protected:
    AAX_Result EffectInit() override
    {
        mParameterManager.AddParameter (bypassParameter());
        mParameterManager.AddParameter (floatParameter ("fixed", false));
        // Has to follow AddParameter: the dispatcher refuses an identifier its manager does not
        // know, and the result is not looked at here. "fixed" is not registered and so posts no
        // packets.
        mPacketDispatcher.RegisterPacket ("MasterBypassID", 0);
        return AAX_SUCCESS;
    }
};

/** A chunk made room for as a host makes it. */
struct ChunkBuffer
{
    explicit ChunkBuffer (uint32_t room) : bytes (kAAX_ChunkHeaderSize + room)
    {
        // Before GetChunk, fSize tells the effect how many data bytes fit after the header;
        // afterwards it holds the size written.
        chunk()->fSize = static_cast<int32_t> (room);
    }

    // Points into the vector's storage, so it must not be kept across a change of the vector's
    // size.
    AAX_SPlugInChunk* chunk() { return reinterpret_cast<AAX_SPlugInChunk*> (bytes.data()); }

    std::vector<char> bytes;
};

TEST (AaxEffectParameters, StoresEveryValueInTheParameterChunk)
{
    RecordingHost host;
    TwoParameters effect;
    // The same object is passed twice because it is both the controller and the automation
    // delegate.
    ASSERT_EQ (effect.Initialize (&host, &host), AAX_SUCCESS);

    int32_t count = 0;
    AAX_CTypeID id = 0;
    EXPECT_EQ (effect.GetNumberOfChunks (&count), AAX_SUCCESS);
    EXPECT_EQ (count, 1);
    EXPECT_EQ (effect.GetChunkIDFromIndex (0, &id), AAX_SUCCESS);
    EXPECT_EQ (id, AAX_FourCC ("elck"));
    EXPECT_EQ (effect.GetChunkIDFromIndex (1, &id), AAX_ERROR_INVALID_CHUNK_INDEX);

    uint32_t size = 0;
    EXPECT_EQ (effect.GetChunkSize (AAX_FourCC ("VYK2"), &size), AAX_ERROR_INVALID_CHUNK_ID);
    ASSERT_EQ (effect.GetChunkSize (kAAX_ParameterChunkID, &size), AAX_SUCCESS);

    // One byte short of the size just reported, the nearest case that must be refused.
    ChunkBuffer small (size - 1);
    EXPECT_EQ (effect.GetChunk (kAAX_ParameterChunkID, small.chunk()), AAX_ERROR_INVALID_ARGUMENT) << "never past the host's room";

    effect.UpdateParameterNormalizedValue ("MasterBypassID", 1.0, AAX_eUpdateSource_Parameter);
    effect.UpdateParameterNormalizedValue ("fixed", 0.75, AAX_eUpdateSource_Parameter);
    // The size was asked for before the values changed and still has to fit, since it does not
    // depend on them.
    ChunkBuffer saved (size);
    ASSERT_EQ (effect.GetChunk (kAAX_ParameterChunkID, saved.chunk()), AAX_SUCCESS);
    EXPECT_EQ (saved.chunk()->fSize, static_cast<int32_t> (size));

    // A separate effect and host, so the requests recorded come from SetChunk and not from the
    // updates above.
    TwoParameters restored;
    RecordingHost restoredHost;
    restored.Initialize (&restoredHost, &restoredHost);
    ASSERT_EQ (restored.SetChunk (kAAX_ParameterChunkID, saved.chunk()), AAX_SUCCESS);

    // An automatable value goes through the host's automation; the other is set at once.
    EXPECT_EQ (restoredHost.requests, (std::map<std::string, double> { { "MasterBypassID", 1.0 } }));
    double value = 0.0;
    restored.GetParameterNormalizedValue ("fixed", &value);
    EXPECT_DOUBLE_EQ (value, 0.75);
    restored.GetParameterNormalizedValue ("MasterBypassID", &value);
    // Still the default: the recording host took the request but never sent the value back.
    EXPECT_DOUBLE_EQ (value, 0.0);
}

TEST (AaxEffectParameters, RefusesABrokenChunkAndBadValues)
{
    RecordingHost host;
    TwoParameters effect;
    effect.Initialize (&host, &host);

    ChunkBuffer garbage (16);
    std::memset (garbage.chunk()->fData, 0x7F, 16);
    EXPECT_EQ (effect.SetChunk (kAAX_ParameterChunkID, garbage.chunk()), AAX_ERROR_MALFORMED_CHUNK);
    // Read as unsigned, -5 would be an enormous length, so the sign has to be checked before the
    // size is used.
    garbage.chunk()->fSize = -5;
    EXPECT_EQ (effect.SetChunk (kAAX_ParameterChunkID, garbage.chunk()), AAX_ERROR_MALFORMED_CHUNK);
    EXPECT_EQ (effect.SetChunk (kAAX_ParameterChunkID, nullptr), AAX_ERROR_NULL_OBJECT);
    // The chunk still has its negative size, yet the answer names the identifier: that is judged
    // before the contents.
    EXPECT_EQ (effect.SetChunk (AAX_FourCC ("abcd"), garbage.chunk()), AAX_ERROR_INVALID_CHUNK_ID);

    EXPECT_EQ (effect.UpdateParameterNormalizedValue ("fixed", nan, AAX_eUpdateSource_Parameter), AAX_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ (effect.SetParameterNormalizedValue ("fixed", nan), AAX_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ (effect.UpdateParameterNormalizedValue ("nothing", 0.5, AAX_eUpdateSource_Parameter), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ (effect.UpdateParameterNormalizedValue (nullptr, 0.5, AAX_eUpdateSource_Parameter), AAX_ERROR_INVALID_PARAMETER_ID);
    // None of the refused values may have reached the host's automation on the way.
    EXPECT_TRUE (host.requests.empty());
}

TEST (AaxEffectParameters, PassesGesturesAndItsPacketsToTheHost)
{
    RecordingHost host;
    TwoParameters effect;
    effect.Initialize (&host, &host);

    EXPECT_EQ (effect.TouchParameter ("MasterBypassID"), AAX_SUCCESS);
    EXPECT_EQ (effect.ReleaseParameter ("MasterBypassID"), AAX_SUCCESS);
    EXPECT_EQ (effect.TouchParameter ("nothing"), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ (host.gestures, (std::vector<std::string> { "touch MasterBypassID", "release MasterBypassID" }));

    // The first call posts the registered value 0, the next the changed value 1, and the last
    // finds nothing new: three calls, two packets.
    effect.GenerateCoefficients();
    effect.UpdateParameterNormalizedValue ("MasterBypassID", 1.0, AAX_eUpdateSource_Parameter);
    effect.GenerateCoefficients();
    effect.GenerateCoefficients();
    EXPECT_EQ (host.packets, (std::vector<std::pair<AAX_CFieldIndex, int32_t>> { { 0, 0 }, { 0, 1 } }));
}

TEST (AaxDescription, RecordsWhatTheLibraryDescribes)
{
    // Made with new because it is reference counted and ends itself at the last Release.
    auto* collection = new AAX_CCollection();
    AAX_IEffectDescriptor* effect = collection->NewDescriptor();
    AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();

    EXPECT_EQ (component->AddAudioIn (5), AAX_SUCCESS);
    EXPECT_EQ (component->AddAudioOut (5), AAX_ERROR_INVALID_ARGUMENT) << "a field index is used once";
    EXPECT_EQ (component->AddPrivateData (8, 0, 0), AAX_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ (component->AddSampleRate (-1), AAX_ERROR_INVALID_ARGUMENT);

    AAX_IPropertyMap* properties = component->NewPropertyMap();
    properties->AddProperty (AAX_eProperty_ManufacturerID, AAX_FourCC ("Qvrl"));
    properties->AddProperty (AAX_eProperty_ProductID, 1);
    // Setting a property again replaces its value in place, so the record below lists two
    // properties, not three.
    properties->AddProperty (AAX_eProperty_ManufacturerID, 7);
    EXPECT_EQ (component->AddProcessProc_Native (nullptr, properties), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (component->AddProcessProc_Native ([] (void* const[], const void*) {}, properties), AAX_SUCCESS);
    EXPECT_EQ (effect->AddComponent (component), AAX_SUCCESS);
    EXPECT_EQ (effect->AddProcPtr (nullptr, kAAX_ProcPtrID_Create_EffectGUI), AAX_ERROR_NULL_OBJECT);
    // The plus turns the lambda into a plain function pointer, which the cast needs. 7 is refused
    // as a kind of procedure.
    EXPECT_EQ (effect->AddProcPtr (reinterpret_cast<void*> (+[] { return 0; }), 7), AAX_ERROR_INVALID_ARGUMENT);

    // A descriptor may be added only to the collection that made it.
    AAX_CCollection other;
    EXPECT_EQ (collection->AddEffect ("foreign", other.NewDescriptor()), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (collection->AddEffect ("", effect), AAX_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ (collection->AddEffect ("first", effect), AAX_SUCCESS);
    // Comes between the two AddEffect calls on purpose: "first" must not gain the procedure, while
    // "second" has it.
    effect->AddProcPtr (reinterpret_cast<void*> (+[] { return 0; }), kAAX_ProcPtrID_Create_EffectParameters);
    EXPECT_EQ (collection->AddEffect ("second", effect), AAX_SUCCESS);

    const AAX_SCollectionRecord& record = collection->GetDescription();
    ASSERT_EQ (record.effects.size(), 2u);
    EXPECT_TRUE (record.effects[0].procPtrs.empty()) << "an effect is added as it stood";
    ASSERT_EQ (record.effects[1].procPtrs.size(), 1u);
    EXPECT_EQ (record.effects[1].procPtrs[0].classID, AAX_MakeClassID (1, kAAX_ProcPtrID_Create_EffectParameters));

    const auto& proc = record.effects[0].components.at (0).processProcs.at (0);
    EXPECT_EQ (proc.properties, (std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>> {
                                    { AAX_eProperty_ManufacturerID, 7 }, { AAX_eProperty_ProductID, 1 } }));

    void* definition = nullptr;
    // A successful query adds a reference, so the collection now has two and needs two releases.
    // The refused query below adds none and sets the pointer to null.
    EXPECT_EQ (collection->QueryInterface (IID_IACFPluginDefinition, &definition), ACF_OK);
    EXPECT_EQ (collection->QueryInterface (IID_AAX_IEffectGUI, &definition), ACF_E_NOINTERFACE);
    EXPECT_EQ (definition, nullptr);

    // Compared with a count taken here, not with a fixed number, because other counted objects,
    // such as the second collection, may be alive as well.
    const int alive = CACFUnknown::LiveObjects();
    collection->Release();
    EXPECT_EQ (CACFUnknown::LiveObjects(), alive) << "one reference is still held";
    collection->Release();
    EXPECT_EQ (CACFUnknown::LiveObjects(), alive - 1);
}

} // namespace
