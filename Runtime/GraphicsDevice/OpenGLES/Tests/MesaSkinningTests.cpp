#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DrawBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/ComputeTestDevice.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/OpenGLES/TransformFeedbackSkinningGLES.h"
#include "Runtime/Math/Matrix4x4f.h"

// Skinning through transform feedback on Mesa: every storage method, forced through the
// capabilities, skins four vertices whose captured positions, normals and tangents are compared with
// the same blend of the same matrices done here on the processor.
namespace
{
struct SkinVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
};

Matrix4x4f BoneMatrix(float angle, float tx, float ty, float tz, float scale)
{
    // Rotation about z, a scale along x, then a translation; column-major.
    Matrix4x4f m;
    std::memset(m.m_Data, 0, sizeof m.m_Data);
    const float c = std::cos(angle), s = std::sin(angle);
    m.Get(0, 0) = c * scale;
    m.Get(1, 0) = s * scale;
    m.Get(0, 1) = -s;
    m.Get(1, 1) = c;
    m.Get(2, 2) = 1.0f;
    m.Get(0, 3) = tx;
    m.Get(1, 3) = ty;
    m.Get(2, 3) = tz;
    m.Get(3, 3) = 1.0f;
    return m;
}

const std::vector<Matrix4x4f>& Bones()
{
    static const std::vector<Matrix4x4f> bones = {BoneMatrix(0.0f, 1.0f, 2.0f, 3.0f, 1.0f),
                                                  BoneMatrix(1.5707963f, 0.0f, 1.0f, 0.0f, 1.0f),
                                                  BoneMatrix(0.5f, -2.0f, 0.5f, 1.0f, 2.0f)};
    return bones;
}

