#include <algorithm>
#include <cstring>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Math/FrustumPlanes.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/LODGroupManager.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"
#include "Runtime/Rendering/Settings/SceneCulling.h"
#include "Runtime/Rendering/Shadows/CullingGroup.h"
#include "Runtime/Rendering/Shadows/ShadowCasterCulling.h"
#include "Runtime/Rendering/Shadows/ShadowKeywords.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Shaders/ShaderTags.h"

void Camera::SetLayerCullDistances(const float distances[32])
{
    std::memcpy(m_LayerCullDistances, distances, sizeof(m_LayerCullDistances));
}

int Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == -1)
    {
        const PlayerSettings* settings = GetPlayerSettings();
        path = settings != nullptr ? settings->m_RenderingPath : 1;
    }
    if (path != 2 && path != 3) return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool deviceSupports = path == 2 ? caps.hasPrePassRenderLoop : caps.hasDeferredShading;
    const Matrix4x4f& projection = GetProjectionMatrix();
    const bool oblique = projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f;
    if (!deviceSupports || m_Orthographic || !caps.hasRenderToTexture || oblique) return 1;
    return path;
}

float Camera::GetShadowDistance() const
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? std::min(m_FarClip, quality->GetShadowDistance()) : m_FarClip;
}

bool Camera::UsesScreenSpaceShadows() const
{
    const Matrix4x4f& projection = GetProjectionMatrix();
    return ShadowsAvailable(kLightDirectional) && projection.Get(2, 0) == 0.0f && projection.Get(2, 1) == 0.0f;
}

void Camera::Cull(CullResults& results)
{
    CameraCullingParameters parameters;
    parameters.camera = this;
    parameters.flags = CameraCullingParameters::kCullLights |
                       (m_OcclusionCulling ? CameraCullingParameters::kUseOcclusion : 0);
    CustomCull(parameters, results);
}

void Camera::CullWithReplacement(Shader* replacementShader, const char* replacementTag, CullResults& results)
{
    CameraCullingParameters parameters;
    parameters.camera = this;
    parameters.replacementShader = replacementShader;
    parameters.replacementTag = replacementShader != nullptr && replacementTag != nullptr && replacementTag[0] != 0
                                    ? ShaderLang::GetTagId(replacementTag)
                                    : -1;
    parameters.flags = CameraCullingParameters::kCullIfDisabled | CameraCullingParameters::kCullLights |
                       (m_OcclusionCulling ? CameraCullingParameters::kUseOcclusion : 0);
    CustomCull(parameters, results);
}

void Camera::CalculateCullingParameters(SceneCullingParameters& out) const
{
    out.worldToClip = GetWorldToClipMatrix();
    out.position = GetPosition();
    Plane planes[kPlaneFrustumCount];
    float baseFarDistance = 0.0f;
    CalculateFrustumPlanes(planes, out.worldToClip, m_FarClip, baseFarDistance, false);
    out.isOrthographic = m_Orthographic;
    out.fieldOfView = GetFieldOfView();
    out.orthographicSize = m_OrthographicSize;
    out.cameraPixelHeight = int(GetPixelRectFloat().height);
    out.SetCullingPlanes(planes, kPlaneFrustumCount);
    out.layerCullMode = kLayerCullNone;
    out.cullingMask = m_CullingMask.m_Bits;
    if (m_LayerCullSpherical)
    {
        std::memcpy(out.layerFarCullDistances, m_LayerCullDistances, sizeof(out.layerFarCullDistances));
        out.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < 32; ++i)
        {
            const float d = m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip;
            out.layerFarCullDistances[i] = baseFarDistance + d;
        }
        out.layerCullMode = kLayerCullPlanar;
    }
}

