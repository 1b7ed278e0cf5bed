#pragma once
// The reflection-probe manager: the registered probes and the compact data renderers read from
// them, the default reflection, the choice and blend of probes per renderer, and the queue of
// realtime probe renders with its pool of cube targets.
#include <cstdint>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

namespace Tovra
{
class GameObject;
}
using Tovra::GameObject;
class Camera;
class Texture;
class Transform;

struct ReflectionProbeCubeTarget;

// What the manager reads from a registered probe. The probe component supplies where it sits; the
// settings and the run-time state are plain members.
class ReflectionProbe
{
public:
    virtual ~ReflectionProbe() = default;
    virtual Vector3f GetPosition() const = 0;
    virtual Quaternionf GetRotation() const = 0;
    virtual Vector3f GetWorldScale() const = 0;
    virtual const GameObject* GetGameObject() const = 0;
    virtual const char* GetName() const = 0;

    enum Type { kCube = 0, kPlanar = 1 };
    enum Mode { kBaked = 0, kRealtime = 1, kCustom = 2 };
    enum TimeSlicing { kAllFacesAtOnce = 0, kIndividualFaces = 1, kNoTimeSlicing = 2 };

    int type = kCube;
    int mode = kBaked;
    int refreshMode = 0; // 1: re-rendered every frame (realtime mode only)
    int timeSlicing = kAllFacesAtOnce;
    int resolution = 128;
    int importance = 1;
    Vector3f boxSize = Vector3f(10, 10, 10);
    Vector3f boxOffset = Vector3f(0, 0, 0);
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 100.0f;
    int cullingMask = -1;
    int clearFlags = 1;
    ColorRGBAf backgroundColor;
    int32_t bakedTexture = 0;  // instance identifier of a texture
    int32_t customTexture = 0; // instance identifier of a texture
    float intensity = 1.0f;
    bool hdr = true;
    bool boxProjection = false;
    bool useOcclusionCulling = true;
    int32_t targetTexture = 0; // instance identifier of a caller's render texture, 0 for none

    // Run-time state the manager keeps.
    int managerIndex = -1;
    bool pending = false;
    int lastRenderFrame = -1;
    int renderID = -1;
    Texture* realtimeTexture = nullptr;
    bool realtimeTextureValid = false;
    ReflectionProbeCubeTarget* cubeTarget = nullptr;
    bool renderRequested = false;

    // The texture of its mode: baked, custom, or its own realtime texture once rendered (else
    // the black cube); null for an unknown mode, which is logged.
    Texture* GetTexture() const;
    Vector4f GetTextureDecodeValues() const;
    // Centre = position + box offset, extents = |box size| / 2.
    AABB GetBounds() const;
};

// One probe as renderers and shaders see it (60 bytes).
struct ReflectionProbeBlock
{
    Vector3f boundsCenter;
    Vector3f boundsExtents;
    int32_t textureID = 0;
    Vector4f decodeValues;
    Vector3f probePosition;
    float boxProjection = 0.0f;
};

struct ReflectionProbeBlendData
{
    ReflectionProbeBlock probes[2];
    float blendFactor = 0.0f;
};

struct ReflectionProbeCubeShaderData
{
    int32_t textureID = 0;
    Vector4f decodeValues;
    Vector3f position;
    float boxProjection = 0.0f;
    int importance = 0;
};

struct ReflectionProbePlanarPlane
{
    Vector3f translation;
    Vector3f normal; // third column of the world-to-local matrix
};

struct ReflectionProbePlanarData
{
    Vector3f axisX, axisY;
    int32_t textureID = 0;
    Vector4f decodeValues;
};

struct ReflectionProbeCandidate
{
    int index;
    float weight;
    int importance;
};

// A pooled pair of cube render targets, reused by key and freed only with the manager.
struct ReflectionProbeCubeTarget
{
    Hash128 key;
    bool free = false;
    Texture* renderTarget = nullptr;
    Texture* convolutionTarget = nullptr;
};

// The camera set-up of one realtime render.
struct ReflectionProbeCameraSetup
{
    Vector3f position;
    Quaternionf rotation;
    // Planar probes render one orthographic view; cube faces are perspective with aspect 1.
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float aspect = 1.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    int clearFlags = 1;
    int cullingMask = -1;
    ColorRGBAf backgroundColor;
    bool occlusionCulling = false;
    // Only the sky: the render's visible set is emptied.
    bool skyOnly = false;
};

// Where realtime probes meet the camera and the cubemap tools; the player installs the device
// one (ReflectionProbeRendering.h). Without one, realtime requests do only their bookkeeping.
class IReflectionProbeRendering
{
public:
    virtual ~IReflectionProbeRendering() = default;
    // Renders the masked cube faces (bit i = face i) into the target's render texture through the
    // hidden camera (null when it could not be made).
    virtual void RenderCubeFaces(Camera* camera, ReflectionProbeCubeTarget& target,
                                 const ReflectionProbeCameraSetup& setup, int faceMask) = 0;
    // Renders a planar probe's single view into the target's 2D render texture.
    virtual void RenderPlanarView(Camera* camera, ReflectionProbeCubeTarget& target,
                                  const ReflectionProbeCameraSetup& setup) = 0;
    virtual void ConvolveCubeMips(Texture& cubeA, Texture& cubeB, int faceMask, int firstBlurredMip, int lastMip,
                                  bool copyBack, int leading) = 0;
    virtual void BlendCubemaps(Texture& destination, Texture& a, Texture& b, float blend) = 0;
    virtual Texture* CreateProbeRenderTexture(const ReflectionProbe& probe, bool mips) = 0;
    virtual void DestroyProbeRenderTexture(Texture* texture) = 0;
    virtual bool IsCreated(const Texture& texture) = 0;
    virtual bool ProbeTargetsUseMips() = 0;
};
void SetReflectionProbeRendering(IReflectionProbeRendering* rendering);
IReflectionProbeRendering* GetReflectionProbeRendering();

