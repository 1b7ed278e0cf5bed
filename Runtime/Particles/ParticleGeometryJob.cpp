#include "Runtime/Particles/ParticleGeometryJob.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <type_traits>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Particles/BillboardGeometry.h"
#include "Runtime/Particles/ParticleSorting.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Transform/Transform.h"

static_assert(std::is_standard_layout_v<ParticleGeometryJobData>,
              "the scheduler hands the job its output record, the record's first field");

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kCornerWeightOfBillboards = 0.70710677f;
constexpr float kMinAxisLength = 0.00001f;

// The rotation part of m applied to v.
Vector3f Rotate(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

bool IsConstantCurve(const MinMaxCurve& curve)
{
    return curve.minMaxState == CurveModeScalar;
}

bool AllTurnAlike(const ParticleRenderModules& modules, const ParticleSystemParticles& ps)
{
    const InitialModule& initial = *modules.initial;
    if (initial.enabled)
    {
        bool constant = IsConstantCurve(initial.startRotation);
        if (initial.rotation3D)
            constant = constant && IsConstantCurve(initial.startRotationX) && IsConstantCurve(initial.startRotationY);
        if (!constant)
            return false;
    }
    if (modules.rotation->enabled || modules.rotationBySpeed->enabled)
        return false;
    const size_t n = ps.GetParticleCount();
    for (size_t i = 1; i < n; ++i)
    {
        if (ps.rotation[i] != ps.rotation[0])
            return false;
        if (ps.uses3DRotation && (ps.rotationX[i] != ps.rotationX[0] || ps.rotationY[i] != ps.rotationY[0]))
            return false;
    }
    return true;
}

void WriteQuadIndices(uint16_t* out, uint32_t indexCount)
{
    for (uint32_t q = 0; q < indexCount / 6; ++q)
    {
        const uint16_t first = uint16_t(4 * q);
        *out++ = first;
        *out++ = uint16_t(first + 1);
        *out++ = uint16_t(first + 2);
        *out++ = first;
        *out++ = uint16_t(first + 2);
        *out++ = uint16_t(first + 3);
    }
}
} // namespace

void AllocateParticleRenderTemp(ParticleRenderTemp& temp, size_t n, bool withFrames)
{
    const size_t arrays = withFrames ? 3 : 2;
    uint8_t* block = n > 0 ? static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemTempJobAlloc, 4 * n * arrays, 16)) : nullptr;
    temp.colors = reinterpret_cast<ColorRGBA32*>(block);
    temp.sizes = block != nullptr ? reinterpret_cast<float*>(block + 4 * n) : nullptr;
    temp.frames = block != nullptr && withFrames ? reinterpret_cast<float*>(block + 8 * n) : nullptr;
    temp.count = n;
}

void FreeParticleRenderTemp(ParticleRenderTemp& temp)
{
    if (temp.colors != nullptr)
        TOVRA_FREE(kMemTempJobAlloc, temp.colors);
    temp = ParticleRenderTemp();
}

float ComputeViewWidth(const Camera& camera)
{
    const float depth = camera.GetNear();
    const Vector3f left = camera.ViewportToWorldPoint(Vector3f(0.0f, 0.0f, depth));
    const Vector3f right = camera.ViewportToWorldPoint(Vector3f(1.0f, 0.0f, depth));
    return Magnitude(right - left);
}

