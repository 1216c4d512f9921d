#pragma once

#include <vector>

namespace vornix {

class AComponent;
class APanel;

/**
    An ordered list of child components: the first child is drawn first and the last one is
    on top (it gets the mouse first). The list holds pointers only; a panel that adds
    children owns them and deletes them with deleteAllChildren in its destructor.
*/
class AContainer
{
public:
    AContainer() = default;
    virtual ~AContainer() = default;

    AContainer (const AContainer&) = delete;
    AContainer& operator= (const AContainer&) = delete;

    /** Attaches the child on top of the others and marks it for drawing. */
    virtual void addChild (AComponent* child);
    /** Detaches the child (its parent becomes null); nothing when it is not a child. */
    virtual void removeChild (AComponent* child);
    /** Marks a child for redrawing. */
    virtual void invalidateChild (AComponent* child) = 0;

    bool contains (const AComponent* child) const;
    /** Detaches and deletes every child, in list order. */
    void deleteAllChildren();

    const std::vector<AComponent*>& getChildren() const noexcept { return children; }
    /** This container as a panel, or null. */
    virtual APanel* asPanel() noexcept { return nullptr; }

protected:
    std::vector<AComponent*> children;
    /** Set by every addition or removal; a panel's idle pass clears it. */
    bool listChanged = false;
};

} // namespace vornix
