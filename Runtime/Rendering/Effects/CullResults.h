#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Camera/IndexList.h"
#include "Runtime/Rendering/Camera/SceneNode.h"
#include "Runtime/Rendering/Lights/ActiveLights.h"
#include "Runtime/Rendering/Shadows/ObjectLightEntry.h"
#include "Runtime/Threads/JobTypes.h"

class Camera;
class Shader;
struct OcclusionKitTome;
struct OcclusionKitVisibility;
struct ShadowCullData;

// The five node lists a cull walks, in this order.
enum CullingNodeList
{
    kStaticNodeList = 0,         // occlusion-culled scene nodes
    kDynamicNodeList,            // the other scene nodes
    kSceneIntermediateNodeList,  // the renderer scene's intermediate renderers
    kCameraIntermediateNodeList, // the camera's intermediate renderers
    kModuleNodeList,             // nodes of the optional culling module
    kCullingNodeListCount
};

struct SceneNodeList
{
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    int count = 0;
};

struct SceneNodeLists
{
    SceneNodeList lists[kCullingNodeListCount];
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

// May shorten `list` (indices into `nodes` and `bounds`); runs on worker threads.
typedef void CustomCullingCallback(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData);

// A camera's LOD state for one cull: per LOD group its visible-level mask and fade.
struct CullingLODData
{
    explicit CullingLODData(MemoryLabel label) : masks(label), fades(label) {}
    dynamic_array<uint8_t> masks;
    dynamic_array<float> fades;
};

struct SceneCullingParameters
{
    enum
    {
        kMaxCullingPlanes = 10
    };
    Matrix4x4f worldToClip;
    Vector3f position = Vector3f(0, 0, 0);
    Plane cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount = 0;
    // x of four planes, then their y, z and d; the last block padded with the last plane.
    float cullingPlanesSoA[((kMaxCullingPlanes + 3) / 4) * 16];
    uint32_t cullingMask = ~0u;

    // LOD parameters.
    bool isOrthographic = false;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    int cameraPixelHeight = 0;

    int layerCullMode = kLayerCullNone;
    float layerFarCullDistances[32] = {};

    const OcclusionKitTome* occlusionData = nullptr;
    bool useOcclusionCulling = false;
    // One occlusion query job whatever the worker count.
    bool forceSingleOcclusionJob = false;
    bool cullLights = false;
    int renderingPath = 1;
    bool isForwardPath = true;
    int stereoMode = 0;
    // Shadows of lightmapped lights are baked: their lightmapped casters are skipped.
    bool bakedShadows = false;
    // Direction towards a directional light, for the shadow-caster occlusion query.
    Vector3f lightDirection = Vector3f(0, 0, 0);

    CustomCullingCallback* customCull = nullptr;
    void* customCullUserData = nullptr;

    SceneNodeLists nodeLists;
    const uint8_t* lodMasks = nullptr;
    const float* lodFades = nullptr;
    int lodGroupCount = 0;

    void SetCullingPlanes(const Plane* planes, int count);
};

// One record per visible node; the render loops draw from these.
struct VisibleNode
{
    BaseRenderer::TransformInfo transformInfo;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    uint8_t hasFadingLights = 0;
};

// The shadow casters of one shadowed light; filled by the shadow-caster jobs, final once `fence`
// completes.
struct LightShadowCasters
{
    explicit LightShadowCasters(int index);
    ~LightShadowCasters();
    LightShadowCasters(LightShadowCasters&& other) noexcept;
    LightShadowCasters& operator=(LightShadowCasters&&) = delete;
    LightShadowCasters(const LightShadowCasters&) = delete;
    void ReserveCasterIndices(const SceneNodeLists& lists);
    IndexList GetCasters(int list) const { return IndexList(casters[list], casterCounts[list], casterCapacities[list]); }

    int activeLightIndex;
    SceneCullingParameters parameters;
    int* casters[kCullingNodeListCount];
    int casterCounts[kCullingNodeListCount];
    int casterCapacities[kCullingNodeListCount];
    JobGroupHandle fence;
    void* occlusionQuery;
};

// One camera's culling output, alive from the camera's cull to the end of its render.
struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    void WaitForJobs();
    // The static list's storage is handed to the occlusion visibility, so it is sized here once for
    // the larger of the data's objects and `staticNodeCount` and never reallocated while in use.
    void ResetForCulling(const OcclusionKitTome* occlusionData, int staticNodeCount = 0);
    void ReserveVisibleIndices(const SceneNodeLists& lists);
    void AllocateLightShadowCasters(int first, int end);
    IndexList GetVisible(int list) const
    {
        return IndexList(const_cast<int*>(visibleIndices[list].data()), visibleCounts[list],
                         int(visibleIndices[list].capacity()));
    }

    JobGroupHandle occlusionFence;
    JobGroupHandle cullingFence;
    // Storage of each list's visible indices; the job output count is in visibleCounts.
    dynamic_array<int> visibleIndices[kCullingNodeListCount];
    int visibleCounts[kCullingNodeListCount] = {};
    // Written by the occlusion combine step: read it only after occlusionFence.
    uint8_t useOcclusion = 0;
    OcclusionKitVisibility* occlusionVisibility = nullptr;
    JobGroupHandle nodeRecordFence;
    dynamic_array<VisibleNode> visibleNodes;
    dynamic_array<BaseRenderer*> willRenderObjects;
    dynamic_array<BaseRenderer*> visibleByType[kRendererTypeCount];
    ActiveLights activeLights;
    JobGroupHandle lightListFence;
    // Per visible node its lights, most important first: node i's are
    // objectLightIndices[objectLightOffsets[i], objectLightOffsets[i + 1]). Final after lightListFence.
    ObjectLightList objectLightIndices;
    dynamic_array<int> objectLightOffsets;
    // Records are addressed by the active lights: its storage never grows after allocation.
    std::vector<LightShadowCasters> lightShadowCasters;
    SceneCullingParameters parameters;
    CullingLODData lodData;
    dynamic_array<SceneNode> moduleNodes;
    dynamic_array<AABB> moduleBounds;
    ShadowCullData* shadowCullData = nullptr;
    JobGroupHandle shadowCasterFence;
    dynamic_array<int> shadowCasterRanges;
    dynamic_array<int> shadowCasterItems;
    Shader* replacementShader = nullptr;
    int replacementTag = -1;
    uint8_t culled = 0;
};

// Jobs over the node lists, visible-node records, lights and shadow casters, the callbacks of the
// end of culling and "OnWillRenderObject". Light-list and shadow-caster jobs may still run after
// it returns: call CullResults::WaitForJobs before reading their output.
void FinishSceneCulling(SceneCullingParameters& parameters, Camera* camera, CullResults& results);
// The camera's active lights and the shadowed-light records, with their caster jobs scheduled.
void CullLights(SceneCullingParameters& parameters, CullResults& results);
// The light-culling inputs of the scene culling parameters.
void FillLightCullingParameters(const SceneCullingParameters& parameters, const ShadowCullData* shadow,
                                LightCullingParameters& out);
