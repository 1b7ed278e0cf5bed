// What a camera does between its cull and its finished image: guards, notifications, target and
// viewport, the render loop of its path, the post-scene steps and the clean-up.
#include <cmath>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Rendering/BillboardParams.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraRenderServices.h"
#include "Runtime/Rendering/Lights/CameraShadowMapCache.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Rendering/Loops/Skybox.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Textures/TextureDimension.h"

CameraRenderServices& GetCameraRenderServices()
{
    static CameraRenderServices services;
    return services;
}

void FireCameraEvent(Camera& camera, int event)
{
    const CameraRenderServices& services = GetCameraRenderServices();
    if (services.commandBufferEvent != nullptr)
        services.commandBufferEvent(camera, event);
}

uint32_t ClearFlagsToDeviceClearBits(uint32_t clearFlags)
{
    switch (clearFlags)
    {
    case Camera::kClearDepthOnly:
        return kGfxClearDepth | kGfxClearStencil;
    case Camera::kClearNothing:
        return 0;
    default:
        return kGfxClearAll;
    }
}

namespace
{
float GammaToLinearChannel(float v)
{
    if (v <= 0.04045f)
        return v / 12.92f;
    if (v < 1.0f)
        return std::pow((v + 0.055f) / 1.055f, 2.4f);
    if (v == 1.0f)
        return 1.0f;
    return std::pow(v, 2.2f);
}

int QualityAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr && !quality->GetLevels().empty() ? quality->GetCurrent().antiAliasing : 0;
}

bool MultisampleRule()
{
    // The device reports no second multisampling flag on this platform.
    const GraphicsCaps& caps = GetGraphicsCaps();
    return QualityAntiAliasing() >= 2 && caps.hasMultiSample;
}

// The message to the camera's game object and the managed camera callback of the same moment.
// The managed method is looked up only when a runtime runs: a player without one has no engine
// assembly to find it in.
void NotifyCamera(Camera& camera, const MessageIdentifier& message, ScriptingMethodHandle CoreScriptingClasses::*which)
{
    if (camera.GetGameObjectPtr() != nullptr)
    {
        MessageData data;
        camera.SendMessageToGameObject(message, data);
    }
    if (GetQorvaxManager() == nullptr)
        return;
    const ScriptingMethodHandle& method = GetCoreScriptingClasses().*which;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(GetOrCreateScriptingWrapperForPPtr(camera.GetInstanceID()));
    invocation.logContext = camera.GetInstanceID();
    invocation.InvokeDefault();
}

// The device state an on-request render saves and puts back.
struct SavedRenderState
{
    explicit SavedRenderState(GfxDevice& device)
    {
        viewport = device.GetViewport();
        activeTexture = RenderTexture::GetActive(0);
        const RenderManager* manager = GetRenderManager();
        cameraID = manager != nullptr ? manager->GetCurrentCameraID() : 0;
        srgbWrite = device.GetSRGBWrite();
        world = device.GetWorldMatrix();
        view = device.GetViewMatrix();
        projection = device.GetProjectionMatrix();
        if (PassRenderContext* context = GetPassRenderContext())
        {
            hasDepth = SaveTexture(context->properties, DepthTextureName(), depth);
            hasDepthNormals = SaveTexture(context->properties, DepthNormalsTextureName(), depthNormals);
        }
    }

    static bool SaveTexture(const ShaderPropertySheet& sheet, ShaderPropertyID name, ShaderTextureEntry& out)
    {
        const int offset = sheet.FindPropertyOffset(name, kShaderPropTexture);
        if (offset < 0)
            return false;
        out = sheet.GetTextureEntry(offset);
        return true;
    }

    void Restore(GfxDevice& device, Camera& camera) const
    {
        RenderTexture::SetActive(activeTexture);
        device.SetSRGBWrite(srgbWrite);
        device.SetViewport(viewport);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
        CameraRenderingParams params;
        params.worldToCamera = view;
        params.projection = projection;
        params.worldPosition = camera.GetPosition();
        camera.SetupShaderGlobals(params);
        if (PassRenderContext* context = GetPassRenderContext())
        {
            if (hasDepth)
                context->properties.SetTextureFromID(DepthTextureName(), depth.textureID, depth.dimension);
            if (hasDepthNormals)
                context->properties.SetTextureFromID(DepthNormalsTextureName(), depthNormals.textureID,
                                                     depthNormals.dimension);
        }
        if (RenderManager* manager = GetRenderManager())
        {
            PPtr<Camera> saved;
            saved.SetInstanceID(cameraID);
            manager->SetCurrentCamera(saved.Resolve());
        }
    }

