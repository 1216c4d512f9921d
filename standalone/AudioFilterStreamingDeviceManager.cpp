#include "AudioFilterStreamingDeviceManager.h"

namespace standalone {

namespace {

/** The MIDI input identifier that stands for every enabled input. */
juce::String allMidiInputs() { return {}; }

constexpr int sustainPedal = 64;

/** Room enough in the collector for a busy buffer of MIDI without growing on the audio thread. */
constexpr size_t collectorBytes = 8192;

} // namespace

/**
    The processor as the player plays it, with the JACK port's MIDI added to each block's at
    the frames where it lies. The player hands its processor only the MIDI of its collector,
    which places messages by the wall clock; this is its one door into a block's MIDI.
*/
class AudioFilterStreamingDeviceManager::WithJackMidi final : public juce::AudioProcessor
{
public:
    WithJackMidi (juce::AudioProcessor& processorToPlay, JackMidiInput& input)
        : juce::AudioProcessor (busesOf (processorToPlay)),
          processor (processorToPlay),
          jackMidi (input)
    {
    }

    void prepareToPlay (double sampleRate, int blockSize) override
    {
        // Room for the collector's MIDI and a full JACK queue's, taken before the audio thread
        // needs it.
        midi.ensureSize (collectorBytes + jackMidiBytes);
        processor.setPlayConfigDetails (getTotalNumInputChannels(), getTotalNumOutputChannels(), sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void releaseResources() override { processor.releaseResources(); }

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& collected) override
    {
        midi.clear();
        midi.addEvents (collected, 0, -1, 0);
        jackMidi.addMessagesTo (midi, audio.getNumSamples());
        processor.processBlock (audio, midi);
    }

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        return processor.checkBusesLayoutSupported (layout);
    }

    const juce::String getName() const override { return processor.getName(); }
    double getTailLengthSeconds() const override { return processor.getTailLengthSeconds(); }
    bool acceptsMidi() const override { return processor.acceptsMidi(); }
    bool producesMidi() const override { return processor.producesMidi(); }
    juce::AudioProcessorEditor* createEditor() override { return processor.createEditor(); }
    bool hasEditor() const override { return processor.hasEditor(); }
    int getNumPrograms() override { return processor.getNumPrograms(); }
    int getCurrentProgram() override { return processor.getCurrentProgram(); }
    void setCurrentProgram (int index) override { processor.setCurrentProgram (index); }
    const juce::String getProgramName (int index) override { return processor.getProgramName (index); }
    void changeProgramName (int index, const juce::String& name) override { processor.changeProgramName (index, name); }
    void getStateInformation (juce::MemoryBlock& state) override { processor.getStateInformation (state); }
    void setStateInformation (const void* data, int size) override { processor.setStateInformation (data, size); }

private:
    /** A MIDI buffer holds each three-byte message in nine bytes. */
    static constexpr size_t jackMidiBytes = (size_t) JackMidiInput::queueRoom * 9;

    static BusesProperties busesOf (const juce::AudioProcessor& processor)
    {
        BusesProperties buses;

        for (const bool isInput : { true, false })
            for (int index = 0; index < processor.getBusCount (isInput); ++index)
                if (const auto* bus = processor.getBus (isInput, index))
                    buses.addBus (isInput, bus->getName(), bus->getCurrentLayout(), bus->isEnabled());

        return buses;
    }

    juce::AudioProcessor& processor;
    JackMidiInput& jackMidi;
    juce::MidiBuffer midi;
};

AudioFilterStreamingDeviceManager::AudioFilterStreamingDeviceManager (const juce::String& jackClientName)
    : jackMidi (jackClientName),
      player (std::make_unique<juce::AudioProcessorPlayer>())
{
    player->getMidiMessageCollector().ensureStorageAllocated (collectorBytes);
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
    played.reset();
    jackMidi.close();
}

juce::AudioProcessorPlayer& AudioFilterStreamingDeviceManager::getPlayer() noexcept
{
    return *player;
}

void AudioFilterStreamingDeviceManager::setFilter (juce::AudioProcessor* processor)
{
    player->setProcessor (nullptr);
    played.reset();

    if (processor == nullptr)
        return;

    played = std::make_unique<WithJackMidi> (*processor, jackMidi);
    player->setProcessor (played.get());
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
