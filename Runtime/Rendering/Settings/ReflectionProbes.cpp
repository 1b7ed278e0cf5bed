#include "Runtime/Rendering/Settings/ReflectionProbes.h"
#include "Runtime/Rendering/Settings/ReflectionProbeRendering.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Loops/Skybox.h"
#include "Runtime/Rendering/RenderingUtility.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Transform/Transform.h"

namespace
{
ReflectionProbes* s_ReflectionProbes = nullptr;
IReflectionProbeRendering* s_Rendering = nullptr;

Texture* ResolveTexture(int32_t instanceID)
{
    return instanceID != 0 ? PPtr<Texture>(instanceID).Resolve() : nullptr;
}

// Decode values of a texture for its usage with an intensity; the linear flag only while the
// project renders linear.
Vector4f DecodeValuesOf(const Texture& texture, float intensity)
{
    const bool linear = GetActiveColorSpace() == 1 && texture.GetStoredColorSpace() == 1;
    return GetIntensityDecodeValues(texture.GetLightmapFormat(), linear, intensity);
}

int CurrentFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

int ReflectionBounces()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->m_ReflectionBounces : 1;
}

float Volume(const Vector3f& extents)
{
    return 8.0f * extents.x * extents.y * extents.z;
}

bool BoxInside(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
        if (innerMin[i] < outerMin[i] || innerMax[i] > outerMax[i]) return false;
    return true;
}

uint8_t QuantiseChannel(float value)
{
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
} // namespace

void SetReflectionProbeRendering(IReflectionProbeRendering* rendering)
{
    s_Rendering = rendering;
}

IReflectionProbeRendering* GetReflectionProbeRendering()
{
    return s_Rendering;
}

Texture* ReflectionProbe::GetTexture() const
{
    switch (mode)
    {
    case kBaked:
        return ResolveTexture(bakedTexture);
    case kCustom:
        return ResolveTexture(customTexture);
    case kRealtime:
        if (realtimeTexture != nullptr && realtimeTextureValid) return realtimeTexture;
        return static_cast<Texture*>(GetBlackCubeTexture());
    default:
        ErrorString(FormatString("Unknown probe mode: %d", mode));
        return nullptr;
    }
}

Vector4f ReflectionProbe::GetTextureDecodeValues() const
{
    const Texture* texture = GetTexture();
    return texture != nullptr ? DecodeValuesOf(*texture, intensity) : ::GetTextureDecodeValues(0, false);
}

AABB ReflectionProbe::GetBounds() const
{
    return AABB(GetPosition() + boxOffset, Abs(boxSize) * 0.5f);
}

ReflectionProbes::ReflectionProbes()
    : m_Probes(kMemDynamicArray), m_CubeBounds(kMemDynamicArray), m_CubeData(kMemDynamicArray),
      m_PlanarPlanes(kMemDynamicArray), m_PlanarData(kMemDynamicArray), m_CubeTargets(kMemDynamicArray),
      m_ImmediateRequests(kMemDynamicArray), m_TimeSlicedQueue(kMemDynamicArray)
{
    ComputeDefaultProbeData();
}

ReflectionProbes::~ReflectionProbes()
{
    for (ReflectionProbeCubeTarget* target : m_CubeTargets)
    {
        if (s_Rendering != nullptr)
        {
            s_Rendering->DestroyProbeRenderTexture(target->renderTarget);
            s_Rendering->DestroyProbeRenderTexture(target->convolutionTarget);
        }
        delete target;
    }
    if (m_ProbeCamera != nullptr) DestroyGameObjectHierarchy(*m_ProbeCamera);
}

bool ReflectionProbes::IsInList(const ReflectionProbe& probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), &probe) != m_Probes.end();
}

void ReflectionProbes::AddProbe(ReflectionProbe& probe)
{
    if (!IsInList(probe)) m_Probes.push_back(&probe);
}

