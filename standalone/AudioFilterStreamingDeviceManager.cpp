#include "AudioFilterStreamingDeviceManager.h"

namespace standalone {

namespace {

/** The MIDI input identifier that stands for every enabled input. */
juce::String allMidiInputs() { return {}; }

} // namespace

AudioFilterStreamingDeviceManager::AudioFilterStreamingDeviceManager()
    : player (std::make_unique<juce::AudioProcessorPlayer>())
{
    addAudioCallback (player.get());
    addMidiInputDeviceCallback (allMidiInputs(), player.get());
}

AudioFilterStreamingDeviceManager::~AudioFilterStreamingDeviceManager()
{
    player->setProcessor (nullptr);
    removeMidiInputDeviceCallback (allMidiInputs(), player.get());
    removeAudioCallback (player.get());
    player.reset();
}

void AudioFilterStreamingDeviceManager::setFilter (juce::AudioProcessor* processor)
{
    player->setProcessor (processor);
}

void AudioFilterStreamingDeviceManager::panic()
{
    if (getCurrentAudioDevice() == nullptr)
        return;

    // Stamped with its arrival time, as the MIDI inputs stamp theirs: the collector places it
    // in the next buffer it hands out. (It reads a stamp of 0 as hours back on its clock.)
    auto allNotesOff = juce::MidiMessage::allNotesOff (1);
    allNotesOff.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
    player->getMidiMessageCollector().addMessageToQueue (allNotesOff);
}

} // namespace standalone
