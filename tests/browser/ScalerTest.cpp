/*
 * Tests the scaling that turns one feature vector per preset into one point on a map of 0 to 1023
 * on each axis. The work has two steps, computing coordinates and then stretching each axis, and
 * two small subclasses each replace one step so that the other can be tested alone. RandomPlane
 * makes feature vectors whose true distances are known in advance. The remaining tests run the
 * whole engine, also on sets with no spread or with broken values.
 */
#include <CMDSScalerEngine.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace vornix;

namespace {

constexpr int featureLength = 270;

/** The coordinates before the per-axis stretch, which keep the feature distances. */
class UnstretchedScaler : public CMDSScalerEngine
{
protected:
    // Doing nothing here leaves the computed coordinates as they are, so their distances can be
    // compared with those between the features.
    void normalise (std::vector<MapPoint>&) override {}
};

/** Hands given points to the stretch, to test it alone. */
class GivenPoints : public CBasicScalerEngine
{
public:
    explicit GivenPoints (std::vector<MapPoint> p) : given (std::move (p)) {}

protected:
    // Ignores the features and returns the stored points, which then go through the inherited
    // stretch.
    void computeCoordinates (std::vector<MapPoint>& points, const Eigen::MatrixXf&, const Eigen::VectorXf&) override
    {
        points = given;
    }

    std::vector<MapPoint> given;
};

/** Two orthonormal directions in 270 dimensions and an offset: a plane placed at random. */
struct RandomPlane
{
    explicit RandomPlane (unsigned seed)
    {
        // A fixed seed makes the same plane on each run, so a failure can be repeated.
        std::mt19937 random (seed);
        std::normal_distribution<double> normal;
        Eigen::VectorXd a (featureLength), b (featureLength);

        for (int i = 0; i < featureLength; ++i)
        {
            a[i] = normal (random);
            b[i] = normal (random);
            offset[i] = normal (random) * 3.0;
        }

        a.normalize();
        // Takes the part along a out of b. This is only right once a has unit length, so a is
        // normalised first. With u and v orthonormal, places (0, 0) and (3, 4) lie exactly 5 apart
        // in feature space too.
        b -= a.dot (b) * a;
        b.normalize();
        u = a;
        v = b;
    }

    FeatureVector at (double x, double y) const
    {
        FeatureVector f (featureLength);

        for (int i = 0; i < featureLength; ++i)
            f[(size_t) i] = (float) (offset[i] + x * u[i] + y * v[i]);

        return f;
    }

    Eigen::VectorXd u, v;
    // Sized here because the constructor fills it element by element; u and v get their size when
    // they are assigned.
    Eigen::VectorXd offset = Eigen::VectorXd (featureLength);
};

float distance (MapPoint a, MapPoint b)
{
    return std::hypot (a.x - b.x, a.y - b.y);
}

void expectDistancesKept (const std::vector<std::pair<double, double>>& places, unsigned seed)
{
    RandomPlane plane (seed);
    std::vector<FeatureVector> features;

    for (auto [x, y] : places)
        features.push_back (plane.at (x, y));

    std::vector<MapPoint> points;
    UnstretchedScaler().scale (points, features);
    ASSERT_EQ (places.size(), points.size());

    // Compares distances and not positions, since the scaler may turn, mirror or shift the whole
    // set. Each pair is taken once, so 20 points give 190 checks.
    for (size_t i = 0; i < places.size(); ++i)
        for (size_t k = 0; k < i; ++k)
        {
            const double expected = std::hypot (places[i].first - places[k].first, places[i].second - places[k].second);
            EXPECT_NEAR (expected, distance (points[i], points[k]), 1e-4) << "pair " << i << ", " << k;
        }
}

void expectFillsMap (const std::vector<MapPoint>& points)
{
    // The starting values lie outside the map, so the first point replaces them all, and an empty
    // list fails the checks.
    float lowX = 2000, highX = -1, lowY = 2000, highY = -1;

    for (auto p : points)
    {
        lowX = std::min (lowX, p.x);
        highX = std::max (highX, p.x);
        lowY = std::min (lowY, p.y);
        highY = std::max (highY, p.y);
    }

    EXPECT_EQ (0.0f, lowX);
    EXPECT_EQ (1023.0f, highX);
    EXPECT_EQ (0.0f, lowY);
    EXPECT_EQ (1023.0f, highY);
}

} // namespace

TEST (Scaling, RightTriangleKeepsItsSidesBeforeTheStretch)
{
    expectDistancesKept ({ { 0, 0 }, { 3, 0 }, { 0, 4 } }, 1);
}

TEST (Scaling, GridInFeatureSpaceKeepsItsDistancesBeforeTheStretch)
{
    std::vector<std::pair<double, double>> grid;

    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 4; ++column)
            grid.push_back ({ column * 0.75, row * 0.5 });

    expectDistancesKept (grid, 7);
}

