#pragma once

#include <AAX_Description.h>

#include <ostream>

namespace vornix::aaxhost {

/** Writes a library's description as text, one item a line: the package, then each effect
    with its names, categories, procedures and components (fields by index, stems,
    processing procedures with their properties). */
void PrintDescription (std::ostream& out, const AAX_SCollectionRecord& description);

} // namespace vornix::aaxhost
