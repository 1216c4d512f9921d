/*
 * Draws a bordered box with a parameter's name in bold and its value below. Both texts are fetched
 * from the instrument at each draw, so the popup keeps no value in step itself and shows a new one
 * only when redrawn.
 */
#include "AControlPopup.h"

#include "InstrumentInterface.h"

namespace vornix {

namespace {

constexpr CColor kPaper { 224, 208, 160, 255 };
constexpr int kTextSize = 12;

} // namespace

AControlPopup::AControlPopup (InstrumentInterface* instrumentInterface, int index)
    : instrument (instrumentInterface), parameter (index)
{
    width = kWidth;
    height = kHeight;
}

void AControlPopup::draw (CDrawContext* context, int originX, int originY)
{
    context->setFillColor (kPaper);
    context->setFrameColor (kBlackCColor);
    context->drawRect (CRect (originX, originY, originX + kWidth - 1, originY + height - 1), kDrawFilledAndStroked);
    context->setFontColor (kBlackCColor);
    if (instrument == nullptr)
        return;

    // The name has to be drawn before the value is formatted, because both use the same buffer.
    instrument->getParameterDisplayName (parameter, text, sizeof (text));
    context->setFont (kNormalFontSmall, kTextSize, kBoldFace);
    context->drawString (text, CRect (originX + 4, originY + 2, originX + width - 8, originY + 15), 0, kLeftText);

    // When this answers false, the box shows the name alone.
    if (instrument->formatParameterValue (parameter, text, sizeof (text)))
    {
        context->setFont (kNormalFontSmall, kTextSize, kNormalFace);
        context->drawString (text, CRect (originX + 4, originY + 15, originX + width - 8, originY + 28), 0, kLeftText);
    }
}

} // namespace vornix
