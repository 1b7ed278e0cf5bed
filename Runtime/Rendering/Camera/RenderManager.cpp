#include "Runtime/Rendering/Camera/RenderManager.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraScreenshotServices.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Effects/HaloManager.h"
#include "Runtime/Rendering/Settings/ReflectionProbes.h"
#include "Runtime/Textures/RenderTextureCameraServices.h"

namespace
{
RenderManager* s_RenderManager = nullptr;

void EraseAll(std::list<int>& list, int id)
{
    list.remove(id);
}

// Only the main display renders cameras on this platform.
bool DisplayRendersCameras(int displayIndex)
{
    return displayIndex == 0;
}

void RenderOffscreenEntry()
{
    if (RenderManager* manager = GetRenderManager())
        manager->RenderOffscreenCameras();
}

void RenderCamerasEntry(int displayIndex)
{
    if (RenderManager* manager = GetRenderManager())
        manager->RenderCameras(displayIndex);
}

void EndFrameIntermediateRenderersEntry()
{
    if (RenderManager* manager = GetRenderManager()) manager->EndFrameIntermediateRenderers();
}

bool CurrentCameraPixelRect(RectT<int>& rect)
{
    RenderManager* manager = GetRenderManager();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    rect = camera->GetPixelRect();
    return true;
}

void RenderTextureSurfaceReleased(RenderSurfaceBase* surface, int renderTextureInstanceID, bool destroying)
{
    if (RenderManager* manager = GetRenderManager())
        manager->OnRenderTextureReleased(surface, renderTextureInstanceID, destroying);
}

// Queued intermediate renderers hold the device's buffers; they go with the device.
void ClearIntermediateRenderersOnDeviceEvent(int eventType)
{
    if (eventType == kGfxDeviceEventShutdown)
        if (RenderManager* manager = GetRenderManager()) manager->ClearAllIntermediateRenderers();
}

void CreateAtGraphicsStart()
{
    if (GetRenderManager() == nullptr)
        CreateRenderManager();
}

// The lists are static storage that is empty before any initialiser runs.
const bool s_Registered = GetGlobalCallbacks().initializedEngineGraphics.Register(&CreateAtGraphicsStart) &&
                          GetGlobalCallbacks().shutdown.Register(&DestroyRenderManager);
} // namespace

CameraRenderHooks& GetCameraRenderHooks()
{
    static CameraRenderHooks hooks;
    return hooks;
}

RenderManager* GetRenderManager()
{
    return s_RenderManager;
}

void NotifyCamerasScreenSizeChanged()
{
    if (s_RenderManager != nullptr) s_RenderManager->ResetCamerasAspect();
}

void CreateRenderManager()
{
    DestroyRenderManager();
    s_RenderManager = new RenderManager();
    CreateHaloManager();
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.prepareCameras = &RenderOffscreenEntry;
    services.renderCameras = &RenderCamerasEntry;
    services.endFrameIntermediateRenderers = &EndFrameIntermediateRenderersEntry;
    GetGlobalCallbacks().graphicsDeviceEvent.Register(&ClearIntermediateRenderersOnDeviceEvent);
    InstallCameraScreenshotServices();
    RenderTextureCameraServices& textures = GetRenderTextureCameraServices();
    textures.getCurrentCameraPixelRect = &CurrentCameraPixelRect;
    textures.renderTextureSurfaceReleased = &RenderTextureSurfaceReleased;
}

void DestroyRenderManager()
{
    if (s_RenderManager == nullptr)
        return;
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.prepareCameras = nullptr;
    services.renderCameras = nullptr;
    services.endFrameIntermediateRenderers = nullptr;
    GetGlobalCallbacks().graphicsDeviceEvent.Unregister(&ClearIntermediateRenderersOnDeviceEvent);
    RemoveCameraScreenshotServices();
    GetRenderTextureCameraServices() = RenderTextureCameraServices();
    DestroyHaloManager();
    delete s_RenderManager;
    s_RenderManager = nullptr;
}

