#pragma once

#include "CPoint.h"
#include "CReferenceCounter.h"

#include <string>

/** Style bits of a font. */
enum CTxtFace
{
    kNormalFace = 0,
    kBoldFace = 1 << 0,
    kItalicFace = 1 << 1,
    kUnderlineFace = 1 << 2
};

/**
    A font: a name, a size in pixels (the height of the em square) and style bits. Every
    name is drawn with the DejaVu Sans faces that the module carries, so that text looks
    the same on every machine.
*/
class CFontDesc : public CReferenceCounter
{
public:
    explicit CFontDesc (const char* name = "", CCoord size = 0, long style = kNormalFace);

    const char* getName() const { return name.c_str(); }
    CCoord getSize() const { return size; }
    long getStyle() const { return style; }

private:
    std::string name;
    CCoord size;
    long style;
};

using CFontRef = CFontDesc*;

/** The toolkit's normal font, 12 px. */
extern const CFontRef kNormalFont;
/** The toolkit's small normal font, 11 px. */
extern const CFontRef kNormalFontSmall;
