#include "Managed/TovraEngine/Camera.h"

namespace TovraEngine
{
CameraCallback* Camera::s_OnPreCull;
CameraCallback* Camera::s_OnPreRender;
CameraCallback* Camera::s_OnPostRender;

namespace
{
void FireCameraCallback(CameraCallback* callback, Camera* camera)
{
    if (callback == nullptr) return;
    void* args[] = {camera};
    qorvax::DelegateInvoke(callback, args);
}

// A Vector3 in, a value of the result type out, through the wrapper's INTERNAL_CALL_: both by
// address, the result zeroed first.
template <class Result>
Result CameraPointCall(qorvax::InternalCall<void(Camera*, Vector3*, Result*)>& call, Camera* camera, Vector3 position)
{
    Result result{};
    call(camera, &position, &result);
    return result;
}
} // namespace

void Camera::FireOnPreCull(Camera* camera)
{
    FireCameraCallback(s_OnPreCull, camera);
}

void Camera::FireOnPreRender(Camera* camera)
{
    FireCameraCallback(s_OnPreRender, camera);
}

void Camera::FireOnPostRender(Camera* camera)
{
    FireCameraCallback(s_OnPostRender, camera);
}

float Camera::get_fieldOfView()
{
    static qorvax::InternalCall<float(Camera*)> s_Call("TovraEngine.Camera::get_fieldOfView()");
    return s_Call(this);
}

float Camera::get_nearClipPlane()
{
    static qorvax::InternalCall<float(Camera*)> s_Call("TovraEngine.Camera::get_nearClipPlane()");
    return s_Call(this);
}

void Camera::set_nearClipPlane(float value)
{
    static qorvax::InternalCall<void(Camera*, float)> s_Call("TovraEngine.Camera::set_nearClipPlane(System.Single)");
    s_Call(this, value);
}

float Camera::get_farClipPlane()
{
    static qorvax::InternalCall<float(Camera*)> s_Call("TovraEngine.Camera::get_farClipPlane()");
    return s_Call(this);
}

void Camera::set_farClipPlane(float value)
{
    static qorvax::InternalCall<void(Camera*, float)> s_Call("TovraEngine.Camera::set_farClipPlane(System.Single)");
    s_Call(this, value);
}

void Camera::set_renderingPath(RenderingPath value)
{
    static qorvax::InternalCall<void(Camera*, RenderingPath)> s_Call(
        "TovraEngine.Camera::set_renderingPath(TovraEngine.RenderingPath)");
    s_Call(this, value);
}

void Camera::set_hdr(bool value)
{
    static qorvax::InternalCall<void(Camera*, bool)> s_Call("TovraEngine.Camera::set_hdr(System.Boolean)");
    s_Call(this, value);
}

float Camera::get_orthographicSize()
{
    static qorvax::InternalCall<float(Camera*)> s_Call("TovraEngine.Camera::get_orthographicSize()");
    return s_Call(this);
}

void Camera::set_orthographicSize(float value)
{
    static qorvax::InternalCall<void(Camera*, float)> s_Call(
        "TovraEngine.Camera::set_orthographicSize(System.Single)");
    s_Call(this, value);
}

bool Camera::get_orthographic()
{
    static qorvax::InternalCall<bool(Camera*)> s_Call("TovraEngine.Camera::get_orthographic()");
    return s_Call(this);
}

void Camera::set_orthographic(bool value)
{
    static qorvax::InternalCall<void(Camera*, bool)> s_Call("TovraEngine.Camera::set_orthographic(System.Boolean)");
    s_Call(this, value);
}

float Camera::get_depth()
{
    static qorvax::InternalCall<float(Camera*)> s_Call("TovraEngine.Camera::get_depth()");
    return s_Call(this);
}

void Camera::set_depth(float value)
{
    static qorvax::InternalCall<void(Camera*, float)> s_Call("TovraEngine.Camera::set_depth(System.Single)");
    s_Call(this, value);
}

float Camera::get_aspect()
{
    static qorvax::InternalCall<float(Camera*)> s_Call("TovraEngine.Camera::get_aspect()");
    return s_Call(this);
}

int32_t Camera::get_cullingMask()
{
    static qorvax::InternalCall<int32_t(Camera*)> s_Call("TovraEngine.Camera::get_cullingMask()");
    return s_Call(this);
}

int32_t Camera::get_eventMask()
{
    static qorvax::InternalCall<int32_t(Camera*)> s_Call("TovraEngine.Camera::get_eventMask()");
    return s_Call(this);
}

RenderTexture* Camera::get_targetTexture()
{
    static qorvax::InternalCall<RenderTexture*(Camera*)> s_Call("TovraEngine.Camera::get_targetTexture()");
    return s_Call(this);
}

void Camera::set_targetTexture(RenderTexture* value)
{
    static qorvax::InternalCall<void(Camera*, RenderTexture*)> s_Call(
        "TovraEngine.Camera::set_targetTexture(TovraEngine.RenderTexture)");
    s_Call(this, value);
}

CameraClearFlags Camera::get_clearFlags()
{
    static qorvax::InternalCall<CameraClearFlags(Camera*)> s_Call("TovraEngine.Camera::get_clearFlags()");
    return s_Call(this);
}

void Camera::set_clearFlags(CameraClearFlags value)
{
    static qorvax::InternalCall<void(Camera*, CameraClearFlags)> s_Call(
        "TovraEngine.Camera::set_clearFlags(TovraEngine.CameraClearFlags)");
    s_Call(this, value);
}

void Camera::set_useOcclusionCulling(bool value)
{
    static qorvax::InternalCall<void(Camera*, bool)> s_Call(
        "TovraEngine.Camera::set_useOcclusionCulling(System.Boolean)");
    s_Call(this, value);
}

void Camera::set_depthTextureMode(DepthTextureMode value)
{
    static qorvax::InternalCall<void(Camera*, DepthTextureMode)> s_Call(
        "TovraEngine.Camera::set_depthTextureMode(TovraEngine.DepthTextureMode)");
    s_Call(this, value);
}

Camera* Camera::get_main()
{
    static qorvax::InternalCall<Camera*()> s_Call("TovraEngine.Camera::get_main()");
    return s_Call();
}

int32_t Camera::get_allCamerasCount()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.Camera::get_allCamerasCount()");
    return s_Call();
}

