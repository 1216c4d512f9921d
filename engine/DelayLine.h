#pragma once

#include "ModuleSupport.h"

#include <atomic>

namespace vornix {

/**
    The delay memory of the chorus and the stereo delay.

    Every sample is written twice, at the write index and at its mirror one line length below,
    so the newest `length` samples always lie contiguous below the read base and a read never
    wraps. The line is sized for the sample rate in use: a rate change builds new memory on
    the calling thread and hands it to the rendering thread, which takes it over at the start
    of its next render (beginRender) and parks the old memory for the next rate change or
    free to release. The rendering thread therefore never reads memory that is being freed.
*/
struct DelayLine
{
    /** How read() turns a time into a sample. */
    enum ReadMode
    {
        quadratic = 4,   ///< three-point weighted read; the weights sum to -1, so it inverts
        truncating = 5   ///< the sample at the truncated time
    };

    /** One block of line memory and the length it was made for. */
    struct Memory
    {
        float* samples = nullptr;   ///< 2 * length floats
        int length = 0;
    };

    float maximumMs = 0.0f;      ///< the longest time the line holds at every rate
    float sampleRate = 0.0f;
    float samplesPerMs = 0.0f;
    int readMode = quadratic;
    int requestedLength = 0;     ///< length of the newest memory made (rate-changing thread)

    // Owned by the rendering thread once allocated
    Memory* memory = nullptr;
    float* buffer = nullptr;
    int length = 0;              ///< capacity in samples
    int size = 0;                ///< 2 * length
    int readBase = 0;            ///< index of the most recently written sample
    int writeIndex = 0;          ///< runs from length to size - 1
    int mirrorIndex = 0;         ///< always writeIndex - length

    // Hand-over between the thread that changes the rate and the rendering thread
    std::atomic<Memory*> pending { nullptr };   ///< made for a new rate, not yet taken over
    std::atomic<Memory*> retired { nullptr };   ///< given up by the rendering thread
    Flag clearRequest;

    /** Sizes the line for maximumMs at sampleRate, zeroed. 0 on success, 1 when memory is short. */
    static int allocate (DelayLine& d, float sampleRate, float maximumMs);
    static void setReadMode (DelayLine& d, int mode);
    /** Re-derives the rate values and, when the capacity changes, makes new memory for the
        rendering thread to take over. Never called on the rendering thread. A rate that is not
        finite and positive changes nothing; when memory is short the line keeps its old
        capacity and reads stay clamped inside it. */
    static void setSampleRate (DelayLine& d, float rate);
    /** Asks for the memory to be zeroed before the next render; the indexes stay. */
    static void clear (DelayLine& d);
    /** Called by the rendering thread before each run of pushes and reads: takes over memory
        made for a new rate and honours a clear request. False while the line has no memory. */
    static bool beginRender (DelayLine& d) noexcept;
    static void push (DelayLine& d, float x) noexcept;
    /** The line at t ms before the sample about to be pushed, clamped inside the line: a
        time of 0 gives the previous sample. */
    static float read (const DelayLine& d, float ms) noexcept;
    static void free (DelayLine& d);
};

} // namespace vornix