class ReflectionProbes
{
public:
    ReflectionProbes();
    ~ReflectionProbes();
    ReflectionProbes(const ReflectionProbes&) = delete;
    ReflectionProbes& operator=(const ReflectionProbes&) = delete;

    // The list; a probe leaves it before it is destroyed.
    void AddProbe(ReflectionProbe& probe);
    void RemoveProbe(ReflectionProbe& probe);
    const dynamic_array<ReflectionProbe*>& GetProbes() const { return m_Probes; }

    void SetDefaultReflection(int32_t textureInstanceID, float intensity);
    void Update();
    void RebuildProbeData();
    void UpdateProbeData(ReflectionProbe& probe, int index);

    void GetDefaultProbeData(ReflectionProbeBlendData& out) const { out = m_DefaultProbeData; }
    Texture* GetDefaultTexture() const;
    Vector4f GetDefaultTextureDecodeValues() const;

    // The probe on the anchor's game object, or null; without one the bounds move to the anchor.
    ReflectionProbe* FindAnchorProbe(const Transform* anchor, AABB& bounds) const;
    void GetProbeBlendData(const AABB& rendererBounds, const Transform* anchor, int usage,
                           ReflectionProbeBlendData& out) const;
    // The choice of probes for bounds, given an anchor probe's index (or -1) and importance.
    void ChooseProbes(const AABB& bounds, int anchorIndex, int anchorImportance, int usage,
                      ReflectionProbeBlendData& out) const;

    int ScheduleRealtimeRender(ReflectionProbe& probe, int timeSlicing, int32_t targetTexture, bool force);
    void ScheduleEveryFrameProbes();
    // Runs the immediate requests and one queued step; true when a probe finished.
    bool ProcessRequests();
    Camera* GetProbeCamera();
    ReflectionProbeCubeTarget& AcquireCubeTarget(ReflectionProbe& probe);
    static ReflectionProbeCameraSetup ComputeCameraSetup(const ReflectionProbe* probe);

    // Read by tests and the deferred reflections.
    const dynamic_array<AABB>& GetCubeBounds() const { return m_CubeBounds; }
    const dynamic_array<ReflectionProbeCubeShaderData>& GetCubeShaderData() const { return m_CubeData; }
    const dynamic_array<ReflectionProbePlanarPlane>& GetPlanarPlanes() const { return m_PlanarPlanes; }
    const dynamic_array<ReflectionProbePlanarData>& GetPlanarData() const { return m_PlanarData; }
    const dynamic_array<ReflectionProbeCubeTarget*>& GetCubeTargetPool() const { return m_CubeTargets; }
    size_t GetQueuedRequestCount() const { return m_TimeSlicedQueue.size(); }
    size_t GetImmediateRequestCount() const { return m_ImmediateRequests.size(); }

    struct Request
    {
        ReflectionProbe* probe;
        int faceMask;
        int kind; // 0 render faces, 1 first convolution, 2 final convolution and finish, 3 everything
    };

private:
    bool IsInList(const ReflectionProbe& probe) const;
    void ComputeDefaultProbeData();
    void ExecuteRequest(const Request& request);
    void RenderProbeFaces(ReflectionProbe& probe, int faceMask);
    void ConvolveProbe(ReflectionProbe& probe, bool final);
    void FinishProbeRender(ReflectionProbe& probe);
    void RenderProbeCubeFaces(ReflectionProbeCubeTarget& target, ReflectionProbe* probe, int faceMask);
    void ReleaseCubeTarget(ReflectionProbe& probe);

    int32_t m_DefaultTexture = 0;
    float m_DefaultIntensity = 1.0f;
    GameObject* m_ProbeCamera = nullptr;
    dynamic_array<ReflectionProbe*> m_Probes;
    dynamic_array<AABB> m_CubeBounds;
    dynamic_array<ReflectionProbeCubeShaderData> m_CubeData;
    dynamic_array<ReflectionProbePlanarPlane> m_PlanarPlanes;
    dynamic_array<ReflectionProbePlanarData> m_PlanarData;
    ReflectionProbeBlendData m_DefaultProbeData;
    dynamic_array<ReflectionProbeCubeTarget*> m_CubeTargets;
    dynamic_array<Request> m_ImmediateRequests;
    dynamic_array<Request> m_TimeSlicedQueue;
    int m_LastRealtimeProbesSetting = -1;
};

void CreateReflectionProbes();
void DestroyReflectionProbes();
// Null before the render settings' class initialisation and after its clean-up.
ReflectionProbes* GetReflectionProbes();

float ComputeProbeOverlapVolume(const AABB& a, const AABB& b);
float ComputeProbeBlendFactor(float weight0, int importance0, const AABB& bounds0, int importance1,
                              const AABB& bounds1, float weight1, const AABB& rendererBounds, int usage);
// Whether x comes before y for bounds centred at centre.
bool ProbeCandidateLess(const ReflectionProbeCandidate& x, const ReflectionProbeCandidate& y,
                        const dynamic_array<AABB>& bounds, const Vector3f& centre);
