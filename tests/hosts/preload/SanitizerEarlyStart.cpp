// Preloaded beside the AddressSanitizer runtime into a host program that was not built with it.
//
// The runtime starts on the first call it intercepts. In Debian's DAW scanner that call is the
// malloc inside newlocale, made by libp11-kit's constructor while glibc holds its locale lock;
// the runtime's start-up then takes and releases the same lock (dlerror -> dcgettext) and leaves
// it unbalanced, so the next newlocale, setlocale or freelocale (at the latest p11-kit's own at
// exit) waits for ever. Starting the runtime before newlocale takes the lock keeps it balanced.

#include <dlfcn.h>
#include <locale.h>
#include <stdlib.h>

extern "C" __attribute__ ((visibility ("default"))) locale_t newlocale (int categoryMask, const char* name, locale_t base)
{
    using NewLocale = locale_t (*) (int, const char*, locale_t);
    static const auto next = reinterpret_cast<NewLocale> (dlsym (RTLD_NEXT, "newlocale"));
    // volatile, or the compiler drops the pair and the runtime still starts under the lock
    void* volatile first = malloc (1);
    free (first);
    return next (categoryMask, name, base);
}
