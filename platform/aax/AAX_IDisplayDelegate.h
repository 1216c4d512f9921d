#pragma once

class AAX_CString;

/** Writes a parameter's real value as the text that hosts show. */
template <typename T>
class AAX_IDisplayDelegate
{
public:
    virtual ~AAX_IDisplayDelegate() = default;

    virtual AAX_IDisplayDelegate* Clone() const = 0;

    /** @returns false when the value has no text */
    virtual bool ValueToString (T value, AAX_CString* text) const = 0;
};
