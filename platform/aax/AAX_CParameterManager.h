#pragma once

#include "AAX_IParameter.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/**
    The parameters of one effect, in the order they were added, found by index or by
    identifier. Parameters are added while the effect initialises; after that the set does
    not change until it is removed as a whole, so lookups from any thread are safe.
*/
class AAX_CParameterManager
{
public:
    /** Takes the parameter. @returns false (and deletes it) when it is null or its
        identifier is taken */
    bool AddParameter (AAX_IParameter* parameter);

    void RemoveAllParameters();

    int32_t NumParameters() const noexcept { return static_cast<int32_t> (parameters.size()); }

    /** The parameter at the index, or nullptr. */
    AAX_IParameter* GetParameter (int32_t index) const noexcept;

    /** The parameter of that identifier, or nullptr. */
    AAX_IParameter* GetParameterByID (AAX_CParamID identifier) const noexcept;

private:
    std::vector<std::unique_ptr<AAX_IParameter>> parameters;
    std::map<std::string, size_t, std::less<>> indexes;
};
