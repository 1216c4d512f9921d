#pragma once

#include "FeatureVector.h"
#include "MapPoint.h"

#include <Eigen/Dense>

#include <vector>

namespace vornix {

/**
    Places feature vectors on the 1024 x 1024 preset map, as a fixed sequence of steps:
    pairwise distances, a transform of the distance matrix, a symmetric eigen decomposition,
    coordinates from the eigenpairs, and each axis stretched onto 0..1023. This base class
    keeps the distances as they are and computes no coordinates; CMDSScalerEngine makes the
    sequence classical multidimensional scaling. All arithmetic is single precision.
*/
class CBasicScalerEngine
{
public:
    virtual ~CBasicScalerEngine() = default;

    /** Appends one point per feature vector to points, in the order of the vectors, and
        stretches them onto the map. Only the first vector's length counts: components
        that a shorter vector lacks, and values that are not finite, count as 0. */
    void scale (std::vector<MapPoint>& points, const std::vector<FeatureVector>& features);

protected:
    /** The N x N matrix of Euclidean distances between the vectors, 0 on the diagonal. */
    virtual void computeDistances (Eigen::MatrixXf& distances, const std::vector<FeatureVector>& features);
    /** Here a plain copy of the distances. */
    virtual void transform (Eigen::MatrixXf& transformed, const Eigen::MatrixXf& distances);
    /** Eigenvalues in ascending order with their unit eigenvectors as columns; all zero
        when the solver does not converge. */
    virtual void decompose (Eigen::MatrixXf& eigenvectors, Eigen::VectorXf& eigenvalues, const Eigen::MatrixXf& transformed);
    /** Here nothing. */
    virtual void computeCoordinates (std::vector<MapPoint>& points, const Eigen::MatrixXf& eigenvectors,
                                     const Eigen::VectorXf& eigenvalues);
    /** Stretches each axis independently onto 0..1023. An axis on which every point lies
        at the same place puts them all at 0. */
    virtual void normalise (std::vector<MapPoint>& points);
};

} // namespace vornix