void ReflectionProbes::RemoveProbe(ReflectionProbe& probe)
{
    ReflectionProbe** it = std::find(m_Probes.begin(), m_Probes.end(), &probe);
    if (it != m_Probes.end()) m_Probes.erase(it);
    // Requests naming it would outlive it.
    auto names = [&](const Request& r) { return r.probe == &probe; };
    m_ImmediateRequests.erase(std::remove_if(m_ImmediateRequests.begin(), m_ImmediateRequests.end(), names),
                              m_ImmediateRequests.end());
    m_TimeSlicedQueue.erase(std::remove_if(m_TimeSlicedQueue.begin(), m_TimeSlicedQueue.end(), names),
                            m_TimeSlicedQueue.end());
    ReleaseCubeTarget(probe);
    probe.managerIndex = -1;
}

void ReflectionProbes::SetDefaultReflection(int32_t textureInstanceID, float intensity)
{
    m_DefaultTexture = textureInstanceID;
    m_DefaultIntensity = intensity;
    RebuildProbeData();
}

Texture* ReflectionProbes::GetDefaultTexture() const
{
    Texture* texture = ResolveTexture(m_DefaultTexture);
    return texture != nullptr ? texture : static_cast<Texture*>(GetBlackCubeTexture());
}

Vector4f ReflectionProbes::GetDefaultTextureDecodeValues() const
{
    const Texture* texture = ResolveTexture(m_DefaultTexture);
    return texture != nullptr ? DecodeValuesOf(*texture, m_DefaultIntensity) : GetTextureDecodeValues(0, false);
}

void ReflectionProbes::ComputeDefaultProbeData()
{
    ReflectionProbeBlock block;
    const float infinity = std::numeric_limits<float>::infinity();
    block.boundsCenter = Vector3f(0, 0, 0);
    block.boundsExtents = Vector3f(infinity, infinity, infinity);
    const Texture* texture = ResolveTexture(m_DefaultTexture);
    block.textureID = texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID();
    block.decodeValues = GetDefaultTextureDecodeValues();
    block.probePosition = Vector3f(0, 0, 0);
    block.boxProjection = 0.0f;
    m_DefaultProbeData = ReflectionProbeBlendData();
    m_DefaultProbeData.probes[0] = block;
    m_DefaultProbeData.probes[1] = block;
}

void ReflectionProbes::RebuildProbeData()
{
    m_CubeBounds.clear();
    m_CubeData.clear();
    m_PlanarPlanes.clear();
    m_PlanarData.clear();
    m_CubeBounds.reserve(m_Probes.size());
    m_CubeData.reserve(m_Probes.size());
    m_PlanarPlanes.reserve(m_Probes.size());
    m_PlanarData.reserve(m_Probes.size());
    ComputeDefaultProbeData();
    for (ReflectionProbe* probe : m_Probes)
    {
        int index = 0;
        if (probe->type == ReflectionProbe::kCube)
        {
            index = int(m_CubeBounds.size());
            m_CubeBounds.push_back(AABB());
            m_CubeData.push_back(ReflectionProbeCubeShaderData());
        }
        else if (probe->type == ReflectionProbe::kPlanar)
        {
            index = int(m_PlanarPlanes.size());
            m_PlanarPlanes.push_back(ReflectionProbePlanarPlane());
            m_PlanarData.push_back(ReflectionProbePlanarData());
        }
        else
        {
            // Other types keep their place in the list but have no data.
            probe->managerIndex = 0;
            continue;
        }
        UpdateProbeData(*probe, index);
    }
}