const SkinVertex kVertices[4] = {
    {{0.5f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},
    {{0.0f, 1.5f, -1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, -1.0f}},
    {{-1.0f, 0.25f, 2.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}},
    {{2.0f, -1.0f, 0.5f}, {0.6f, 0.8f, 0.0f}, {0.8f, -0.6f, 0.0f, -1.0f}},
};

struct Influence
{
    int index[2];
    float weight[2];
};

Influence InfluenceOf(int vertex, int bones)
{
    if (bones == 1) return {{(vertex + 1) % 3, 0}, {1.0f, 0.0f}};
    return {{vertex % 3, (vertex + 2) % 3}, {0.75f, 0.25f}};
}

void Transform(const float m[16], const float in[3], float w, float out[3])
{
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * in[0] + m[row + 4] * in[1] + m[row + 8] * in[2] + m[row + 12] * w;
}

void Normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

// The expected output of one vertex: position, then normal and tangent as the mask asks.
std::vector<float> CpuSkin(int vertex, int bones, uint32_t mask)
{
    const Influence influence = InfluenceOf(vertex, bones);
    float blended[16] = {};
    for (int b = 0; b < bones; ++b)
        for (int i = 0; i < 16; ++i)
            blended[i] += Bones()[size_t(influence.index[b])].m_Data[i] * influence.weight[b];
    const SkinVertex& v = kVertices[vertex];
    std::vector<float> out(3);
    Transform(blended, v.position, 1.0f, out.data());
    if ((mask & kGPUSkinNormal) != 0)
    {
        float n[3];
        Transform(blended, v.normal, 0.0f, n);
        Normalise(n);
        out.insert(out.end(), n, n + 3);
    }
    if ((mask & kGPUSkinTangent) != 0)
    {
        float t[3];
        Transform(blended, v.tangent, 0.0f, t);
        Normalise(t);
        out.insert(out.end(), t, t + 3);
        out.push_back(v.tangent[3]);
    }
    return out;
}

struct SkinRun
{
    GfxDeviceGLES& device;
    VertexBuffer* source = nullptr;
    VertexBuffer* boneStream = nullptr;
    VertexBuffer* destination = nullptr;
    GPUSkinPoseBuffer* pose = nullptr;

    SkinRun(GfxDeviceGLES& d, int bones, uint32_t mask, size_t outputFloats) : device(d)
    {
        std::vector<float> sourceData;
        for (const SkinVertex& v : kVertices)
        {
            sourceData.insert(sourceData.end(), v.position, v.position + 3);
            if ((mask & kGPUSkinNormal) != 0) sourceData.insert(sourceData.end(), v.normal, v.normal + 3);
            if ((mask & kGPUSkinTangent) != 0) sourceData.insert(sourceData.end(), v.tangent, v.tangent + 4);
        }
        source = device.CreateVertexBuffer();
        device.UpdateBuffer(source, 0, 0, sourceData.size() * 4, sourceData.data(), 0);

        std::vector<uint8_t> boneData;
        for (int vertex = 0; vertex < 4; ++vertex)
        {
            const Influence influence = InfluenceOf(vertex, bones);
            const auto append = [&boneData](const void* p, size_t n) {
                boneData.insert(boneData.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
            };
            if (bones > 1) append(influence.weight, 8);
            append(influence.index, bones > 1 ? 8 : 4);
        }
        boneStream = device.CreateVertexBuffer();
        device.UpdateBuffer(boneStream, 0, 0, boneData.size(), boneData.data(), 0);

        const std::vector<float> marker(outputFloats * 4, -99.0f);
        destination = device.CreateVertexBuffer();
        device.UpdateBuffer(destination, 0, 0, marker.size() * 4, marker.data(), 0);
        pose = device.CreateGPUSkinPoseBuffer();
    }
    ~SkinRun()
    {
        device.DeleteGPUSkinPoseBuffer(pose);
        for (GfxBuffer* buffer : {source, boneStream, destination})
            device.DeleteBuffer(buffer);
    }
    SkinRun(const SkinRun&) = delete;
    SkinRun& operator=(const SkinRun&) = delete;

    void Skin(int bones, uint32_t mask, uint32_t stride)
    {
        GPUSkinningInfo info;
        info.source = source;
        info.sourceStride = stride;
        info.boneStream = boneStream;
        info.poseBuffer = pose;
        info.destination = destination;
        info.vertexCount = 4;
        info.bonesPerVertex = bones;
        info.channelMask = mask;
        info.runNow = true;
        device.SkinOnGPU(info);
    }
    std::vector<float> Captured(size_t floats)
    {
        DataBufferGLES* data = static_cast<VertexBufferGLES*>(destination)->GetDataBuffer();
        std::vector<float> out(floats);
        const void* mapped = data->Map(0, int64_t(floats * 4), GL_MAP_READ_BIT);
        if (mapped == nullptr) return {};
        std::memcpy(out.data(), mapped, floats * 4);
        data->Unmap();
        return out;
    }
};

std::string& SkinningConsole()
{
    static std::string text;
    return text;
}

int CaptureSkinningConsole(int, const char* format, va_list args)
{
    char line[2048];
    vsnprintf(line, sizeof line, format, args);
    SkinningConsole() += line;
    return 0;
}

// Capabilities that force one storage method, restored afterwards.
struct ForcedSkinMethod
{
    ForcedSkinMethod(GraphicsCaps& c, TFMethodKind kind) : caps(c), saved(c)
    {
        if (kind == kTFMethodUniform) return;
        caps.maxVertexUniformComponents = 40; // no room for uniforms
        if (kind == kTFMethodTexture) caps.useUniformBuffers = false;
    }
    ~ForcedSkinMethod() { caps = saved; }
    GraphicsCaps& caps;
    GraphicsCaps saved;
};
} // namespace

TEST(MesaGLESSkinning, EveryStorageMethodMatchesTheProcessorSkin)
{
    struct Level
    {
        const char* name;
        int apiCode;
        int renderer;
    };
    struct Layout
    {
        const char* name;
        int bones;
        uint32_t mask;
    };
    const Layout layouts[] = {
        {"two bones, normals and tangents", 2, kGPUSkinPosition | kGPUSkinNormal | kGPUSkinTangent},
        {"one bone per vertex", 1, kGPUSkinPosition | kGPUSkinNormal | kGPUSkinTangent},
        {"positions only", 2, kGPUSkinPosition},
    };
    for (const Level& level : {Level{"ES 3.0", 3, kGfxRendererOpenGLES3x}, Level{"desktop", 45, kGfxRendererOpenGLCore}})
    {
        ComputeTestDevice mesa(level.apiCode, level.renderer);
        if (mesa.device == nullptr) continue;
        GfxDeviceGLES& device = *mesa.device;
        GraphicsCaps& caps = device.GetApi().GetCaps();
        ASSERT_TRUE(caps.hasTransformFeedback) << level.name;
        for (TFMethodKind kind : {kTFMethodUniform, kTFMethodUniformBuffer, kTFMethodTexture})
            for (const Layout& layout : layouts)
            {
                SCOPED_TRACE(std::string(level.name) + ", method " + std::to_string(kind) + ", " + layout.name);
                ForcedSkinMethod forced(caps, kind);
                size_t floatsPerVertex = 3;
                if ((layout.mask & kGPUSkinNormal) != 0) floatsPerVertex += 3;
                if ((layout.mask & kGPUSkinTangent) != 0) floatsPerVertex += 4;
                SkinRun run(device, layout.bones, layout.mask, floatsPerVertex);
                ASSERT_NE(run.pose, nullptr);
                device.UpdateSkinPoseBuffer(run.pose, Bones().data(), int(Bones().size()));
                auto* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(run.pose);
                ASSERT_NE(pose->method, nullptr);
                EXPECT_EQ(pose->method->GetKind(), kind);
                EXPECT_EQ(pose->capacity, 8);
                run.Skin(layout.bones, layout.mask, uint32_t(floatsPerVertex * 4));
                EXPECT_EQ(GetSkinningQueueSize(), 0u);
                const std::vector<float> captured = run.Captured(floatsPerVertex * 4);
                ASSERT_EQ(captured.size(), floatsPerVertex * 4);
                // The generated ES source samples the bone texture through a default-precision (low)
                // sampler, which this driver honours with half floats.
                const bool halfBones = kind == kTFMethodTexture && IsGLESLevel(device.GetApiLevel());
                const float tolerance = halfBones ? 2e-3f : 1e-4f;
                for (int vertex = 0; vertex < 4; ++vertex)
                {
                    const std::vector<float> expected = CpuSkin(vertex, layout.bones, layout.mask);
                    for (size_t i = 0; i < floatsPerVertex; ++i)
                        EXPECT_NEAR(captured[size_t(vertex) * floatsPerVertex + i], expected[i], tolerance)
                            << "vertex " << vertex << " float " << i;
                }
            }
        EXPECT_EQ(GetSkinningProgramCount(), 9u) << "one program per method and layout";
    }
    EXPECT_EQ(GetSkinningProgramCount(), 0u) << "the device took its programs with it";
}

TEST(MesaGLESSkinning, QueuedRequestsRunTogetherAndPoseUpdatesReachThem)
{
    ComputeTestDevice mesa(3);
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    const uint32_t mask = kGPUSkinPosition;
    SkinRun first(device, 2, mask, 3);
    SkinRun second(device, 2, mask, 3);
    device.UpdateSkinPoseBuffer(first.pose, Bones().data(), 3);
    // The second pose moves every bone by (0, 0, 5) more.
    std::vector<Matrix4x4f> moved = Bones();
    for (Matrix4x4f& bone : moved)
        bone.Get(2, 3) += 5.0f;
    device.UpdateSkinPoseBuffer(second.pose, moved.data(), 3);

    GPUSkinningInfo info;
    info.source = first.source;
    info.sourceStride = 12;
    info.boneStream = first.boneStream;
    info.poseBuffer = first.pose;
    info.destination = first.destination;
    info.vertexCount = 4;
    info.bonesPerVertex = 2;
    info.channelMask = mask;
    info.runNow = false;
    device.SkinOnGPU(info);
    EXPECT_EQ(GetSkinningQueueSize(), 1u);
    EXPECT_EQ(first.Captured(3)[0], -99.0f) << "nothing runs before the queue does";
    info.poseBuffer = second.pose;
    info.destination = second.destination;
    info.runNow = true;
    device.SkinOnGPU(info);
    EXPECT_EQ(GetSkinningQueueSize(), 0u);
    const std::vector<float> a = first.Captured(12);
    const std::vector<float> b = second.Captured(12);
    for (int vertex = 0; vertex < 4; ++vertex)
    {
        const std::vector<float> expected = CpuSkin(vertex, 2, mask);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(a[size_t(vertex * 3 + i)], expected[size_t(i)], 1e-4f);
            EXPECT_NEAR(b[size_t(vertex * 3 + i)], expected[size_t(i)] + (i == 2 ? 5.0f : 0.0f), 1e-4f);
        }
    }
}

