#pragma once
// What the draw-record tests of both devices set up alike (a 2x2 RGBA8 texture, a stencil test with
// every field away from its default, blend, depth and cull) and the checks that a record holds it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/Tests/DrawRecord.h"

inline const uint8_t kSampleTexels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 128};
inline constexpr int kSampleStencilRef = 9;

inline GfxStencilState SampleStencilState()
{
    GfxStencilState stencil;
    stencil.stencilEnable = true;
    stencil.readMask = 0x0F;
    stencil.writeMask = 0xF0;
    stencil.stencilFuncFront = 3;
    stencil.stencilPassOpFront = 2;
    stencil.stencilFailOpFront = 6;
    stencil.stencilZFailOpFront = 5;
    stencil.stencilFuncBack = 7;
    stencil.stencilPassOpBack = 3;
    stencil.stencilFailOpBack = 1;
    stencil.stencilZFailOpBack = 7;
    return stencil;
}

// The sample stencil test, its codes written out rather than taken from SampleStencilState.
inline void ExpectSampleStencil(const DrawRecord& r)
{
    EXPECT_TRUE(r.stencil.stencilEnable);
    EXPECT_EQ(r.stencilRef, 9);
    EXPECT_EQ(int(r.stencil.readMask), 0x0F);
    EXPECT_EQ(int(r.stencil.writeMask), 0xF0);
    const int faces[8] = {r.stencil.stencilFuncFront, r.stencil.stencilPassOpFront, r.stencil.stencilFailOpFront,
                          r.stencil.stencilZFailOpFront, r.stencil.stencilFuncBack, r.stencil.stencilPassOpBack,
                          r.stencil.stencilFailOpBack, r.stencil.stencilZFailOpBack};
    EXPECT_EQ(std::vector<int>(faces, faces + 8), (std::vector<int>{3, 2, 6, 5, 7, 3, 1, 7}));
}

// The sample texture read back whole: 2x2 RGBA8 in upload order, bilinear, clamped.
inline void ExpectSampleTexture(const DrawRecordTexture& t)
{
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ(t.format, "RGBA8");
    EXPECT_TRUE(t.texelsRead);
    EXPECT_EQ(t.texels, std::vector<uint8_t>(kSampleTexels, kSampleTexels + 16)) << "uploaded rows in their order";
    EXPECT_EQ(t.filter, 1);
    EXPECT_EQ(t.wrapU, 1);
    EXPECT_EQ(t.wrapV, 1);
}

// The state both devices' record tests draw under: blend SrcAlpha/OneMinusSrcAlpha on every
// channel, depth LessEqual with writes, back faces culled.
inline void ExpectSampleBlendDepthCull(const DrawRecord& r)
{
    EXPECT_TRUE(r.blendEnabled);
    EXPECT_EQ(int(r.blend.srcBlend), 5);
    EXPECT_EQ(int(r.blend.dstBlend), 10);
    EXPECT_EQ(int(r.blend.srcBlendAlpha), 5);
    EXPECT_EQ(int(r.blend.dstBlendAlpha), 10);
    EXPECT_EQ(int(r.blend.renderTargetWriteMask), 15);
    EXPECT_EQ(int(r.depth.depthFunc), 4);
    EXPECT_TRUE(r.depth.depthWrite);
    EXPECT_EQ(r.cull, kCullBack);
}
