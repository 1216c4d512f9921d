#pragma once

#include "AAX.h"

/** Runs a call from the host into the plug-in: no exception ever reaches the host, which
    gets the failure result instead. */
template <typename Call>
int32_t AAX_Guard (Call&& call, int32_t failure = AAX_ERROR_UNHANDLED_EXCEPTION) noexcept
{
    try
    {
        return call();
    }
    catch (...)
    {
        return failure;
    }
}
