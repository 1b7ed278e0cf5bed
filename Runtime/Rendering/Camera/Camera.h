#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/FrustumPlanes.h"
#include "Runtime/Math/InverseMatrixCache.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Rendering/Camera/CameraTargetTextureServices.h"
#include "Runtime/Rendering/Effects/IntermediateRendererList.h"
#include "Runtime/Serialize/PersistentReference.h"

// A stored reference to a render texture.
struct RenderTextureReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<RenderTexture>"; }
};

class Camera;
class CameraShadowMapCache;
class CommandBufferEventLists;
class ImageFilters;
class Texture;
struct AABB;
struct IndexList;
struct SceneNode;
typedef void CustomCullingCallback(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData);
struct ImageFilter;
class Material;
class RenderTexture;
class Shader;
struct CullResults;
struct PassRenderContext;
struct RenderLoop;
struct SceneCullingParameters;

// One cull of a camera, built on the stack by the caller.
struct CameraCullingParameters
{
    enum Flags
    {
        // Cull even when the camera is disabled or its game object inactive (explicit renders).
        kCullIfDisabled = 1 << 0,
        kUseOcclusion = 1 << 1,
        kCullLights = 1 << 2,
    };
    Camera* camera = nullptr;
    Shader* replacementShader = nullptr;
    int replacementTag = -1;
    int flags = 0;
    const void* stereoReference = nullptr;
    int stereoValue = 0;
};

// View and projection handed to the render set-up, with the camera's world position.
struct CameraRenderingParams
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f worldPosition;
};

// The component through which the scene is seen; the transform gives position and orientation.
class Camera : public Behaviour
{
    DECLARE_OBJECT_CLASS(Camera, Behaviour, 20, "Camera")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum ClearFlags { kClearSkybox = 1, kClearSolidColor = 2, kClearDepthOnly = 3, kClearNothing = 4 };
    enum RenderFlags
    {
        // The post-scene steps run even for a disabled camera.
        kRenderFlagExplicit = 1,
        kRenderFlagSetTarget = 2,
        kRenderFlagPrepareImageFilters = 4,
        kRenderFlagStandaloneNoSave = 8,
        kRenderFlagImageFilterResult = 16,
        // No pre/post-render notifications and no GUI layer.
        kRenderFlagReplacement = 32,
        kRenderFlagKeepIntermediate = 64,
        kRenderFlagDontCopyTarget = 128,
    };
    typedef void (*RenderFunction)(Camera& camera, CullResults& results);