void ReflectionProbes::UpdateProbeData(ReflectionProbe& probe, int index)
{
    if (index == -1) return;
    probe.managerIndex = index;
    const Texture* texture = probe.GetTexture();
    const Vector4f decode = probe.GetTextureDecodeValues();
    if (probe.type == ReflectionProbe::kCube && size_t(index) < m_CubeBounds.size())
    {
        m_CubeBounds[size_t(index)] = probe.GetBounds();
        ReflectionProbeCubeShaderData& data = m_CubeData[size_t(index)];
        data.textureID = texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID();
        data.decodeValues = decode;
        data.position = probe.GetPosition();
        data.boxProjection = probe.boxProjection ? 1.0f : 0.0f;
        data.importance = probe.importance;
    }
    else if (probe.type == ReflectionProbe::kPlanar && size_t(index) < m_PlanarPlanes.size())
    {
        const Matrix4x4f worldToLocal =
            Matrix4x4f::MakeInverseTranslationRotation(probe.GetPosition(), probe.GetRotation());
        m_PlanarPlanes[size_t(index)].translation =
            Vector3f(worldToLocal.Get(0, 3), worldToLocal.Get(1, 3), worldToLocal.Get(2, 3));
        m_PlanarPlanes[size_t(index)].normal =
            Vector3f(worldToLocal.Get(0, 2), worldToLocal.Get(1, 2), worldToLocal.Get(2, 2));
        const Vector3f scale = probe.GetWorldScale();
        ReflectionProbePlanarData& data = m_PlanarData[size_t(index)];
        data.axisX = Vector3f(worldToLocal.Get(0, 0), worldToLocal.Get(1, 0), worldToLocal.Get(2, 0)) *
                     (1.0f / std::max(scale.x, 0.01f));
        data.axisY = Vector3f(worldToLocal.Get(0, 1), worldToLocal.Get(1, 1), worldToLocal.Get(2, 1)) *
                     (1.0f / std::max(scale.y, 0.01f));
        data.textureID = texture != nullptr ? texture->GetTextureID() : GetBlackTextureID();
        data.decodeValues = decode;
    }
}

void ReflectionProbes::Update()
{
    ScheduleEveryFrameProbes();
    RebuildProbeData();
    ProcessRequests();
}

ReflectionProbe* ReflectionProbes::FindAnchorProbe(const Transform* anchor, AABB& bounds) const
{
    if (anchor == nullptr) return nullptr;
    const GameObject* gameObject = anchor->GetGameObjectPtr();
    for (ReflectionProbe* probe : m_Probes)
        if (gameObject != nullptr && probe->GetGameObject() == gameObject && probe->type == ReflectionProbe::kCube &&
            probe->managerIndex != -1)
            return probe;
    bounds.m_Center = anchor->GetPosition();
    return nullptr;
}

void ReflectionProbes::GetProbeBlendData(const AABB& rendererBounds, const Transform* anchor, int usage,
                                         ReflectionProbeBlendData& out) const
{
    AABB bounds = rendererBounds;
    const ReflectionProbe* probe = FindAnchorProbe(anchor, bounds);
    ChooseProbes(bounds, probe != nullptr ? probe->managerIndex : -1, probe != nullptr ? probe->importance : 1, usage,
                 out);
}

