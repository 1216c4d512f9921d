/*
 * Turns a list of feature vectors into map points by running fixed steps, each an overridable
 * method that fills a matrix or list for the next. The distances feed the transform, its result
 * feeds the eigen decomposition, and the eigenpairs feed the coordinates, which are finally
 * stretched onto the map. The steps keep no state in the object; everything passes through locals
 * of scale and the caller's point list. Values that are not finite are replaced by 0 on the way in
 * and again before the stretch.
 */
#include "CBasicScalerEngine.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>

namespace vornix {

namespace {

constexpr float mapExtent = 1023.0f;

float finiteOrZero (float value) noexcept
{
    return std::isfinite (value) ? value : 0.0f;
}

/** Stretches one axis onto 0..1023; read and write pick the axis. */
template <typename Axis>
void stretchAxis (std::vector<MapPoint>& points, Axis axis)
{
    // Seeded from the first point, so no assumption about the coordinates' magnitude.
    float lowest = axis (points.front());
    float highest = lowest;

    for (auto& p : points)
    {
        lowest = std::min (lowest, axis (p));
        highest = std::max (highest, axis (p));
    }

    const float range = highest - lowest;

    for (auto& p : points)
    {
        // The negated test also catches a NaN range, and a zero range must not be divided by.
        // Otherwise values 2, 4 and 6 have range 4 and land on 0, 511.5 and 1023.
        if (! (range > 0.0f) || ! std::isfinite (range))
            axis (p) = 0.0f;
        else
            axis (p) = std::clamp (mapExtent / range * (axis (p) - lowest), 0.0f, mapExtent);
    }
}

} // namespace

void CBasicScalerEngine::scale (std::vector<MapPoint>& points, const std::vector<FeatureVector>& features)
{
    const auto n = (Eigen::Index) features.size();

    Eigen::MatrixXf distances (n, n);
    computeDistances (distances, features);

    Eigen::MatrixXf transformed (n, n);
    transform (transformed, distances);

    Eigen::MatrixXf eigenvectors (n, n);
    Eigen::VectorXf eigenvalues (n);
    decompose (eigenvectors, eigenvalues, transformed);

    computeCoordinates (points, eigenvectors, eigenvalues);
    // This stretches the whole list, so points already in it before the call move too and
    // influence the range.
    normalise (points);
}

void CBasicScalerEngine::computeDistances (Eigen::MatrixXf& distances, const std::vector<FeatureVector>& features)
{
    const auto n = (Eigen::Index) features.size();
    const auto length = features.empty() ? Eigen::Index (0) : (Eigen::Index) features.front().size();

    // One vector per column, so that each pair is a difference of two contiguous columns.
    Eigen::MatrixXf columns = Eigen::MatrixXf::Zero (length, n);

    for (Eigen::Index k = 0; k < n; ++k)
    {
        const auto& f = features[(size_t) k];
        // A longer vector is cut at the first one's length and a shorter one keeps the zeros its
        // column was filled with. With a length of 3, a vector of 2 values gets 0 as its third.
        const auto count = std::min (length, (Eigen::Index) f.size());

        for (Eigen::Index c = 0; c < count; ++c)
            columns (c, k) = finiteOrZero (f[(size_t) c]);
    }

    distances.resize (n, n);

    for (Eigen::Index i = 0; i < n; ++i)
    {
        // Only pairs below the diagonal are computed and then mirrored, which keeps the matrix
        // exactly symmetric as the eigen solver expects.
        for (Eigen::Index k = 0; k < i; ++k)
        {
            const float d = (columns.col (i) - columns.col (k)).norm();
            distances (i, k) = d;
            distances (k, i) = d;
        }

        distances (i, i) = 0.0f;
    }
}

void CBasicScalerEngine::transform (Eigen::MatrixXf& transformed, const Eigen::MatrixXf& distances)
{
    transformed = distances;
}

void CBasicScalerEngine::decompose (Eigen::MatrixXf& eigenvectors, Eigen::VectorXf& eigenvalues, const Eigen::MatrixXf& transformed)
{
    const auto n = transformed.rows();

    if (n == 0)
    {
        eigenvectors.resize (0, 0);
        eigenvalues.resize (0);
        return;
    }

    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXf> solver (transformed, Eigen::ComputeEigenvectors);

    // Zeros of the right size let the later steps index the results as usual; the points then
    // coincide instead of carrying unusable numbers.
    if (solver.info() != Eigen::Success)
    {
        eigenvectors = Eigen::MatrixXf::Zero (n, n);
        eigenvalues = Eigen::VectorXf::Zero (n);
        return;
    }

    eigenvalues = solver.eigenvalues();
    eigenvectors = solver.eigenvectors();
}

void CBasicScalerEngine::computeCoordinates (std::vector<MapPoint>&, const Eigen::MatrixXf&, const Eigen::VectorXf&)
{
}

void CBasicScalerEngine::normalise (std::vector<MapPoint>& points)
{
    if (points.empty())
        return;

    // This must come before the stretch, because a NaN or infinity would spoil the lowest and
    // highest values for every point.
    for (auto& p : points)
    {
        p.x = finiteOrZero (p.x);
        p.y = finiteOrZero (p.y);
    }

    stretchAxis (points, [] (MapPoint& p) -> float& { return p.x; });
    stretchAxis (points, [] (MapPoint& p) -> float& { return p.y; });
}

} // namespace vornix
