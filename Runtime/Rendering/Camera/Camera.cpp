#include "Runtime/Rendering/Camera/Camera.h"

#include <algorithm>

#include "Runtime/Core/DynamicCastExactFirst.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/LODGroupManager.h"
#include "Runtime/Rendering/Lights/CameraShadowMapCache.h"
#include "Runtime/Rendering/Effects/ImageFilters.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const ColorRGBAf kDefaultBackground(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);

void OnTransformChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->OnTransformChanged();
}

int GetDisplayCount()
{
    const PlayerLoopServices& services = GetPlayerLoopServices();
    return services.getDisplayCount != nullptr ? services.getDisplayCount() : 1;
}
} // namespace

CameraTargetTextureServices& GetCameraTargetTextureServices()
{
    static CameraTargetTextureServices services;
    return services;
}

IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Camera, Behaviour, &ProduceHelper<Camera>, false);
}

void Camera::InitializeClass()
{
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
    RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
}

Camera::Camera(MemoryLabel label)
    : Behaviour(label), m_FieldOfView(60.0f), m_TargetColorBufferCount(1), m_TargetDepthBuffer(nullptr),
      m_TargetDisplay(0), m_TargetEye(3), m_ClearFlags(kClearSkybox), m_BackGroundColor(kDefaultBackground),
      m_NormalizedViewPortRect(0.0f, 0.0f, 1.0f, 1.0f), m_EventMask(~0u), m_Depth(0.0f), m_Velocity(Vector3f::zero),
      m_LastPosition(Vector3f::zero), m_OrthographicSize(5.0f), m_NearClip(0.3f), m_FarClip(1000.0f),
      m_RenderingPath(-1), m_Aspect(1.0f), m_DeferredLightingMode(0), m_TransparencySortMode(0),
      m_DepthTextureMode(0), m_DirtyWorldToCameraMatrix(true), m_DirtyProjectionMatrix(true),
      m_DirtyWorldToClipMatrix(true), m_DirtyNonObliqueProjectionMatrix(true), m_ImplicitWorldToCameraMatrix(true),
      m_ImplicitProjectionMatrix(true), m_ImplicitNonObliqueProjectionMatrix(true), m_ImplicitAspect(true),
      m_Orthographic(false), m_OcclusionCulling(true), m_LayerCullSpherical(false), m_HDR(false),
      m_IsRendering(false), m_StereoSeparation(0.022f), m_StereoConvergence(10.0f), m_StereoMode(1),
      m_StereoMirrorMode(false), m_ShadowMapCache(CameraShadowMapCache::Create()),
      m_CommandBuffers(new CommandBufferEventLists(kCameraEventCount)), m_ImageFilters(new ImageFilters())
{
    m_CullingMask.m_Bits = ~0u;
    std::fill(std::begin(m_TargetColorBuffers), std::end(m_TargetColorBuffers), nullptr);
    std::fill(std::begin(m_TargetColorBufferTextures), std::end(m_TargetColorBufferTextures), 0);
    std::fill(std::begin(m_LayerCullDistances), std::end(m_LayerCullDistances), 0.0f);
}

Camera::~Camera()
{
    if (m_RenderLoop != nullptr)
        DeleteRenderLoop(m_RenderLoop);
    CameraShadowMapCache::Destroy(m_ShadowMapCache);
    delete m_CommandBuffers;
    delete m_ImageFilters;
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    m_ImageFilters->Add(filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    m_ImageFilters->Remove(filter);
}

void Camera::CleanupBeforeDestroy()
{
    const CameraTargetTextureServices& textures = GetCameraTargetTextureServices();
    if (m_TargetTexture.GetInstanceID() != 0 && textures.releasedByCamera != nullptr)
        textures.releasedByCamera(m_TargetTexture.GetInstanceID());
    if (LODGroupManager* lods = GetLODGroupManagerPtr())
        lods->RemoveCamera(this);
    m_CommandBuffers->ReleaseAll();
    Super::CleanupBeforeDestroy();
}

void Camera::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // A loaded depth or target may put the camera elsewhere in the manager's order.
    if ((mode & 1) == 0 && IsAddedToManager())
    {
        RemoveFromManager();
        AddToManager();
    }
    MarkMatricesDirty();
    m_DirtyNonObliqueProjectionMatrix = true;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 3);
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = kDefaultBackground;
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = -1;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = false;
    m_TransparencySortMode = 0;
    m_DeferredLightingMode = 0;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kClearSkybox;
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManager())
        manager->AddCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f::zero;
    if (m_TargetDisplay >= GetDisplayCount())
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManager())
        manager->RemoveCamera(this);
}

void Camera::MarkMatricesDirty()
{
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::OnTransformChanged()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsAddedToManager())
    {
        RemoveFromManager();
        AddToManager();
    }
}

