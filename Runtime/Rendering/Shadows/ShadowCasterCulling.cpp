#include "Runtime/Rendering/Shadows/ShadowCasterCulling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Math/FrustumPlanes.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/BoxPlaneCulling.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/FrustumGeometry.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Shadows/CullingNodeTests.h"
#include "Runtime/Rendering/Shadows/ShadowCullingPlanes.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Threads/JobFenceBatch.h"
#include "Runtime/Threads/JobRanges.h"
#include "Runtime/Threads/JobSystem.h"

ShadowCullData* CreateShadowCullData()
{
    void* block = NewWithLabel(sizeof(ShadowCullData), kMemTempAlloc, 16, __FILE__, __LINE__);
    return block != nullptr ? new (block) ShadowCullData() : nullptr;
}

void DestroyShadowCullData(ShadowCullData* data)
{
    if (data == nullptr) return;
    data->~ShadowCullData();
    FreeWithLabel(data, kMemTempAlloc);
}

float ShadowSphereOffsetFraction(const Camera& camera)
{
    if (camera.GetOrthographic()) return 0.4f;
    const float x = 1.0f - camera.GetFieldOfView() / 180.0f;
    if (x < 0.0f) return 0.0f;
    if (x > 1.0f) return 0.4f;
    return 0.4f * x;
}

namespace
{
float CameraShadowDistance(const Camera& camera)
{
    const QualitySettings* quality = GetQualitySettings();
    const float distance = quality != nullptr ? quality->GetShadowDistance() : camera.GetFar();
    return std::min(camera.GetFar(), distance);
}

Vector3f ViewDirectionOf(const Camera& camera)
{
    const Vector3f forward = -camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(forward);
    return length > 1e-5f ? forward / length : Vector3f(0, 0, 0);
}

// A projection whose frustum edges meet at the eye; oblique near planes and sheared projections
// fail this and are culled with a standard frustum instead.
bool IsStandardPerspective(const Matrix4x4f& clipToWorld, const Vector3f& eye, float nearDistance, float farDistance)
{
    if (nearDistance <= 0.0f) return false;
    Vector3f corners[8];
    ComputeFrustumCorners(clipToWorld, corners);
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& n = corners[i];
        const Vector3f& r = corners[4 + i];
        const Vector3f projected = eye + (n - eye) * (farDistance / nearDistance);
        if (SqrMagnitude(projected - r) > 0.01f * SqrMagnitude(r - n)) return false;
    }
    return true;
}
} // namespace

int CalculateShadowCullingSphere(const Camera& camera, Vector3f& center, float& radius)
{
    const QualitySettings* quality = GetQualitySettings();
    if (quality == nullptr || quality->GetCurrent().shadowProjection == 0) return 0;
    const float d = CameraShadowDistance(camera);
    const float f = ShadowSphereOffsetFraction(camera);
    center = camera.GetPosition() + ViewDirectionOf(camera) * (f * d);
    radius = (1.0f - f) * d;
    return 1;
}

void SetupShadowCullData(const Camera& camera, const Vector3f& cameraPosition, Shader* replacementShader,
                         int replacementTag, const SceneCullingParameters& parameters, ShadowCullData& out)
{
    out.camera = &camera;
    const RectT<int> rect = camera.GetPixelRect();
    out.targetSize[0] = float(rect.width);
    out.targetSize[1] = float(rect.height);
    out.shadowDistance = CameraShadowDistance(camera);
    out.viewDirection = ViewDirectionOf(camera);
    out.cameraPosition = cameraPosition;
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    out.shadowDistanceRatio = out.projectionFar != 0.0f ? out.shadowDistance / out.projectionFar : 0.0f;

    out.cameraViewProjection = camera.GetWorldToClipMatrix();
    out.cullingViewProjection = out.cameraViewProjection;
    const bool invertible = camera.GetClipToWorldMatrix(out.inverseCullingViewProjection);
    const bool standard = invertible && IsStandardPerspective(out.inverseCullingViewProjection, cameraPosition,
                                                              out.projectionNear, out.projectionFar);
    if (!camera.GetOrthographic() && !standard)
    {
        const Matrix4x4f projection = Matrix4x4f::MakePerspective(camera.GetFieldOfView(), camera.GetAspect(),
                                                                  camera.GetNear(), camera.GetFar());
        out.cullingViewProjection = projection * camera.GetWorldToCameraMatrix();
        InvertMatrixGeneral(out.cullingViewProjection, out.inverseCullingViewProjection);
    }

    ExtractFrustumPlanes(out.cullingViewProjection, out.shadowCullPlanes);
    out.forwardOffset = Dot(out.viewDirection, cameraPosition);
    out.shadowCullPlanes[kPlaneFrustumNear] = Plane(out.viewDirection, -(out.forwardOffset + camera.GetNear()));
    out.shadowCullPlanes[kPlaneFrustumFar] = Plane(-out.viewDirection, out.forwardOffset + out.shadowDistance);
    std::memcpy(out.frustumPlanes, out.shadowCullPlanes, sizeof(out.frustumPlanes));
    out.frustumPlanes[kPlaneFrustumFar].distance = camera.GetFar() + out.forwardOffset;

    out.shadowCullCenter = Vector3f(0, 0, 0);
    out.shadowCullRadius = 1e15f;
    out.useSphereCulling = CalculateShadowCullingSphere(camera, out.shadowCullCenter, out.shadowCullRadius) != 0;
    out.shadowCullSquareRadius = out.shadowCullRadius * out.shadowCullRadius;

    std::memcpy(out.layerCullDistances, camera.GetLayerCullDistances(), sizeof(out.layerCullDistances));
    out.layerCullSpherical = camera.GetLayerCullSpherical() ? 1 : 0;
    out.sceneCullParameters = &parameters;
    out.replacementShader = replacementShader;
    out.replacementTag = replacementTag;
}

