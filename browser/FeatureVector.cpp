/*
 * Adds soundTypeCount values whatever the type, so vectors stay equally long.
 */
#include "FeatureVector.h"

#include "SoundCategories.h"

namespace vornix {

void appendInstrumentOneHot (FeatureVector& vector, int type, float value)
{
    for (int i = 0; i < soundTypeCount; ++i)
        vector.push_back (i == type ? value : 0.0f);
}

} // namespace vornix
