/*
 * Answers a menu's questions about its items from one of two sources. A non-empty text list wins,
 * and pairs added through addItem are then stored but not read.
 */
#include "ChoiceDescriptor.h"

namespace vornix {

namespace {

// Lives as long as the program, so getItemText can return a reference to it for an index out of
// range.
const std::string noText;

} // namespace

ChoiceDescriptor::ChoiceDescriptor (std::vector<std::string> itemTexts, CFontRef itemFont, int size, int style,
                                    CColor colour, CColor disabledColour, CBitmap* backgroundBitmap)
    : font (itemFont),
      fontSize (size),
      fontStyle (style),
      textColour (colour),
      disabledTextColour (disabledColour),
      background (backgroundBitmap),
      texts (std::move (itemTexts))
{
    // This reference is paired with the forget in the destructor; copying is deleted, so it is
    // given back once.
    if (font != nullptr)
        font->remember();
}

ChoiceDescriptor::~ChoiceDescriptor()
{
    if (font != nullptr)
        font->forget();
}

void ChoiceDescriptor::addItem (const std::string& text, int value)
{
    items.emplace_back (text, value);
}

int ChoiceDescriptor::getItemCount() const noexcept
{
    return hasTexts() ? (int) texts.size() : (int) items.size();
}

const std::string& ChoiceDescriptor::getItemText (int index) const noexcept
{
    if (index < 0 || index >= getItemCount())
        return noText;
    return hasTexts() ? texts[(std::size_t) index] : items[(std::size_t) index].first;
}

int ChoiceDescriptor::getItemValue (int index) const noexcept
{
    // No range check applies with texts: of three texts, index 7 gives 7, though getItemText (7)
    // is empty.
    if (hasTexts())
        return index;
    return index >= 0 && index < (int) items.size() ? items[(std::size_t) index].second : -1;
}

int ChoiceDescriptor::indexOfValue (int value) const noexcept
{
    if (hasTexts())
        return value;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].second == value)
            return (int) i;
    return -1;
}

} // namespace vornix
