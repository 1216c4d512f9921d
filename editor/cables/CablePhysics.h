#pragma once

namespace vornix {

/**
    The constants and the shared state of one cable set's simulation: every cable of a
    CableSetView steps with the same gravity, springs and damping, and is pushed by the same
    pointer. Screen y grows downwards; lengths are pixels and times seconds.
*/
struct CablePhysics
{
    /** Downward acceleration. */
    double gravity = 100.0;
    /** Force per unit of velocity, against the velocity. */
    double damping = 0.04;
    /** Force per pixel of distance to each neighbour (springs of rest length 0). */
    double springConstant = 10.0;
    /** Simulated seconds per step. */
    double timeStep = 0.01;
    /** The mass of every point. */
    double pointMass = 0.01;

    /** The pointer pushes the cables aside while this is on. */
    bool animation = true;
    double pointerX = -40.0;
    double pointerY = -40.0;
    /** Force at the pointer itself, falling to 0 at the radius. */
    double repulsionStrength = 30.0;
    double repulsionRadius = 50.0;

    /** A point is seen from the pointer displaced away from the perspective centre by its
        height times this factor, so high points dodge earlier. */
    double perspectiveFactor = 0.0;
    double perspectiveCentreX = 0.0;
    double perspectiveCentreY = 0.0;

    /** The top layer of each cable is shaded along its length; a slow machine turns it off. */
    bool highQuality = true;
};

} // namespace vornix