void ReflectionProbes::ChooseProbes(const AABB& bounds, int anchorIndex, int anchorImportance, int usage,
                                    ReflectionProbeBlendData& out) const
{
    if (m_CubeBounds.empty() || anchorIndex >= int(m_CubeBounds.size()))
    {
        out = m_DefaultProbeData;
        return;
    }
    ReflectionProbeCandidate candidates[2];
    int count = 0;
    if (anchorIndex != -1)
    {
        candidates[0] = {anchorIndex, 1.0f, anchorImportance};
        count = 1;
        usage = 3;
    }
    else
    {
        dynamic_array<ReflectionProbeCandidate> all(kMemTempAlloc);
        for (size_t k = 0; k < m_CubeBounds.size(); ++k)
        {
            const float weight = ComputeProbeOverlapVolume(bounds, m_CubeBounds[k]);
            if (weight > 0.0f) all.push_back({int(k), weight, m_CubeData[k].importance});
        }
        if (all.empty())
        {
            out = m_DefaultProbeData;
            return;
        }
        std::sort(all.begin(), all.end(), [&](const ReflectionProbeCandidate& x, const ReflectionProbeCandidate& y) {
            return ProbeCandidateLess(x, y, m_CubeBounds, bounds.m_Center);
        });
        count = int(std::min<size_t>(all.size(), 2));
        for (int j = 0; j < count; ++j)
            candidates[j] = all[size_t(j)];
    }

    out = ReflectionProbeBlendData();
    for (int j = 0; j < 2; ++j)
    {
        if (j >= count)
        {
            out.probes[j] = m_DefaultProbeData.probes[j];
            continue;
        }
        const size_t k = size_t(candidates[j].index);
        ReflectionProbeBlock& block = out.probes[j];
        block.boundsCenter = m_CubeBounds[k].m_Center;
        block.boundsExtents = m_CubeBounds[k].m_Extent;
        block.textureID = m_CubeData[k].textureID;
        block.decodeValues = m_CubeData[k].decodeValues;
        block.probePosition = m_CubeData[k].position;
        block.boxProjection = m_CubeData[k].boxProjection;
    }
    if (usage == 3)
        out.blendFactor = 1.0f;
    else
    {
        const AABB& bounds0 = m_CubeBounds[size_t(candidates[0].index)];
        const AABB& bounds1 = count > 1 ? m_CubeBounds[size_t(candidates[1].index)] : bounds0;
        out.blendFactor =
            ComputeProbeBlendFactor(candidates[0].weight, candidates[0].importance, bounds0,
                                    count > 1 ? candidates[1].importance : -1, bounds1,
                                    count > 1 ? candidates[1].weight : 0.0f, bounds, usage);
    }
    // A box-projected probe's box grows to hold the renderer, so the projection never looks past it.
    for (int j = 0; j < count; ++j)
    {
        ReflectionProbeBlock& block = out.probes[j];
        if (block.boxProjection <= 0.0f) continue;
        AABB box(block.boundsCenter, block.boundsExtents);
        box.Encapsulate(bounds.GetMin());
        box.Encapsulate(bounds.GetMax());
        block.boundsCenter = box.m_Center;
        block.boundsExtents = box.m_Extent;
    }
}

float ComputeProbeOverlapVolume(const AABB& a, const AABB& b)
{
    const Vector3f lo = Max(a.GetMin(), b.GetMin());
    const Vector3f hi = Min(a.GetMax(), b.GetMax());
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return -1.0f;
    return std::max((hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z), 0.00001f);
}

float ComputeProbeBlendFactor(float weight0, int importance0, const AABB& bounds0, int importance1,
                              const AABB& bounds1, float weight1, const AABB& rendererBounds, int usage)
{
    const float volume = std::max(Volume(rendererBounds.m_Extent), 0.00001f);
    if (weight1 > 0.0f)
    {
        if (importance0 > importance1) return weight0 / volume;
        if (importance1 > importance0) return 1.0f - weight1 / volume;
        if (BoxInside(bounds0, bounds1)) return weight0 / volume;
        if (BoxInside(bounds1, bounds0)) return 1.0f - weight1 / volume;
        return weight0 / (weight0 + weight1);
    }
    if (usage == 2) return std::clamp(weight0 / volume, 0.0f, 1.0f);
    return 1.0f;
}

bool ProbeCandidateLess(const ReflectionProbeCandidate& x, const ReflectionProbeCandidate& y,
                        const dynamic_array<AABB>& bounds, const Vector3f& centre)
{
    if (x.importance != y.importance) return x.importance > y.importance;
    const float difference = x.weight - y.weight;
    if (difference * difference > 0.00001f) return x.weight > y.weight;
    return SqrMagnitude(bounds[size_t(x.index)].m_Center - centre) <
           SqrMagnitude(bounds[size_t(y.index)].m_Center - centre);
}

// Realtime probes.

