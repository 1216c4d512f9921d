#pragma once

#include "AAX.h"

/** The host's window that a plug-in's view lives in. */
class AAX_IViewContainer
{
public:
    /** The kind of native view of GetPtr (AAX_EViewContainer_Type). */
    virtual int32_t GetType() = 0;

    /** The native view to open a child in; on Linux the X11 window id. */
    virtual void* GetPtr() = 0;

    /** Asks the host to give the view this size. */
    virtual AAX_Result SetViewSize (AAX_Point& size) = 0;

protected:
    ~AAX_IViewContainer() = default;
};
