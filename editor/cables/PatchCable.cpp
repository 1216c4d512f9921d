#include "PatchCable.h"

#include <algorithm>
#include <cmath>

namespace vornix {

namespace {

constexpr int kLast = CableMass::count - 1;
/** The drawing order compares cables in four coarse segments of eight steps each. */
constexpr int kCoarseStep = 8;
constexpr int kCoarseStarts[] = { 0, 8, 16, 24 };

/** Far below a pixel: flushed to exactly 0, so that a cable at rest never computes with
    denormal numbers. */
constexpr double kTiny = 1.0e-50;

double settle (double value) noexcept
{
    return std::abs (value) < kTiny ? 0.0 : value;
}

/** The whole-pixel heights that the drawing order compares. */
const std::array<int, CableMass::count>& wholeHeights()
{
    static const std::array<int, CableMass::count> heights = [] {
        std::array<int, CableMass::count> h {};
        for (int i = 0; i < CableMass::count; ++i)
            h[(std::size_t) i] = (int) PatchCable::heightOf (i);
        return h;
    }();
    return heights;
}

/** The box of the coarse segment from point i to point i + 8 of a stroke. */
CRect coarseBox (const CableStroke& stroke, int i) noexcept
{
    const CPoint& a = stroke.getPoint (i);
    const CPoint& b = stroke.getPoint (i + kCoarseStep);
    return CRect (std::min (a.h, b.h), std::min (a.v, b.v), std::max (a.h, b.h), std::max (a.v, b.v));
}

bool touches (const CRect& a, const CRect& b) noexcept
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

} // namespace

double PatchCable::heightOf (int i) noexcept
{
    const double half = (double) kLast / 2.0;
    const double c = (half - (double) i) / half;
    return 50.0 * std::sqrt (std::max (0.0, 1.0 - c * c));
}

PatchCable::PatchCable (int x1, int y1, int x2, int y2, CablePhysics& sharedPhysics, ACableInput* inputJack)
    : input (inputJack), physics (sharedPhysics)
{
    for (int i = 0; i < CableMass::count; ++i)
    {
        CableMass& m = masses[(std::size_t) i];
        m.x = x1 + (double) (x2 - x1) * i / kLast;
        m.y = y1 + (double) (y2 - y1) * i / kLast;
        m.height = heightOf (i);
        m.setMass (physics.pointMass);
        m.movable = i != 0 && i != kLast;
        m.previous = i > 0 ? &masses[(std::size_t) i - 1] : nullptr;
        m.next = i < kLast ? &masses[(std::size_t) i + 1] : nullptr;
        m.cable = this;
    }
    updateLength();
}

bool PatchCable::matches (int x1, int y1, int x2, int y2, ACableInput* inputJack)
{
    const CableMass& first = masses.front();
    const CableMass& last = masses.back();
    const bool forward = first.x == x1 && first.y == y1 && last.x == x2 && last.y == y2;
    const bool backward = first.x == x2 && first.y == y2 && last.x == x1 && last.y == y1;
    if (! forward && ! backward)
        return false;
    inUse = true;
    input = inputJack;
    return true;
}

void PatchCable::moveEnd (int x, int y)
{
    CableMass& last = masses.back();
    const int dx = (int) (x - last.x);
    const int dy = (int) (y - last.y);
    for (int i = 1; i < kLast; ++i)
    {
        masses[(std::size_t) i].x += (double) i * dx / kLast;
        masses[(std::size_t) i].y += (double) i * dy / kLast;
    }
    last.x = x;
    last.y = y;
    updateLength();
}

void PatchCable::moveStart (int x, int y)
{
    masses.front().x = x;
    masses.front().y = y;
    updateLength();
}

void PatchCable::shake (int dx, int dy)
{
    for (int i = 1; i < kLast; ++i)
    {
        const double c = (double) (i - 20) / 39.5;
        const double w = 1.0 - c * c;
        masses[(std::size_t) i].x += w * dx;
        masses[(std::size_t) i].y += w * dy;
    }
}

void PatchCable::setColour (int index)
{
    if (index == colour)
        return;
    colour = index;
    if (index >= 1 && index <= 5)
        stroke.setColour (CableStroke::cableColour (index));
}

void PatchCable::updateLength() noexcept
{
    length = std::hypot (masses.back().x - masses.front().x, masses.back().y - masses.front().y);
}

//==============================================================================
namespace {

/**
    A cable's masses laid out for the physics steps of one call: each quantity in an array of
    its own, so that the passes over the masses run several masses at once.
*/
struct Chain
{
    static constexpr int n = CableMass::count;

    explicit Chain (const CableMasses& masses) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const CableMass& m = masses[(std::size_t) i];
            x[i] = m.x;
            y[i] = m.y;
            vx[i] = m.velocityX;
            vy[i] = m.velocityY;
            height[i] = m.height;
            inverseMass[i] = m.inverseMass;
            movable[i] = m.movable;
        }
    }

