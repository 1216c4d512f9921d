// The adapter's two singletons live as long as the library: they go when it is unloaded.

#include "Log.h"
#include "Resources.h"

namespace {

struct SingletonsOfTheLibrary
{
    ~SingletonsOfTheLibrary()
    {
        Quarvel::CSingleton<Quarvel::Resources>::DestroyInstance();
        Quarvel::CSingleton<Quarvel::CLog>::DestroyInstance();
    }
};

const SingletonsOfTheLibrary singletons;

} // namespace
