#pragma once
// The managed face of the camera component: its settings, point conversions and rays through the
// internal calls, and the three callback slots the engine fires around each camera's culling and
// rendering.
#include "Kits/Qorvax/Delegate.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class Camera;

enum class RenderingPath : int32_t
{
    UsePlayerSettings = -1,
    VertexLit = 0,
    Forward = 1,
    DeferredLighting = 2,
    DeferredShading = 3,
};
QORVAX_ENUM(RenderingPath, "TovraEngine.dll", "TovraEngine", "RenderingPath")
{
    c.Value("UsePlayerSettings", RenderingPath::UsePlayerSettings);
    c.Value("VertexLit", RenderingPath::VertexLit);
    c.Value("Forward", RenderingPath::Forward);
    c.Value("DeferredLighting", RenderingPath::DeferredLighting);
    c.Value("DeferredShading", RenderingPath::DeferredShading);
}

enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};
QORVAX_ENUM(CameraClearFlags, "TovraEngine.dll", "TovraEngine", "CameraClearFlags")
{
    c.Value("Skybox", CameraClearFlags::Skybox);
    c.Value("Color", CameraClearFlags::SolidColor);
    c.Value("SolidColor", CameraClearFlags::SolidColor);
    c.Value("Depth", CameraClearFlags::Depth);
    c.Value("Nothing", CameraClearFlags::Nothing);
}

enum class DepthTextureMode : int32_t
{
    None = 0,
    Depth = 1,
    DepthNormals = 2,
};
QORVAX_ENUM(DepthTextureMode, "TovraEngine.dll", "TovraEngine", "DepthTextureMode")
{
    c.Value("None", DepthTextureMode::None);
    c.Value("Depth", DepthTextureMode::Depth);
    c.Value("DepthNormals", DepthTextureMode::DepthNormals);
}

enum class QueryTriggerInteraction : int32_t
{
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};
QORVAX_ENUM(QueryTriggerInteraction, "TovraEngine.dll", "TovraEngine", "QueryTriggerInteraction")
{
    c.Value("UseGlobal", QueryTriggerInteraction::UseGlobal);
    c.Value("Ignore", QueryTriggerInteraction::Ignore);
    c.Value("Collide", QueryTriggerInteraction::Collide);
}

// Camera.CameraCallback: takes the camera.
class CameraCallback : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(CameraCallback, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine", "CameraCallback")
    {
        c.DeclaringType(qorvax::type<Camera>);
    }
};

class Camera : public Behaviour
{
public:
    static CameraCallback* s_OnPreCull;
    static CameraCallback* s_OnPreRender;
    static CameraCallback* s_OnPostRender;

    float get_fieldOfView();
    float get_nearClipPlane();
    void set_nearClipPlane(float value);
    float get_farClipPlane();
    void set_farClipPlane(float value);
    void set_renderingPath(RenderingPath value);
    void set_hdr(bool value);
    float get_orthographicSize();
    void set_orthographicSize(float value);
    bool get_orthographic();
    void set_orthographic(bool value);
    float get_depth();
    void set_depth(float value);
    float get_aspect();
    int32_t get_cullingMask();
    int32_t get_eventMask();
    RenderTexture* get_targetTexture();
    void set_targetTexture(RenderTexture* value);
    CameraClearFlags get_clearFlags();
    void set_clearFlags(CameraClearFlags value);
    void set_useOcclusionCulling(bool value);
    void set_depthTextureMode(DepthTextureMode value);
    static Camera* get_main();
    static int32_t get_allCamerasCount();

    void set_backgroundColor(Color value);
    Rect get_pixelRect();
    Vector3 WorldToScreenPoint(Vector3 position);
    Vector3 WorldToViewportPoint(Vector3 position);
    Vector3 ViewportToWorldPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    Ray ScreenPointToRay(Vector3 position);
    static int32_t GetAllCameras(qorvax::Array<Camera*>* cameras);
    void Render();
    GameObject* RaycastTry(Ray ray, float distance, int32_t layerMask);
    GameObject* RaycastTry2D(Ray ray, float distance, int32_t layerMask);

    static void FireOnPreCull(Camera* camera);
    static void FireOnPreRender(Camera* camera);
    static void FireOnPostRender(Camera* camera);

    QORVAX_CLASS(Camera, Behaviour, "TovraEngine.dll", "TovraEngine", "Camera")
    {
        c.Sealed();
        c.StaticField("onPreCull", &Camera::s_OnPreCull);
        c.StaticField("onPreRender", &Camera::s_OnPreRender);
        c.StaticField("onPostRender", &Camera::s_OnPostRender);
        c.Property("fieldOfView", &Camera::get_fieldOfView);
        c.Property("nearClipPlane", &Camera::get_nearClipPlane, &Camera::set_nearClipPlane);
        c.Property("farClipPlane", &Camera::get_farClipPlane, &Camera::set_farClipPlane);
        c.Property("renderingPath", nullptr, &Camera::set_renderingPath);
        c.Property("hdr", nullptr, &Camera::set_hdr);
        c.Property("orthographicSize", &Camera::get_orthographicSize, &Camera::set_orthographicSize);
        c.Property("orthographic", &Camera::get_orthographic, &Camera::set_orthographic);
        c.Property("depth", &Camera::get_depth, &Camera::set_depth);
        c.Property("aspect", &Camera::get_aspect);
        c.Property("cullingMask", &Camera::get_cullingMask);
        c.Property("eventMask", &Camera::get_eventMask);
        c.Property("targetTexture", &Camera::get_targetTexture, &Camera::set_targetTexture);
        c.Property("clearFlags", &Camera::get_clearFlags, &Camera::set_clearFlags);
        c.Property("useOcclusionCulling", nullptr, &Camera::set_useOcclusionCulling);
        c.Property("depthTextureMode", nullptr, &Camera::set_depthTextureMode);
        c.Property("main", &Camera::get_main);
        c.Property("allCamerasCount", &Camera::get_allCamerasCount);
        c.Property("backgroundColor", nullptr, &Camera::set_backgroundColor);
        c.Property("pixelRect", &Camera::get_pixelRect);
        c.Method("WorldToScreenPoint", &Camera::WorldToScreenPoint);
        c.Method("WorldToViewportPoint", &Camera::WorldToViewportPoint);
        c.Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint);
        c.Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint);
        c.Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint);
        c.Method("ScreenPointToRay", &Camera::ScreenPointToRay);
        c.Method("GetAllCameras", &Camera::GetAllCameras);
        c.Method("Render", &Camera::Render);
        c.Method("RaycastTry", &Camera::RaycastTry);
        c.Method("RaycastTry2D", &Camera::RaycastTry2D);
        c.Method("FireOnPreCull", &Camera::FireOnPreCull);
        c.Method("FireOnPreRender", &Camera::FireOnPreRender);
        c.Method("FireOnPostRender", &Camera::FireOnPostRender);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::CameraCallback);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Camera);
