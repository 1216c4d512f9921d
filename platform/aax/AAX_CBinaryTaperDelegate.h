#pragma once

#include "AAX_ITaperDelegate.h"

/** Two values: false at normalised 0, true at 1; normalised values from 0.5 up are true. */
template <typename T>
class AAX_CBinaryTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
    AAX_CBinaryTaperDelegate* Clone() const override { return new AAX_CBinaryTaperDelegate (*this); }
    T ConstrainRealValue (T value) const override { return static_cast<T> (static_cast<bool> (value)); }
    T NormalizedToReal (double normalized) const override { return static_cast<T> (normalized >= 0.5); }
    double RealToNormalized (T real) const override { return static_cast<bool> (real) ? 1.0 : 0.0; }
};