    explicit Camera(MemoryLabel label);
    ~Camera() override;

    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Properties.
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    float GetNear() const { return m_NearClip; }
    void SetNear(float nearPlane);
    float GetFar() const { return m_FarClip; }
    void SetFar(float farPlane);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    void SetFieldOfView(float degrees);
    float GetFieldOfView() const { return m_FieldOfView; }
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    bool IsAspectImplicit() const { return m_ImplicitAspect; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    // 0 default (orthographic cameras by view depth), 1 perspective, 2 orthographic.
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    // The layers whose objects take mouse events through this camera.
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    int GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int display) { m_TargetDisplay = display; }
    bool GetHDR() const { return m_HDR; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    bool IsRendering() const { return m_IsRendering; }

    // Target buffers.
    int GetTargetTextureInstanceID() const { return m_TargetTexture.GetInstanceID(); }
    // True when the target reference resolves to a live render texture.
    bool HasTargetRenderTexture() const;
    void SetTargetTexture(int renderTextureInstanceID);
    void SetTargetBuffers(int renderTextureInstanceID, int count, RenderSurfaceBase* const* colorSurfaces,
                          RenderSurfaceBase* depthSurface, const int* owningTextures);
    RenderSurfaceBase* GetTargetColorBuffer(int index) const { return m_TargetColorBuffers[index]; }
    RenderSurfaceBase* GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    // A render texture let go of its surfaces (or is being destroyed).
    void OnRenderTextureReleased(RenderSurfaceBase* releasedSurface, int renderTextureInstanceID,
                                 bool textureBeingDestroyed);

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    // The inverse of GetWorldToClipMatrix; false, and all zeros, when that is singular.
    bool GetClipToWorldMatrix(Matrix4x4f& out) const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void ResetProjectionMatrix();
    Matrix4x4f GetSkyboxProjectionMatrix(float nearPlane) const;
    Matrix4x4f CalculateProjectionMatrix(float nearPlane, float farPlane, float fieldOfView, float aspect) const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    Vector3f GetPosition() const;

    struct SavedMatrices
    {
        Matrix4x4f view, projection, nonObliqueProjection;
        bool implicitView, implicitProjection, implicitNonOblique;
    };
    SavedMatrices SaveMatrices() const;
    void RestoreMatrices(const SavedMatrices& saved);

    // Viewport.
    // The size of what the camera renders into: its target texture, its target buffers or the screen.
    Vector2f GetRenderTargetSize() const;
    Rectf GetPixelRectFloat() const;
    RectT<int> GetPixelRect() const;
    bool IsValidToRender() const;
    void CalculateFrustumPlanes(Plane planes[kPlaneFrustumCount], const Matrix4x4f& worldToClip, float farDistance,
                                float& baseFarDistance, bool forceExactPlanes) const;

    // Conversions between world, screen and viewport space.
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* ok = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Ray ScreenPointToRay(const Vector2f& point) const;
    Vector3f ViewportToCameraPoint(const Vector3f& point) const;
    float GetFrustumWidthAtFarPlane() const;

    CameraRenderingParams GetRenderingParams() const;
    // The built-in shader values of one render of this camera on the current device.
    void SetupShaderGlobals(const CameraRenderingParams& params) const;

    void OnTransformChanged();

    // Culling into `results`; not culled (results.culled 0) when refused.
    void Cull(CullResults& results);
    void CullWithReplacement(Shader* replacementShader, const char* replacementTag, CullResults& results);
    void CustomCull(const CameraCullingParameters& parameters, CullResults& results);
    void CalculateCullingParameters(SceneCullingParameters& out) const;
    bool IsCulling() const { return m_IsCulling; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    void SetOcclusionCulling(bool on) { m_OcclusionCulling = on; }
    // Tag -1 for none.
    void SetReplacementShader(Shader* shader, int tag)
    {
        m_ReplacementShader = shader;
        m_ReplacementTag = tag;
    }
    // The camera's path, or the player settings' path when it asks for it; the deferred paths fall
    // back to forward where the device or the projection cannot take them.
    int CalculateRenderingPath() const;

    // Rendering (culled results in, image in the target out).
    void Render(CullResults& results, PassRenderContext& context, const CameraRenderingParams* params, int flags);
    void DoRender(CullResults& results, RenderFunction function, int flags);
    void StandaloneRender(int flags, Shader* replacementShader, const char* replacementTag);
    void SetupRender(PassRenderContext& context, const CameraRenderingParams& params, int flags);
    bool CalculateUsingHDR() const;
    bool GetUsingHDR() const { return m_UsingHDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    // Clears the target as the clear flags say; ClearNoSkybox clears the colour only.
    void Clear();
    void ClearNoSkybox();
    void RenderSkybox();
    Material* GetSkyboxMaterial() const;
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    RenderTexture* GetBuiltinRenderTexture(int index);
    RenderLoop& GetRenderLoop();
    bool IsStereoEnabled() const { return false; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    float GetShadowDistance() const;
    // Directional shadows can be collected in screen space: shadows are available and the near
    // plane is straight (an oblique one leaves the depth texture unrelated to the receivers).
    bool UsesScreenSpaceShadows() const;

    // The shadow maps of the current render, shared by the passes that need the same light.
    CameraShadowMapCache& GetShadowMapCache() const { return *m_ShadowMapCache; }
    // Renderers queued for this camera alone: drawn by its next render, which then clears them
    // (unless asked to keep them).
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    // Depth textures: bit 0 the depth texture, bit 1 depth-normals (temporaries of one render).
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(uint32_t mode) { m_DepthTextureMode = mode; }
    void UpdateDepthTextures(CullResults& results);
    void RenderDepthTexture(CullResults& results, PassRenderContext& context);
    void RenderDepthNormalsTexture(CullResults& results, PassRenderContext& context);
    void ReleaseDepthTextures();
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }

    // Image filters of the camera's render (scripts' image callbacks register here).
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    ImageFilters& GetImageFilters() const { return *m_ImageFilters; }
    // The filters' chain output after opaque geometry becomes what the rest of the scene draws into.
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    RenderTexture* GetTargetTexture() const { return GetTargetRenderTexture(); }

    // Renders the masked faces (bit n: face n) seen from the camera's position into a readable
    // Cubemap or a cube render texture; the camera's settings are borrowed and given back. The
    // callback, when set, filters each face's visible set.
    bool RenderToCubemap(Texture* target, int faceMask, CustomCullingCallback* filter = nullptr,
                         void* userData = nullptr);

    // The command buffers of the 23 camera events.
    CommandBufferEventLists& GetCommandBuffers() const { return *m_CommandBuffers; }

private:
    void ClearWithFlags(uint32_t deviceClearFlags);
    RenderTexture* GetTargetRenderTexture() const;
    void MarkMatricesDirty();
    bool IsAddedToManager() const { return IsActiveAndEnabled(); }
    bool IsAffineOrthographic() const;
    Matrix4x4f MakeOrthographicProjection(float nearPlane, float farPlane) const;

    // Cached matrices, computed lazily behind their dirty flags.
    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable Matrix4x4f m_NonObliqueProjectionMatrix;
    // Their inverses, recomputed only when the matrix inverted differs from the last one.
    mutable InverseMatrixCache m_CameraToWorld;
    mutable InverseMatrixCache m_ClipToWorld;
    mutable InverseMatrixCache m_InverseProjection;
    float m_FieldOfView;

    RenderTextureReference m_TargetTexture;
    RenderSurfaceBase* m_TargetColorBuffers[kMaxSupportedRenderTargets];
    int32_t m_TargetColorBufferCount;
    RenderSurfaceBase* m_TargetDepthBuffer;
    int32_t m_TargetColorBufferTextures[kMaxSupportedRenderTargets];
    int32_t m_TargetDisplay;
    int32_t m_TargetEye;

    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    BitField m_CullingMask;
    uint32_t m_EventMask;
    float m_Depth;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize;
    float m_NearClip;
    float m_FarClip;
    int32_t m_RenderingPath;
    float m_LayerCullDistances[32];
    float m_Aspect;
    int32_t m_DeferredLightingMode;
    int32_t m_TransparencySortMode;
    uint32_t m_DepthTextureMode;

    mutable bool m_DirtyWorldToCameraMatrix;
    mutable bool m_DirtyProjectionMatrix;
    mutable bool m_DirtyWorldToClipMatrix;
    mutable bool m_DirtyNonObliqueProjectionMatrix;
    bool m_ImplicitWorldToCameraMatrix;
    bool m_ImplicitProjectionMatrix;
    bool m_ImplicitNonObliqueProjectionMatrix;
    bool m_ImplicitAspect;
    bool m_Orthographic;
    bool m_OcclusionCulling;
    bool m_LayerCullSpherical;
    bool m_HDR;
    bool m_IsRendering;
    bool m_IsCulling = false;
    bool m_UsingHDR = false;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    RenderLoop* m_RenderLoop = nullptr;
    Shader* m_ReplacementShader = nullptr;
    int32_t m_ReplacementTag = -1;
    float m_StereoSeparation;
    float m_StereoConvergence;
    int32_t m_StereoMode;
    bool m_StereoMirrorMode;
    CameraShadowMapCache* m_ShadowMapCache;
    IntermediateRendererList m_IntermediateRenderers;
    CommandBufferEventLists* m_CommandBuffers;
    ImageFilters* m_ImageFilters;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
};

template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferSetVersion(transfer, 2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", 2048);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 2048);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 2048);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.TransferPPtr(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
}

// "Hidden/Camera-DepthNormalTexture" when the script mapper has it and the device supports it.
Shader* FindDepthNormalsShader();

// The first enabled camera on an active game object tagged "MainCamera".
Camera* FindMainCamera();

// The camera a stored reference names: none for 0, else the live object of that identifier, else
// the one loaded from its file.
Camera* PPtrToCamera(int instanceID);

// The view matrix of cube face `face` (+X, -X, +Y, -Y, +Z, -Z) seen from `position`.
Matrix4x4f CubeFaceViewMatrix(int face, const Vector3f& position);
