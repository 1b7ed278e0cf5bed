#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Rendering/Renderers/Skinning.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
// A record over caller-owned arrays (not from SkinMeshInfo::Create): freed by nobody.
struct SkinFixtureRecord
{
    SkinMeshInfo info{};
    std::vector<float> source, output;
    std::vector<Matrix4x4f> bones;
    std::vector<uint8_t> influences;
    std::vector<float> weights;

    SkinFixtureRecord(int vertexCount, bool normals, bool tangents)
    {
        const int stride = 12 + (normals ? 12 : 0) + (tangents ? 16 : 0);
        source.resize(size_t(vertexCount) * stride / 4);
        output.assign(source.size(), -7.0f);
        info.vertexCount = vertexCount;
        info.sourceStride = info.outputStride = stride;
        info.hasNormals = normals;
        info.hasTangents = tangents;
        info.normalOffset = normals ? 12 : 0;
        info.tangentOffset = tangents ? (normals ? 24 : 12) : 0;
        info.sourceVertices = source.data();
        info.output = output.data();
        info.freeAfterJob = false;
    }
};

// Four vertices at x = 0..3 (positions only) and four channels of one frame each: channel c moves
// vertex c by (0, 1, 0) at full weight 100.
BlendShapeData MakeFourChannelShapes()
{
    BlendShapeData data;
    for (uint32_t c = 0; c < 4; ++c)
    {
        BlendShapeVertex delta;
        delta.vertex = Vector3f(0, 1, 0);
        delta.index = c;
        data.vertices.push_back(delta);
        MeshBlendShape shape;
        shape.firstVertex = c;
        shape.vertexCount = 1;
        data.shapes.push_back(shape);
        MeshBlendShapeChannel channel;
        channel.frameIndex = int32_t(c);
        channel.frameCount = 1;
        data.channels.push_back(channel);
        data.fullWeights.push_back(100.0f);
    }
    return data;
}

// One vertex and one channel with two frames: frame 0 moves it by (1, 0, 0), frame 1 by (0, 1, 0).
BlendShapeData MakeTwoFrameShape(float fullWeight0, float fullWeight1)
{
    BlendShapeData data;
    BlendShapeVertex a, b;
    a.vertex = Vector3f(1, 0, 0);
    b.vertex = Vector3f(0, 1, 0);
    data.vertices.push_back(a);
    data.vertices.push_back(b);
    MeshBlendShape frame0, frame1;
    frame0.firstVertex = 0;
    frame0.vertexCount = 1;
    frame1.firstVertex = 1;
    frame1.vertexCount = 1;
    data.shapes.push_back(frame0);
    data.shapes.push_back(frame1);
    MeshBlendShapeChannel channel;
    channel.frameIndex = 0;
    channel.frameCount = 2;
    data.channels.push_back(channel);
    data.fullWeights.push_back(fullWeight0);
    data.fullWeights.push_back(fullWeight1);
    return data;
}
} // namespace

TEST(SkinningBlendShapes, OnlyWeightsAboveTheThresholdDeform)
{
    const BlendShapeData data = MakeFourChannelShapes();
    SkinFixtureRecord record(4, false, false);
    for (int v = 0; v < 4; ++v)
        record.source[size_t(v) * 3] = float(v);
    record.weights = {0.0f, 0.00005f, 30.0f};
    record.info.blendShapeCount = 3;
    record.info.blendShapeWeights = record.weights.data();
    record.info.blendShapeData = &data;
    ApplyBlendShapes(record.info, reinterpret_cast<uint8_t*>(record.output.data()));
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_FLOAT_EQ(record.output[size_t(v) * 3], float(v)) << v;
        EXPECT_FLOAT_EQ(record.output[size_t(v) * 3 + 1], v == 2 ? 0.3f : 0.0f) << "vertex " << v;
    }
}