void Camera::set_backgroundColor(Color value)
{
    static qorvax::InternalCall<void(Camera*, Color*)> s_Call(
        "TovraEngine.Camera::INTERNAL_set_backgroundColor(TovraEngine.Color&)");
    s_Call(this, &value);
}

Rect Camera::get_pixelRect()
{
    static qorvax::InternalCall<void(Camera*, Rect*)> s_Call(
        "TovraEngine.Camera::INTERNAL_get_pixelRect(TovraEngine.Rect&)");
    Rect rect{};
    s_Call(this, &rect);
    return rect;
}

Vector3 Camera::WorldToScreenPoint(Vector3 position)
{
    static qorvax::InternalCall<void(Camera*, Vector3*, Vector3*)> s_Call(
        "TovraEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(TovraEngine.Camera,"
        "TovraEngine.Vector3&,TovraEngine.Vector3&)");
    return CameraPointCall(s_Call, this, position);
}

Vector3 Camera::WorldToViewportPoint(Vector3 position)
{
    static qorvax::InternalCall<void(Camera*, Vector3*, Vector3*)> s_Call(
        "TovraEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(TovraEngine.Camera,"
        "TovraEngine.Vector3&,TovraEngine.Vector3&)");
    return CameraPointCall(s_Call, this, position);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position)
{
    static qorvax::InternalCall<void(Camera*, Vector3*, Vector3*)> s_Call(
        "TovraEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint(TovraEngine.Camera,"
        "TovraEngine.Vector3&,TovraEngine.Vector3&)");
    return CameraPointCall(s_Call, this, position);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position)
{
    static qorvax::InternalCall<void(Camera*, Vector3*, Vector3*)> s_Call(
        "TovraEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(TovraEngine.Camera,"
        "TovraEngine.Vector3&,TovraEngine.Vector3&)");
    return CameraPointCall(s_Call, this, position);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    static qorvax::InternalCall<void(Camera*, Vector3*, Vector3*)> s_Call(
        "TovraEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(TovraEngine.Camera,"
        "TovraEngine.Vector3&,TovraEngine.Vector3&)");
    return CameraPointCall(s_Call, this, position);
}

Ray Camera::ScreenPointToRay(Vector3 position)
{
    static qorvax::InternalCall<void(Camera*, Vector3*, Ray*)> s_Call(
        "TovraEngine.Camera::INTERNAL_CALL_ScreenPointToRay(TovraEngine.Camera,"
        "TovraEngine.Vector3&,TovraEngine.Ray&)");
    return CameraPointCall(s_Call, this, position);
}

int32_t Camera::GetAllCameras(qorvax::Array<Camera*>* cameras)
{
    static qorvax::InternalCall<int32_t(qorvax::Array<Camera*>*)> s_Call(
        "TovraEngine.Camera::GetAllCameras(TovraEngine.Camera[])");
    return s_Call(cameras);
}

void Camera::Render()
{
    static qorvax::InternalCall<void(Camera*)> s_Call("TovraEngine.Camera::Render()");
    s_Call(this);
}

GameObject* Camera::RaycastTry(Ray ray, float distance, int32_t layerMask)
{
    static qorvax::InternalCall<GameObject*(Camera*, Ray*, float, int32_t, QueryTriggerInteraction)> s_Call(
        "TovraEngine.Camera::INTERNAL_CALL_RaycastTry(TovraEngine.Camera,TovraEngine.Ray&,System.Single,System.Int32,"
        "TovraEngine.QueryTriggerInteraction)");
    return s_Call(this, &ray, distance, layerMask, QueryTriggerInteraction::UseGlobal);
}

GameObject* Camera::RaycastTry2D(Ray ray, float distance, int32_t layerMask)
{
    static qorvax::InternalCall<GameObject*(Camera*, Ray*, float, int32_t)> s_Call(
        "TovraEngine.Camera::INTERNAL_CALL_RaycastTry2D(TovraEngine.Camera,TovraEngine.Ray&,System.Single,System.Int32)");
    return s_Call(this, &ray, distance, layerMask);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::CameraCallback);
QORVAX_DESCRIBE_CLASS(TovraEngine::Camera);
