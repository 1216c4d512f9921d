#pragma once

#include "ACF.h"

#include <atomic>

/**
    The reference-counted base of the plug-in library's component objects: it answers for
    IACFUnknown, counts references from 1 at creation and deletes the object, through its
    virtual destructor, when the last reference goes. A class adds its interfaces by
    overriding InternalQueryInterface.
*/
class CACFUnknown : public virtual IACFUnknown
{
public:
    ACFRESULT QueryInterface (const acfIID& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    /** How many such objects of this library are alive: the library can be unloaded when
        none is. */
    static int LiveObjects() noexcept { return liveObjects.load (std::memory_order_acquire); }

protected:
    CACFUnknown() noexcept;
    virtual ~CACFUnknown();

    /** Sets out to this object's side for the interface, without taking a reference.
        @returns false when the object does not implement it */
    virtual bool InternalQueryInterface (const acfIID& iid, void** out);

private:
    std::atomic<uint32_t> references { 1 };
    static inline std::atomic<int> liveObjects { 0 };
};
