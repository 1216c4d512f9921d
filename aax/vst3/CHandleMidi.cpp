/*
 * Turns one block's incoming MIDI packets into VST 3 input. Notes and polyphonic pressure become
 * events in the loader's list, while control changes, program changes, channel pressure and pitch
 * bend become parameter changes, because VST 3 hands these to a plug-in through mapped parameters.
 * The loader supplies the mappings and takes the results, so this has to run before the loader
 * processes the block.
 */
#include "CHandleMidi.h"

#include "CVST3Loader.h"
#include "Log.h"
#include "MidiTranslation.h"

#include <AAX_IMIDINode.h>

namespace Quarvel {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr const char* kCategory = "midi";

/** One point of a parameter in the block, which the controller hears of too. */
void addPoint (CVST3Loader& loader, ParamID id, ParamValue value, int32 offset) noexcept
{
    // Both indexes are filled by the calls below; only the queue's is used, for the log.
    int32 queueIndex = 0, pointIndex = 0;

    if (IParamValueQueue* queue = loader.inputParameterChanges().addParameterData (id, queueIndex))
    {
        queue->addPoint (offset, value, pointIndex);
        Logger().Log (kCategory, LogLevel::Debug, "CHandleMidi::PushInputMidiEvents kController AddPoint index ", queueIndex, " - value ",
                      value, " timestamp ", offset);
    }

    // The controller is told even when no queue was available for the processing side.
    loader.queueControllerChange (id, value);
}

/** A point of the parameter that the plug-in maps the controller number to on the channel. */
void addMappedPoint (CVST3Loader& loader, int channel, int controllerNumber, ParamValue value, int32 offset) noexcept
{
    // A channel without any mapping is logged as an error, whereas a single unmapped controller
    // number further down gets a warning.
    if (! loader.hasMidiMapping (channel))
    {
        Logger().Log (kCategory, LogLevel::Error, "CHandleMidi::PushInputMidiEvents Input Controller Event - channel empty");
        return;
    }

    const ParamID id = loader.midiControllerParameter (channel, controllerNumber);

    if (id == kNoParamId)
    {
        Logger().Log (kCategory, LogLevel::Warning, "CHandleMidi::PushInputMidiEvents Param not define");
        return;
    }

    addPoint (loader, id, value, offset);
}

} // namespace

void CHandleMidi::PushInputMidiEvents (AAX_IMIDINode* input, CVST3Loader& loader) noexcept
{
    const AAX_CMidiStream* stream = input != nullptr ? input->GetNodeBuffer() : nullptr;

    if (stream == nullptr || stream->mBuffer == nullptr)
        return;

    CLog& log = Logger();
    // The list may be null; parameter changes still go through then, and only the events are
    // dropped.
    EventList* events = loader.inputEvents();

    for (uint32_t i = 0; i < stream->mBufferSize; ++i)
    {
        const AAX_CMidiPacket& packet = stream->mBuffer[i];
        const uint8_t status = packet.mData[0];
        const int length = MidiMessageLength (status);

        // Only whole channel messages act.
        if (status < 0x80 || status >= 0xF0 || length == 0 || packet.mLength < static_cast<uint32_t> (length))
            continue;

        const int channel = status & 0x0F;
        // Masking to seven bits keeps data at 0 to 127, so the divisions below stay within 0 to 1.
        const uint8_t d1 = packet.mData[1] & 0x7F;
        const uint8_t d2 = length > 2 ? packet.mData[2] & 0x7F : 0;
        const auto offset = static_cast<int32> (packet.mTimestamp);

        Event event {};
        event.busIndex = 0;
        event.sampleOffset = offset;
        event.ppqPosition = 0.0;
        event.flags = packet.mIsImmediate ? Event::kIsLive : 0;

        // The high nibble selects the message and the low one is the channel: 0x93 is a note-on
        // for channel 3, counted from 0. Cases that break have filled an event for the list; those
        // that continue have none to add.
        switch (status & 0xF0)
        {
            case 0x80:
                log.Log (kCategory, LogLevel::Debug, "CHandleMidi::PushInputMidiEvents kNoteOff - pitch:", static_cast<int> (d1));
                event.type = Event::kNoteOffEvent;
                // The -1 is VST 3's value for a note without an id, so the plug-in matches notes
                // by channel and pitch.
                event.noteOff = { static_cast<int16> (channel), static_cast<int16> (d1), d2 / 127.0f, -1, 0.0f };
                break;

            case 0x90:
                log.Log (kCategory, LogLevel::Debug, "CHandleMidi::PushInputMidiEvents kNoteOn - pitch:", static_cast<int> (d1));
                event.type = Event::kNoteOnEvent;
                event.noteOn = { static_cast<int16> (channel), static_cast<int16> (d1), 0.0f, d2 / 127.0f, 0, -1 };
                break;

            case 0xA0:
                log.Log (kCategory, LogLevel::Debug, "CHandleMidi::PushInputMidiEvents kPolyPressure");
                event.type = Event::kPolyPressureEvent;
                event.polyPressure = { static_cast<int16> (channel), static_cast<int16> (d1), d2 / 127.0f, -1 };
                break;

            case 0xB0:
                addMappedPoint (loader, channel, d1, d2 / 127.0, offset);
                continue;

            case 0xC0:
            {
                log.Log (kCategory, LogLevel::Debug, "CHandleMidi::PushInputMidiEvents kProgramChangeStatus");
                const ParamID id = loader.programChangeParameter (channel);
                const int32 steps = loader.programChangeSteps (channel);

                // A step count of at least 1 rules out division by zero, and a program above it is
                // dropped, as its value would exceed 1. With 127 steps program 127 gives 1.0; with
                // 15 steps program 20 is ignored.
                if (id != kNoParamId && steps >= 1 && d1 <= steps)
                {
                    loader.queueChange (id, static_cast<ParamValue> (d1) / steps, offset);
                }
                continue;
            }

            case 0xD0:
                log.Log (kCategory, LogLevel::Debug, "CHandleMidi::PushInputMidiEvents kAfterTouchStatus");
                // An unmapped channel pressure, like an unmapped pitch bend, is passed over
                // without the warning that control changes get.
                if (loader.midiControllerParameter (channel, kAfterTouch) != kNoParamId)
                    addPoint (loader, loader.midiControllerParameter (channel, kAfterTouch), d1 / 127.0, offset);
                continue;

            case 0xE0:
                log.Log (kCategory, LogLevel::Debug, "CHandleMidi::PushInputMidiEvents kPitchBendStatus");
                // d2 holds the upper seven bits and d1 the lower seven. The centre, d2 = 64 and d1
                // = 0, gives 8192 / 16383, just over 0.5; both at 127 give 16383 and thus exactly
                // 1.0.
                if (loader.midiControllerParameter (channel, kPitchBend) != kNoParamId)
                    addPoint (loader, loader.midiControllerParameter (channel, kPitchBend), (((d2 * 128) & 16383) | d1) / 16383.0, offset);
                continue;

            default:
                continue;
        }

        if (events != nullptr)
            events->addEvent (event);
    }
}

} // namespace Quarvel
