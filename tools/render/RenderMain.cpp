// vornix-render: plays a standard MIDI file (or a built-in phrase) through a VST 2 plug-in
// and writes what it sounds like to a WAV file.

#include "OfflineHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage()
{
    std::fprintf (stderr,
                  "usage: vornix-render --plugin <file.so> --out <file.wav> [--midi <file.mid>] [--state <file>]\n"
                  "                     [--rate 44100] [--block 512] [--tempo 120] [--tail 2]\n");
}

} // namespace

// Checks the options, gathers the events, renders them and writes the file. A usage error exits
// with 2, a failure in a later stage with 1.
int main (int argc, char** argv)
{
    std::string plugin, out, midi, state;
    tools::RenderSettings settings;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Every option takes a value, so an argument with nothing after it is a usage error
        // whatever its name.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value == nullptr)
        {
            usage();
            return 2;
        }
        if (arg == "--plugin") plugin = value;
        else if (arg == "--out") out = value;
        else if (arg == "--midi") midi = value;
        else if (arg == "--state") state = value;
        else if (arg == "--rate") settings.sampleRate = std::atof (value);
        else if (arg == "--block") settings.blockSize = std::atoi (value);
        else if (arg == "--tempo") settings.tempo = std::atof (value);
        else if (arg == "--tail") settings.tailSeconds = std::atof (value);
        else
        {
            usage();
            return 2;
        }
        // Steps over the value just used; the loop itself steps over the option.
        ++i;
    }
    // Text that is no number reads as 0, so "--rate abc" is caught here as a rate below 8000,
    // while a tail of 0 is allowed and simply adds nothing.
    if (plugin.empty() || out.empty() || settings.sampleRate < 8000.0 || settings.blockSize < 1
        || settings.tempo <= 0.0 || settings.tailSeconds < 0.0)
    {
        usage();
        return 2;
    }

    std::vector<tools::TimedMidi> events;
    long long length = 0;
    // The tempo shapes the demo phrase, but a MIDI file keeps its own timing; there the option
    // only sets the tempo the host reports to the plug-in.
    if (midi.empty())
        events = tools::OfflineHost::demoPhrase (settings.sampleRate, settings.tempo, length);
    else if (! tools::OfflineHost::readMidiFile (midi, settings.sampleRate, settings.tempo, events, length))
    {
        std::fprintf (stderr, "cannot read MIDI file %s\n", midi.c_str());
        return 1;
    }

    tools::OfflineHost host;
    std::string error;
    if (! host.load (plugin, error))
    {
        std::fprintf (stderr, "cannot load %s: %s\n", plugin.c_str(), error.c_str());
        return 1;
    }
    host.start (settings);
    // The state comes after start because the effect has to be open before it is given a chunk,
    // and before render so that the first block already uses it.
    if (! state.empty() && ! host.restoreState (state, error))
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<float> left, right;
    host.render (events, length, left, right);
    host.stop();

    if (! tools::writeWav (out, left, right, settings.sampleRate))
    {
        std::fprintf (stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    // The frame count includes the tail.
    std::printf ("wrote %s: %zu frames at %.0f Hz\n", out.c_str(), left.size(), settings.sampleRate);
    return 0;
}