    static ShaderPropertyID DepthTextureName() { return ShaderPropertyID::GetID("_CameraDepthTexture"); }
    static ShaderPropertyID DepthNormalsTextureName() { return ShaderPropertyID::GetID("_CameraDepthNormalsTexture"); }

    RectT<int> viewport;
    RenderTexture* activeTexture = nullptr;
    int cameraID = 0;
    bool srgbWrite = false;
    Matrix4x4f world, view, projection;
    ShaderTextureEntry depth = {};
    ShaderTextureEntry depthNormals = {};
    bool hasDepth = false;
    bool hasDepthNormals = false;
};

void RenderFrameCamera(Camera& camera, CullResults& results, int flags)
{
    PassRenderContext* context = GetPassRenderContext();
    if (context != nullptr)
        camera.Render(results, *context, nullptr, flags);
}

void RenderSkyboxOfCamera(Camera& camera)
{
    camera.RenderSkybox();
}

void InstallRenderHooks(void*)
{
    InstallCameraRenderHooks();
}

void RemoveRenderHooks(void*)
{
    if (GetCameraRenderHooks().render == RenderFrameCamera)
        GetCameraRenderHooks().render = nullptr;
    if (GetRenderLoopServices().renderSkybox == RenderSkyboxOfCamera)
        GetRenderLoopServices().renderSkybox = nullptr;
}

InitCleanupRegistrar s_RenderHookRegistrar(InstallRenderHooks, RemoveRenderHooks);
} // namespace

void InstallCameraRenderHooks()
{
    InstallCameraCommandBufferServices();
    GetCameraRenderHooks().render = RenderFrameCamera;
    GetRenderLoopServices().renderSkybox = RenderSkyboxOfCamera;
}

ColorRGBAf CameraClearColor(const ColorRGBAf& background, bool linearSpace)
{
    if (!linearSpace)
        return background;
    return ColorRGBAf(GammaToLinearChannel(background.r), GammaToLinearChannel(background.g),
                      GammaToLinearChannel(background.b), background.a);
}

RenderLoop& Camera::GetRenderLoop()
{
    if (m_RenderLoop == nullptr)
        m_RenderLoop = CreateRenderLoop(this);
    return *m_RenderLoop;
}

RenderTexture* Camera::GetTargetRenderTexture() const
{
    if (!HasTargetRenderTexture())
        return nullptr;
    PPtr<RenderTexture> texture;
    texture.SetInstanceID(m_TargetTexture.GetInstanceID());
    return texture.Resolve();
}

RenderTexture* Camera::GetBuiltinRenderTexture(int index)
{
    if (index == 2)
        return m_CurrentTargetTexture;
    return ::GetBuiltinRenderTexture(GetRenderLoop(), index);
}

bool Camera::CalculateUsingHDR() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!m_HDR || !caps.supportsRenderTextureFormat[kRTFormatDefaultHDR])
        return false;
    const int path = CalculateRenderingPath();
    if (path == 2)
        return true;
    if (path == 3)
        return caps.hasDeferredHDR;
    return QualityAntiAliasing() == 0;
}

Material* Camera::GetSkyboxMaterial() const
{
    // No skybox component class is registered in this player: the scene's material is the sky.
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr)
        return nullptr;
    PPtr<Material> material;
    material.SetInstanceID(settings->m_SkyboxMaterial.GetInstanceID());
    return material.Resolve();
}

