#include "AContainer.h"

#include "AComponent.h"

#include <algorithm>

namespace vornix {

void AContainer::addChild (AComponent* child)
{
    if (child == nullptr || contains (child))
        return;
    child->setParent (this);
    children.push_back (child);
    child->invalidate();
    listChanged = true;
}

void AContainer::removeChild (AComponent* child)
{
    const auto found = std::find (children.begin(), children.end(), child);
    if (found == children.end())
        return;
    child->setParent (nullptr);
    children.erase (found);
    listChanged = true;
}

bool AContainer::contains (const AComponent* child) const
{
    return std::find (children.begin(), children.end(), child) != children.end();
}

void AContainer::deleteAllChildren()
{
    // Each child leaves through removeChild, so a panel forgets it as its focused or
    // hovered child before it is deleted.
    while (! children.empty())
    {
        AComponent* child = children.front();
        removeChild (child);
        delete child;
    }
    listChanged = true;
}

} // namespace vornix