void PrepareGeometryJob(const ParticleSystemRenderer& renderer, ParticleSystem& system, const Camera& camera,
                        float viewWidth, ParticleRenderParams& params)
{
    const ParticleSystemRendererData& rd = renderer.GetData();
    if (rd.m_RenderMode == kParticleRenderMesh)
        for (ParticleSystemParticles* ps : {&system.GetParticles(), &system.GetStagingParticles()})
            if (!ps->usesAxisOfRotation)
                ps->SetUsesAxisOfRotation();

    const ParticleSystemState& st = system.GetState();
    params.particleToWorld = system.GetReadOnlyState().moveWithTransform ? st.localToWorld : Matrix4x4f();
    params.worldToCamera = camera.GetWorldToCameraMatrix();
    params.systemRotation = Matrix4x4f();
    if (Transform* transform = system.GetGameObjectPtr() != nullptr
                                   ? static_cast<Transform*>(system.GetGameObject().QueryTransform())
                                   : nullptr)
        params.systemRotation = RotationMatrixFromQuaternion(transform->GetRotation());

    const float minW = viewWidth * rd.m_MinParticleSize;
    const float maxW = viewWidth * rd.m_MaxParticleSize;
    params.sizeLimitScale[0] = params.sizeLimitScale[1] = 0.0f;
    params.sizeLimitOffset[0] = params.sizeLimitOffset[1] = 0.0f;
    if (camera.GetOrthographic())
    {
        params.sizeLimitOffset[0] = minW;
        params.sizeLimitOffset[1] = maxW;
    }
    else
    {
        // Depths in front of the camera are negative: the limits grow with the distance.
        params.sizeLimitScale[0] = -minW / camera.GetNear();
        params.sizeLimitScale[1] = -maxW / camera.GetNear();
    }

    params.cameraVelocity = camera.GetVelocity();
    params.emitterScale = st.emitterScale;
    int tilesX = 1, tilesY = 1;
    system.GetUVTiles(tilesX, tilesY);
    params.sheetTilesX = uint16_t(tilesX);
    params.sheetTilesY = uint16_t((params.sheetTilesY & ParticleRenderParams::kSheetFramesBit) |
                                  (uint16_t(tilesY) & ~ParticleRenderParams::kSheetFramesBit));
}

void PrepareParticleRenderParams(const ParticleRenderModules& modules, ParticleRenderTemp& temp,
                                 ParticleSystemParticles& particles, ParticleRenderParams& params,
                                 const ParticleSystemRendererData& rendererData)
{
    MultiplyAffineMatrices(params.worldToCamera, params.particleToWorld, params.particleToCamera);
    InvertAffineMatrix(params.worldToCamera, params.cameraToWorld);
    params.cameraVelocity = Rotate(params.worldToCamera, params.cameraVelocity);

    if (rendererData.m_SortMode != kParticleSortNone)
        SortParticles(params.particleToCamera, params.cameraToWorld, particles, rendererData.m_SortMode);

    const size_t n = std::min(temp.count, particles.GetParticleCount());
    if (n > 0)
        ParticleSystem::EvaluateRenderModules(modules, particles, ParticleRenderOutput{temp.colors, temp.sizes, temp.frames},
                                              0, n);

    const uint16_t rows = params.sheetTilesY & ~ParticleRenderParams::kSheetFramesBit;
    params.sheetFrameCount = float(params.sheetTilesX) * float(rows);
    params.sheetInvTilesX = 1.0f / float(params.sheetTilesX);
    params.sheetInvTilesY = 1.0f / float(rows);
    params.sheetTilesY = uint16_t(rows | (temp.frames != nullptr ? ParticleRenderParams::kSheetFramesBit : 0));

    params.planeAxis1 = Vector3f(-1.0f, 0.0f, 0.0f);
    params.planeAxis2 = Vector3f(0.0f, 0.0f, 1.0f);
    if (rendererData.m_RenderMode == kParticleRenderVerticalBillboard)
    {
        params.planeAxis2 = Vector3f(0.0f, 1.0f, 0.0f);
        const Vector3f a = Rotate(params.worldToCamera, Vector3f(0.0f, 0.0f, 1.0f));
        const Vector3f across(a.z, 0.0f, -a.x);
        const float length = Magnitude(across);
        params.planeAxis1 = length > kMinAxisLength ? across / length : Vector3f::zero;
    }
    params.planeAxis1 = Rotate(params.worldToCamera, params.planeAxis1);
    params.planeAxis2 = Rotate(params.worldToCamera, params.planeAxis2);

    const float theta = rendererData.m_NormalDirection * 90.0f * kDegreesToRadians;
    const int mode = rendererData.m_RenderMode;
    params.normalCornerWeight = std::cos(theta) * (mode == kParticleRenderBillboard ? kCornerWeightOfBillboards : 1.0f);
    Vector3f towardCamera = Rotate(params.cameraToWorld, Vector3f(0.0f, 0.0f, 1.0f));
    if (mode == kParticleRenderHorizontalBillboard || mode == kParticleRenderVerticalBillboard)
    {
        const Vector3f facing = Cross(params.planeAxis1, params.planeAxis2);
        const float length = Magnitude(facing);
        towardCamera = length > kMinAxisLength ? facing / length : Vector3f::zero;
    }
    params.normalBias = towardCamera * std::sin(theta);

    params.uniformRotation = AllTurnAlike(modules, particles);
}

