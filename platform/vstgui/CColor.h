#pragma once

/** A colour of four bytes: red, green, blue and alpha (255 opaque). */
struct CColor
{
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    unsigned char alpha = 255;

    bool operator== (const CColor& o) const { return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha; }
    bool operator!= (const CColor& o) const { return ! (*this == o); }
};

inline constexpr CColor MakeCColor (unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha = 255)
{
    return { red, green, blue, alpha };
}

constexpr CColor kBlackCColor { 0, 0, 0, 255 };
constexpr CColor kWhiteCColor { 255, 255, 255, 255 };
/** The colour that stands for "no colour": a pane with it as background paints none. */
constexpr CColor kTransparentCColor { 255, 255, 255, 0 };
