#pragma once

#include "AAX_IPropertyMap.h"

#include <utility>
#include <vector>

/** The kit's property map: the properties in the order they were first set. */
class AAX_CPropertyMap : public AAX_IPropertyMap
{
public:
    AAX_Result AddProperty (AAX_EProperty property, AAX_CPropertyValue value) override;
    bool GetProperty (AAX_EProperty property, AAX_CPropertyValue* value) const override;

    const std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>>& Properties() const noexcept { return properties; }

private:
    std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>> properties;
};
