#pragma once

#include "AAX.h"

/** Runs a call from the host into the plug-in: no exception ever reaches the host. */
template <typename Call>
AAX_Result AAX_Guard (Call&& call) noexcept
{
    try
    {
        return call();
    }
    catch (...)
    {
        return AAX_ERROR_UNHANDLED_EXCEPTION;
    }
}
