#pragma once

#include <cstddef>

/** The encoded bytes (PNG) of one bitmap resource of the module. */
struct BitmapResource
{
    const void* data = nullptr;
    std::size_t size = 0;
};

/** Finds the module's bitmap resource with an id; an empty record when there is none. */
using BitmapResourceFinder = BitmapResource (*) (long id);

/** Tells CBitmap where the module keeps its bitmap resources (the editor's resource table
    does it before it makes its first bitmap). Until then no resource id is found. */
void setBitmapResourceFinder (BitmapResourceFinder finder);