TEST(SkinningBlendShapes, InBetweenFramesAndTheirDegenerateFullWeights)
{
    struct Case
    {
        float fullWeight0, fullWeight1, weight;
        float expectedX, expectedY; // frame 0 moves x, frame 1 moves y
    };
    const Case cases[] = {
        {50, 100, 25, 0.5f, 0.0f},   // below the first frame: frame 0 alone, scaled by its full weight
        {50, 100, 75, 0.5f, 0.5f},   // half-way between the frames
        {50, 100, 100, 0.0f, 1.0f},  // at the last frame
        {50, 100, 120, 0.0f, 1.0f},  // beyond: t = 1.4 clamps, 1 - t is skipped
        {0, 100, 50, 0.5f, 0.5f},    // a zero first full weight must not divide into infinity
        {50, 50, 50, 0.0f, 1.0f},    // repeated full weights leave no span: the later frame wins
        {50, 50, 80, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const BlendShapeData data = MakeTwoFrameShape(c.fullWeight0, c.fullWeight1);
        SkinFixtureRecord record(1, false, false);
        record.weights = {c.weight};
        record.info.blendShapeCount = 1;
        record.info.blendShapeWeights = record.weights.data();
        record.info.blendShapeData = &data;
        ApplyBlendShapes(record.info, reinterpret_cast<uint8_t*>(record.output.data()));
        EXPECT_TRUE(std::isfinite(record.output[0]) && std::isfinite(record.output[1]));
        EXPECT_NEAR(record.output[0], c.expectedX, 1e-6f)
            << c.fullWeight0 << "/" << c.fullWeight1 << " at " << c.weight;
        EXPECT_NEAR(record.output[1], c.expectedY, 1e-6f)
            << c.fullWeight0 << "/" << c.fullWeight1 << " at " << c.weight;
    }
}

TEST(SkinningBlendShapes, NormalsAndTangentsFollowTheFrameFlagsAndTangentWStays)
{
    BlendShapeData data;
    BlendShapeVertex delta;
    delta.vertex = Vector3f(1, 0, 0);
    delta.normal = Vector3f(0, 1, 0);
    delta.tangent = Vector3f(0, 0, 1);
    data.vertices.push_back(delta);
    MeshBlendShape shape;
    shape.vertexCount = 1;
    shape.hasNormals = true;
    shape.hasTangents = true;
    data.shapes.push_back(shape);
    MeshBlendShapeChannel channel;
    channel.frameCount = 1;
    data.channels.push_back(channel);
    data.fullWeights.push_back(100.0f);

    for (bool frameTangents : {false, true})
    {
        data.shapes[0].hasTangents = frameTangents;
        SkinFixtureRecord record(1, true, true);
        record.source[9] = -1.0f; // tangent w
        record.weights = {50.0f};
        record.info.blendShapeCount = 1;
        record.info.blendShapeWeights = record.weights.data();
        record.info.blendShapeData = &data;
        ApplyBlendShapes(record.info, reinterpret_cast<uint8_t*>(record.output.data()));
        EXPECT_FLOAT_EQ(record.output[0], 0.5f);
        EXPECT_FLOAT_EQ(record.output[4], 0.5f);
        EXPECT_FLOAT_EQ(record.output[8], frameTangents ? 0.5f : 0.0f);
        EXPECT_FLOAT_EQ(record.output[9], -1.0f);
    }
}

TEST(SkinningKernels, OptimizedKernelsEqualThePortableOnes)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    const int vertexCount = 37, boneCount = 5;
    for (int bones : {1, 2, 4})
        for (int layout = 0; layout < 3; ++layout)
        {
            SkinFixtureRecord optimized(vertexCount, layout >= 1, layout == 2);
            for (float& f : optimized.source)
                f = value(random);
            optimized.bones.resize(boneCount);
            for (Matrix4x4f& m : optimized.bones)
                for (int e = 0; e < 12; ++e)
                    m.m_Data[e] = value(random);
            const size_t influenceSize =
                bones == 4 ? sizeof(SkinInfluence4) : bones == 2 ? sizeof(SkinInfluence2) : sizeof(int32_t);
            optimized.influences.resize(influenceSize * vertexCount);
            for (int v = 0; v < vertexCount; ++v)
            {
                uint8_t* at = optimized.influences.data() + influenceSize * v;
                if (bones == 1)
                {
                    const int32_t index = v % boneCount;
                    std::memcpy(at, &index, 4);
                    continue;
                }
                float weights[4];
                int32_t indices[4];
                for (int b = 0; b < bones; ++b)
                {
                    weights[b] = 1.0f / float(bones);
                    indices[b] = (v + b) % boneCount;
                }
                std::memcpy(at, weights, 4 * size_t(bones));
                std::memcpy(at + 4 * bones, indices, 4 * size_t(bones));
            }
            optimized.info.bonesPerVertex = bones;
            optimized.info.boneCount = boneCount;
            optimized.info.boneMatrices = optimized.bones.data();
            optimized.info.influences = optimized.influences.data();

            SkinFixtureRecord generic = optimized;
            generic.info.sourceVertices = generic.source.data();
            generic.info.output = generic.output.data();
            generic.info.boneMatrices = generic.bones.data();
            generic.info.influences = generic.influences.data();

            ASSERT_TRUE(SkinMeshOptimized(optimized.info)) << bones << " bones, layout " << layout;
            SkinMeshGeneric(generic.info);
            for (size_t i = 0; i < optimized.output.size(); ++i)
                ASSERT_NEAR(optimized.output[i], generic.output[i], 1e-4f)
                    << bones << " bones, layout " << layout << ", float " << i;
        }
}