TEST(MesaGLESSkinning, AProgramThatFailsIsNotCachedAndTheDestinationKeepsItsContents)
{
    ComputeTestDevice mesa(3);
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    GraphicsCaps& caps = device.GetApi().GetCaps();
    const GraphicsCaps saved = caps;
    // Claim room for far more uniforms than the driver has: the program cannot be built.
    caps.maxVertexUniformComponents = 1 << 20;
    std::vector<Matrix4x4f> many(4000, Bones()[0]);
    SkinRun run(device, 2, kGPUSkinPosition, 3);
    device.UpdateSkinPoseBuffer(run.pose, many.data(), int(many.size()));
    ASSERT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(run.pose)->method->GetKind(), kTFMethodUniform);
    SkinningConsole().clear();
    SetConsoleCallback(CaptureSkinningConsole);
    run.Skin(2, kGPUSkinPosition, 12);
    SetConsoleCallback(nullptr);
    caps = saved;
    const bool reported = SkinningConsole().find("ERROR: Unable to compile Transform Feedback vertex shader!\n") !=
                              std::string::npos ||
                          SkinningConsole().find("ERROR: Unable to link Transform Feedback shader!\n") !=
                              std::string::npos;
    EXPECT_TRUE(reported) << SkinningConsole();
    EXPECT_EQ(GetSkinningProgramCount(), 0u);
    EXPECT_EQ(GetSkinningQueueSize(), 0u);
    EXPECT_EQ(run.Captured(12), std::vector<float>(12, -99.0f));
}

