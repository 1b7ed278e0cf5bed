// The two probe blocks of a draw as shader values, and which record a renderer takes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Rendering/Loops/ObjectShaderData.h"
#include "Runtime/Rendering/Loops/Tests/LoopTestSupport.h"
#include "Runtime/Textures/TextureDimension.h"

namespace
{
Vector4f ProbeBuiltinVector(const GfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
    const BuiltinVector& v = device.GetBuiltinParamValues().GetVector(index < 0 ? 0 : index);
    return Vector4f(v.x, v.y, v.z, v.w);
}
} // namespace

TEST(ReflectionProbeObjectData, BlocksBecomeTexturesBoxesAndPositions)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    {
        BatchRenderer batch;
        ReflectionProbeBlendData data{};
        data.probes[0] = {Vector3f(1, 2, 3), Vector3f(1, 2, 3), 77, Vector4f(2, 1, 0, 0), Vector3f(4, 5, 6), 1.0f};
        data.probes[1] = {Vector3f(0, 0, 0), Vector3f(5, 5, 5), 88, Vector4f(1, 1, 0, 0), Vector3f(7, 8, 9), 0.0f};
        data.blendFactor = 0.25f;
        SetReflectionProbeData(batch, data);

        const struct
        {
            const char* name;
            Vector4f expected;
        } cases[] = {
            {"tovra_SpecCube0_BoxMax", Vector4f(2, 4, 6, 1)},
            // The first block's minimum carries the blend factor, the second's a 1.
            {"tovra_SpecCube0_BoxMin", Vector4f(0, 0, 0, 0.25f)},
            {"tovra_SpecCube0_ProbePosition", Vector4f(4, 5, 6, 1)},
            {"tovra_SpecCube0_HDR", Vector4f(2, 1, 0, 0)},
            {"tovra_SpecCube1_BoxMax", Vector4f(5, 5, 5, 1)},
            {"tovra_SpecCube1_BoxMin", Vector4f(-5, -5, -5, 1)},
            {"tovra_SpecCube1_ProbePosition", Vector4f(7, 8, 9, 0)},
            {"tovra_SpecCube1_HDR", Vector4f(1, 1, 0, 0)},
        };
        for (const auto& c : cases)
        {
            const Vector4f seen = ProbeBuiltinVector(device, c.name);
            EXPECT_EQ(seen, c.expected) << c.name;
        }
        const char* const textures[2] = {"tovra_SpecCube0", "tovra_SpecCube1"};
        const int32_t ids[2] = {77, 88};
        for (int slot = 0; slot < 2; ++slot)
        {
            int index = -1;
            ASSERT_TRUE(FindBuiltinTexture(textures[slot], index));
            const BuiltinTextureSlot& texture = device.GetBuiltinParamValues().textures[index];
            EXPECT_EQ(texture.textureID, ids[slot]);
            EXPECT_EQ(texture.dim, kTexDimCUBE) << "cube samplers find it";
        }
    }
    SetGfxDevice(nullptr);
}

TEST(ReflectionProbeObjectData, RenderersWithoutProbeUseTakeTheLoopsDefault)
{
    std::vector<std::string> draws;
    LoopTestRenderer renderer("r", draws);
    renderer.m_ReflectionProbeUsage = 0;
    ReflectionProbeBlendData defaults{};
    defaults.probes[0].textureID = 5;
    defaults.blendFactor = 0.5f;
    ReflectionProbeBlendData out{};
    GetRendererReflectionProbeData(renderer, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), defaults, out);
    EXPECT_EQ(std::memcmp(&out, &defaults, sizeof(out)), 0);
}

// A forward loop with nothing to draw writes its starting values to the device alone: later
// drawing reads the same built-ins as after a loop that filled its batch's sheet too.
TEST(ReflectionProbeObjectData, DefaultsOnTheDeviceAloneMatchTheBatchsSetUp)
{
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        sh.sh[i] = 0.5f + float(i);
    ReflectionProbeBlendData probes{};
    probes.probes[0] = {Vector3f(1, 2, 3), Vector3f(1, 1, 1), 41, Vector4f(2, 1, 0, 0), Vector3f(4, 5, 6), 1.0f};
    probes.probes[1] = {Vector3f(-1, 0, 2), Vector3f(3, 2, 1), 42, Vector4f(1, 3, 0, 0), Vector3f(7, 8, 9), 0.0f};
    probes.blendFactor = 0.75f;

    RecordingGfxDevice withBatch, alone;
    SetGfxDevice(&withBatch);
    {
        BatchRenderer batch;
        ObjectShaderDataState state;
        SetLightmapSTIdentity(state, batch);
        SetSHCoefficients(batch, sh);
        SetReflectionProbeData(batch, probes);
    }
    SetGfxDevice(&alone);
    WriteObjectDefaultsToDevice(sh, probes);
    SetGfxDevice(nullptr);

    const char* const vectors[] = {
        "tovra_LightmapST", "tovra_DynamicLightmapST", "tovra_SHAr", "tovra_SHAg", "tovra_SHAb", "tovra_SHBr",
        "tovra_SHBg", "tovra_SHBb", "tovra_SHC", "tovra_SpecCube0_HDR", "tovra_SpecCube1_HDR",
        "tovra_SpecCube0_BoxMax", "tovra_SpecCube1_BoxMax", "tovra_SpecCube0_BoxMin", "tovra_SpecCube1_BoxMin",
        "tovra_SpecCube0_ProbePosition", "tovra_SpecCube1_ProbePosition",
    };
    for (const char* name : vectors)
    {
        const Vector4f expected = ProbeBuiltinVector(withBatch, name);
        EXPECT_NE(expected, Vector4f(0, 0, 0, 0)) << name << ": the case must tell a missing write apart";
        EXPECT_EQ(ProbeBuiltinVector(alone, name), expected) << name;
    }
    for (const char* name : {"tovra_SpecCube0", "tovra_SpecCube1"})
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinTexture(name, index));
        const BuiltinTextureSlot& expected = withBatch.GetBuiltinParamValues().textures[index];
        const BuiltinTextureSlot& seen = alone.GetBuiltinParamValues().textures[index];
        EXPECT_EQ(seen.textureID, expected.textureID) << name;
        EXPECT_EQ(seen.dim, expected.dim) << name;
        EXPECT_EQ(seen.value0, expected.value0) << name;
    }
}
