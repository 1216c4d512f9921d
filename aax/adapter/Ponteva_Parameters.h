#pragma once

#include "IFakeHost.h"

#include <AAX_CEffectParameters.h>
#include <CACFUnknown.h>

#include <atomic>
#include <functional>
#include <memory>

/**
    The parameters object of one instance of the effect: it finds the wrapped plug-in's
    library, has a fake host load it, checks that it is the product's own and starts it;
    then it mirrors every plug-in parameter as an AAX parameter ("0", "1", ... after the
    plug-in's indexes) beside the master bypass, keeps both sides equal in both directions,
    gives the render callback its way to the instance (the private data field), and keeps
    the plug-in's whole state as a state chunk of its own, cWrapper_ProductID.

    An instance whose plug-in is missing or refused runs on without one: it has the master
    bypass only and leaves its outputs as the host gave them.

    Threads: construction, EffectInit, parameter updates and chunks on the host's other
    threads; the render callback on the real-time thread, which enters the instance through
    EnterRender. A state restore waits until no block of the instance is being rendered, and
    blocks rendered while it runs are silent.
*/
class Ponteva_Parameters : public AAX_CEffectParameters, public CACFUnknown
{
public:
    /** Makes the fake host of an instance: it loads the plug-in, or stays without one. */
    using FakeHostFactory = std::function<std::unique_ptr<Quarvel::IFakeHost> (Ponteva_Parameters& owner)>;

    /** The creation procedure of the effect description. */
    static AAX_CEffectParameters* Create();

    /** Finds the plug-in file and starts its fake host of the build's kind. */
    Ponteva_Parameters();

    /** With the fake host that the factory makes, which is checked and started as the found
        plug-in's would be. */
    explicit Ponteva_Parameters (const FakeHostFactory& makeFakeHost);

    /** Quits and deletes the fake host. */
    ~Ponteva_Parameters() override;

    /** The host's report of a parameter's new value: a plug-in parameter whose value
        differs from the plug-in's is set in the plug-in; an id that is not a plug-in index
        written in decimal sets nothing there. */
    AAX_Result UpdateParameterNormalizedValue (AAX_CParamID id, double value, AAX_EUpdateSource source) override;

    /** Fills the private data field with a pointer to this object. */
    AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, uint32_t size) override;

    /** The kit's chunks, then the product chunk. */
    AAX_Result GetNumberOfChunks (int32_t* count) override;
    AAX_Result GetChunkIDFromIndex (int32_t index, AAX_CTypeID* chunkID) override;

    /** The product chunk's data: the plug-in's chunk followed by kStateSizeAllowance
        zero bytes, which stored states carry. */
    AAX_Result GetChunkSize (AAX_CTypeID chunkID, uint32_t* size) override;

    /** Writes the product chunk when the host's room (the chunk's fSize) holds it, and
        refuses it otherwise. */
    AAX_Result GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) override;

    /** Restores a chunk; the product chunk's plug-in bytes go to the plug-in once no block is
        being rendered. A product chunk shorter than the allowance is refused. */
    AAX_Result SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;

    /** The fake host, or null for an instance without plug-in. */
    Quarvel::IFakeHost* GetFakeHost() const noexcept { return fakeHost.get(); }

    /** True while a state chunk is being restored. */
    bool IsBusy() const noexcept { return restoring.load (std::memory_order_seq_cst) > 0; }

    /** The render thread's entry into the instance: false, entering nothing, while a state
        is being restored. Each true answer is paired with LeaveRender. */
    bool EnterRender() noexcept;
    void LeaveRender() noexcept { rendering.fetch_sub (1, std::memory_order_release); }

protected:
    /** Creates the master bypass and one parameter per plug-in parameter, then prepares the
        plug-in's processing. */
    AAX_Result EffectInit() override;

private:
    void StartPlugin (const FakeHostFactory& makeFakeHost);

    /** Waits until no block of this instance is being rendered. */
    void WaitForRender() const noexcept;

    std::unique_ptr<Quarvel::IFakeHost> fakeHost;
    std::atomic<int> restoring { 0 };
    std::atomic<int> rendering { 0 };
};
