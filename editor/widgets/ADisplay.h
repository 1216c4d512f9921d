#pragma once

#include "AAssignableComponent.h"
#include "ADisplayStyle.h"

#include <string>

namespace vornix {

/** One line of text in a style: the learn window's status, labels that change. It takes no
    mouse input. */
class ADisplay : public AAssignableComponent
{
public:
    /** The longest text kept; longer texts are cut. */
    static constexpr std::size_t kMaxText = 255;

    ADisplay (const ADisplayStyle* style, const char* text, bool assignable);

    void draw (CDrawContext* context, int originX, int originY) override;

    void setText (const char* newText);
    const std::string& getText() const noexcept { return text; }
    void setDescriptor (const ADisplayStyle* newStyle);

private:
    const ADisplayStyle* style;
    std::string text;
};

} // namespace vornix
