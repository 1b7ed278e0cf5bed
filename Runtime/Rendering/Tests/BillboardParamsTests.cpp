#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Rendering/BillboardParams.h"

namespace
{
Matrix4x4f ViewWithRows(const Vector3f& row0, const Vector3f& row2)
{
    Matrix4x4f m;
    for (int c = 0; c < 3; ++c)
    {
        m.Get(0, c) = row0.GetPtr()[c];
        m.Get(1, c) = 0.0f;
        m.Get(2, c) = row2.GetPtr()[c];
    }
    return m;
}

BuiltinVector BillboardBuiltin(const BuiltinShaderParamValues& values, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVector(name, index));
    return values.GetVector(index);
}

void ExpectBuiltin(const BuiltinVector& v, float x, float y, float z, float w)
{
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
    EXPECT_NEAR(v.w, w, 1e-6f);
}
} // namespace

TEST(BillboardParams, VectorsFromTheViewMatrix)
{
    BuiltinShaderParamValues values;
    values.Init();
    ShaderKeywordSet keywords;
    const float pi = 3.14159265f;
    struct Case
    {
        const char* name;
        Vector3f row0, row2;
        float tangent[3], normal[3], angle;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {"looking along z", {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, 1}, pi / 2},
        {"looking along x", {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0.0f},
        // atan2 is negative here: the angle is moved into [0, 2 pi).
        {"looking along -z", {1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, -1}, 3 * pi / 2},
        // Tilted view: the tangent drops the vertical part and is normalised.
        {"tilted", {1, 0, 0}, {0, 0.6f, 0.8f}, {-1, 0, 0}, {0, 0, 1}, pi / 2},
        {"diagonal", {1, 0, 0}, {h, 0, h}, {-h, 0, h}, {h, 0, h}, pi / 4},
        // Straight up: the first row becomes the tangent as it is, not normalised.
        {"straight up", {2, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 0, -1}, 3 * pi / 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetBillboardShaderParams(keywords, values, false, ViewWithRows(c.row0, c.row2), Vector3f(4, 5, 6));
        ExpectBuiltin(BillboardBuiltin(values, "tovra_BillboardTangent"), c.tangent[0], c.tangent[1], c.tangent[2], 0);
        ExpectBuiltin(BillboardBuiltin(values, "tovra_BillboardNormal"), c.normal[0], c.normal[1], c.normal[2], 0);
        ExpectBuiltin(BillboardBuiltin(values, "tovra_BillboardCameraParams"), 4, 5, 6, c.angle);
    }
    EXPECT_FALSE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
    SetBillboardShaderParams(keywords, values, true, Matrix4x4f(), Vector3f());
    EXPECT_TRUE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
}

TEST(BillboardParams, ScopeRestoresOnlyWhatItSet)
{
    BuiltinShaderParamValues values;
    values.Init();
    ShaderKeywordSet keywords;
    const Matrix4x4f alongZ = ViewWithRows({1, 0, 0}, {0, 0, 1});
    const Matrix4x4f alongX = ViewWithRows({0, 0, 1}, {1, 0, 0});
    SetBillboardShaderParams(keywords, values, true, alongZ, Vector3f(1, 2, 3));
    {
        BillboardParamsScope scope(keywords, values);
        scope.Set(false, alongX, Vector3f(7, 8, 9));
        ExpectBuiltin(BillboardBuiltin(values, "tovra_BillboardCameraParams"), 7, 8, 9, 0);
        EXPECT_FALSE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
    }
    EXPECT_TRUE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
    ExpectBuiltin(BillboardBuiltin(values, "tovra_BillboardCameraParams"), 1, 2, 3, 3.14159265f / 2);
    ExpectBuiltin(BillboardBuiltin(values, "tovra_BillboardTangent"), -1, 0, 0, 0);

    {
        // Never set: another pass's values, written while the scope is open, stay after it.
        BillboardParamsScope scope(keywords, values);
        SetBillboardShaderParams(keywords, values, false, alongX, Vector3f(7, 8, 9));
    }
    EXPECT_FALSE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
    ExpectBuiltin(BillboardBuiltin(values, "tovra_BillboardCameraParams"), 7, 8, 9, 0);
}
