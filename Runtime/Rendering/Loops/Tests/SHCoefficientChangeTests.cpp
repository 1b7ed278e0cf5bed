// When a draw's spherical harmonics count as changed: each coefficient compared as a float.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Loops/ObjectShaderData.h"

TEST(SHCoefficientChange, EveryCoefficientCountsAndEachIsComparedAsAFloat)
{
    SphericalHarmonicsL2 base;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        base.sh[i] = 0.25f * float(i + 1);
    base.sh[5] = 0.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int index;
        float before, after;
        bool changed;
    };
    const Case cases[] = {
        {"the same values", 0, 0.25f, 0.25f, false},
        {"the first coefficient", 0, 0.25f, 0.5f, true},
        {"one in the middle", 13, 3.5f, 3.25f, true},
        {"the last of the whole fours", 23, 6.0f, 6.5f, true},
        {"the last coefficient", 26, 6.75f, -6.75f, true},
        {"negative zero against zero", 5, 0.0f, -0.0f, false},
        {"NaN on both sides", 26, nan, nan, true},
    };
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SphericalHarmonicsL2 before = base, after = base;
        before.sh[c.index] = c.before;
        after.sh[c.index] = c.after;
        BatchRenderer batch;
        ObjectShaderDataState state;
        state.currentSH = before;
        SetSHCoefficientsIfChanged(state, batch, after);
        EXPECT_EQ(batch.GetProperties().GetPropertyCount() != 0, c.changed) << "written to the draw's sheet";
        const SphericalHarmonicsL2& kept = c.changed ? after : before;
        EXPECT_EQ(std::memcmp(state.currentSH.sh, kept.sh, sizeof kept.sh), 0) << "the state's coefficients";
    }
    SetGfxDevice(nullptr);
}
