// Skinning: 100 skinned mesh renderers of 30 bones each (1,500 vertices with normals and tangents,
// four bones a vertex) skinned by the frame's skin pass on the OpenGL ES device over Mesa: on the
// processor (the bone matrices from the bones' transforms, geometry jobs writing the mapped
// skinned buffers) and on the GPU (transform feedback; the frame ends with glFinish, so the
// rasteriser's vertex work counts), each beside a plain matrix-palette loop over the same
// vertices on the main thread (palette = bone world matrix x bind pose, then the weighted blend of
// each position, normal and tangent; for the GPU path, which makes them unit length, normalised). Target: each within 1.3x of the loop. Before timing, the
// skinned buffers read back from GL must hold what the loop computes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "Kits/EAGL/EAGLContext.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DrawBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLESDeviceSurfaces.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/VertexChannelBindings.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "bench/BenchWorld.h"
#include "bench/RatioReporter.h"

namespace
{
const int kRenderers = 100;
const int kBones = 30;
const int kVertices = 1500;
// Position, normal, tangent: the skinned buffer's layout.
const int kFloatsPerVertex = 10;

struct SourceMesh
{
    std::vector<float> vertices; // kFloatsPerVertex per vertex
    std::vector<BoneInfluence> influences;
    std::vector<Matrix4x4f> bindPoses;
};

SourceMesh MakeSourceMesh()
{
    SourceMesh mesh;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f), unit(0.05f, 1.0f);
    for (int v = 0; v < kVertices; ++v)
    {
        const Vector3f p(spread(random), 2.0f * unit(random), spread(random));
        const Vector3f n = Normalize(Vector3f(spread(random), spread(random), spread(random)) + Vector3f(0, 0.01f, 0));
        const Vector3f t = Normalize(Cross(n, Vector3f(0.3f, 1.0f, 0.2f)));
        const float vertex[kFloatsPerVertex] = {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, t.z, v % 2 == 0 ? 1.0f : -1.0f};
        mesh.vertices.insert(mesh.vertices.end(), vertex, vertex + kFloatsPerVertex);
        BoneInfluence influence{};
        float weights[4] = {unit(random), unit(random), unit(random), unit(random)};
        const float sum = weights[0] + weights[1] + weights[2] + weights[3];
        for (int k = 0; k < 4; ++k)
        {
            influence.weight[k] = weights[k] / sum;
            influence.boneIndex[k] = int(random() % kBones);
        }
        mesh.influences.push_back(influence);
    }
    for (int b = 0; b < kBones; ++b)
        mesh.bindPoses.push_back(Matrix4x4f::MakeTranslation(Vector3f(0.0f, -0.07f * float(b), 0.0f)));
    return mesh;
}

// Where bone b of renderer r stands: up a column, each turned a little more.
struct Pose
{
    Vector3f position;
    Quaternionf rotation;
};
Pose BonePose(int r, int b)
{
    return {Vector3f(2.0f * float(r % 10), 0.07f * float(b), 2.0f * float(r / 10)),
            AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.02f * float(b) + 0.001f * float(r))};
}

// The loop a user would write: the palette (in the space of the renderer's root, which draws
// it), then each vertex blended by its four bones; the normal and tangent made unit length again
// when `normalize` (as the GPU path's shader does).
template <bool normalize>
void SkinWithPalette(const SourceMesh& mesh, const Matrix4x4f& worldToRoot, const Matrix4x4f* boneWorlds, float* out)
{
    Matrix4x4f palette[kBones];
    for (int b = 0; b < kBones; ++b) palette[b] = worldToRoot * boneWorlds[b] * mesh.bindPoses[size_t(b)];
    const float* in = mesh.vertices.data();
    for (int v = 0; v < kVertices; ++v, in += kFloatsPerVertex, out += kFloatsPerVertex)
    {
        const BoneInfluence& influence = mesh.influences[size_t(v)];
        float m[12] = {};
        for (int k = 0; k < 4; ++k)
        {
            const float w = influence.weight[k];
            const float* bone = palette[influence.boneIndex[k]].GetPtr();
            // Column-major: rows 0..2 of columns 0..3.
            for (int c = 0; c < 4; ++c)
                for (int row = 0; row < 3; ++row) m[c * 3 + row] += w * bone[c * 4 + row];
        }
        for (int row = 0; row < 3; ++row)
        {
            out[row] = m[row] * in[0] + m[3 + row] * in[1] + m[6 + row] * in[2] + m[9 + row];
            out[3 + row] = m[row] * in[3] + m[3 + row] * in[4] + m[6 + row] * in[5];
            out[6 + row] = m[row] * in[6] + m[3 + row] * in[7] + m[6 + row] * in[8];
        }
        out[9] = in[9];
        if (normalize)
            for (float* v : {out + 3, out + 6})
            {
                const float scale = 1.0f / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                v[0] *= scale;
                v[1] *= scale;
                v[2] *= scale;
            }
    }
}

