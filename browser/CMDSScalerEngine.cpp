/*
 * Recovers map positions from distances alone: transform turns the distance matrix into centred
 * inner products, and computeCoordinates reads two axes off its largest eigenpairs.
 */
#include "CMDSScalerEngine.h"

#include <cmath>

namespace vornix {

namespace {

/** The square root of an eigenvalue; rounding can leave a small one below 0. */
float axisScale (float eigenvalue) noexcept
{
    return std::isfinite (eigenvalue) && eigenvalue > 0.0f ? std::sqrt (eigenvalue) : 0.0f;
}

} // namespace

void CMDSScalerEngine::transform (Eigen::MatrixXf& transformed, const Eigen::MatrixXf& distances)
{
    const auto n = distances.rows();

    if (n == 0)
    {
        transformed.resize (0, 0);
        return;
    }

    const float count = (float) n;
    const Eigen::MatrixXf squared = distances.cwiseAbs2();
    const Eigen::VectorXf rowMeans = squared.rowwise().sum() / count;
    const float grandMean = rowMeans.sum() / count;

    transformed = squared;
    transformed.colwise() -= rowMeans;
    // The distances are symmetric, so the row means serve as column means too. Two points 2 apart
    // have squares 0 and 4 and means of 2, which gives 1 on the diagonal and -1 beside it; the
    // largest eigenvalue, 2, then puts them at 1 and -1.
    transformed.rowwise() -= rowMeans.transpose();
    transformed.array() += grandMean;
    transformed *= -0.5f;
}

void CMDSScalerEngine::computeCoordinates (std::vector<MapPoint>& points, const Eigen::MatrixXf& eigenvectors,
                                           const Eigen::VectorXf& eigenvalues)
{
    const auto n = eigenvalues.size();

    if (n < 2)
    {
        points.resize (points.size() + (size_t) n);
        return;
    }

    // The eigenvalues come in ascending order, so the largest is last.
    const float a = axisScale (eigenvalues (n - 1));
    const float b = axisScale (eigenvalues (n - 2));

    for (Eigen::Index i = 0; i < n; ++i)
        points.push_back ({ a * eigenvectors (i, n - 1), b * eigenvectors (i, n - 2) });
}

} // namespace vornix