void Camera::SetNear(float nearPlane)
{
    m_NearClip = nearPlane;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetFar(float farPlane)
{
    m_FarClip = farPlane;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetFieldOfView(float degrees)
{
    m_FieldOfView = degrees;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetAspect()
{
    const Rectf rect = GetPixelRectFloat();
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_ImplicitAspect = true;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

bool Camera::HasTargetRenderTexture() const
{
    const CameraTargetTextureServices& textures = GetCameraTargetTextureServices();
    const int id = m_TargetTexture.GetInstanceID();
    return id != 0 && textures.isRenderTexture != nullptr && textures.isRenderTexture(id);
}

void Camera::SetTargetTexture(int renderTextureInstanceID)
{
    const CameraTargetTextureServices& textures = GetCameraTargetTextureServices();
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (renderTextureInstanceID != 0)
    {
        if (textures.getColorSurface != nullptr)
            color = textures.getColorSurface(renderTextureInstanceID);
        if (textures.getDepthSurface != nullptr)
            depth = textures.getDepthSurface(renderTextureInstanceID);
    }
    else if (HasGfxDevice())
    {
        color = GetGfxDevice().GetBackBufferColorSurface();
        depth = GetGfxDevice().GetBackBufferDepthSurface();
    }
    SetTargetBuffers(renderTextureInstanceID, 1, &color, depth, &renderTextureInstanceID);
}

void Camera::SetTargetBuffers(int renderTextureInstanceID, int count, RenderSurfaceBase* const* colorSurfaces,
                              RenderSurfaceBase* depthSurface, const int* owningTextures)
{
    count = std::clamp(count, 0, int(kMaxSupportedRenderTargets));
    if (renderTextureInstanceID == m_TargetTexture.GetInstanceID())
    {
        if (renderTextureInstanceID != 0)
            return;
        bool unchanged = count == m_TargetColorBufferCount && depthSurface == m_TargetDepthBuffer;
        for (int i = 0; unchanged && i < count; ++i)
            unchanged = colorSurfaces[i] == m_TargetColorBuffers[i];
        if (unchanged)
            return;
    }

    const bool wasOffscreen = m_TargetTexture.GetInstanceID() != 0 || m_TargetColorBufferTextures[0] != 0;
    m_TargetTexture.SetInstanceID(renderTextureInstanceID);
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
    {
        m_TargetColorBuffers[i] = i < count ? colorSurfaces[i] : nullptr;
        m_TargetColorBufferTextures[i] = i < count && owningTextures != nullptr ? owningTextures[i] : 0;
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depthSurface;
    if (m_ImplicitAspect)
        ResetAspect();

    if (IsAddedToManager())
    {
        RenderManager* manager = GetRenderManager();
        const bool wasCurrent = manager != nullptr && manager->GetCurrentCameraID() == GetInstanceID();
        RemoveFromManager();
        AddToManager();
        const bool isOffscreen = renderTextureInstanceID != 0 || m_TargetColorBufferTextures[0] != 0;
        if (manager != nullptr && wasCurrent && wasOffscreen && isOffscreen)
            manager->SetCurrentCamera(this);
    }
}

void Camera::OnRenderTextureReleased(RenderSurfaceBase* releasedSurface, int renderTextureInstanceID,
                                     bool textureBeingDestroyed)
{
    const bool isTarget = renderTextureInstanceID != 0 && renderTextureInstanceID == m_TargetTexture.GetInstanceID();
    if (isTarget && textureBeingDestroyed)
    {
        m_TargetColorBuffers[0] = nullptr;
        m_TargetDepthBuffer = nullptr;
        m_TargetColorBufferCount = 1;
        return;
    }
    const bool usesSurface =
        releasedSurface != nullptr && (releasedSurface == m_TargetColorBuffers[0] || releasedSurface == m_TargetDepthBuffer);
    if (isTarget || usesSurface)
    {
        SetTargetTexture(0);
        ErrorStringWithInstanceID("Releasing render texture that is set as Camera.targetTexture!", GetInstanceID());
    }
}

Vector3f Camera::GetPosition() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Component* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    return transform != nullptr ? static_cast<const Transform*>(transform)->GetPosition() : Vector3f::zero;
}

Camera* FindMainCamera()
{
    const uint16_t kMainCameraTag = 5;
    Camera* found = nullptr;
    GetActiveGameObjectLists().tagged.ForEach([&](GameObject& gameObject) {
        if (found != nullptr || gameObject.GetTag() != kMainCameraTag)
            return;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (gameObject.GetComponentClassIDAtIndex(i) != Camera::kClassID)
                continue;
            Camera* camera = dynamic_cast<Camera*>(&gameObject.GetComponentAtIndex(i));
            if (camera != nullptr && camera->GetEnabled())
                found = camera;
            return;
        }
    });
    return found;
}

Camera* PPtrToCamera(int instanceID)
{
    return DynamicCastExactFirst<Camera>(PPtrToObject(instanceID));
}

SLOT_CENSUS_TABLE(CameraTargetTextureServices,
                  SLOT_CENSUS_ENTRY(CameraTargetTextureServices, isRenderTexture),
                  SLOT_CENSUS_ENTRY(CameraTargetTextureServices, getSize),
                  SLOT_CENSUS_ENTRY(CameraTargetTextureServices, getColorSurface),
                  SLOT_CENSUS_ENTRY(CameraTargetTextureServices, getDepthSurface),
                  SLOT_CENSUS_ENTRY(CameraTargetTextureServices, releasedByCamera));