void Camera::SetupRender(PassRenderContext& context, const CameraRenderingParams& params, int flags)
{
    GfxDevice& device = GetGfxDevice();
    m_UsingHDR = CalculateUsingHDR();
    const int hdrKeyword = GetShaderKeywordIndex("TOVRA_HDR_ON");
    const int gammaKeyword = GetShaderKeywordIndex("TOVRA_COLORSPACE_GAMMA");
    if (m_UsingHDR)
        context.keywords.Enable(hdrKeyword);
    else
        context.keywords.Disable(hdrKeyword);
    if (GetActiveColorSpace() != 1)
        context.keywords.Enable(gammaKeyword);
    else
        context.keywords.Disable(gammaKeyword);

    const CameraRenderServices& services = GetCameraRenderServices();
    const int path = CalculateRenderingPath();
    const bool hasFilters = services.hasImageFilters != nullptr && services.hasImageFilters(*this);
    bool needsFilterTarget;
    if (path == 2 || path == 3)
        needsFilterTarget = true;
    else if (MultisampleRule())
        needsFilterTarget = false;
    else
        needsFilterTarget = hasFilters;
    RenderTexture* target = GetTargetRenderTexture();
    if ((flags & kRenderFlagPrepareImageFilters) != 0 && services.prepareImageFilters != nullptr)
    {
        const int antiAliasing = target != nullptr && GetGraphicsCaps().hasMultiSample && path <= 1
                                     ? target->GetAntiAliasing()
                                     : 1;
        services.prepareImageFilters(*this, needsFilterTarget, m_UsingHDR, antiAliasing);
    }

    m_CurrentTargetTexture = nullptr;
    RenderTexture* filterTarget = nullptr;
    const bool ownTargetIsBackBuffer =
        m_TargetColorBuffers[0] == nullptr || m_TargetColorBuffers[0] == device.GetBackBufferColorSurface();
    const bool direct = !needsFilterTarget && target == nullptr && ownTargetIsBackBuffer &&
                        (MultisampleRule() || (m_ClearFlags != kClearSkybox && m_ClearFlags != kClearSolidColor));
    if (!direct && services.imageFilterTarget != nullptr)
    {
        filterTarget = services.imageFilterTarget(*this, (flags & kRenderFlagImageFilterResult) != 0);
        if (filterTarget != nullptr && target != nullptr && (flags & kRenderFlagDontCopyTarget) == 0 &&
            services.copyTargetIntoFilterTarget != nullptr &&
            (m_ClearFlags == kClearDepthOnly || m_ClearFlags == kClearNothing))
            services.copyTargetIntoFilterTarget(target, filterTarget);
    }
    m_CurrentTargetTexture = filterTarget != nullptr ? filterTarget : target;

    if ((flags & kRenderFlagSetTarget) != 0)
    {
        RectT<int> viewport;
        if (m_CurrentTargetTexture != nullptr)
        {
            RenderTexture::SetActive(m_CurrentTargetTexture);
            m_CurrentTargetTexture = RenderTexture::GetActive(0);
        }
        else
        {
            RenderSurfaceBase* colors[kMaxSupportedRenderTargets];
            int count = m_TargetColorBufferCount;
            for (int i = 0; i < count; ++i)
                colors[i] = m_TargetColorBuffers[i];
            if (count <= 0 || colors[0] == nullptr)
            {
                count = 1;
                colors[0] = device.GetBackBufferColorSurface();
            }
            RenderSurfaceBase* depth =
                m_TargetDepthBuffer != nullptr ? m_TargetDepthBuffer : device.GetBackBufferDepthSurface();
            RenderTexture* owners[kMaxSupportedRenderTargets] = {};
            RenderTexture::SetRenderTargets(count, colors, depth, owners, 0, -1, 0);
        }
        if (filterTarget != nullptr && m_CurrentTargetTexture == filterTarget)
            viewport = RectT<int>(0, 0, filterTarget->GetWidth(), filterTarget->GetHeight());
        else
            viewport = RectfToPixelRect(GetPixelRectFloat());
        device.SetViewport(viewport);
    }

    device.SetProjectionMatrix(params.projection);
    device.SetViewMatrix(params.worldToCamera);
    SetupShaderGlobals(params);
    const QualitySettings* quality = GetQualitySettings();
    SetBillboardShaderParams(context.keywords, device.GetBuiltinParamValues(),
                             quality != nullptr && !quality->GetLevels().empty() &&
                                 quality->GetCurrent().billboardsFaceCameraPosition,
                             params.worldToCamera, params.worldPosition);
}

