#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"

TEST(BuiltinShaderParams, NameLookups)
{
    enum Kind
    {
        kVector,
        kMatrix,
        kTexture,
        kObjectMatrix
    };
    struct Case
    {
        Kind kind;
        const char* name;
        int expected; // -1: not found
    };
    const Case cases[] = {
        {kTexture, "grey", 4},
        {kTexture, "gray", 3},
        {kTexture, "Grey", -1},
        {kTexture, "white", 0},
        {kTexture, "_PlanarReflectionTex2", 23},
        {kMatrix, "tovra_World2Shadow", 5},
        {kMatrix, "tovra_World2Shadow0", 5},
        {kMatrix, "_World2Shadow", 5},
        {kMatrix, "tovra_World2Shadow3", 8},
        {kMatrix, "glstate_matrix_projection", 1},
        {kMatrix, "tovra_CameraInvProjection", 16},
        {kMatrix, "glstate_matrix_mvp", -1},
        {kObjectMatrix, "glstate_matrix_mvp", 0},
        {kObjectMatrix, "glstate_matrix_invtrans_modelview0", 5},
        {kVector, "glstate_light2_position", 10},
        {kVector, "glstate_light3_spotDirection", 19},
        {kVector, "glstate_light1_attenuation", 25},
        {kVector, "glstate_light0_diffuse", 0},
        {kVector, "glstate_light4_position", -1},
        {kVector, "tovra_LightPosition7", 15},
        {kVector, "_ProjectionParams", 38},
        {kVector, "tovra_LODFade", 60},
        {kVector, "tovra_CameraWorldClipPlanes5", 93},
        {kVector, "_PlanarReflectionBiTangent2", 106},
        {kVector, "tovra_BillboardCameraParams", 117},
        {kVector, "", -1},
    };
    for (const Case& c : cases)
    {
        int index = -7;
        bool found = false;
        switch (c.kind)
        {
        case kVector:
            found = FindBuiltinVector(c.name, index);
            break;
        case kMatrix:
            found = FindBuiltinMatrix(c.name, index);
            break;
        case kTexture:
            found = FindBuiltinTexture(c.name, index);
            break;
        case kObjectMatrix:
            found = FindBuiltinObjectMatrix(c.name, index);
            break;
        }
        EXPECT_EQ(found, c.expected >= 0) << c.name;
        // The index is left alone when nothing is found.
        EXPECT_EQ(index, c.expected >= 0 ? c.expected : -7) << c.name;
    }
}

TEST(BuiltinShaderParams, NamesByIndexCoverEveryList)
{
    EXPECT_STREQ(GetBuiltinVectorName(0), "tovra_LightColor0");
    EXPECT_STREQ(GetBuiltinVectorName(kBuiltinVectorCount - 1), "tovra_BillboardCameraParams");
    EXPECT_EQ(GetBuiltinVectorName(kBuiltinVectorCount), nullptr);
    EXPECT_STREQ(GetBuiltinMatrixName(kBuiltinMatrixCount - 1), "tovra_CameraInvProjection");
    EXPECT_EQ(GetBuiltinMatrixName(kBuiltinMatrixCount), nullptr);
    EXPECT_STREQ(GetBuiltinTextureName(kBuiltinTextureCount - 1), "_PlanarReflectionTex2");
    EXPECT_EQ(GetBuiltinTextureName(-1), nullptr);
    EXPECT_STREQ(GetBuiltinObjectMatrixName(kBuiltinObjectMatrixCount - 1),
                 "glstate_matrix_invtrans_modelview0");
    // Every name finds its own index back: no list has a gap or a duplicate.
    for (int i = 0; i < kBuiltinVectorCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinVector(GetBuiltinVectorName(i), index)) << i;
        EXPECT_EQ(index, i);
    }
    for (int i = 0; i < kBuiltinMatrixCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinMatrix(GetBuiltinMatrixName(i), index)) << i;
        EXPECT_EQ(index, i);
    }
    for (int i = 0; i < kBuiltinTextureCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinTexture(GetBuiltinTextureName(i), index)) << i;
        EXPECT_EQ(index, i);
    }
}

TEST(BuiltinShaderParams, InitialValues)
{
    BuiltinShaderParamValues values;
    values.Init();
    EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 - 1).x, 0.0f);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 + i).x, 1.0f);
        EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 + i).w, 0.0f);
    }
    EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 + 8).x, 0.0f);
    EXPECT_EQ(values.GetMatrix(kShaderMatProj)[0], 0.0f);
    for (const BuiltinTextureSlot& slot : values.textures)
    {
        EXPECT_EQ(slot.textureID, 0);
        EXPECT_EQ(slot.dim, 5);
        EXPECT_EQ(slot.value1, -1);
    }
}

TEST(BuiltinShaderParams, ThePropertyRegistryNumbersBuiltinsByKind)
{
    BuiltinShaderParamNameTables* tables = GetBuiltinShaderParamNameTables();
    ASSERT_NE(tables, nullptr);
    int index = -1;
    EXPECT_TRUE(tables->FindMatrix("tovra_World2Shadow0", index));
    EXPECT_EQ(index, 5);
    EXPECT_STREQ(tables->GetTextureName(4), "grey");

    EXPECT_EQ(uint32_t(ShaderPropertyID::GetID("tovra_LODFade").index), 0x40000000u + 60u);
    EXPECT_EQ(uint32_t(ShaderPropertyID::GetID("tovra_World2Shadow0").index), 0x80000000u + 5u);
    EXPECT_EQ(uint32_t(ShaderPropertyID::GetID("grey").index), 0xC0000000u + 4u);
    EXPECT_FALSE(ShaderPropertyID::GetID("Grey").IsBuiltin());
}
