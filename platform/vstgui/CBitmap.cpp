/*
 * Decodes a module's bitmap resource into a JUCE image when a CBitmap is made, and hands the
 * drawing itself to the CDrawContext. Setting a transparent colour builds a second, keyed image
 * once, so that the drawing methods merely choose between two finished images. The finder behind
 * the lookup is shared by the whole module and must be set before the first bitmap is made,
 * because a bitmap does not look for its resource again.
 */
#include "CBitmap.h"

#include "BitmapResources.h"
#include "CDrawContext.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>

namespace {

std::atomic<BitmapResourceFinder> resourceFinder { nullptr };

juce::Image loadResource (long id)
{
    // The acquire pairs with the release in setBitmapResourceFinder: a thread that sees the finder
    // also sees what was written before it was set.
    const BitmapResourceFinder finder = resourceFinder.load (std::memory_order_acquire);
    if (finder == nullptr)
        return {};
    const BitmapResource found = finder (id);
    if (found.data == nullptr || found.size == 0)
        return {};
    return juce::ImageFileFormat::loadFrom (found.data, found.size);
}

/** A copy of image in which every pixel of the key's red, green and blue is transparent. */
juce::Image keyOut (const juce::Image& image, const CColor& key)
{
    juce::Image keyed = image.convertedToFormat (juce::Image::ARGB);
    // An image that is ARGB already comes back from convertedToFormat sharing its pixels; without
    // a copy of its own, the keying would also cut holes into the picture that draw shows.
    keyed.duplicateIfShared();
    juce::Image::BitmapData data (keyed, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
    {
        for (int x = 0; x < data.width; ++x)
        {
            const juce::Colour c = data.getPixelColour (x, y);
            if (c.getAlpha() == 255 && c.getRed() == key.red && c.getGreen() == key.green && c.getBlue() == key.blue)
                data.setPixelColour (x, y, juce::Colours::transparentBlack);
        }
    }
    return keyed;
}

} // namespace

void setBitmapResourceFinder (BitmapResourceFinder finder)
{
    resourceFinder.store (finder, std::memory_order_release);
}

struct CBitmap::Pixels
{
    juce::Image image;
    juce::Image keyed;
};

CBitmap::CBitmap (long id) : resourceId (id), pixels (std::make_unique<Pixels>())
{
    pixels->image = loadResource (id);
}

CBitmap::~CBitmap() = default;

CCoord CBitmap::getWidth() const
{
    return pixels->image.getWidth();
}

CCoord CBitmap::getHeight() const
{
    return pixels->image.getHeight();
}

bool CBitmap::isLoaded() const
{
    return pixels->image.isValid();
}

void CBitmap::setTransparentColor (const CColor& colour)
{
    // The flag is needed because transparentColor starts as white: without it, a first key of
    // white would look unchanged and never be applied.
    if (hasTransparentColor && colour.red == transparentColor.red && colour.green == transparentColor.green
        && colour.blue == transparentColor.blue)
    {
        // Keying ignores the key's alpha, so going from (0, 255, 0, 255) to (0, 255, 0, 0) leaves
        // the keyed image valid.
        transparentColor = colour;
        return;
    }
    transparentColor = colour;
    hasTransparentColor = true;
    pixels->keyed = isLoaded() ? keyOut (pixels->image, colour) : juce::Image();
}

void CBitmap::draw (CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    if (context != nullptr)
        context->drawImage (pixels->image, rect, offset);
}

void CBitmap::drawTransparent (CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    if (context != nullptr)
        context->drawImage (hasTransparentColor ? pixels->keyed : pixels->image, rect, offset);
}

void CBitmap::drawAlphaBlend (CDrawContext* context, const CRect& rect, const CPoint& offset, unsigned char alpha)
{
    if (context != nullptr)
        context->drawImage (hasTransparentColor ? pixels->keyed : pixels->image, rect, offset, (float) alpha / 255.0f);
}