void Camera::Render(CullResults& results, PassRenderContext& context, const CameraRenderingParams* params, int flags)
{
    if (!IsValidToRender() || results.culled == 0)
        return;
    if (m_IsRendering)
    {
        WarningStringWithInstanceID("Attempting to render from a camera that is currently rendering. Create a copy "
                                    "of the camera (Camera.CopyFrom) if you wish to do this.",
                                    GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();

    m_IsRendering = true;
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;
    if (RenderManager* manager = GetRenderManager())
        manager->SetCurrentCamera(this);
    GetGlobalCallbacks().beforeCameraRender.Invoke(*this);
    if ((flags & kRenderFlagReplacement) == 0)
        NotifyCamera(*this, kPreRender, &CoreScriptingClasses::cameraFireOnPreRender);

    const CameraRenderingParams ownParams = params != nullptr ? *params : GetRenderingParams();
    const CameraRenderServices& services = GetCameraRenderServices();
    if (services.updateDepthTextures != nullptr)
        services.updateDepthTextures(*this, results);
    SetupRender(context, ownParams, flags | kRenderFlagPrepareImageFilters);
    DoRender(results, nullptr, flags);

    const bool runPostSteps = (flags & kRenderFlagExplicit) != 0 || GetEnabled();
    if (runPostSteps)
    {
        if (results.replacementShader == nullptr)
        {
            if (services.renderFlares != nullptr)
                services.renderFlares(*this);
            if (services.invokeOnRenderObject != nullptr)
                services.invokeOnRenderObject(*this);
        }
        if (services.renderImageFilters != nullptr)
            services.renderImageFilters(*this, GetTargetRenderTexture());
    }
    m_CurrentTargetTexture = GetTargetRenderTexture();
    m_IsRendering = false;
    if (runPostSteps)
    {
        if ((flags & kRenderFlagReplacement) == 0 && services.renderGUILayer != nullptr)
            services.renderGUILayer(*this);
        FireCameraEvent(*this, kCameraEventAfterEverything);
    }

    if ((flags & kRenderFlagKeepIntermediate) == 0) m_IntermediateRenderers.Clear(0);
    // Command buffers give back their temporaries before the built-in table they may point into.
    if (services.releaseRenderTextures != nullptr)
        services.releaseRenderTextures(*this, results);
    ReleaseBuiltinRenderTextures(GetRenderLoop());
    // Shadow maps are shared only within one render of the camera.
    m_ShadowMapCache->Clear();
}

void Camera::DoRender(CullResults& results, RenderFunction function, int flags)
{
    if (!IsValidToRender())
        return;
    if (function != nullptr)
        function(*this, results);
    else
        DoRenderLoop(GetRenderLoop(), CalculateRenderingPath(), results, m_ShadowMapCache,
                     uint8_t((flags & kRenderFlagReplacement) != 0 ? 1 : 0));
    if ((flags & kRenderFlagReplacement) == 0)
        NotifyCamera(*this, kPostRender, &CoreScriptingClasses::cameraFireOnPostRender);
    const CameraRenderServices& services = GetCameraRenderServices();
    if (((flags & kRenderFlagExplicit) != 0 || GetEnabled()) && services.isGIActive != nullptr &&
        services.isGIActive() && services.updateGIForCamera != nullptr)
        services.updateGIForCamera(*this);
    GfxDevice& device = GetGfxDevice();
    device.SetTransformFlipsWinding(false);
    Shader::ProcessPendingChanges();
}

void Camera::StandaloneRender(int flags, Shader* replacementShader, const char* replacementTag)
{
    UpdateAllRenderers();
    // A render on request sees the canvases as they are now, not as the frame left them.
    const PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    if (hooks.CanvasUpdateCameraSpaceTransforms)
        hooks.CanvasUpdateCameraSpaceTransforms();
    if (hooks.CanvasWillRenderAndBatch)
        hooks.CanvasWillRenderAndBatch();
    GetGlobalCallbacks().beforeCameraRenderOnRequest.Invoke(*this);
    GfxDevice& device = GetGfxDevice();
    const bool save = (flags & kRenderFlagStandaloneNoSave) == 0;
    SavedRenderState saved(device);
    if (RenderManager* manager = GetRenderManager())
        manager->SetCurrentCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();

    CullResults results;
    CullWithReplacement(replacementShader, replacementTag, results);
    const bool beganFrame = !device.IsInsideFrame();
    bool valid = true;
    if (beganFrame)
    {
        device.BeginFrame();
        valid = device.IsValidState();
    }
    if (valid)
    {
        PassRenderContext* context = GetPassRenderContext();
        if (context != nullptr)
            Render(results, *context, nullptr,
                   flags | (replacementShader != nullptr ? kRenderFlagExplicit | kRenderFlagReplacement
                                                         : kRenderFlagExplicit));
    }
    if (save)
        saved.Restore(device, *this);
    results.WaitForJobs();
    if (beganFrame)
        device.EndFrame();
}

void Camera::ClearWithFlags(uint32_t bits)
{
    if (bits == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const ColorRGBAf color = CameraClearColor(m_BackGroundColor, GetActiveColorSpace() == 1);
    RectT<int> rect;
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetRenderTexture())
        rect = RectT<int>(0, 0, m_CurrentTargetTexture->GetWidth(), m_CurrentTargetTexture->GetHeight());
    else
        rect = RectfToPixelRect(GetPixelRectFloat());
    device.SetScissorRect(rect);
    device.Clear(bits, color, 1.0f, 0);
    device.DisableScissor();
}

void Camera::Clear()
{
    ClearWithFlags(ClearFlagsToDeviceClearBits(m_ClearFlags));
}

void Camera::ClearNoSkybox()
{
    ClearWithFlags(ClearFlagsToDeviceClearBits(m_ClearFlags) & kGfxClearColor);
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kClearSkybox)
        return;
    Material* skybox = GetSkyboxMaterial();
    if (skybox == nullptr)
        return;
    FireCameraEvent(*this, kCameraEventBeforeSkybox);
    DrawSkybox(skybox, *this);
    FireCameraEvent(*this, kCameraEventAfterSkybox);
}

namespace
{
// Rows of the rotation before the translation by the negated position, per face.
const float kCubeFaceRotationRows[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};
} // namespace

Matrix4x4f CubeFaceViewMatrix(int face, const Vector3f& position)
{
    const float(&r)[3][3] = kCubeFaceRotationRows[face];
    const Matrix4x4f rotation = Matrix4x4f::MakeFromRows(Vector3f(r[0][0], r[0][1], r[0][2]),
                                                         Vector3f(r[1][0], r[1][1], r[1][2]),
                                                         Vector3f(r[2][0], r[2][1], r[2][2]));
    return rotation * Matrix4x4f::MakeTranslation(-position);
}

bool Camera::RenderToCubemap(Texture* target, int faceMask, CustomCullingCallback* filter, void* userData)
{
    GfxDevice& device = GetGfxDevice();
    int format = device.GetDefaultRTFormat();
    Cubemap* cubemap = dynamic_cast<Cubemap*>(target);
    RenderTexture* cubeTexture = dynamic_cast<RenderTexture*>(target);
    int size = 0;
    if (cubemap != nullptr)
    {
        if (!cubemap->IsReadable())
        {
            ErrorString("Unable to render to cubemap, make sure it's marked as'Readable'");
            return false;
        }
        const int textureFormat = cubemap->GetTextureFormat();
        if (textureFormat != kTexFormatARGB32 && textureFormat != kTexFormatRGB24 && textureFormat > 0)
        {
            ErrorStringWithInstanceID("Unsupported cubemap format - needs to be ARGB32 or RGB24", GetInstanceID());
            return false;
        }
        size = cubemap->GetDataWidth();
    }
    else if (cubeTexture != nullptr)
    {
        if (cubeTexture->GetDimension() != kTexDimCUBE)
        {
            ErrorStringWithInstanceID("Render texture must be a cubemap", GetInstanceID());
            return false;
        }
        format = cubeTexture->GetColorFormat();
        size = cubeTexture->GetWidth();
    }
    else
    {
        ErrorStringWithInstanceID("A valid Cubemap texture or render texture must be provided", GetInstanceID());
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture || !caps.hasRenderToCubemap)
        return false;

    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    bool rendered = false;
    RenderBufferManager* pool = GetRenderBufferManager();
    PassRenderContext* context = GetPassRenderContext();
    if (device.IsValidState() && context != nullptr)
    {
        UpdateAllRenderers();
        RenderTexture* temporary =
            pool != nullptr ? pool->GetTempBuffer(size, size, kDepthFormat24, format, 0, 0, 1) : nullptr;
        if (temporary == nullptr)
            ErrorStringWithInstanceID("Error while rendering to cubemap - failed to get temporary render texture",
                                      GetInstanceID());
        else
        {
            SavedRenderState saved(device);
            if (RenderManager* manager = GetRenderManager())
                manager->SetCurrentCamera(this);

            const int savedTarget = m_TargetTexture.GetInstanceID();
            const float savedFieldOfView = m_FieldOfView;
            const float savedAspect = m_Aspect;
            const bool savedImplicitAspect = m_ImplicitAspect;
            const int savedPath = m_RenderingPath;
            const int path = CalculateRenderingPath();
            SetTargetTexture(temporary->GetInstanceID());
            m_FieldOfView = 90.0f;
            m_Aspect = 1.0f;
            m_ImplicitAspect = false;
            m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
            if (path == 2 || path == 3)
                m_RenderingPath = 1;
            device.SetCullingInverted(true);
            const Vector3f position = GetPosition();

            for (int face = 0; face < 6; ++face)
            {
                if ((faceMask & (1 << face)) == 0)
                    continue;
                RenderTexture::SetActive(temporary);
                SetWorldToCameraMatrix(CubeFaceViewMatrix(face, position));
                CullResults results;
                results.parameters.customCull = filter;
                results.parameters.customCullUserData = userData;
                CullWithReplacement(nullptr, "", results);
                Render(results, *context, nullptr, kRenderFlagExplicit | kRenderFlagSetTarget);
                if (cubemap != nullptr)
                {
                    ImageReference image;
                    RenderTexture::SetActive(temporary);
                    if (cubemap->GetWriteImageReference(face, 0, image))
                        device.ReadbackImage(image, 0, 0, size, size, 0, 0);
                }
                else
                {
                    RenderTexture::SetActive(cubeTexture, 0, face, 0);
                    cubeTexture->DiscardContents(true, false);
                    if (Material* copy = GetBlitCopyMaterial())
                        Graphics::BlitMaterial(temporary, cubeTexture, copy, -1, true, face, Vector2f(1.0f, 1.0f),
                                               Vector2f(0.0f, 0.0f));
                }
                results.WaitForJobs();
            }

            ResetWorldToCameraMatrix();
            m_RenderingPath = savedPath;
            m_FieldOfView = savedFieldOfView;
            m_Aspect = savedAspect;
            m_ImplicitAspect = savedImplicitAspect;
            SetTargetTexture(savedTarget);
            m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
            saved.Restore(device, *this);
            device.SetCullingInverted(false);
            pool->ReleaseTempBuffer(temporary);
            if (cubemap != nullptr)
            {
                cubemap->SetColorSpace(1);
                cubemap->Apply(false, false);
            }
            rendered = true;
        }
    }
    if (beganFrame)
        device.EndFrame();
    return rendered;
}

SLOT_CENSUS_TABLE(CameraRenderServices, SLOT_CENSUS_ENTRY(CameraRenderServices, commandBufferEvent),
                  SLOT_CENSUS_ENTRY(CameraRenderServices, updateDepthTextures),
                  SLOT_CENSUS_ENTRY(CameraRenderServices, hasImageFilters),
                  SLOT_CENSUS_ENTRY(CameraRenderServices, prepareImageFilters),
                  SLOT_CENSUS_ENTRY(CameraRenderServices, imageFilterTarget),
                  SLOT_CENSUS_ENTRY(CameraRenderServices, renderImageFilters),
                  SLOT_CENSUS_ENTRY(CameraRenderServices, copyTargetIntoFilterTarget),
                  SLOT_CENSUS_ENTRY(CameraRenderServices, renderFlares),
                  SLOT_CENSUS_ENTRY(CameraRenderServices, invokeOnRenderObject),
                  SLOT_CENSUS_ENTRY(CameraRenderServices, renderGUILayer),
                  SLOT_CENSUS_ENTRY(CameraRenderServices, releaseRenderTextures),
                  SLOT_CENSUS_ENTRY(CameraRenderServices, isGIActive),
                  SLOT_CENSUS_ENTRY(CameraRenderServices, updateGIForCamera));