// A renderer skinned on demand queues its request without running it; the next run may come frames
// later, after the renderer or its mesh is gone. Deleting any buffer a request uses drops the request,
// and the others still run.
TEST(MesaGLESSkinning, DeletingABufferDropsTheQueuedRequestsThatUseIt)
{
    ComputeTestDevice mesa(3);
    SKIP_WITHOUT_MESA_DEVICE(mesa.device);
    GfxDeviceGLES& device = *mesa.device;
    const uint32_t mask = kGPUSkinPosition;
    enum Deleted
    {
        kSource,
        kBoneStream,
        kDestination,
        kPose,
    };
    for (Deleted deleted : {kSource, kBoneStream, kDestination, kPose})
    {
        SCOPED_TRACE("deleted buffer " + std::to_string(deleted));
        SkinRun kept(device, 2, mask, 3);
        SkinRun doomed(device, 2, mask, 3);
        for (SkinRun* run : {&kept, &doomed})
            device.UpdateSkinPoseBuffer(run->pose, Bones().data(), 3);
        GPUSkinningInfo info;
        info.sourceStride = 12;
        info.vertexCount = 4;
        info.bonesPerVertex = 2;
        info.channelMask = mask;
        info.runNow = false;
        for (SkinRun* run : {&doomed, &kept})
        {
            info.source = run->source;
            info.boneStream = run->boneStream;
            info.poseBuffer = run->pose;
            info.destination = run->destination;
            device.SkinOnGPU(info);
        }
        ASSERT_EQ(GetSkinningQueueSize(), 2u);
        // The run's own clean-up skips the buffer set to null here.
        if (deleted == kPose)
        {
            device.DeleteGPUSkinPoseBuffer(doomed.pose);
            doomed.pose = nullptr;
        }
        else
        {
            VertexBuffer*& buffer = deleted == kSource       ? doomed.source
                                    : deleted == kBoneStream ? doomed.boneStream
                                                             : doomed.destination;
            device.DeleteBuffer(buffer);
            buffer = nullptr;
        }
        EXPECT_EQ(GetSkinningQueueSize(), 1u);
        RunSkinningQueueGLES(device);
        EXPECT_EQ(GetSkinningQueueSize(), 0u);
        const std::vector<float> captured = kept.Captured(12);
        ASSERT_EQ(captured.size(), 12u);
        for (int vertex = 0; vertex < 4; ++vertex)
        {
            const std::vector<float> expected = CpuSkin(vertex, 2, mask);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(captured[size_t(vertex * 3 + i)], expected[size_t(i)], 1e-4f)
                    << "vertex " << vertex;
        }
        if (doomed.destination != nullptr)
        {
            EXPECT_EQ(doomed.Captured(12), std::vector<float>(12, -99.0f)) << "the dropped request never ran";
        }
    }
}
