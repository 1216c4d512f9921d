// A host of its own for the tests that need one in another process: it opens the plug-in
// library, makes one instance through the entry point (which reads the store and loads the
// automatic banks, as at a host's start), keeps it open a while and closes it.
//
//     held_instance <library> <milliseconds> [<start file>]
//
// With a start file it waits for that file to appear before it makes the instance, so that
// several processes start at one moment. With HELD_INSTANCE_UNTIL naming a file, it keeps
// the instance until that file appears too, as long as the test needs to see what the
// instance shows. With HELD_INSTANCE_FILE_SIZE_LIMIT set to a number of bytes, no file it
// writes grows past that size, as on a full disk. It ends with 0 when the library gave an
// instance.

#include <pluginterfaces/fst/fst.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: held_instance <library> <milliseconds> [<start file>]\n");
        return 2;
    }

    void* library = dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);
    auto* entry = library != nullptr ? reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (library, "VSTPluginMain")) : nullptr;

    if (entry == nullptr)
    {
        std::fprintf (stderr, "cannot open %s\n", argv[1]);
        return 1;
    }

    // Writes past the limit fail, as on a full disk, instead of ending the process.
    if (const char* limit = std::getenv ("HELD_INSTANCE_FILE_SIZE_LIMIT"))
    {
        std::signal (SIGXFSZ, SIG_IGN);
        const rlimit size { (rlim_t) std::atoll (limit), (rlim_t) std::atoll (limit) };
        if (setrlimit (RLIMIT_FSIZE, &size) != 0)
        {
            std::fprintf (stderr, "cannot limit the size of files to %s bytes\n", limit);
            return 1;
        }
    }

    const auto waitForFile = [] (const char* file) {
        while (access (file, F_OK) != 0)
            std::this_thread::sleep_for (std::chrono::microseconds (200));
    };

    if (argc > 3)
        waitForFile (argv[3]);

    AEffect* effect = entry (hostCallback);

    if (effect == nullptr)
    {
        std::fprintf (stderr, "no instance\n");
        return 1;
    }

    effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
    std::this_thread::sleep_for (std::chrono::milliseconds (std::atoi (argv[2])));
    if (const char* until = std::getenv ("HELD_INSTANCE_UNTIL"))
        waitForFile (until);
    effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
    dlclose (library);
    return 0;
}