void FillLightCullingFromShadowData(const ShadowCullData& shadow, LightCullingParameters& out)
{
    out.cameraForward = shadow.viewDirection;
    out.nearDistance = shadow.projectionNear;
    out.farDistance = shadow.projectionFar;
    out.shadowDistance = shadow.shadowDistance;
    out.useShadowCullingSphere = shadow.useSphereCulling;
    out.shadowCullingSphere = Sphere(shadow.shadowCullCenter, shadow.shadowCullRadius);
}

bool IsShadowCaster(const SceneNode& node, const AABB& bounds, const ShadowCullData& shadow, bool bakedLight,
                    uint32_t lightCullingMask)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || renderer->m_CastShadows == 0) return false;
    if (bakedLight && renderer->m_LightmapIndex != BaseRenderer::kNoLightmap) return false;
    const int layer = node.layer & 31;
    if ((lightCullingMask & (1u << layer)) == 0) return false;
    const float d = shadow.layerCullDistances[layer];
    if (d == 0.0f) return true;
    if (shadow.layerCullSpherical)
    {
        const Vector3f offset = bounds.m_Center - shadow.cameraPosition;
        return Dot(offset, offset) <= d * d;
    }
    const Plane plane(shadow.shadowCullPlanes[kPlaneFrustumFar].normal, d + shadow.forwardOffset);
    return AABBInsidePlanes(bounds, &plane, 1);
}

