#pragma once

#include "AAX.h"

/** The properties of a processing procedure: numeric ids with integer values. */
class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() = default;

    /** Sets a property; setting it again replaces its value and keeps its place. */
    virtual AAX_Result AddProperty (AAX_EProperty property, AAX_CPropertyValue value) = 0;

    /** @returns false, leaving value alone, when the property is not set */
    virtual bool GetProperty (AAX_EProperty property, AAX_CPropertyValue* value) const = 0;
};
