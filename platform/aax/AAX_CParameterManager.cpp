/*
 * Owns an effect's parameters in a vector and keeps a map from identifier to vector position,
 * which stays right because parameters are only appended, or cleared together with the map.
 */
#include "AAX_CParameterManager.h"

#include <string_view>

bool AAX_CParameterManager::AddParameter (AAX_IParameter* parameter)
{
    std::unique_ptr<AAX_IParameter> owned (parameter);

    // A taken identifier keeps its old entry and the call fails. The size is read before the
    // append, so the third parameter gets position 2.
    if (owned == nullptr || ! indexes.emplace (owned->Identifier(), parameters.size()).second)
        return false;

    parameters.push_back (std::move (owned));
    return true;
}

void AAX_CParameterManager::RemoveAllParameters()
{
    indexes.clear();
    parameters.clear();
}

AAX_IParameter* AAX_CParameterManager::GetParameter (int32_t index) const noexcept
{
    return index >= 0 && index < NumParameters() ? parameters[static_cast<size_t> (index)].get() : nullptr;
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID (AAX_CParamID identifier) const noexcept
{
    if (identifier == nullptr)
        return nullptr;

    const auto found = indexes.find (std::string_view (identifier));
    return found != indexes.end() ? parameters[found->second].get() : nullptr;
}
