#pragma once

namespace vornix {

/**
    A band-limited unit step, oversampled: entry k is the step's value k / oversampling samples
    after the start of the table, and the step's midpoint lies at the centre entry.

    The oscillators add (value - 1) after each waveform edge and value before it, read at the
    edge's exact distance from each sample, so that no edge carries energy above the table's
    cut-off. The table rises from about 0 to exactly 1, so no residual step remains after an edge.
*/
struct StepTable
{
    const float* data = nullptr;
    int length = 0;        ///< entries
    int oversampling = 0;  ///< table points per sample
    int centre = 0;        ///< entry of the step's midpoint
    int span = 0;          ///< samples that one step covers: length / oversampling
    int quarterSpan = 0;   ///< span / 4: how late an edge is emitted, in samples
};

namespace StepTables {

/** The step for a sample rate: one table up to 44.1 kHz, one up to 48 kHz and one above.
    The three are built together at the first call, which allocates: call it outside the audio
    thread (allocation and rate changes do). Null when memory is short. */
const StepTable* forRate (double sampleRate) noexcept;

/** The largest quarter span of any table: the history that every signal buffer must keep in
    front of its block, so that an oscillator can step back over a late edge at any rate. */
int maxQuarterSpan() noexcept;

/** The largest span of any table, in samples. */
int maxSpan() noexcept;

} // namespace StepTables

} // namespace vornix
