#pragma once

/** Maps a parameter's real values to the normalised range 0 to 1 that hosts automate. */
template <typename T>
class AAX_ITaperDelegate
{
public:
    virtual ~AAX_ITaperDelegate() = default;

    virtual AAX_ITaperDelegate* Clone() const = 0;

    /** The nearest value that the parameter can take. */
    virtual T ConstrainRealValue (T value) const = 0;

    virtual T NormalizedToReal (double normalized) const = 0;
    virtual double RealToNormalized (T real) const = 0;
};
