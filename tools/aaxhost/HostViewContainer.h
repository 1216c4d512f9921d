#pragma once

#include <AAX_IViewContainer.h>

#include <vector>

namespace vornix::aaxhost {

/** A window the host gives an effect's view: its kind and native window are set by the
    test, and every size the plug-in asks for is recorded. */
class HostViewContainer : public AAX_IViewContainer
{
public:
    int32_t GetType() override { return type; }
    void* GetPtr() override { return nativeWindow; }

    AAX_Result SetViewSize (AAX_Point& size) override
    {
        sizes.push_back (size);
        return AAX_SUCCESS;
    }

    int32_t type = AAX_eViewContainer_Type_NULL;
    void* nativeWindow = nullptr;
    std::vector<AAX_Point> sizes;
};

} // namespace vornix::aaxhost
