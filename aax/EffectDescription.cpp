/*
 * Describes the effect to an AAX host in three nested steps: the entry point fills the collection,
 * has the effect descriptor filled, and that step in turn has the algorithm component filled.
 * Descriptors come from factory calls on their parent and are filled before they are added to it.
 * The two creation procedures registered on the way give the host its parameters and GUI objects,
 * and the field indices registered for the component are those that the render callback reads
 * through its context.
 */
#include "EffectDescription.h"

#include "AlgorithmContext.h"
#include "AlgorithmProcess.h"
#include "CWrapperGUI.h"
#include "Configuration.h"
#include "Log.h"
#include "Ponteva_Parameters.h"
#include "Resources.h"

#include <AAX_ICollection.h>
#include <AAX_IComponentDescriptor.h>
#include <AAX_IEffectDescriptor.h>
#include <AAX_IPropertyMap.h>
#include <ACFEntryPoints.h>

#include <cstdio>

namespace {

constexpr const char* kCategory = "description";
// Sixteen set bits, one for each MIDI channel of a node.
constexpr uint32_t kAllChannels = 0xFFFF;

} // namespace

AAX_Result GetEffectDescriptions (AAX_ICollection* collection)
{
    using namespace Quarvel;

    // The library lives in the host's process: what it says goes to the log, never to the
    // host's own output.
    std::string configuration;
    // The configuration is loaded before the first entry, so its thresholds already decide whether
    // the two lines below appear.
    if (CSingleton<Resources>::GetInstance()->FindFileInOwnFolder ("log.conf", configuration))
        Logger().LoadConf (configuration);

    Logger().Log (kCategory, LogLevel::Info, " Entry point on our plugin ", VST_PLUGIN_NAME, " ");
    Logger().Log (kCategory, LogLevel::Info, "GetEffectDescriptions");

    if (collection == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    // Starts as an error, so a collection that yields no descriptor is reported as a failure
    // without a branch of its own.
    AAX_Result result = AAX_ERROR_NULL_OBJECT;

    if (AAX_IEffectDescriptor* descriptor = collection->NewDescriptor())
    {
        result = Ponteva_GetPlugInDescription (*descriptor);

        // An effect whose description failed is not added, and the error of the failing step is
        // what the host gets back.
        if (result == AAX_SUCCESS)
            result = collection->AddEffect (BUNDLE_ID, descriptor);
    }

    // The package data is set even after a failure above; the result still carries that failure.
    collection->SetManufacturerName (MANUFACTURER_NAME);
    collection->AddPackageName (VST_PLUGIN_NAME);
    collection->SetPackageVersion (1);
    return result;
}

AAX_Result Ponteva_GetPlugInDescription (AAX_IEffectDescriptor& descriptor)
{
    using namespace Quarvel;

    Logger().Log (kCategory, LogLevel::Info, " Ponteva_GetPlugInDescription ", VST_PLUGIN_NAME, " ");

    AAX_IComponentDescriptor* component = descriptor.NewComponentDescriptor();
    if (component == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    descriptor.AddName (VST_PLUGIN_NAME);
    descriptor.AddCategory (AAX_ePlugInCategory_SWGenerators);

    Ponteva_DescribeAlgorithmComponent (*component);
    descriptor.AddComponent (component);

    // AAX takes procedures as untyped pointers, and the selector beside each one tells the host
    // which signature to call it with. A procedure paired with the wrong selector would still
    // compile.
    descriptor.AddProcPtr (reinterpret_cast<void*> (&Ponteva_Parameters::Create), kAAX_ProcPtrID_Create_EffectParameters);
    descriptor.AddProcPtr (reinterpret_cast<void*> (&CWrapperGUI::Create), kAAX_ProcPtrID_Create_EffectGUI);
    return AAX_SUCCESS;
}

void Ponteva_DescribeAlgorithmComponent (AAX_IComponentDescriptor& component)
{
    using namespace Quarvel;

    Logger().Log (kCategory, LogLevel::Info, " Ponteva_DescribeAlgorithmComponent ", VST_PLUGIN_NAME, " ");

    // The index given with each field ties it to a member of the algorithm context, so a field
    // added to the context must be registered here too before the render callback can read it.
    component.AddAudioIn (kField_AudioInput);
    component.AddAudioOut (kField_AudioOutput);
    component.AddAudioBufferLength (kField_BufferLength);

    component.AddMIDINode (kField_MidiInput, AAX_eMIDINodeType_LocalInput, VST_PLUGIN_NAME, kAllChannels);
    component.AddMIDINode (kField_MidiOutput, AAX_eMIDINodeType_LocalOutput, VST_PLUGIN_NAME, kAllChannels);
    component.AddMIDINode (kField_Transport, AAX_eMIDINodeType_Transport, VST_PLUGIN_NAME, kAllChannels);

    component.AddSampleRate (kField_SampleRate);
    // The size matches the int32_t that the render callback tests against zero. The values arrive
    // as the packet that EffectInit registers under the same field index.
    component.AddDataInPort (kField_Bypass, sizeof (int32_t), AAX_eDataInPortType_LatestPacket);

    // The block holds a pointer to the instance's parameters object: room for a whole one.
    component.AddPrivateData (kField_PrivateData, sizeof (Ponteva_Parameters*), AAX_ePrivateDataOptions_DefaultOptions);
    Logger().Log (kCategory, LogLevel::Info, "Private data added");

    for (int i = 0; i < kOutputStems; ++i)
    {
        // The stems are numbered from zero, so the first is "OutputStem_0"; snprintf cuts at the
        // size of the buffer.
        char name[256];
        std::snprintf (name, sizeof (name), "OutputStem_%d", i);
        component.AddAuxOutputStem (0, AAX_eStemFormat_Stereo, name);
    }

    AAX_IPropertyMap* properties = component.NewPropertyMap();

    // The render callback is registered together with its properties, so without a map the
    // function ends before that step.
    if (properties == nullptr)
        return;

    properties->AddProperty (AAX_eProperty_ManufacturerID, static_cast<AAX_CPropertyValue> (cWrapper_ManufacturerID));
    // The same code serves as the native plug-in id below and as the id of the state chunk in
    // Ponteva_Parameters. Changing it would keep state stored under the old id from reaching the
    // plug-in.
    properties->AddProperty (AAX_eProperty_ProductID, static_cast<AAX_CPropertyValue> (cWrapper_ProductID));
    properties->AddProperty (AAX_eProperty_Id60, 1);
    properties->AddProperty (AAX_eProperty_Id151, 0);
    properties->AddProperty (AAX_eProperty_InputStemFormat, AAX_eStemFormat_Stereo);
    properties->AddProperty (AAX_eProperty_OutputStemFormat, AAX_eStemFormat_Stereo);
    properties->AddProperty (AAX_eProperty_PlugInID_Native, static_cast<AAX_CPropertyValue> (cWrapper_ProductID));
    properties->AddProperty (AAX_eProperty_Id58, 0x7FFFFFFF);
    component.AddProcessProc_Native (&Ponteva_AlgorithmProcessFunction, properties);
}
