#include "EffectDescription.h"

#include "AlgorithmContext.h"
#include "Configuration.h"
#include "Log.h"
#include "Resources.h"

#include <AAX_ICollection.h>
#include <AAX_IComponentDescriptor.h>
#include <AAX_IEffectDescriptor.h>
#include <ACFEntryPoints.h>

#include <cstdio>

namespace {

constexpr const char* kCategory = "description";
constexpr uint32_t kAllChannels = 0xFFFF;
constexpr int kOutputStems = 16;

} // namespace

AAX_Result GetEffectDescriptions (AAX_ICollection* collection)
{
    using namespace Quarvel;

    std::printf (" Entry point on our plugin %s \n", VST_PLUGIN_NAME);

    std::string configuration;
    if (CSingleton<Resources>::GetInstance()->FindFileInOwnFolder ("log.conf", configuration))
    {
        Logger().LoadConf (configuration);
        Logger().Log (kCategory, LogLevel::Info, "GetEffectDescriptions");
    }

    if (collection == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    AAX_Result result = AAX_ERROR_NULL_OBJECT;

    if (AAX_IEffectDescriptor* descriptor = collection->NewDescriptor())
    {
        result = Ponteva_GetPlugInDescription (*descriptor);

        if (result == AAX_SUCCESS)
            result = collection->AddEffect (BUNDLE_ID, descriptor);
    }

    collection->SetManufacturerName (MANUFACTURER_NAME);
    collection->AddPackageName (VST_PLUGIN_NAME);
    collection->SetPackageVersion (1);
    return result;
}

AAX_Result Ponteva_GetPlugInDescription (AAX_IEffectDescriptor& descriptor)
{
    using namespace Quarvel;

    std::printf (" Ponteva_GetPlugInDescription %s \n", VST_PLUGIN_NAME);

    AAX_IComponentDescriptor* component = descriptor.NewComponentDescriptor();
    if (component == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    descriptor.AddName (VST_PLUGIN_NAME);
    descriptor.AddCategory (AAX_ePlugInCategory_SWGenerators);

    Ponteva_DescribeAlgorithmComponent (*component);
    descriptor.AddComponent (component);
    return AAX_SUCCESS;
}

void Ponteva_DescribeAlgorithmComponent (AAX_IComponentDescriptor& component)
{
    using namespace Quarvel;

    std::printf (" Ponteva_DescribeAlgorithmComponent %s \n", VST_PLUGIN_NAME);

    component.AddAudioIn (kField_AudioInput);
    component.AddAudioOut (kField_AudioOutput);
    component.AddAudioBufferLength (kField_BufferLength);

    component.AddMIDINode (kField_MidiInput, AAX_eMIDINodeType_LocalInput, VST_PLUGIN_NAME, kAllChannels);
    component.AddMIDINode (kField_MidiOutput, AAX_eMIDINodeType_LocalOutput, VST_PLUGIN_NAME, kAllChannels);
    component.AddMIDINode (kField_Transport, AAX_eMIDINodeType_Transport, VST_PLUGIN_NAME, kAllChannels);

    component.AddSampleRate (kField_SampleRate);
    component.AddDataInPort (kField_Bypass, sizeof (int32_t), AAX_eDataInPortType_LatestPacket);

    // The block holds a pointer to the instance's parameters object: room for a whole one.
    component.AddPrivateData (kField_PrivateData, sizeof (Ponteva_Parameters*), AAX_ePrivateDataOptions_DefaultOptions);
    Logger().Log (kCategory, LogLevel::Info, "Private data added");

    for (int i = 0; i < kOutputStems; ++i)
    {
        char name[256];
        std::snprintf (name, sizeof (name), "OutputStem_%d", i);
        component.AddAuxOutputStem (0, AAX_eStemFormat_Stereo, name);
    }
}
