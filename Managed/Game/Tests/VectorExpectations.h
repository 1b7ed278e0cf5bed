#pragma once
// A vector compared axis by axis within a tolerance.
#include <gtest/gtest.h>

#include "Managed/TovraEngine/ValueTypes.h"

namespace game_tests
{
inline void ExpectVectorNear(TovraEngine::Vector3 actual, TovraEngine::Vector3 expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace game_tests