TEST(SkinningKernels, KernelChoiceDeclinesWhatItCannotSkin)
{
    Matrix4x4f bone = Matrix4x4f::MakeTranslation(Vector3f(10, 0, 0));
    const int32_t index = 0;

    // Tangents without normals: the portable path moves the position and carries the tangent.
    SkinFixtureRecord tangentsOnly(1, false, true);
    tangentsOnly.source = {1, 2, 3, 0.5f, 0.25f, 0.125f, -1};
    tangentsOnly.info.bonesPerVertex = 1;
    tangentsOnly.info.boneCount = 1;
    tangentsOnly.info.boneMatrices = &bone;
    tangentsOnly.info.influences = &index;
    EXPECT_FALSE(SkinMeshOptimized(tangentsOnly.info));
    SkinMeshGeneric(tangentsOnly.info);
    const std::vector<float> expected = {11, 2, 3, 0.5f, 0.25f, 0.125f, -1};
    EXPECT_EQ(tangentsOnly.output, expected);

    // A bones-per-vertex count without a kernel is declined rather than reported done.
    SkinFixtureRecord three(1, false, false);
    three.info.bonesPerVertex = 3;
    three.info.boneCount = 1;
    three.info.boneMatrices = &bone;
    three.info.influences = &index;
    EXPECT_FALSE(SkinMeshOptimized(three.info));
    EXPECT_EQ(ClampBonesPerVertex(3), 4);
    EXPECT_EQ(ClampBonesPerVertex(-5), 1);
    EXPECT_EQ(ClampBonesPerVertex(2), 2);
    EXPECT_EQ(ClampBonesPerVertex(100), 4);
}

TEST(SkinningRecords, DeformCopiesBlendsThenSkinsAndTheJobFreesTheRecord)
{
    const BlendShapeData data = MakeTwoFrameShape(100, 200);
    std::vector<float> source = {1, 0, 0};
    std::vector<float> output(3, 0);
    const int32_t index = 0;
    SkinMeshInfo* info = SkinMeshInfo::Create(1, 1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info) % 64, 0u);
    EXPECT_TRUE(info->freeAfterJob);
    info->vertexCount = 1;
    info->sourceStride = info->outputStride = 12;
    info->sourceVertices = source.data();
    info->bonesPerVertex = 1;
    info->influences = &index;
    info->boneMatrices[0] = Matrix4x4f::MakeScale(Vector3f(2, 2, 2));
    info->blendShapeWeights[0] = 50.0f;
    info->blendShapeData = &data;
    info->outputTarget.vertexWrite = output.data();
    SkinJobMain(info, 0); // frees the record
    EXPECT_FLOAT_EQ(output[0], 3.0f); // (1 + 0.5) * 2
    EXPECT_EQ(source[0], 1.0f);

    // Neither bones nor shapes: a copy, scaled by the root-scale matrix when carried.
    SkinMeshInfo* plain = SkinMeshInfo::Create(0, 0);
    plain->vertexCount = 1;
    plain->sourceStride = plain->outputStride = 12;
    plain->sourceVertices = source.data();
    plain->output = output.data();
    plain->freeAfterJob = false;
    DeformSkinnedMesh(*plain);
    EXPECT_FLOAT_EQ(output[0], 1.0f);
    plain->boneMatrices[0] = Matrix4x4f::MakeScale(Vector3f(3, 1, 1));
    plain->hasRootScale = true;
    DeformSkinnedMesh(*plain);
    EXPECT_FLOAT_EQ(output[0], 3.0f);
    // Without an output nothing is written.
    plain->output = nullptr;
    DeformSkinnedMesh(*plain);
    SkinMeshInfo::Release(plain);
    SkinMeshInfo::Release(nullptr);
}

namespace
{
struct BoneJobTarget
{
    SkinMeshInfo* info;
    float shift;
};

void WriteBoneMatrix(void* userData, uint32_t)
{
    auto* target = static_cast<BoneJobTarget*>(userData);
    target->info->boneMatrices[0] = Matrix4x4f::MakeTranslation(Vector3f(target->shift, 0, 0));
}
} // namespace

TEST(SkinningConcurrency, DeformationJobsWaitForTheirBoneJobs)
{
    const int kRecords = 24, kVertices = 64;
    std::vector<std::vector<float>> sources(kRecords), outputs(kRecords);
    std::vector<BoneJobTarget> targets(kRecords);
    std::vector<JobGroupHandle> deformations(kRecords);
    std::vector<int32_t> influences(kVertices, 0);
    for (int r = 0; r < kRecords; ++r)
    {
        sources[size_t(r)].assign(size_t(kVertices) * 3, 1.0f);
        outputs[size_t(r)].assign(size_t(kVertices) * 3, 0.0f);
        SkinMeshInfo* info = SkinMeshInfo::Create(1, 0);
        info->vertexCount = kVertices;
        info->sourceStride = info->outputStride = 12;
        info->sourceVertices = sources[size_t(r)].data();
        info->outputTarget.vertexWrite = outputs[size_t(r)].data();
        info->bonesPerVertex = 1;
        info->influences = influences.data();
        targets[size_t(r)] = {info, float(r)};
        EnqueueJob(info->boneJobFence, &WriteBoneMatrix, &targets[size_t(r)]);
        EnqueueJob(deformations[size_t(r)], &SkinJobMain, info); // frees the record
    }
    for (JobGroupHandle& fence : deformations)
        if (!fence.IsEmpty()) WaitForJobGroup(fence);
    for (int r = 0; r < kRecords; ++r)
        for (int v = 0; v < kVertices; ++v)
            ASSERT_FLOAT_EQ(outputs[size_t(r)][size_t(v) * 3], 1.0f + float(r)) << r << " " << v;
}