namespace
{
enum
{
    kMaxCasterNodesPerRange = 4096,
};

struct CasterJob
{
    CullResults* results;
    LightShadowCasters* record;
    const ShadowCullData* shadow;
    int list;
    int lightType;
    bool bakedLight;
    uint32_t lightCullingMask;
    Sphere lightSphere;
    Plane spotPlanes[6];
    int rangeCount;
    int rangeSize;
    int kept[16];
};

void CullCasterRange(void* userData, uint32_t index)
{
    CasterJob& job = *static_cast<CasterJob*>(userData);
    const SceneCullingParameters& parameters = job.record->parameters;
    const SceneNodeList& nodes = parameters.nodeLists.lists[job.list];
    const int start = int(index) * job.rangeSize;
    const int count = std::min(job.rangeSize, nodes.count - start);
    int* out = job.record->casters[job.list] + start;
    IndexList list(out, 0, count);
    list.size = CullBoxesByPlanes(nodes.bounds, start, count, parameters.cullingPlanes,
                                  parameters.cullingPlaneCount, out);
    FilterUsableNodesByLayerCullDistance(parameters, nodes.nodes, nodes.bounds, list);
    int kept = 0;
    for (int i = 0; i < list.size; ++i)
    {
        const int n = out[i];
        const AABB& bounds = nodes.bounds[n];
        if (!IsShadowCaster(nodes.nodes[n], bounds, *job.shadow, job.bakedLight, job.lightCullingMask)) continue;
        if (job.lightType == kLightPoint && !SphereIntersectsAABB(bounds, job.lightSphere)) continue;
        if (job.lightType == kLightSpot && !AABBInsidePlanes(bounds, job.spotPlanes, 6)) continue;
        out[kept++] = n;
    }
    list.size = kept;
    if (parameters.customCull != nullptr)
    {
        parameters.customCull(nodes.nodes, nodes.bounds, list, parameters.customCullUserData);
        list.size = std::clamp(list.size, 0, list.reservedSize);
    }
    job.kept[index] = list.size;
}

void CombineCasterRanges(void* userData)
{
    CasterJob* job = static_cast<CasterJob*>(userData);
    int* out = job->record->casters[job->list];
    int total = job->kept[0];
    for (int r = 1; r < job->rangeCount; ++r)
    {
        if (job->kept[r] > 0)
            std::memmove(out + total, out + r * job->rangeSize, size_t(job->kept[r]) * sizeof(int));
        total += job->kept[r];
    }
    job->record->casterCounts[job->list] = total;
    DeleteObjectWithLabel(job, kMemTempJobAlloc);
}

void SetupLightShadowCullingParameters(const ActiveLight& light, const ShadowCullData& shadow,
                                       const SceneCullingParameters& sceneParameters, LightShadowCasters& record)
{
    record.parameters = sceneParameters;
    record.ReserveCasterIndices(sceneParameters.nodeLists);
    const SharedLightData& data = *light.light;
    const bool directional = data.m_Type == kLightDirectional;
    const Vector3f lightVector = directional ? data.m_LocalToWorld.GetAxisZ() : data.m_LocalToWorld.GetPosition();
    ShadowCullingPlanes planes;
    const uint8_t noneExcluded[6] = {};
    const bool orthographic = shadow.camera != nullptr && shadow.camera->GetOrthographic();
    CalculateShadowCasterCullingPlanes(orthographic, shadow.shadowCullPlanes, shadow.inverseCullingViewProjection,
                                       shadow.cameraPosition, 1.0f, shadow.shadowDistanceRatio, data.m_Type,
                                       lightVector, planes, noneExcluded);
    if (directional)
        record.parameters.lightDirection = -lightVector;
    record.parameters.SetCullingPlanes(planes.planes, planes.count);
    record.parameters.customCull = sceneParameters.customCull;
}

void ScheduleCasterJobs(LightShadowCasters& record, const ActiveLight& light, const ShadowCullData& shadow,
                        CullResults& results, JobGroupHandle dependency)
{
    const SceneNodeLists& lists = record.parameters.nodeLists;
    int nonEmpty = 0;
    for (const SceneNodeList& list : lists.lists)
        nonEmpty += list.count > 0 ? 1 : 0;
    const SharedLightData& data = *light.light;
    JobFenceBatch::Begin(record.fence, nonEmpty);
    for (int k = 0; k < kCullingNodeListCount; ++k)
    {
        const int count = lists.lists[k].count;
        if (count <= 0) continue;
        CasterJob* job = NewObjectWithLabel<CasterJob>(kMemTempJobAlloc);
        job->results = &results;
        job->record = &record;
        job->shadow = &shadow;
        job->list = k;
        job->lightType = data.m_Type;
        job->bakedLight = data.m_ActuallyLightmapped && data.m_Lightmapping == 1 && data.m_Type != kLightArea &&
                          record.parameters.bakedShadows;
        job->lightCullingMask = data.m_CullingMask.m_Bits & record.parameters.cullingMask;
        job->lightSphere = Sphere(data.m_LocalToWorld.GetPosition(), data.m_Range);
        if (data.m_Type == kLightSpot)
        {
            Matrix4x4f frustum = Matrix4x4f::MakePerspectiveCotangent(data.m_SpotCotangent, 1e-4f, data.m_Range);
            frustum.Scale(Vector3f(1, 1, -1));
            ExtractFrustumPlanes(frustum * data.m_WorldToLocal, job->spotPlanes);
        }
        job->rangeCount = std::min(16, (count + kMaxCasterNodesPerRange - 1) / kMaxCasterNodesPerRange);
        job->rangeSize = (count + job->rangeCount - 1) / job->rangeCount;
        for (int& kept : job->kept)
            kept = 0;
        JobFenceBatch::AddParallelJob(record.fence, CullCasterRange, job, job->rangeCount, dependency,
                                      CombineCasterRanges);
    }
    JobFenceBatch::Submit(record.fence);
}
} // namespace

void CullDirectionalShadowCasters(int recordCount, const SceneCullingParameters& parameters, CullResults& results)
{
    if (recordCount <= 0 || !parameters.cullLights || results.shadowCullData == nullptr) return;
    for (int i = 0; i < recordCount; ++i)
    {
        LightShadowCasters& record = results.lightShadowCasters[i];
        const ActiveLight& light = results.activeLights.lights[record.activeLightIndex];
        SetupLightShadowCullingParameters(light, *results.shadowCullData, parameters, record);
        ScheduleCasterJobs(record, light, *results.shadowCullData, results, JobGroupHandle());
    }
}

void CullLocalShadowCasters(int first, int end, const SceneCullingParameters& parameters, CullResults& results)
{
    if (!parameters.cullLights || results.shadowCullData == nullptr) return;
    for (int i = first; i < end; ++i)
    {
        LightShadowCasters& record = results.lightShadowCasters[i];
        const ActiveLight& light = results.activeLights.lights[record.activeLightIndex];
        SetupLightShadowCullingParameters(light, *results.shadowCullData, parameters, record);
        ScheduleCasterJobs(record, light, *results.shadowCullData, results, results.cullingFence);
    }
}
