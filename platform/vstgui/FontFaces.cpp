#include "FontFaces.h"

// The two DejaVu Sans faces (Debian's fonts-dejavu-core), built into the module so that no
// text depends on the fonts of the machine. The paths come from the build.
asm (".section .rodata\n"
     ".balign 16\n"
     ".local vornixDejaVuSans\n"
     "vornixDejaVuSans:\n"
     ".incbin \"" VORNIX_DEJAVU_SANS "\"\n"
     ".local vornixDejaVuSansEnd\n"
     "vornixDejaVuSansEnd:\n"
     ".balign 16\n"
     ".local vornixDejaVuSansBold\n"
     "vornixDejaVuSansBold:\n"
     ".incbin \"" VORNIX_DEJAVU_SANS_BOLD "\"\n"
     ".local vornixDejaVuSansBoldEnd\n"
     "vornixDejaVuSansBoldEnd:\n"
     ".previous\n");

extern "C" __attribute__ ((visibility ("hidden"))) const unsigned char vornixDejaVuSans[], vornixDejaVuSansEnd[];
extern "C" __attribute__ ((visibility ("hidden"))) const unsigned char vornixDejaVuSansBold[], vornixDejaVuSansBoldEnd[];

namespace vstgui_detail {

FontData dejaVuSans()
{
    return { vornixDejaVuSans, (std::size_t) (vornixDejaVuSansEnd - vornixDejaVuSans) };
}

FontData dejaVuSansBold()
{
    return { vornixDejaVuSansBold, (std::size_t) (vornixDejaVuSansBoldEnd - vornixDejaVuSansBold) };
}

namespace {

juce::Typeface::Ptr loadFace (FontData face)
{
    return juce::Typeface::createSystemTypefaceFor (face.data, face.size);
}

} // namespace

juce::Font makeFont (CCoord size, long style)
{
    static const juce::Typeface::Ptr regular = loadFace (dejaVuSans());
    static const juce::Typeface::Ptr bold = loadFace (dejaVuSansBold());
    // A size is the em in pixels; DejaVu's line (ascent and descent) is 1.164 em.
    juce::Font font = juce::Font ((style & kBoldFace) != 0 ? bold : regular).withHeight ((float) size * 1.164f);
    if ((style & kUnderlineFace) != 0)
        font.setUnderline (true);
    return font;
}

} // namespace vstgui_detail