    void store (CableMasses& masses) const noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            CableMass& m = masses[(std::size_t) i];
            m.x = x[i];
            m.y = y[i];
            m.velocityX = vx[i];
            m.velocityY = vy[i];
        }
    }

    /** False when the pointer lies beyond its reach of every mass as the pointer sees it. */
    bool pointerMayReach (const CablePhysics& physics) const noexcept
    {
        double left = x[0], right = x[0], top = y[0], bottom = y[0];
        for (int i = 1; i < n; ++i)
        {
            left = std::min (left, x[i]);
            right = std::max (right, x[i]);
            top = std::min (top, y[i]);
            bottom = std::max (bottom, y[i]);
        }
        // Where the pointer sees the masses: each displaced away from the perspective
        // centre by up to the highest mass's height times the factor.
        const double spread = 1.0 + PatchCable::heightOf (n / 2) * physics.perspectiveFactor;
        const auto seen = [spread] (double v, double centre) { return centre + (v - centre) * spread; };
        const double seenLeft = std::min (left, seen (left, physics.perspectiveCentreX));
        const double seenRight = std::max (right, seen (right, physics.perspectiveCentreX));
        const double seenTop = std::min (top, seen (top, physics.perspectiveCentreY));
        const double seenBottom = std::max (bottom, seen (bottom, physics.perspectiveCentreY));
        const double dx = std::max ({ seenLeft - physics.pointerX, 0.0, physics.pointerX - seenRight });
        const double dy = std::max ({ seenTop - physics.pointerY, 0.0, physics.pointerY - seenBottom });
        return dx * dx + dy * dy < physics.repulsionRadius * physics.repulsionRadius;
    }

    /** The force on each movable mass, added to its velocity: the springs to its
        neighbours, the damping, the gravity and, when repelled, the pointer's push. */
    template <bool repelled>
    void forcePass (const CablePhysics& physics) noexcept
    {
        const double k = physics.springConstant;
        const double damping = physics.damping;
        const double weight = physics.gravity * physics.pointMass;
        const double dt = physics.timeStep;
        const double radius = physics.repulsionRadius;
        const double factor = physics.perspectiveFactor;
        const double cx = physics.perspectiveCentreX, cy = physics.perspectiveCentreY;
        const double px = physics.pointerX, py = physics.pointerY;
        const double strength = physics.repulsionStrength;

        // The ends have one neighbour each and never move by themselves.
        for (int i = 1; i < n - 1; ++i)
        {
            double fx = k * ((x[i - 1] - x[i]) + (x[i + 1] - x[i])) - damping * vx[i];
            double fy = k * ((y[i - 1] - y[i]) + (y[i + 1] - y[i])) - damping * vy[i] + weight;
            if constexpr (repelled)
            {
                // The pointer sees a high point displaced away from the perspective centre.
                const double ax = x[i] + (x[i] - cx) * height[i] * factor - px;
                const double ay = y[i] + (y[i] - cy) * height[i] * factor - py;
                const double d2 = ax * ax + ay * ay;
                const bool inside = d2 < radius * radius && d2 > 1.0e-25;
                const double d = std::sqrt (inside ? d2 : 1.0);
                const double push = inside ? (1.0 - d / radius) * strength / d : 0.0;
                fx += ax * push;
                fy += ay * push;
            }
            const double nx = settle (vx[i] + fx * inverseMass[i] * dt);
            const double ny = settle (vy[i] + fy * inverseMass[i] * dt);
            vx[i] = movable[i] ? nx : vx[i];
            vy[i] = movable[i] ? ny : vy[i];
        }
    }

    void movePass (double dt) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            x[i] = settle (x[i] + vx[i] * dt);
            y[i] = settle (y[i] + vy[i] * dt);
        }
    }

    alignas (32) double x[n], y[n], vx[n], vy[n], height[n], inverseMass[n];
    bool movable[n];
};

} // namespace

void PatchCable::step (std::int64_t now)
{
    // The clock in 64 bits: a difference of any size neither wraps nor overflows.
    const double due = (double) (now - lastStep) * 0.1;
    const int steps = due >= maxStepsPerCall ? maxStepsPerCall : (due < 1.0 ? 1 : (int) due);
    lastStep = now;
    Chain chain (masses);
    for (int s = 0; s < steps; ++s)
    {
        // Positions hold still through both force passes: the pointer's reach is decided
        // once per step.
        if (physics.animation && ! dragging && chain.pointerMayReach (physics))
        {
            chain.forcePass<true> (physics);
            chain.forcePass<true> (physics);
        }
        else
        {
            chain.forcePass<false> (physics);
            chain.forcePass<false> (physics);
        }
        chain.movePass (physics.timeStep);
    }
    chain.store (masses);
}

//==============================================================================
void PatchCable::draw (CDrawContext* context, const CRect& clip)
{
    // A cable that moved is drawn wherever it went, so that its points follow it.
    if (! stroke.intersects (clip) && ! hasMoved())
        return;
    stroke.draw (context, masses, selected, physics.highQuality);
}

bool PatchCable::shouldDrawAfter (const PatchCable& other) const noexcept
{
    const auto& h = wholeHeights();
    for (int i : kCoarseStarts)
    {
        const CRect mine = coarseBox (stroke, i);
        for (int j : kCoarseStarts)
            if (touches (mine, coarseBox (other.stroke, j)))
                return h[(std::size_t) j] + h[(std::size_t) j + kCoarseStep] <= h[(std::size_t) i] + h[(std::size_t) i + kCoarseStep];
    }
    return length > other.length;
}

} // namespace vornix
