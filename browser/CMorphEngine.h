#pragma once

namespace vornix {

class ISoundMapSupport;
struct ProgramBlock;

/**
    Mixes up to four programs into one, parameter by parameter, by the weights of their
    sources: amounts are averaged, choices and cable connections follow the heaviest source.
    Every value is read and written through the instrument's ISoundMapSupport.
*/
class CMorphEngine
{
public:
    /** How a parameter's values mix. */
    enum Kind
    {
        averaged = 0,       ///< the weighted mean
        nearest = 1,        ///< the value of the source with the largest weight
        roundedAverage = 2  ///< the weighted mean rounded half up to an integer
    };

    explicit CMorphEngine (ISoundMapSupport* support = nullptr) noexcept : support (support) {}
    virtual ~CMorphEngine() = default;

    void setSoundMapSupport (ISoundMapSupport* newSupport) noexcept { support = newSupport; }

    /** Writes the mix of the count sources into result, for every parameter that the
        instrument's walk enumerates; nothing else of result changes. A source of weight 0
        takes no part. When the weights add up to no positive total there is nothing to mix
        from, and result is left as it was. */
    void morph (ProgramBlock& result, const ProgramBlock* sources, const float* weights, int count);

    /** One parameter's mix of count values by their weights. total is the sum of all the
        weights and must be above 0. A kind not listed mixes to 0. */
    static float mix (int kind, const float* values, const float* weights, int count, float total) noexcept;

private:
    ISoundMapSupport* support;
};

} // namespace vornix