ParticleGeometryJobData* CreateParticleGeometryJob(const ParticleSystemRendererData& rendererData,
                                                   ParticleSystem& system)
{
    void* memory = TOVRA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ParticleGeometryJobData), 16);
    ParticleGeometryJobData* job = new (memory) ParticleGeometryJobData();
    job->rendererData = rendererData;
    job->particles = &system.GetParticles();
    job->modules = system.GetRenderModules();
    RetainParticles(*job->particles);
    AllocateParticleRenderTemp(job->temp, job->particles->GetParticleCount(), system.GetUVModule().enabled);
    return job;
}

ParticleGeometryJobData* CreateQuadIndexJob()
{
    void* memory = TOVRA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ParticleGeometryJobData), 16);
    return new (memory) ParticleGeometryJobData();
}

void ParticleGeometryJob(void* data, uint32_t /*index*/)
{
    ParticleGeometryJobData* job = static_cast<ParticleGeometryJobData*>(data);
    if (job->output.vertexWrite != nullptr && job->particles != nullptr)
    {
        PrepareParticleRenderParams(job->modules, job->temp, *job->particles, job->params, job->rendererData);
        if (job->meshInfo.meshCount > 0)
        {
            MeshParticleDrawInfo& info = job->meshInfo;
            BuildMeshParticles(job->params, job->rendererData.m_Pivot, *job->particles, job->temp, info,
                               static_cast<uint8_t*>(job->output.vertexWrite), job->output.vertexCount,
                               job->output.indexWrite, job->output.indexWrite != nullptr ? job->output.indexCount : 0);
            if (MeshParticleDrawInfo* drawn = job->drawnMeshInfo)
            {
                drawn->chunkCount = info.chunkCount;
                std::copy(std::begin(info.chunkParticleEnd), std::end(info.chunkParticleEnd), drawn->chunkParticleEnd);
                std::copy(std::begin(info.chunkVertexEnd), std::end(info.chunkVertexEnd), drawn->chunkVertexEnd);
                std::copy(std::begin(info.chunkIndexEnd), std::end(info.chunkIndexEnd), drawn->chunkIndexEnd);
            }
        }
        else
        {
            const size_t fit = job->output.vertexCount / 4;
            ParticleRenderTemp built = job->temp;
            built.count = std::min(built.count, fit);
            BuildBillboardGeometry(job->params, job->rendererData, *job->particles, built,
                                   static_cast<ParticleBillboardVertex*>(job->output.vertexWrite));
        }
    }
    else if (job->output.indexWrite != nullptr)
        WriteQuadIndices(job->output.indexWrite, job->output.indexCount);

    ReleaseMeshParticleSources(job->meshInfo);
    if (job->particles != nullptr)
        ReleaseParticleRenderData(job->particles, job->modules);
    FreeParticleRenderTemp(job->temp);
    job->~ParticleGeometryJobData();
    TOVRA_FREE(kMemTempJobAlloc, job);
}