int ReflectionProbes::ScheduleRealtimeRender(ReflectionProbe& probe, int timeSlicing, int32_t targetTexture,
                                             bool force)
{
    if (probe.pending && !force) return probe.renderID;
    probe.pending = false;
    ReleaseCubeTarget(probe);
    probe.targetTexture = targetTexture;
    if (timeSlicing == ReflectionProbe::kNoTimeSlicing)
    {
        probe.renderRequested = true;
        const bool queued = std::any_of(m_ImmediateRequests.begin(), m_ImmediateRequests.end(),
                                        [&](const Request& r) { return r.probe == &probe && r.kind == 3; });
        if (probe.mode == ReflectionProbe::kRealtime && IsInList(probe) && !queued)
        {
            probe.pending = true;
            m_ImmediateRequests.push_back({&probe, 63, 3});
        }
    }
    else if (IsInList(probe))
    {
        if (timeSlicing == ReflectionProbe::kIndividualFaces)
            for (int face = 0; face < 6; ++face)
                m_TimeSlicedQueue.push_back({&probe, 1 << face, 0});
        else
            m_TimeSlicedQueue.push_back({&probe, 63, 0});
        m_TimeSlicedQueue.push_back({&probe, 63, 1});
        m_TimeSlicedQueue.push_back({&probe, 63, 2});
        probe.pending = true;
    }
    probe.renderID = CurrentFrameCount();
    return probe.renderID;
}

void ReflectionProbes::ScheduleEveryFrameProbes()
{
    for (size_t i = 0; i < m_Probes.size(); ++i)
    {
        ReflectionProbe& probe = *m_Probes[i];
        if (probe.mode == ReflectionProbe::kRealtime && probe.refreshMode == 1)
            ScheduleRealtimeRender(probe, probe.timeSlicing, 0, false);
    }
}

bool ReflectionProbes::ProcessRequests()
{
    const QualitySettings* quality = GetQualitySettings();
    const bool enabled = quality != nullptr && !quality->GetLevels().empty() && quality->GetCurrent().realtimeReflectionProbes;
    m_LastRealtimeProbesSetting = enabled ? 1 : 0;
    if (!enabled) return false;

    bool finished = false;
    // A request may schedule more; the list is taken first.
    dynamic_array<Request> immediate(kMemDynamicArray);
    immediate.swap(m_ImmediateRequests);
    for (const Request& request : immediate)
    {
        ExecuteRequest(request);
        finished = finished || request.kind == 3;
    }
    if (!m_TimeSlicedQueue.empty())
    {
        const Request request = m_TimeSlicedQueue[0];
        m_TimeSlicedQueue.erase(m_TimeSlicedQueue.begin());
        ExecuteRequest(request);
        finished = finished || request.kind == 2;
    }
    return finished;
}

void ReflectionProbes::ExecuteRequest(const Request& request)
{
    ReflectionProbe& probe = *request.probe;
    switch (request.kind)
    {
    case 0:
        RenderProbeFaces(probe, request.faceMask);
        break;
    case 1:
        ConvolveProbe(probe, false);
        break;
    case 2:
        ConvolveProbe(probe, true);
        FinishProbeRender(probe);
        break;
    case 3:
        for (int bounce = 0; bounce < ReflectionBounces(); ++bounce)
        {
            RenderProbeFaces(probe, 63);
            ConvolveProbe(probe, false);
            ConvolveProbe(probe, true);
            FinishProbeRender(probe);
        }
        break;
    default:
        break;
    }
}

void ReflectionProbes::RenderProbeFaces(ReflectionProbe& probe, int faceMask)
{
    const bool oneBounce = ReflectionBounces() == 1;
    if (oneBounce)
    {
        // Probes must not see each other within a single bounce.
        for (size_t k = 0; k < m_CubeData.size(); ++k)
        {
            m_CubeData[k].textureID = GetBlackCubeTextureID();
            m_CubeData[k].decodeValues = GetTextureDecodeValues(0, false);
        }
        for (size_t k = 0; k < m_PlanarData.size(); ++k)
        {
            m_PlanarData[k].textureID = GetBlackTextureID();
            m_PlanarData[k].decodeValues = GetTextureDecodeValues(0, false);
        }
    }
    RenderProbeCubeFaces(AcquireCubeTarget(probe), &probe, faceMask);
    if (oneBounce) RebuildProbeData();
}

