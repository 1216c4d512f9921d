// Preloaded beside the AddressSanitizer runtime into a host program that was not built with it.
//
// The runtime starts on the first call it intercepts. In Debian's DAW and its tools that call
// can come while glibc holds one of its locale locks: the malloc inside newlocale, made by
// libp11-kit's constructor under the locale lock (the scanner), or one inside the translation
// of a message under the lock of the translation tables (the Lua session tool). The runtime's
// start-up then takes and releases the same lock (dlerror -> dcgettext) and leaves it
// unbalanced, so the next call that takes it (at the latest one at exit) waits for ever.
// Starting the runtime before any of these takes its lock keeps the locks balanced.

#include <dlfcn.h>
#include <libintl.h>
#include <locale.h>
#include <stdlib.h>

namespace {

/** An allocation, which the runtime intercepts and so starts at, outside any lock. */
void startRuntime()
{
    // volatile, or the compiler drops the pair and the runtime still starts under the lock
    void* volatile first = malloc (1);
    free (first);
}

template <typename Function>
Function next (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

} // namespace

extern "C" __attribute__ ((visibility ("default"))) locale_t newlocale (int categoryMask, const char* name, locale_t base)
{
    static const auto real = next<locale_t (*) (int, const char*, locale_t)> ("newlocale");
    startRuntime();
    return real (categoryMask, name, base);
}

extern "C" __attribute__ ((visibility ("default"))) char* dcgettext (const char* domain, const char* message, int category)
{
    static const auto real = next<char* (*) (const char*, const char*, int)> ("dcgettext");
    startRuntime();
    return real (domain, message, category);
}

extern "C" __attribute__ ((visibility ("default"))) char* dgettext (const char* domain, const char* message)
{
    static const auto real = next<char* (*) (const char*, const char*)> ("dgettext");
    startRuntime();
    return real (domain, message);
}

extern "C" __attribute__ ((visibility ("default"))) char* bindtextdomain (const char* domain, const char* folder)
{
    static const auto real = next<char* (*) (const char*, const char*)> ("bindtextdomain");
    startRuntime();
    return real (domain, folder);
}