Camera* RenderManager::GetCurrentCamera() const
{
    return PPtrToCamera(m_CurrentCamera);
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

void RenderManager::AddCamera(Camera* camera)
{
    const int id = camera != nullptr ? camera->GetInstanceID() : 0;
    if (m_InsideRenderOrCull)
    {
        EraseAll(m_CamerasToRemove, id);
        m_CamerasToAdd.push_back(id);
        return;
    }
    EraseAll(m_CamerasToAdd, id);
    EraseAll(m_CamerasToRemove, id);
    EraseAll(m_Cameras, id);
    EraseAll(m_OffscreenCameras, id);
    if (camera == nullptr)
        return;

    std::list<int>& list = camera->HasTargetRenderTexture() ? m_OffscreenCameras : m_Cameras;
    auto it = list.begin();
    for (; it != list.end(); ++it)
    {
        const Camera* other = PPtrToCamera(*it);
        if (other != nullptr && other->GetDepth() > camera->GetDepth())
            break;
    }
    list.insert(it, id);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    const int id = camera != nullptr ? camera->GetInstanceID() : 0;
    EraseAll(m_CamerasToAdd, id);
    EraseAll(m_CamerasToRemove, id);
    if (m_InsideRenderOrCull)
        m_CamerasToRemove.push_back(id);
    else
    {
        EraseAll(m_Cameras, id);
        EraseAll(m_OffscreenCameras, id);
    }
    if (m_CurrentCamera != 0 && m_CurrentCamera == id)
        m_CurrentCamera = m_Cameras.empty() ? 0 : m_Cameras.front();
}

void RenderManager::ApplyPendingCameraChanges()
{
    // Each call edits the pending list, so the list is taken over first.
    std::list<int> removals;
    removals.swap(m_CamerasToRemove);
    for (int id : removals)
        if (Camera* camera = PPtrToCamera(id))
            RemoveCamera(camera);
        else
        {
            EraseAll(m_Cameras, id);
            EraseAll(m_OffscreenCameras, id);
        }
    std::list<int> additions;
    additions.swap(m_CamerasToAdd);
    for (int id : additions)
        if (Camera* camera = PPtrToCamera(id))
            AddCamera(camera);
}

void RenderManager::CullAndRender(Camera& camera)
{
    const int id = camera.GetInstanceID();
    m_CurrentCamera = id;
    CullResults results;
    if (!camera.GetEnabled())
        return;
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    if (hooks.cull != nullptr)
        hooks.cull(camera, results);
    // A pre-cull script may have disabled or destroyed the camera.
    Camera* still = PPtrToCamera(id);
    if (still != nullptr && still->GetEnabled() && hooks.render != nullptr)
        hooks.render(*still, results, kRenderFlagSetTarget);
}

void RenderManager::RenderOffscreenCameras()
{
    m_InsideRenderOrCull = true;
    for (int id : m_OffscreenCameras)
    {
        Camera* camera = PPtrToCamera(id);
        if (camera == nullptr)
        {
            m_CurrentCamera = 0;
            continue;
        }
        CullAndRender(*camera);
    }
    m_InsideRenderOrCull = false;
    ApplyPendingCameraChanges();
    // Realtime probes render after the off-screen cameras whose targets they may show.
    if (ReflectionProbes* probes = GetReflectionProbes()) probes->Update();
}

void RenderManager::RenderCameras(int displayIndex)
{
    m_InsideRenderOrCull = true;
    if (DisplayRendersCameras(displayIndex))
    {
        for (int id : m_Cameras)
        {
            Camera* camera = PPtrToCamera(id);
            if (camera == nullptr || camera->GetTargetDisplay() != displayIndex)
                continue;
            // Occlusion data loaded since the last camera lays the static nodes out anew first.
            RendererScene* scene = GetRendererScenePtr();
            if (scene != nullptr) scene->RebuildStaticPartIfNeeded();
            CullAndRender(*camera);
            if (scene != nullptr && !scene->IsPreventAddRemoveRenderer()) scene->ApplyPendingRemovals();
        }
    }
    m_InsideRenderOrCull = false;
    ApplyPendingCameraChanges();
}

void RenderManager::ResetCamerasAspect()
{
    for (int id : m_Cameras)
        if (Camera* camera = PPtrToCamera(id); camera != nullptr && camera->IsAspectImplicit())
            camera->ResetAspect();
}

void RenderManager::ClearCamerasIntermediateRenderers()
{
    for (const std::list<int>* cameras : {&m_OffscreenCameras, &m_Cameras})
        for (int id : *cameras)
            if (Camera* camera = PPtrToCamera(id)) camera->GetIntermediateRenderers().Clear(0);
}

void RenderManager::ClearAllIntermediateRenderers()
{
    if (RendererScene* scene = GetRendererScenePtr()) scene->ClearIntermediateRenderers();
    ClearCamerasIntermediateRenderers();
}

void RenderManager::EndFrameIntermediateRenderers()
{
    if (RendererScene* scene = GetRendererScenePtr()) scene->UpdateDirtyBounds();
    ClearCamerasIntermediateRenderers();
}

void RenderManager::OnRenderTextureReleased(RenderSurfaceBase* releasedSurface, int renderTextureInstanceID,
                                            bool textureBeingDestroyed)
{
    // The check may move a camera between the lists; walk a copy.
    const std::list<int> cameras = m_OffscreenCameras;
    for (int id : cameras)
        if (Camera* camera = PPtrToCamera(id))
            camera->OnRenderTextureReleased(releasedSurface, renderTextureInstanceID, textureBeingDestroyed);
}

void RenderManager::AddRenderable(int32_t key, Renderable* renderable)
{
    m_Renderables.emplace_hint(m_Renderables.upper_bound(key), key, renderable);
}

void RenderManager::RemoveRenderable(Renderable* renderable)
{
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

SLOT_CENSUS_TABLE(CameraRenderHooks, SLOT_CENSUS_ENTRY(CameraRenderHooks, cull),
                  SLOT_CENSUS_ENTRY(CameraRenderHooks, render));
