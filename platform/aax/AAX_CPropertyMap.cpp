/*
 * Keeps the properties in a vector and finds them by linear search; updating in place means an id
 * occurs at most once.
 */
#include "AAX_CPropertyMap.h"

AAX_Result AAX_CPropertyMap::AddProperty (AAX_EProperty property, AAX_CPropertyValue value)
{
    for (auto& entry : properties)
    {
        if (entry.first == property)
        {
            entry.second = value;
            return AAX_SUCCESS;
        }
    }

    properties.emplace_back (property, value);
    return AAX_SUCCESS;
}

bool AAX_CPropertyMap::GetProperty (AAX_EProperty property, AAX_CPropertyValue* value) const
{
    for (const auto& entry : properties)
    {
        if (entry.first == property)
        {
            // A null value pointer makes the call a plain test for presence.
            if (value != nullptr)
                *value = entry.second;
            return true;
        }
    }

    return false;
}
