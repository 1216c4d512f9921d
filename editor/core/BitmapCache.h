#pragma once

#include "vstgui.h"

namespace vornix {

/**
    The process-wide cache of the editor's pictures by resource id: every use of one id
    shares one bitmap. The first request for an id decides whether its bitmap gets the
    pure-green transparent colour.

    Living editors keep the cache: when the last one goes, every bitmap is released and the
    next editor loads them again. User-interface thread only.
*/
namespace bitmapCache {

/** The bitmap of a resource id, made on its first request. */
CBitmap* getCachedBitmap (long resourceId);
/** As getCachedBitmap; a bitmap made by this call gets the pure-green transparent colour. */
CBitmap* getCachedBitmapTransparent (long resourceId);

/** Counts one more living editor. */
void addUser();
/** Counts one living editor less; the last one releases every bitmap. */
void removeUser();

/** The number of bitmaps the cache holds. */
int size();

} // namespace bitmapCache

using bitmapCache::getCachedBitmap;
using bitmapCache::getCachedBitmapTransparent;

} // namespace vornix
