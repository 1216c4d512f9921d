/*
 * Lets a test act as the sound card: audio moves only when the test calls render, which runs the
 * callback to its end before returning. manualSetup names the type and the device, so a device
 * manager restoring it asks ManualAudioDeviceType for the device, opens it and starts it with its
 * callback. open fixes the rate, the buffer size and the active channels that render later uses.
 * The callback and buffers are shared without a lock, so start, stop and render must not overlap.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <utility>

namespace standalone::test {

/**
    An audio device without hardware: two inputs and two outputs that a test renders buffer
    by buffer, on its own thread, through whatever callback the device manager started it
    with (the manager's own, which measures the load and calls the player).
*/
class ManualAudioDevice final : public juce::AudioIODevice
{
public:
    // The device list, createDevice and manualSetup all use these two names, so a stored setup
    // matches the device by plain string comparison.
    static constexpr const char* typeName = "Manual";
    static constexpr const char* deviceName = "Manual Device";

    ManualAudioDevice() : juce::AudioIODevice (deviceName, typeName) {}
    // Closing here makes sure that a callback still running hears audioDeviceStopped before the
    // device is gone.
    ~ManualAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "In 1", "In 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0, 96000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 64, 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int size) override
    {
        activeInputs = inputs;
        // Drops channels beyond the two that exist. For a mask of 1111 the highest bit is 3, so
        // four bits from bit 2 are cleared and 0011 remains. An empty mask has highest bit -1, so
        // nothing is cleared.
        activeInputs.setRange (2, activeInputs.getHighestBit() + 1, false);
        activeOutputs = outputs;
        activeOutputs.setRange (2, activeOutputs.getHighestBit() + 1, false);
        // A rate or size of zero or less selects the default, 44100 or 512. Other values are taken
        // as given, without a look at the lists above.
        sampleRate = rate > 0.0 ? rate : 44100.0;
        bufferSize = size > 0 ? size : getDefaultBufferSize();
        opened = true;
        // An empty string is JUCE's sign for success.
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        // A second start does not replace the running callback; stop must come first.
        if (newCallback == nullptr || callback != nullptr)
            return;
        // The callback prepares itself before it is stored, so it can ask for the rate and size
        // that open set, and isPlaying stays false until it is ready.
        newCallback->audioDeviceAboutToStart (this);
        callback = newCallback;
    }

    void stop() override
    {
        // The pointer is cleared before the callback is told, so a nested or repeated stop finds
        // null and each start is answered by one audioDeviceStopped.
        if (auto* old = std::exchange (callback, nullptr))
            old->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** Renders one buffer with silent inputs into `output` (two channels, the buffer size). */
    void render (juce::AudioBuffer<float>& output)
    {
        // The last argument keeps the allocation when it is large enough. The contents are then
        // undefined, hence the clearing below, which also makes the output silent when nothing is
        // started.
        output.setSize (2, bufferSize, false, false, true);
        input.setSize (2, bufferSize, false, false, true);
        input.clear();
        output.clear();
        // The counts are of active channels, which can be fewer than the buffer's two. With only
        // the second output active, the count is 1 and the callback's single channel is channel 0
        // of the buffer.
        if (callback != nullptr)
            callback->audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), activeInputs.countNumberOfSetBits(),
                                                        output.getArrayOfWritePointers(), activeOutputs.countNumberOfSetBits(),
                                                        bufferSize, {});
    }

private:
    // Not owned; null whenever the device is stopped.
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioBuffer<float> input;
    double sampleRate = 44100.0;
    int bufferSize = 512;
    bool opened = false;
};

/** The device type that offers one ManualAudioDevice. */
class ManualAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    ManualAudioDeviceType() : juce::AudioIODeviceType (ManualAudioDevice::typeName) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { ManualAudioDevice::deviceName }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }

    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String& input) override
    {
        // One matching name is enough; null comes back only when neither names this device.
        if (output != ManualAudioDevice::deviceName && input != ManualAudioDevice::deviceName)
            return nullptr;
        // Ownership passes to the caller.
        return new ManualAudioDevice();
    }
};

/** A stored device setup that selects the manual device. */
inline std::unique_ptr<juce::XmlElement> manualSetup (double rate, int bufferSize)
{
    // The tag and attributes are those that JUCE's AudioDeviceManager reads back. No channel masks
    // are stored, so the manager uses its default channels.
    auto xml = std::make_unique<juce::XmlElement> ("DEVICESETUP");
    xml->setAttribute ("deviceType", ManualAudioDevice::typeName);
    xml->setAttribute ("audioOutputDeviceName", ManualAudioDevice::deviceName);
    xml->setAttribute ("audioInputDeviceName", ManualAudioDevice::deviceName);
    xml->setAttribute ("audioDeviceRate", rate);
    xml->setAttribute ("audioDeviceBufferSize", bufferSize);
    return xml;
}

} // namespace standalone::test
