#pragma once

#include <array>

namespace vornix {

class PatchCable;

/** One point of a cable's chain: where it is, how fast it moves, how high above the panel
    it hangs (which decides which cable lies on top where two cross). */
struct CableMass
{
    /** The cable's masses: the first and the last are its two ends. */
    static constexpr int count = 40;

    /** Sets the mass and its inverse (0 for a mass too small to move by a force). */
    void setMass (double newMass) noexcept
    {
        mass = newMass;
        inverseMass = newMass > 1.0e-25 ? 1.0 / newMass : 0.0;
    }

    double x = 0.0;
    double y = 0.0;
    /** Height above the panel, fixed when the cable is made. */
    double height = 0.0;
    double velocityX = 0.0;
    double velocityY = 0.0;
    double mass = 0.0;
    double inverseMass = 0.0;
    /** The two ends stay where the jacks hold them. */
    bool movable = true;
    CableMass* previous = nullptr;
    CableMass* next = nullptr;
    PatchCable* cable = nullptr;
};

using CableMasses = std::array<CableMass, CableMass::count>;

} // namespace vornix