void ReflectionProbes::ConvolveProbe(ReflectionProbe& probe, bool final)
{
    ReflectionProbeCubeTarget& target = AcquireCubeTarget(probe);
    if (s_Rendering == nullptr || target.renderTarget == nullptr || target.convolutionTarget == nullptr ||
        !s_Rendering->IsCreated(*target.renderTarget))
        return;
    if (final)
        s_Rendering->ConvolveCubeMips(*target.renderTarget, *target.convolutionTarget, 63, 2, -1, true, 1);
    else
        s_Rendering->ConvolveCubeMips(*target.renderTarget, *target.convolutionTarget, 63, 1, 1, false, 1);
}

void ReflectionProbes::FinishProbeRender(ReflectionProbe& probe)
{
    ReflectionProbeCubeTarget& target = AcquireCubeTarget(probe);
    Texture* destination = ResolveTexture(probe.targetTexture);
    if (destination != nullptr)
    {
        if (s_Rendering != nullptr && target.renderTarget != nullptr)
        {
            s_Rendering->BlendCubemaps(*destination, *target.renderTarget, *target.renderTarget, 1.0f);
            s_Rendering->DestroyProbeRenderTexture(probe.realtimeTexture);
        }
        probe.realtimeTexture = nullptr;
        probe.realtimeTextureValid = false;
    }
    else
    {
        if (probe.realtimeTexture == nullptr && s_Rendering != nullptr)
            probe.realtimeTexture = s_Rendering->CreateProbeRenderTexture(probe, s_Rendering->ProbeTargetsUseMips());
        if (s_Rendering != nullptr && probe.realtimeTexture != nullptr && target.renderTarget != nullptr)
            s_Rendering->BlendCubemaps(*probe.realtimeTexture, *target.renderTarget, *target.renderTarget, 1.0f);
        probe.realtimeTextureValid = probe.realtimeTexture != nullptr;
        probe.pending = false;
        probe.lastRenderFrame = CurrentFrameCount();
    }
    UpdateProbeData(probe, probe.managerIndex);
    probe.renderRequested = false;
    ReleaseCubeTarget(probe);
}

void ReflectionProbes::ReleaseCubeTarget(ReflectionProbe& probe)
{
    if (probe.cubeTarget != nullptr) probe.cubeTarget->free = true;
    probe.cubeTarget = nullptr;
}

ReflectionProbeCubeTarget& ReflectionProbes::AcquireCubeTarget(ReflectionProbe& probe)
{
    if (probe.cubeTarget != nullptr) return *probe.cubeTarget;

    // The key names what makes two targets interchangeable; the values are hashed one after another.
    const int32_t targetVariant = 0;
    const int32_t colorSpace = GetActiveColorSpace();
    const int32_t type = probe.type;
    const int32_t resolution = probe.resolution;
    const uint8_t hdr = probe.hdr ? 1 : 0;
    const uint8_t srgb = (colorSpace == 1 && !probe.hdr) ? 1 : 0;
    Hash128 key;
    HashValue(targetVariant, key);
    HashValue(type, key);
    HashValue(resolution, key);
    HashValue(hdr, key);
    HashValue(colorSpace, key);
    HashValue(srgb, key);

    for (ReflectionProbeCubeTarget* target : m_CubeTargets)
        if (target->free && target->key == key)
        {
            target->free = false;
            probe.cubeTarget = target;
            return *target;
        }
    ReflectionProbeCubeTarget* target = new ReflectionProbeCubeTarget();
    target->key = key;
    target->free = false;
    if (s_Rendering != nullptr)
    {
        const bool mips = s_Rendering->ProbeTargetsUseMips();
        target->renderTarget = s_Rendering->CreateProbeRenderTexture(probe, mips);
        target->convolutionTarget = s_Rendering->CreateProbeRenderTexture(probe, mips);
    }
    m_CubeTargets.push_back(target);
    probe.cubeTarget = target;
    return *target;
}

