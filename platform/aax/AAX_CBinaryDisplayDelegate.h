/*
 * Turns a parameter value into one of two texts given at construction, chosen by the value's
 * conversion to bool.
 */
#pragma once

#include "AAX_CString.h"
#include "AAX_IDisplayDelegate.h"

/** One text for false and one for true. */
template <typename T>
class AAX_CBinaryDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
    AAX_CBinaryDisplayDelegate (const char* falseText, const char* trueText) : whenFalse (falseText), whenTrue (trueText) {}

    AAX_CBinaryDisplayDelegate* Clone() const override { return new AAX_CBinaryDisplayDelegate (*this); }

    bool ValueToString (T value, AAX_CString* text) const override
    {
        /* A null text fails before anything is written. */
        if (text == nullptr)
            return false;

        *text = static_cast<bool> (value) ? whenTrue : whenFalse;
        return true;
    }

private:
    AAX_CString whenFalse, whenTrue;
};
