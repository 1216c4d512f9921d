/*
 * Keeps one bitmap per resource id in a single static map, along with a count of users. A lookup
 * that misses creates the bitmap and stores it; later lookups return the same pointer. When the
 * count falls to zero the map is emptied, so pointers handed out earlier must not be used after
 * that without a reference of their own.
 */
#include "BitmapCache.h"

#include "EditorPictures.h"
#include "StyleSupport.h"

#include <map>

namespace vornix::bitmapCache {

namespace {

struct Cache
{
    std::map<long, CBitmap*> bitmaps;
    int users = 0;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

CBitmap* find (long resourceId, bool transparent)
{
    auto& bitmaps = cache().bitmaps;
    if (const auto found = bitmaps.find (resourceId); found != bitmaps.end())
        return found->second;
    installEditorPictures();
    auto* bitmap = new CBitmap (resourceId);
    if (transparent)
        setKeyColour (bitmap);
    bitmaps.emplace (resourceId, bitmap);
    return bitmap;
}

} // namespace

CBitmap* getCachedBitmap (long resourceId)
{
    return find (resourceId, false);
}

CBitmap* getCachedBitmapTransparent (long resourceId)
{
    return find (resourceId, true);
}

void addUser()
{
    ++cache().users;
}

void removeUser()
{
    // A call while the count is already 0 skips the decrement and still empties the cache.
    Cache& c = cache();
    if (c.users > 0 && --c.users > 0)
        return;
    for (auto& [id, bitmap] : c.bitmaps)
        bitmap->forget();
    c.bitmaps.clear();
}

int size()
{
    return (int) cache().bitmaps.size();
}

} // namespace vornix::bitmapCache
