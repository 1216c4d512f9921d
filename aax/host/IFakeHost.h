#pragma once

#include <cstdint>
#include <string>

class AAX_CEffectParameters;
class AAX_IViewContainer;
struct Ponteva_AlgorithmContext;

namespace Quarvel {

/**
    The host that the adapter plays toward the wrapped plug-in: everything the AAX host asks
    of the plug-in (start-up, parameters, audio and MIDI, the editor and the state) goes
    through one of these. Each kind of plug-in module has its own implementation.

    Every operation first checks that a plug-in is loaded and does nothing without one: the
    counts and the unique id are then -1, the texts empty and the queries false.
*/
class IFakeHost
{
public:
    /** The size that a state reports beyond the plug-in's own chunk. Stored states carry this
        allowance behind the chunk's bytes, so it stays as it is. */
    static constexpr int32_t kStateSizeAllowance = 58;

    /** @param parameters  the parameters object that owns this host and mirrors the
                           plug-in's parameters; its values follow the plug-in's automation
                           (may be null) */
    explicit IFakeHost (AAX_CEffectParameters* parameters) noexcept : owner (parameters) {}

    virtual ~IFakeHost() = default;

    IFakeHost (const IFakeHost&) = delete;
    IFakeHost& operator= (const IFakeHost&) = delete;

    /** Starts the plug-in once its identity has been accepted. @returns non-zero when it did */
    virtual int32_t CreateEffect() = 0;

    /** Prepares processing, after the parameters have been mirrored. */
    virtual void SetupProcessing() = 0;

    /** Stops and closes the plug-in; nothing is asked of it afterwards. */
    virtual void Quit() = 0;

    /** The plug-in's vendor text. */
    virtual std::string GetVendor() = 0;

    /** The plug-in's version as "V" and its numbers joined by dots, or empty when it has none. */
    virtual std::string GetVersion() = 0;

    virtual int32_t GetUniqueID() = 0;
    virtual int32_t GetParameterCount() = 0;

    /** The name and the current normalised value of one parameter.
        @returns false, asking the plug-in nothing, for an index outside the parameters */
    virtual bool GetParameter (int32_t inID, std::string& name, float& value) = 0;

    /** Runs the plug-in on one render block (the AAX render thread). */
    virtual void Process (Ponteva_AlgorithmContext* context) = 0;

    /** Sets a parameter of the plug-in to a new normalised value, at once. */
    virtual void AddInputChangeForProcessing (int32_t index, double value) = 0;

    /** Tells processing of a parameter change; for module kinds that queue changes. */
    virtual void SetParamNormalized (int32_t index, double value) = 0;

    /** Closes the plug-in's editor and forgets the container (the user-interface thread). */
    virtual void CloseEditor() = 0;

    /** Opens the plug-in's editor inside the container's native view. */
    virtual void CreateGUI (AAX_IViewContainer* container) = 0;

    /** The size of the plug-in's editor; left as given when it tells none. */
    virtual void GetViewSize (float& width, float& height) = 0;

    /** The host's periodic call for the editor. */
    virtual int32_t TimerWakeup() { return 0; }

    /**
        The plug-in's whole state: its chunk, whose size is reported with the allowance
        added.

        @param size         in: the room at destination, when one is given; out: the state's
                            size (the chunk's length + kStateSizeAllowance)
        @param destination  where the chunk's bytes go; null asks for the size only
        @returns false when there is no plug-in or no usable chunk, or when the state would
                 not fit the room (size then tells what it needs and nothing is copied)
    */
    virtual bool GetState (int32_t& size, void* destination) = 0;

    /**
        Hands the plug-in a state that GetState gave: size - kStateSizeAllowance chunk bytes.
        @returns false, handing nothing, without a plug-in, without bytes or for a size below the
                 allowance
    */
    virtual bool SetState (int32_t size, const void* bytes) = 0;

protected:
    AAX_CEffectParameters* const owner;
};

} // namespace Quarvel