namespace
{
void SendPreCull(Camera& camera)
{
    if (camera.GetGameObjectPtr() != nullptr)
    {
        MessageData data;
        camera.SendMessageToGameObject(kPreCull, data);
    }
    if (GetQorvaxManager() == nullptr) return;
    const ScriptingMethodHandle& method = GetCoreScriptingClasses().cameraFireOnPreCull;
    if (method.IsNull()) return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(GetOrCreateScriptingWrapperForPPtr(camera.GetInstanceID()));
    invocation.logContext = camera.GetInstanceID();
    invocation.InvokeDefault();
}

void FillLODData(Camera& camera, const SceneCullingParameters& parameters, CullResults& results)
{
    results.lodData.masks.clear();
    results.lodData.fades.clear();
    LODGroupManager* manager = GetLODGroupManagerPtr();
    if (manager == nullptr) return;
    LODCameraParameters lod;
    lod.position = parameters.position;
    lod.fieldOfView = parameters.fieldOfView;
    lod.orthographicSize = parameters.orthographicSize;
    lod.orthographic = parameters.isOrthographic;
    const TimeManager* time = GetTimeManagerPtr();
    const LODGroupManager::CameraLODData data =
        manager->GetCameraLODData(lod, &camera, time != nullptr ? time->GetDeltaTime() : 0.0f);
    manager->ExpireCameras();
    results.lodData.masks.assign(data.masks, data.masks + data.count);
    results.lodData.fades.assign(data.fades, data.fades + data.count);
}

void FillNodeLists(Camera& camera, SceneCullingParameters& parameters, CullResults& results)
{
    SceneNodeLists& lists = parameters.nodeLists;
    lists = SceneNodeLists();
    if (RendererScene* scene = GetRendererScenePtr())
    {
        lists.lists[kStaticNodeList] = SceneNodeList{scene->GetNodes(), scene->GetBounds(), scene->GetStaticNodeCount()};
        lists.lists[kDynamicNodeList] =
            SceneNodeList{scene->GetDynamicNodes(), scene->GetDynamicBounds(), scene->GetDynamicNodeCount()};
        const IntermediateRendererList& intermediate = scene->GetIntermediateRenderers();
        lists.lists[kSceneIntermediateNodeList] = SceneNodeList{
            intermediate.GetNodes().data(), intermediate.GetBounds().data(), int(intermediate.GetCount())};
    }
    const IntermediateRendererList& own = camera.GetIntermediateRenderers();
    lists.lists[kCameraIntermediateNodeList] =
        SceneNodeList{own.GetNodes().data(), own.GetBounds().data(), int(own.GetCount())};
    lists.lists[kModuleNodeList] =
        SceneNodeList{results.moduleNodes.data(), results.moduleBounds.data(), int(results.moduleNodes.size())};
}
} // namespace

void Camera::CustomCull(const CameraCullingParameters& parameters, CullResults& results)
{
    if (m_IsCulling)
    {
        ErrorStringWithInstanceID("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!IsValidToRender()) return;

    // Scripts may change or disable the camera here: everything below reads it afterwards. The
    // guard is already up, so a pre-cull script that culls this camera again is refused instead of
    // recursing without end.
    const int id = GetInstanceID();
    m_IsCulling = true;
    SendPreCull(*this);
    if (FindInstanceIDInMap(id) != this) return;
    const bool active = IsActive() && GetEnabled();
    if (!active && (parameters.flags & CameraCullingParameters::kCullIfDisabled) == 0)
    {
        m_IsCulling = false;
        return;
    }
    RendererScene* scene = GetRendererScenePtr();
    const OcclusionKitTome* occlusion = (parameters.flags & CameraCullingParameters::kUseOcclusion) && scene != nullptr
                                            ? scene->GetOcclusionData()
                                            : nullptr;
    results.ResetForCulling(occlusion, scene != nullptr ? scene->GetStaticNodeCount() : 0);
    SceneCullingParameters& scp = results.parameters;
    CalculateCullingParameters(scp);
    scp.occlusionData = results.occlusionVisibility != nullptr ? occlusion : nullptr;
    scp.useOcclusionCulling = scp.occlusionData != nullptr;
    scp.cullLights = (parameters.flags & CameraCullingParameters::kCullLights) != 0;
    scp.renderingPath = CalculateRenderingPath();
    scp.isForwardPath = scp.renderingPath == 1;
    scp.stereoMode = m_StereoMode;

    if (scp.useOcclusionCulling) RunOcclusionQueryJobs(results.occlusionFence, scp, results);
    CullCullingGroups(GetCullingGroupList(), scp, id, results);

    if (scene != nullptr) scene->UpdateDirtyBounds();
    FillNodeLists(*this, scp, results);
    results.ReserveVisibleIndices(scp.nodeLists);
    FillLODData(*this, scp, results);
    scp.lodMasks = results.lodData.masks.data();
    scp.lodFades = results.lodData.fades.data();
    scp.lodGroupCount = int(results.lodData.masks.size());

    if (parameters.replacementShader != nullptr)
    {
        results.replacementShader = parameters.replacementShader;
        results.replacementTag = parameters.replacementTag;
    }
    else
    {
        results.replacementShader = m_ReplacementShader;
        results.replacementTag = m_ReplacementTag;
    }

    if (scp.cullLights)
    {
        DestroyShadowCullData(results.shadowCullData);
        results.shadowCullData = CreateShadowCullData();
        if (results.shadowCullData != nullptr)
            SetupShadowCullData(*this, scp.position, results.replacementShader, results.replacementTag, scp,
                                *results.shadowCullData);
    }

    FinishSceneCulling(scp, this, results);
    results.culled = 1;
    m_IsCulling = false;
}

namespace
{
void CullFrameCamera(Camera& camera, CullResults& results)
{
    camera.Cull(results);
}

void InstallCullHook(void*)
{
    GetCameraRenderHooks().cull = CullFrameCamera;
}

void RemoveCullHook(void*)
{
    if (GetCameraRenderHooks().cull == CullFrameCamera) GetCameraRenderHooks().cull = nullptr;
}

InitCleanupRegistrar s_CullHookRegistrar(InstallCullHook, RemoveCullHook);
} // namespace
