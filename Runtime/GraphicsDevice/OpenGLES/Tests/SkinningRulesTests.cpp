#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TransformFeedbackSkinningGLES.h"
#include "Runtime/Math/Matrix4x4f.h"

// Skinning's choices that need no GL: capacities, keys, storage methods and the generated sources.
namespace
{
GraphicsCaps SkinningCaps()
{
    GraphicsCaps caps;
    caps.maxVertexUniformComponents = 1024;
    caps.useUniformBuffers = true;
    caps.maxUniformBlockSize = 16384;
    caps.maxTextureSize = 4096;
    return caps;
}
} // namespace

TEST(SkinningRules, StorageMethodBySizeAndCapability)
{
    struct Case
    {
        int capacity;
        bool uniformBuffers;
        int maxBlockSize;
        TFMethodKind expected;
    };
    // (1024 / 4 - 10) / 3 = 82 bones fit the uniforms.
    const Case cases[] = {
        {8, true, 16384, kTFMethodUniform},         {80, true, 16384, kTFMethodUniform},
        {88, true, 16384, kTFMethodUniformBuffer},  {88, false, 16384, kTFMethodTexture},
        {88, true, 4096, kTFMethodTexture}, // 4096 / 48 = 85 bones per block
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.capacity);
        GraphicsCaps caps = SkinningCaps();
        caps.useUniformBuffers = test.uniformBuffers;
        caps.maxUniformBlockSize = test.maxBlockSize;
        EXPECT_EQ(ChooseTFMethodKind(caps, test.capacity), test.expected);
    }
    EXPECT_EQ(RoundBoneCapacity(30), 32);
    EXPECT_EQ(RoundBoneCapacity(32), 32);
    EXPECT_EQ(RoundBoneCapacity(1), 8);
}

TEST(SkinningRules, PoseUpdatesKeepTheirMethodAndLayTheRowsOut)
{
    GraphicsCaps caps = SkinningCaps();
    GLApiGLES api(caps);
    DeviceStateGLES state;
    state.api = &api;
    std::vector<Matrix4x4f> bones(40);
    for (size_t b = 0; b < bones.size(); ++b)
        for (int i = 0; i < 16; ++i)
            bones[b].m_Data[i] = float(b * 100 + size_t(i));
    TransformFeedbackSkinPoseBuffer pose;
    UpdateSkinPoseBufferGLES(state, pose, bones.data(), 30);
    EXPECT_EQ(pose.capacity, 32);
    EXPECT_EQ(pose.GetBoneCount(), 32);
    ASSERT_NE(pose.method, nullptr);
    EXPECT_EQ(pose.method->GetKind(), kTFMethodUniform);
    EXPECT_EQ(MakeSkinningProgramKey(0x83, 2, pose.method->GetKind(), pose.capacity),
              0x83u + (2u << 16) + (uint64_t(32) << 25));
    EXPECT_EQ(MakeSkinningProgramKey(1, 4, kTFMethodTexture, 2048), 1u + (4u << 16) + (2u << 19) + (uint64_t(2048) << 25));

    const TFMethod* method = pose.method.get();
    UpdateSkinPoseBufferGLES(state, pose, bones.data(), 40);
    EXPECT_EQ(pose.capacity, 40);
    EXPECT_EQ(pose.method.get(), method) << "40 bones still fit the uniforms";
    const float* data = pose.method->MapBoneData(40 * 12);
    // Bone 1: the rows of its column-major matrix.
    const std::vector<float> expected = {100, 104, 108, 112, 101, 105, 109, 113, 102, 106, 110, 114};
    EXPECT_EQ(std::vector<float>(data + 12, data + 24), expected);
}

TEST(SkinningRules, GeneratedSourcesAtEachLevel)
{
    EXPECT_EQ(MakeSkinningFragmentSource(3), "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\n"
                                             "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n");
    EXPECT_EQ(MakeSkinningFragmentSource(13),
              "#version 150\n\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n");

    EXPECT_EQ(MakeSkinningVertexSource(2, 0x83, 2, kTFMethodUniform, 32),
              "#version 300 es\n\n"
              "const int max_bone_count = 32;\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \n"
              "const highp float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=0) in vec3 in_vertex;\n"
              "layout(location=2) in vec3 in_normal;\n"
              "layout(location=3) in vec4 in_tangent;\n"
              "layout(location=4) in ivec2 in_boneIndices;\n"
              "layout(location=5) in vec2  in_boneWeights;\n"
              "out vec3 out_pos;\nout vec3 out_normal;\nout vec4 out_tangent;\n\n"
              "uniform vec4 bones[max_bone_count*3];\n"
              "#define GET_MATRIX(idx) mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]"
              ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n"
              " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n"
              "\tif(in_boneWeights[1] > 0.0)\n"
              "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n "
              "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n"
              "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n"
              "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, "
              "in_tangent.w);\n"
              "}\n");

    EXPECT_EQ(MakeSkinningVertexSource(13, 0x1, 1, kTFMethodTexture, 8),
              "#version 150\n\n#extension GL_ARB_explicit_attrib_location : enable\n"
              "const int max_bone_count = 8;\nconst float max_bone_count_inv = 1.0 / float(max_bone_count); \n"
              "const float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=0) in vec3 in_vertex;\n"
              "layout(location=4) in int in_boneIndices;\n"
              "out vec3 out_pos;\n\n"
              "uniform sampler2D bones;\n"
              "#define GET_MATRIX(idx) mat4("
              "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
              "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
              "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) "
              ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n"
              " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n"
              "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n"
              "}\n");

    const std::string fourBones = MakeSkinningVertexSource(3, 0x3, 4, kTFMethodUniformBuffer, 16);
    for (const char* line : {"layout(location=4) in ivec4 in_boneIndices;\n", "layout(location=5) in vec4  in_boneWeights;\n",
                             "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n",
                             "#define GET_MATRIX(idx) mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], "
                             "Matrices.bones[int(idx)*3 + 2], vec4(0.0, 0.0, 0.0, 1.0))\n",
                             "\tif(in_boneWeights[3] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * "
                             "in_boneWeights[3] ;\n "})
        EXPECT_NE(fourBones.find(line), std::string::npos) << line;
    EXPECT_EQ(fourBones.find("out_tangent"), std::string::npos);
}
