#include "AudioFilterStreamingDeviceManager.h"

namespace standalone {

namespace {

/** The MIDI input identifier that stands for every enabled input. */
juce::String allMidiInputs() { return {}; }

constexpr int sustainPedal = 64;

/** Room enough in the collector for a busy buffer of MIDI without growing on the audio thread. */
constexpr size_t collectorBytes = 8192;

} // namespace

/** The player, taking in the JACK port's MIDI at the start of each buffer, just before its
    collector hands out the buffer's MIDI. */
class AudioFilterStreamingDeviceManager::Player final : public juce::AudioProcessorPlayer
{
public:
    explicit Player (JackMidiInput& input) : jackMidi (input)
    {
        getMidiMessageCollector().ensureStorageAllocated (collectorBytes);
    }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int inputCount, float* const* outputs,
                                           int outputCount, int samples,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        jackMidi.takeMessages (getMidiMessageCollector());
        juce::AudioProcessorPlayer::audioDeviceIOCallbackWithContext (inputs, inputCount, outputs, outputCount,
                                                                      samples, context);
    }

private:
    JackMidiInput& jackMidi;
};

AudioFilterStreamingDeviceManager::AudioFilterStreamingDeviceManager (const juce::String& jackClientName)
    : jackMidi (jackClientName),
      player (std::make_unique<Player> (jackMidi))
{
    addAudioCallback (player.get());
    addMidiInputDeviceCallback (allMidiInputs(), player.get());
    addChangeListener (this);
}

AudioFilterStreamingDeviceManager::~AudioFilterStreamingDeviceManager()
{
    removeChangeListener (this);
    player->setProcessor (nullptr);
    removeMidiInputDeviceCallback (allMidiInputs(), player.get());
    removeAudioCallback (player.get());
    player.reset();
    jackMidi.close();
}

juce::AudioProcessorPlayer& AudioFilterStreamingDeviceManager::getPlayer() noexcept
{
    return *player;
}

void AudioFilterStreamingDeviceManager::setFilter (juce::AudioProcessor* processor)
{
    player->setProcessor (processor);
}

void AudioFilterStreamingDeviceManager::panic()
{
    if (getCurrentAudioDevice() == nullptr)
        return;

    // Stamped with their arrival time, as the MIDI inputs stamp theirs: the collector places
    // them in the next buffer it hands out. (It reads a stamp of 0 as hours back on its clock.)
    const double now = juce::Time::getMillisecondCounterHiRes() * 0.001;
    auto& collector = player->getMidiMessageCollector();

    for (int channel = 1; channel <= 16; ++channel)
    {
        for (auto message : { juce::MidiMessage::controllerEvent (channel, sustainPedal, 0),
                              juce::MidiMessage::allNotesOff (channel), juce::MidiMessage::allSoundOff (channel) })
        {
            message.setTimeStamp (now);
            collector.addMessageToQueue (message);
        }
    }
}

void AudioFilterStreamingDeviceManager::followAudioDeviceType()
{
    const bool wanted = getCurrentAudioDevice() != nullptr && getCurrentAudioDeviceType() == jackTypeName;

    if (wanted == jackMidi.isOpen())
        return;

    if (wanted)
    {
        if (! jackMidi.open())
            return;
    }
    else
    {
        jackMidi.close();
    }

    // The MIDI inputs changed: tell whoever shows or reports them.
    sendChangeMessage();
}

} // namespace standalone
