#include "CFontDesc.h"

CFontDesc::CFontDesc (const char* fontName, CCoord fontSize, long fontStyle)
    : name (fontName != nullptr ? fontName : ""), size (fontSize), style (fontStyle)
{
}

namespace {

// The shared fonts live as long as the module; nobody forgets them.
CFontDesc normalFont { "Arial", 12, kNormalFace };
CFontDesc normalFontSmall { "Arial", 11, kNormalFace };

} // namespace

const CFontRef kNormalFont = &normalFont;
const CFontRef kNormalFontSmall = &normalFontSmall;
