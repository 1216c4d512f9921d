#pragma once

#include "vstgui.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vornix {

/**
    The items and the look of a menu choice. Items come either as a list of texts (item i
    then has the value i) or as (text, value) pairs added one by one. A text that begins
    with "-G" is shown without those two characters and cannot be chosen.
*/
class ChoiceDescriptor
{
public:
    /** The descriptor keeps its own copy of the texts; the font is shared (remembered). */
    ChoiceDescriptor (std::vector<std::string> texts, CFontRef font, int fontSize, int fontStyle, CColor textColour,
                      CColor disabledTextColour, CBitmap* background);
    ~ChoiceDescriptor();

    ChoiceDescriptor (const ChoiceDescriptor&) = delete;
    ChoiceDescriptor& operator= (const ChoiceDescriptor&) = delete;

    /** Adds an item with its own value (used when there is no list of texts). */
    void addItem (const std::string& text, int value);

    int getItemCount() const noexcept;
    /** The item's text; empty for an index out of range. */
    const std::string& getItemText (int index) const noexcept;
    int getItemValue (int index) const noexcept;
    /** The index of the first item with the value; with a list of texts the value itself;
        -1 when no item has it. */
    int indexOfValue (int value) const noexcept;
    bool hasTexts() const noexcept { return ! texts.empty(); }

    CFontRef font;
    std::int32_t fontSize;
    std::int32_t fontStyle;
    CColor textColour;
    CColor disabledTextColour;
    /** Drawn opaquely under the text. */
    CBitmap* background;

private:
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, int>> items;
};

} // namespace vornix