ReflectionProbeCameraSetup ReflectionProbes::ComputeCameraSetup(const ReflectionProbe* probe)
{
    ReflectionProbeCameraSetup setup;
    if (probe == nullptr)
    {
        setup.position = Vector3f(0, 0, 0);
        setup.clearFlags = 1;
        setup.skyOnly = true;
        return setup;
    }
    setup.position = probe->GetPosition();
    setup.nearClip = probe->nearClip;
    setup.farClip = probe->farClip;
    setup.clearFlags = probe->clearFlags;
    setup.cullingMask = probe->cullingMask;
    const ColorRGBAf& c = probe->backgroundColor;
    setup.backgroundColor.r = QuantiseChannel(c.r) / 255.0f;
    setup.backgroundColor.g = QuantiseChannel(c.g) / 255.0f;
    setup.backgroundColor.b = QuantiseChannel(c.b) / 255.0f;
    setup.backgroundColor.a = 1.0f;
    setup.occlusionCulling = probe->useOcclusionCulling;
    if (probe->type == ReflectionProbe::kPlanar)
    {
        // The view starts the near distance in front of the plane and looks back along its normal.
        const Matrix4x4f localToWorld = Matrix4x4f::MakeTranslationRotation(probe->GetPosition(), probe->GetRotation());
        const Vector3f up(localToWorld.Get(0, 1), localToWorld.Get(1, 1), localToWorld.Get(2, 1));
        const Vector3f normal(localToWorld.Get(0, 2), localToWorld.Get(1, 2), localToWorld.Get(2, 2));
        setup.position = probe->GetPosition() + normal * probe->nearClip;
        QuaternionFromLookDirection(-normal, -up, setup.rotation);
        const Vector3f scale = probe->GetWorldScale();
        setup.orthographic = true;
        setup.orthographicSize = std::max(scale.y, 0.01f);
        setup.aspect = std::max(scale.x, 0.01f) / std::max(scale.y, 0.01f);
    }
    return setup;
}

void ReflectionProbes::RenderProbeCubeFaces(ReflectionProbeCubeTarget& target, ReflectionProbe* probe, int faceMask)
{
    Camera* camera = GetProbeCamera();
    if (probe != nullptr && probe->type != ReflectionProbe::kCube && probe->type != ReflectionProbe::kPlanar) return;
    if (s_Rendering == nullptr) return;
    QualitySettings* quality = GetQualitySettings();
    const bool swapShadows = probe != nullptr && quality != nullptr && !quality->GetLevels().empty();
    const float savedShadowDistance = swapShadows ? quality->GetShadowDistance() : 0.0f;
    if (swapShadows) quality->SetShadowDistance(std::max(probe->shadowDistance, 0.0f));
    if (probe != nullptr && probe->type == ReflectionProbe::kPlanar)
    {
        s_Rendering->RenderPlanarView(camera, target, ComputeCameraSetup(probe));
    }
    else
    {
        ++ReflectionProbeRenderCount();
        s_Rendering->RenderCubeFaces(camera, target, ComputeCameraSetup(probe), faceMask);
        --ReflectionProbeRenderCount();
    }
    if (swapShadows) quality->SetShadowDistance(savedShadowDistance);
}

Camera* ReflectionProbes::GetProbeCamera()
{
    if (m_ProbeCamera == nullptr)
    {
        m_ProbeCamera = CreateGameObjectWithHideFlags("Reflection Probes Camera", true, 61, "Camera", nullptr);
        if (m_ProbeCamera == nullptr) return nullptr;
        // Rendered only on request, never by the render manager on its own.
        if (Camera* camera = dynamic_cast<Camera*>(m_ProbeCamera->QueryComponentExactClassID(Camera::kClassID))) camera->SetEnabled(false);
    }
    return dynamic_cast<Camera*>(m_ProbeCamera->QueryComponentExactClassID(Camera::kClassID));
}

void CreateReflectionProbes()
{
    if (s_ReflectionProbes == nullptr) s_ReflectionProbes = new ReflectionProbes();
    if (s_Rendering == nullptr) s_Rendering = &GetDeviceReflectionProbeRendering();
}

void DestroyReflectionProbes()
{
    delete s_ReflectionProbes;
    s_ReflectionProbes = nullptr;
}

ReflectionProbes* GetReflectionProbes()
{
    return s_ReflectionProbes;
}
