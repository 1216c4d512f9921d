#pragma once

#include "BitmapResources.h"

namespace vornix {

/** The editor's picture with a resource number (a PNG); empty when there is none. */
BitmapResource findEditorPicture (long id);
/** The picture with a name (the preset browser's pictures); empty when there is none. */
BitmapResource findEditorPicture (const char* name);

/** Makes the editor's pictures the module's bitmap resources, so that CBitmap (resource id)
    finds them. Call it before the first bitmap is made; calling it again changes nothing. */
void installEditorPictures();

} // namespace vornix
