#pragma once

#include "ManualAudioDevice.h"

#include "support/Spectrum.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace standalone::test {

/** Everything a device rendered, both channels, buffer after buffer. */
struct Recording
{
    std::vector<float> left, right;
    double sampleRate = 0.0;

    void render (ManualAudioDevice& device, double seconds)
    {
        sampleRate = device.getCurrentSampleRate();
        juce::AudioBuffer<float> buffer;
        const auto end = left.size() + (size_t) (seconds * sampleRate);
        while (left.size() < end)
        {
            device.render (buffer);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
            right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + buffer.getNumSamples());
        }
    }

    size_t at (double seconds) const { return std::min (left.size(), (size_t) (seconds * sampleRate)); }

    double rmsBetween (double from, double to) const
    {
        double sum = 0.0;
        const size_t a = at (from), b = at (to);
        for (size_t i = a; i < b; ++i)
            sum += (double) left[i] * left[i] + (double) right[i] * right[i];
        return b > a ? std::sqrt (sum / (double) (2 * (b - a))) : 0.0;
    }

    /** The frequency of the strongest spectral peak of the left channel, over 16,384 samples. */
    double strongestFrequencyFrom (double from) const
    {
        const vornix::test::PowerSpectrum spectrum (left, at (from), 16384, sampleRate);
        const auto peak = std::max_element (spectrum.power.begin() + 1, spectrum.power.end());
        return (double) (peak - spectrum.power.begin()) * spectrum.binWidth();
    }

    /** Times (s) where the level over 2 ms windows rises through half its peak. */
    std::vector<double> onsets() const
    {
        const size_t window = (size_t) (0.002 * sampleRate);
        std::vector<double> levels;
        for (size_t i = 0; i + window <= left.size(); i += window)
        {
            double peak = 0.0;
            for (size_t j = i; j < i + window; ++j)
                peak = std::max ({ peak, (double) std::abs (left[j]), (double) std::abs (right[j]) });
            levels.push_back (peak);
        }
        const double threshold = 0.5 * *std::max_element (levels.begin(), levels.end());
        std::vector<double> times;
        for (size_t w = 1; w < levels.size(); ++w)
            if (levels[w - 1] < threshold && levels[w] >= threshold)
                times.push_back ((double) (w * window) / sampleRate);
        return times;
    }
};

/** A MIDI message stamped with its arrival time, as the device manager's MIDI inputs stamp theirs. */
inline juce::MidiMessage stamped (juce::MidiMessage message)
{
    message.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
    return message;
}

} // namespace standalone::test