TEST (Scaling, PointsFillTheMapOnBothAxes)
{
    RandomPlane plane (3);
    std::vector<FeatureVector> features;
    std::mt19937 random (11);
    std::uniform_real_distribution<double> place (-5.0, 5.0);

    // The second coordinate spreads half as far as the first, so both axes reach 1023 only if each
    // is stretched by its own range.
    for (int i = 0; i < 40; ++i)
        features.push_back (plane.at (place (random), place (random) * 0.5));

    std::vector<MapPoint> points;
    CMDSScalerEngine().scale (points, features);
    ASSERT_EQ (40u, points.size());
    expectFillsMap (points);
}

TEST (Scaling, StretchFollowsTheRangeOfAnyMagnitude)
{
    // Far outside +-100,000: the search for the range starts from the first point.
    std::vector<MapPoint> points;
    // The x range is 200,000, so the third point lands at 100,000 / 200,000 * 1023 = 511.5. The
    // empty feature vectors only supply the count, one per point.
    GivenPoints ({ { 250000.0f, -300000.0f }, { 450000.0f, -200000.0f }, { 350000.0f, -250000.0f } }).scale (points, { {}, {}, {} });

    ASSERT_EQ (3u, points.size());
    EXPECT_EQ (0.0f, points[0].x);
    EXPECT_EQ (1023.0f, points[1].x);
    EXPECT_NEAR (511.5f, points[2].x, 0.01f);
    EXPECT_EQ (0.0f, points[0].y);
    EXPECT_EQ (1023.0f, points[1].y);
}

TEST (Scaling, DegenerateSetsGiveFinitePointsOnTheMap)
{
    const FeatureVector a (featureLength, 1.0f);
    FeatureVector b (featureLength, 1.0f);
    // b and c differ from a in this one element, by 3 and 6, so the three lie on a line.
    b[5] = 4.0f;
    FeatureVector c (featureLength, 1.0f);
    c[5] = 7.0f;
    FeatureVector shortVector (3, 2.0f);
    FeatureVector broken (featureLength, 0.0f);
    broken[0] = std::numeric_limits<float>::quiet_NaN();
    broken[1] = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* what;
        std::vector<FeatureVector> features;
        std::vector<MapPoint> expected; // empty: only checked for being on the map
    };

    // With identical presets both ranges are zero, and the points must be 0 and not the result of
    // a division by zero.
    const Case cases[] = {
        { "no preset", {}, {} },
        { "one preset", { a }, { { 0, 0 } } },
        { "identical presets", { a, a, a }, { { 0, 0 }, { 0, 0 }, { 0, 0 } } },
        { "two presets: one axis, the other of zero range", { a, b }, {} },
        { "collinear presets", { a, b, c }, {} },
        { "a vector shorter than the first", { a, shortVector, b }, {} },
        { "values that are not finite", { broken, a, b }, {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<MapPoint> points;
        CMDSScalerEngine().scale (points, c.features);
        ASSERT_EQ (c.features.size(), points.size());

        for (size_t i = 0; i < points.size(); ++i)
        {
            // Written as two comparisons that must hold, so a NaN fails as well.
            EXPECT_TRUE (points[i].x >= 0.0f && points[i].x <= 1023.0f) << points[i].x;
            EXPECT_TRUE (points[i].y >= 0.0f && points[i].y <= 1023.0f) << points[i].y;

            if (! c.expected.empty())
            {
                EXPECT_EQ (c.expected[i].x, points[i].x);
                EXPECT_EQ (c.expected[i].y, points[i].y);
            }
        }
    }
}

TEST (Scaling, TwoPresetsLieAtOppositeEndsOfTheFirstAxis)
{
    FeatureVector a (featureLength, 0.0f), b (featureLength, 0.0f);
    b[100] = 9.9f;
    std::vector<MapPoint> points;
    CMDSScalerEngine().scale (points, { a, b });

    ASSERT_EQ (2u, points.size());
    // Either preset may be at the high end, as the direction of the axis is arbitrary.
    EXPECT_EQ (1023.0f, std::max (points[0].x, points[1].x));
    EXPECT_EQ (0.0f, std::min (points[0].x, points[1].x));
    EXPECT_EQ (points[0].y, points[1].y);
}

TEST (Scaling, BasicEngineComputesNoCoordinates)
{
    std::vector<MapPoint> points;
    // The base class supplies no coordinates of its own, so two features still give an empty list.
    CBasicScalerEngine().scale (points, { FeatureVector (4, 1.0f), FeatureVector (4, 2.0f) });
    EXPECT_TRUE (points.empty());
}