struct SkinScene
{
    std::unique_ptr<GLESDeviceSurfaces> mesa;
    PlayerSettings* settings = nullptr;
    Mesh* mesh = nullptr;
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<GameObject*> objects;
    SourceMesh source = MakeSourceMesh();

    static GameObject* MakeObject(const Pose& pose)
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        Transform* transform =
            static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(transform);
        transform->SetPositionAndRotation(pose.position, pose.rotation);
        return gameObject;
    }

    bool Start()
    {
        mesa = std::make_unique<GLESDeviceSurfaces>();
        if (mesa->device == nullptr) return false;
        SetGfxDevice(mesa->device);
        mesa->device->BeginFrame();
        settings = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManagerSlot(kPlayerSettings, settings);

        mesh = NewObjectWithLabel<Mesh>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(mesh);
        SharedMeshData& data = mesh->GetWritableMeshData();
        data.m_Skin.assign(source.influences.begin(), source.influences.end());
        data.m_BindPose.assign(source.bindPoses.begin(), source.bindPoses.end());
        mesh->ResizeVertices(kVertices, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                            (1u << kShaderChannelTangent));
        VertexData& vertices = mesh->GetWritableMeshData().m_VertexData;
        if (vertices.GetStream(0).stride != kFloatsPerVertex * 4) return false;
        std::memcpy(vertices.GetDataPtr(), source.vertices.data(), source.vertices.size() * 4);
        std::vector<uint16_t> indices;
        for (int v = 0; v + 2 < kVertices; v += 3) indices.insert(indices.end(), {uint16_t(v), uint16_t(v + 1), uint16_t(v + 2)});
        mesh->SetIndexData(indices.data(), uint32_t(indices.size()));
        SubMesh subMesh;
        subMesh.indexCount = uint32_t(indices.size());
        subMesh.vertexCount = kVertices;
        mesh->SetSubMeshes(&subMesh, 1);
        mesh->RecalculateBounds();
        mesh->CreateMesh();

        for (int r = 0; r < kRenderers; ++r)
        {
            GameObject* root = MakeObject({Vector3f(2.0f * float(r % 10), 0, 2.0f * float(r / 10)), Quaternionf()});
            auto* renderer = static_cast<SkinnedMeshRenderer*>(
                Object::Produce(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            renderer->FullReset();
            renderer->Reset();
            renderer->SetQuality(4);
            renderer->SetUpdateWhenOffscreen(true);
            root->AddComponentInternal(renderer);
            root->Activate();
            dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
            for (int b = 0; b < kBones; ++b)
            {
                GameObject* bone = MakeObject(BonePose(r, b));
                bone->Activate();
                objects.push_back(bone);
                bones.push_back(PPtr<Transform>(static_cast<Transform*>(bone->QueryTransform())));
            }
            renderer->SetBones(bones);
            renderer->SetMesh(mesh);
            renderer->AwakeAfterLoad(0);
            renderer->BecameVisible();
            renderers.push_back(renderer);
            objects.push_back(root);
        }
        return true;
    }

    // The frame's skin pass, finished: the processor's jobs synced, the GPU's work done.
    void Skin()
    {
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
        mesa->device->SyncAllGeometryJobs();
        mesa->device->FinishRendering();
    }

    // Per renderer its root's world-to-local matrix, then its bones' world matrices, as their
    // transforms give them.
    std::vector<Matrix4x4f> BoneWorlds() const
    {
        std::vector<Matrix4x4f> worlds;
        for (SkinnedMeshRenderer* renderer : renderers)
        {
            Matrix4x4f worldToRoot;
            renderer->GetActualRootBone()->GetWorldToLocalMatrixNoScale(worldToRoot);
            worlds.push_back(worldToRoot);
            for (const PPtr<Transform>& bone : renderer->GetBones())
            {
                Matrix4x4f world;
                bone->GetLocalToWorldMatrix(world);
                worlds.push_back(world);
            }
        }
        return worlds;
    }

    std::vector<float> ReadBack(const SkinnedMeshRenderer& renderer) const
    {
        std::vector<float> out(size_t(kVertices) * kFloatsPerVertex);
        auto* buffer = static_cast<VertexBufferGLES*>(renderer.GetSkinnedVertexBuffer());
        if (buffer == nullptr) return {};
        const void* mapped = buffer->GetDataBuffer()->Map(0, int64_t(out.size() * 4), GL_MAP_READ_BIT);
        if (mapped == nullptr) return {};
        std::memcpy(out.data(), mapped, out.size() * 4);
        buffer->GetDataBuffer()->Unmap();
        return out;
    }
};

SkinScene* g_Scene = nullptr;

void SetSkinningOnGPU(bool onGPU)
{
    g_Scene->settings->gpuSkinning = onGPU;
    // The renderers pick their path when they are next skinned.
    g_Scene->Skin();
}

void BM_EngineSkinOnProcessor(benchmark::State& state)
{
    SetSkinningOnGPU(false);
    for (auto _ : state) g_Scene->Skin();
}

void BM_EngineSkinWithTransformFeedback(benchmark::State& state)
{
    SetSkinningOnGPU(true);
    for (auto _ : state) g_Scene->Skin();
    SetSkinningOnGPU(false);
}

template <bool normalize>
void PlainPaletteLoop(benchmark::State& state)
{
    const std::vector<Matrix4x4f> worlds = g_Scene->BoneWorlds();
    std::vector<float> out(size_t(kRenderers) * kVertices * kFloatsPerVertex);
    for (auto _ : state)
    {
        for (int r = 0; r < kRenderers; ++r)
            SkinWithPalette<normalize>(g_Scene->source, worlds[size_t(r * (kBones + 1))],
                                       &worlds[size_t(r * (kBones + 1) + 1)], out.data() + size_t(r) * kVertices * kFloatsPerVertex);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_EngineSkinOnProcessor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineSkinWithTransformFeedback)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_PlainPaletteLoop(benchmark::State& state)
{
    PlainPaletteLoop<false>(state);
}

void BM_PlainPaletteLoopNormalized(benchmark::State& state)
{
    PlainPaletteLoop<true>(state);
}

BENCHMARK(BM_PlainPaletteLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainPaletteLoopNormalized)->Unit(benchmark::kMillisecond)->UseRealTime();

// The largest difference between a renderer's skinned buffer and the loop's vertices.
float LargestDifference(bool onGPU)
{
    SetSkinningOnGPU(onGPU);
    float largest = 0.0f;
    std::vector<float> expected(size_t(kVertices) * kFloatsPerVertex);
    const std::vector<Matrix4x4f> worlds = g_Scene->BoneWorlds();
    for (int r = 0; r < kRenderers; ++r)
    {
        if (onGPU)
            SkinWithPalette<true>(g_Scene->source, worlds[size_t(r * (kBones + 1))],
                                  &worlds[size_t(r * (kBones + 1) + 1)], expected.data());
        else
            SkinWithPalette<false>(g_Scene->source, worlds[size_t(r * (kBones + 1))],
                                   &worlds[size_t(r * (kBones + 1) + 1)], expected.data());
        const std::vector<float> skinned = g_Scene->ReadBack(*g_Scene->renderers[size_t(r)]);
        if (skinned.size() != expected.size()) return INFINITY;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // The tangent's sign is not skinned on the GPU path: it is the source's.
            if (i % kFloatsPerVertex == 9) continue;
            largest = std::max(largest, std::fabs(skinned[i] - expected[i]));
        }
    }
    return largest;
}

bool BothPathsSkinLikeTheLoop()
{
    const float processor = LargestDifference(false), gpu = LargestDifference(true);
    SetSkinningOnGPU(false);
    // Vertices lie within about 20 units; the sums run in another order on each path.
    const float tolerance = 1e-4f;
    std::printf("check: largest difference from the loop's vertices: %g on the processor, %g with transform "
                "feedback (at most %g)\n",
                processor, gpu, tolerance);
    return processor <= tolerance && gpu <= tolerance;
}

void StartRenderers()
{
    bench_world::StartEngineClasses();
    if (!JobSystemExists()) CreateJobSystem();
}
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    StartRenderers();
    SkinScene scene;
    g_Scene = &scene;
    if (!scene.Start())
    {
        std::fprintf(stderr, "SkinnedMeshes: no OpenGL ES device\n");
        return 1;
    }
    scene.settings->gpuSkinning = true;
    if (!scene.renderers[0]->CanSkinOnGPU())
    {
        std::fprintf(stderr, "SkinnedMeshes: the device cannot skin with transform feedback\n");
        return 1;
    }
    if (!BothPathsSkinLikeTheLoop())
    {
        std::printf("a skinned buffer differs from the loop's vertices: nothing timed\n");
        return 1;
    }
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {{"BM_EngineSkinOnProcessor", "BM_PlainPaletteLoop", 1.3, "(100 renderers of 30 bones, 1,500 vertices)"},
         {"BM_EngineSkinWithTransformFeedback", "BM_PlainPaletteLoopNormalized", 1.3,
          "(the same on the GPU, whose shader makes normals and tangents unit length)"}});
    return ran ? 0 : 1;
}
