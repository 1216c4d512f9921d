#pragma once

#include "CBasicScalerEngine.h"

namespace vornix {

/**
    Classical (Torgerson) multidimensional scaling: the squared distances double-centred,
    and the two largest eigenpairs as the map's two axes, so that the first axis follows
    the main direction of the feature cloud and the second the next one.
*/
class CMDSScalerEngine : public CBasicScalerEngine
{
protected:
    /** B = -0.5 * (S - row means - column means + grand mean), with S the squared distances. */
    void transform (Eigen::MatrixXf& transformed, const Eigen::MatrixXf& distances) override;
    /** Point i = (sqrt (a) * V(i, N - 1), sqrt (b) * V(i, N - 2)) with a and b the largest
        and second largest eigenvalues, a negative one taken as 0. With fewer than two
        vectors there is no second axis: every point is at 0. */
    void computeCoordinates (std::vector<MapPoint>& points, const Eigen::MatrixXf& eigenvectors,
                             const Eigen::VectorXf& eigenvalues) override;
};

} // namespace vornix
