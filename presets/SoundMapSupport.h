#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace vornix {

struct ProgramBlock;
class ProductPaths;

/**
    What the preset browser and its preset map see of the instrument. The plug-in object
    implements it on SoundMapSupportImpl. Called on the user-interface thread and on the
    preset map's worker thread.
*/
class ISoundMapSupport
{
public:
    virtual ~ISoundMapSupport() = default;

    /** The walk over the parameters that make a preset's feature vector: -1 starts it, -1
        ends it. */
    virtual int nextParameter (int n) = 0;
    /** The parameter's weight in the distance between presets. */
    virtual float getParameterWeight (int n) = 0;
    /** True when the parameter's values are amounts on a continuous scale. */
    virtual bool isParameterContinuous (int n) = 0;
    /** True when the parameter's values name a choice rather than an amount. */
    virtual bool isParameterNominal (int n) = 0;

    virtual void getDefaultProgram (ProgramBlock& program) = 0;
    virtual void getCurrentProgram (ProgramBlock& program) = 0;
    /** Makes the program current and sends all of it to the engine and the editor. */
    virtual void setCurrentProgram (const ProgramBlock& program) = 0;

    /** Appends one weighted value per walked parameter to the vector. */
    virtual void buildFeatureVector (std::vector<float>& vector, const ProgramBlock& program) = 0;
    /** Appends the program's attribute values, which describe a preset beside its
        parameters. This instrument has none. */
    virtual void buildAttributeVector (std::vector<float>& vector, const ProgramBlock& program)
    {
        juce::ignoreUnused (vector, program);
    }

    /**
        A walk over the presets (the map's build, the loads of a morph's sources) loads them
        into the instrument one after another; it holds the current preset around itself,
        so that the walk leaves nothing behind: the first hold takes the program, the preset
        that the instrument names (the toolbar's, and the one Save writes to) and whether
        its sound was edited; the last release puts all of it back, sends the program to the
        engine and the editor, and has the editor show the preset again. Holds nest; any
        thread but the audio thread (see ScopedPresetHold).
    */
    virtual void holdCurrentPreset() = 0;
    virtual void releaseCurrentPreset() = 0;

    /** Shows the newly selected preset in the editor. */
    virtual void refreshEditor() = 0;
    /** Closes the preset browser's window for good. */
    virtual void closeMapWindow() = 0;

    virtual float getParameterValue (int index, const ProgramBlock& program) = 0;
    virtual void setParameterValue (int index, ProgramBlock& program, float value) = 0;
    /** Writes the value into the current program and applies it as a knob turn does
        (engine, editor, host automation). */
    virtual void setCurrentParameterValue (int index, float value) = 0;

    /** The preset after id in store order (the first for a negative id); -1 after the last. */
    virtual int getNextPresetId (int id) = 0;
    /** Loads the preset; the audio is silent while it loads. */
    virtual void selectPresetById (int id) = 0;
    virtual juce::String getPresetNameById (int id) = 0;
    virtual juce::String getBankNameById (int id) = 0;
    /** The preset's sound type, 0 to 11 (see getSoundCategory). */
    virtual int getSoundCategoryById (int id) = 0;

    virtual ProductPaths* getProductPaths() = 0;
    /** Store path of the preset map's cache file. */
    virtual juce::String getPresetCachePath() = 0;
    /** Store path of the preset map's background image; absolute puts the data root in front. */
    virtual juce::String getMapBackgroundPath (bool absolute) = 0;

    /** The counter that silences the audio while presets load (see ProcessLockImpl). */
    virtual std::atomic<int>* getProcessLock() = 0;
};

/**
    The process counter: raised around every preset selection by id, from any thread;
    while it is not 0 the audio road writes silence, and the first block after it resets
    the engine. Selections may nest and overlap, so the counter is atomic.
*/
class ProcessLockImpl
{
public:
    /** Raises the counter; returns its value before (0 for the first holder). */
    int raiseProcessLock() noexcept   { return processLock.fetch_add (1, std::memory_order_acq_rel); }
    void lowerProcessLock() noexcept  { processLock.fetch_sub (1, std::memory_order_acq_rel); }
    /** Audio thread: true while any selection holds the counter. */
    bool isProcessLocked() const noexcept { return processLock.load (std::memory_order_acquire) != 0; }

protected:
    std::atomic<int> processLock { 0 };
};

/**
    Holds the process counter raised for its own life, so that the audio is silent while
    presets or a whole program load, and is lowered on every path out, exceptions included.
    The holder that raises it from 0 first waits 10 ms for the audio thread to finish the
    block it is in. A null counter is held by nobody.
*/
class ScopedProcessLock
{
public:
    explicit ScopedProcessLock (std::atomic<int>* counter);
    ~ScopedProcessLock();

    ScopedProcessLock (const ScopedProcessLock&) = delete;
    ScopedProcessLock& operator= (const ScopedProcessLock&) = delete;

private:
    std::atomic<int>* counter;
};

/** Holds the instrument's current preset for its own life (see
    ISoundMapSupport::holdCurrentPreset), and puts it back on every path out, a cancelled or
    failed walk and exceptions included. */
class ScopedPresetHold
{
public:
    explicit ScopedPresetHold (ISoundMapSupport& support) : instrument (support) { instrument.holdCurrentPreset(); }
    ~ScopedPresetHold() { instrument.releaseCurrentPreset(); }

    ScopedPresetHold (const ScopedPresetHold&) = delete;
    ScopedPresetHold& operator= (const ScopedPresetHold&) = delete;

private:
    ISoundMapSupport& instrument;
};

/** A run of parameter indexes, first to last inclusive, in the feature-vector walk. */
struct ParameterRange
{
    enum Flags : std::int32_t
    {
        continuous = 1
    };

    std::int16_t first;
    std::int16_t last;
    std::int32_t flags;
};

/**
    The part of ISoundMapSupport that does not depend on the instrument's details: the
    registered parameter ranges and their walk, the feature vector and the process counter.
    The ranges are registered when the plug-in is built and only read afterwards, from any
    thread, without a lock.
*/
class SoundMapSupportImpl : public ISoundMapSupport, public ProcessLockImpl
{
public:
    /** Appends a range to the walk. Ranges with first above last, outside 0..32767 or
        overlapping a registered range are ignored. */
    void addParameterRange (int first, int last, bool isContinuous);
    const std::vector<ParameterRange>& getParameterRanges() const noexcept { return ranges; }

    /** -1 (or any negative n) gives the first range's first index. Otherwise the next
        index of n's range, else the next range's first index; -1 after the last range, for
        an index outside every range and without ranges. */
    int nextParameter (int n) override;
    /** The continuous flag of the first range holding n; false outside every range. */
    bool isParameterContinuous (int n) override;
    /** For every walked index i (through nextParameter, so an override is used), appends
        getParameterWeight (i) * getParameterValue (i, program) in single precision. The
        vector is not cleared first. */
    void buildFeatureVector (std::vector<float>& vector, const ProgramBlock& program) override;
    std::atomic<int>* getProcessLock() override { return &processLock; }

private:
    const ParameterRange* findRange (int n) const noexcept;

    std::vector<ParameterRange> ranges;
};

} // namespace vornix
