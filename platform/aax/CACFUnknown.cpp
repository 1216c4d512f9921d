/*
 * Keeps two atomic counts: one per object, which decides its deletion, and one for the library,
 * moved by constructor and destructor. QueryInterface takes the reference that
 * InternalQueryInterface leaves out.
 */
#include "CACFUnknown.h"

CACFUnknown::CACFUnknown() noexcept
{
    liveObjects.fetch_add (1, std::memory_order_acq_rel);
}

CACFUnknown::~CACFUnknown()
{
    liveObjects.fetch_sub (1, std::memory_order_acq_rel);
}

ACFRESULT CACFUnknown::QueryInterface (const acfIID& iid, void** out)
{
    if (out == nullptr)
        return ACF_E_INVALIDARG;

    *out = nullptr;

    if (! InternalQueryInterface (iid, out))
        return ACF_E_NOINTERFACE;

    AddRef();
    return ACF_OK;
}

uint32_t CACFUnknown::AddRef()
{
    return references.fetch_add (1, std::memory_order_relaxed) + 1;
}

uint32_t CACFUnknown::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const uint32_t left = references.fetch_sub (1, std::memory_order_acq_rel) - 1;

    if (left == 0)
        delete this;

    return left;
}

bool CACFUnknown::InternalQueryInterface (const acfIID& iid, void** out)
{
    if (iid != IID_IACFUnknown)
        return false;

    *out = static_cast<IACFUnknown*> (this);
    return true;
}
