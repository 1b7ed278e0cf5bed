// Internal calls of TovraEngine.Camera: settings, conversions between world, screen and viewport
// space, the main camera and the list of all cameras, renders on request and the picking raycasts
// of mouse events.
#include <cfloat>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
Camera& Self(ScriptingObjectPtr self)
{
    return *ScriptingObjectToNativeOrRaise<Camera>(self);
}

// Layer 2 never takes mouse events; the script's own mask plays no part.
uint32_t PickingMask(const Camera& camera)
{
    return camera.GetCullingMask() & camera.GetEventMask() & ~4u;
}

// The ray with a unit direction, or false when the cast is not made at all.
bool PickingRay(const Ray& ray, float distance, Ray& out)
{
    if (distance < FLT_EPSILON) return false;
    const float length = Magnitude(ray.direction);
    if (length <= 1e-5f) return false;
    out = Ray(ray.origin, ray.direction / length);
    return true;
}

int FillCameras(ScriptingArrayPtr cameras, int index, const std::list<int>& ids)
{
    for (int id : ids)
        ScriptingArraySetRef(cameras, size_t(index++), GetOrCreateScriptingWrapper(PPtrToCamera(id)));
    return index;
}
} // namespace

// internal call: TovraEngine.Camera::get_fieldOfView
float Camera_Get_Custom_PropFieldOfView(ScriptingObjectPtr self)
{
    return Self(self).GetFieldOfView();
}

// internal call: TovraEngine.Camera::get_nearClipPlane
float Camera_Get_Custom_PropNearClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetNear();
}

// internal call: TovraEngine.Camera::set_nearClipPlane
void Camera_Set_Custom_PropNearClipPlane(ScriptingObjectPtr self, float value)
{
    Self(self).SetNear(value);
}

// internal call: TovraEngine.Camera::get_farClipPlane
float Camera_Get_Custom_PropFarClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetFar();
}

// internal call: TovraEngine.Camera::set_farClipPlane
void Camera_Set_Custom_PropFarClipPlane(ScriptingObjectPtr self, float value)
{
    Self(self).SetFar(value);
}

// internal call: TovraEngine.Camera::set_renderingPath
void Camera_Set_Custom_PropRenderingPath(ScriptingObjectPtr self, int value)
{
    Self(self).SetRenderingPath(value);
}

// internal call: TovraEngine.Camera::set_hdr
void Camera_Set_Custom_PropHdr(ScriptingObjectPtr self, bool value)
{
    Self(self).SetHDR(value);
}

// internal call: TovraEngine.Camera::get_orthographicSize
float Camera_Get_Custom_PropOrthographicSize(ScriptingObjectPtr self)
{
    return Self(self).GetOrthographicSize();
}

// internal call: TovraEngine.Camera::set_orthographicSize
void Camera_Set_Custom_PropOrthographicSize(ScriptingObjectPtr self, float value)
{
    Self(self).SetOrthographicSize(value);
}

// internal call: TovraEngine.Camera::get_orthographic
bool Camera_Get_Custom_PropOrthographic(ScriptingObjectPtr self)
{
    return Self(self).GetOrthographic();
}

// internal call: TovraEngine.Camera::set_orthographic
void Camera_Set_Custom_PropOrthographic(ScriptingObjectPtr self, bool value)
{
    Self(self).SetOrthographic(value);
}

// internal call: TovraEngine.Camera::get_depth
float Camera_Get_Custom_PropDepth(ScriptingObjectPtr self)
{
    return Self(self).GetDepth();
}

// internal call: TovraEngine.Camera::set_depth
void Camera_Set_Custom_PropDepth(ScriptingObjectPtr self, float value)
{
    Self(self).SetDepth(value);
}

// internal call: TovraEngine.Camera::get_aspect
float Camera_Get_Custom_PropAspect(ScriptingObjectPtr self)
{
    return Self(self).GetAspect();
}

// internal call: TovraEngine.Camera::get_cullingMask
int Camera_Get_Custom_PropCullingMask(ScriptingObjectPtr self)
{
    return int(Self(self).GetCullingMask());
}

// internal call: TovraEngine.Camera::get_eventMask
int Camera_Get_Custom_PropEventMask(ScriptingObjectPtr self)
{
    return int(Self(self).GetEventMask());
}

// internal call: TovraEngine.Camera::INTERNAL_set_backgroundColor
void Camera_CUSTOM_INTERNAL_set_backgroundColor(ScriptingObjectPtr self, ColorRGBAf* value)
{
    Self(self).SetBackgroundColor(*value);
}

// internal call: TovraEngine.Camera::INTERNAL_get_pixelRect
void Camera_CUSTOM_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf* value)
{
    *value = Self(self).GetPixelRectFloat();
}

// internal call: TovraEngine.Camera::get_targetTexture
ScriptingObjectPtr Camera_Get_Custom_PropTargetTexture(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(Self(self).GetTargetTexture());
}

// internal call: TovraEngine.Camera::set_targetTexture
void Camera_Set_Custom_PropTargetTexture(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    Object* texture = ScriptingObjectGetCachedPtr(value);
    Self(self).SetTargetTexture(texture != nullptr ? texture->GetInstanceID() : 0);
}

// internal call: TovraEngine.Camera::get_clearFlags
int Camera_Get_Custom_PropClearFlags(ScriptingObjectPtr self)
{
    return int(Self(self).GetClearFlags());
}

// internal call: TovraEngine.Camera::set_clearFlags
void Camera_Set_Custom_PropClearFlags(ScriptingObjectPtr self, int value)
{
    Self(self).SetClearFlags(uint32_t(value));
}

// internal call: TovraEngine.Camera::INTERNAL_CALL_WorldToScreenPoint
void Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint(ScriptingObjectPtr self, Vector3f* position, Vector3f* result)
{
    *result = Self(self).WorldToScreenPoint(*position);
}

// internal call: TovraEngine.Camera::INTERNAL_CALL_WorldToViewportPoint
void Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint(ScriptingObjectPtr self, Vector3f* position, Vector3f* result)
{
    *result = Self(self).WorldToViewportPoint(*position);
}

// internal call: TovraEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint
void Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint(ScriptingObjectPtr self, Vector3f* position, Vector3f* result)
{
    *result = Self(self).ViewportToWorldPoint(*position);
}

// internal call: TovraEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint
void Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObjectPtr self, Vector3f* position, Vector3f* result)
{
    *result = Self(self).ScreenToWorldPoint(*position);
}

// internal call: TovraEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint
void Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, Vector3f* position, Vector3f* result)
{
    *result = Self(self).ScreenToViewportPoint(*position);
}

// internal call: TovraEngine.Camera::INTERNAL_CALL_ScreenPointToRay
void Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, Vector3f* position, Ray* result)
{
    *result = Self(self).ScreenPointToRay(Vector2f(position->x, position->y));
}

// internal call: TovraEngine.Camera::get_main
ScriptingObjectPtr Camera_Get_Custom_PropMain()
{
    return GetOrCreateScriptingWrapper(FindMainCamera());
}

// internal call: TovraEngine.Camera::get_allCamerasCount
int Camera_Get_Custom_PropAllCamerasCount()
{
    const RenderManager* manager = GetRenderManager();
    return manager != nullptr ? manager->GetAllCameraCount() : 0;
}

// internal call: TovraEngine.Camera::GetAllCameras
int Camera_CUSTOM_GetAllCameras(ScriptingArrayPtr cameras)
{
    RaiseIfNull(cameras);
    const RenderManager* manager = GetRenderManager();
    const int count = manager != nullptr ? manager->GetAllCameraCount() : 0;
    const size_t length = ScriptingArrayLength(cameras);
    if (length < size_t(count))
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                               "Camera.allCamerasCount to get the needed size.");
    int index = 0;
    if (manager != nullptr)
        index = FillCameras(cameras, FillCameras(cameras, 0, manager->GetOnscreenCameras()), manager->GetOffscreenCameras());
    for (size_t i = size_t(index); i < length; ++i)
        ScriptingArraySetRef(cameras, i, nullptr);
    return count;
}

// internal call: TovraEngine.Camera::Render
void Camera_CUSTOM_Render(ScriptingObjectPtr self)
{
    Self(self).StandaloneRender(Camera::kRenderFlagSetTarget, nullptr, "");
}

// internal call: TovraEngine.Camera::set_useOcclusionCulling
void Camera_Set_Custom_PropUseOcclusionCulling(ScriptingObjectPtr self, bool value)
{
    Self(self).SetOcclusionCulling(value);
}

// internal call: TovraEngine.Camera::set_depthTextureMode
void Camera_Set_Custom_PropDepthTextureMode(ScriptingObjectPtr self, int value)
{
    Self(self).SetDepthTextureMode(uint32_t(value));
}

// internal call: TovraEngine.Camera::INTERNAL_CALL_RaycastTry
ScriptingObjectPtr Camera_CUSTOM_INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, Ray* ray, float distance, int layerMask, int queryTriggerInteraction)
{
    static_cast<void>(layerMask);
    const Camera& camera = Self(self);
    const IRaycast* raycast = GetPhysicsKitRaycast();
    Ray unit;
    if (raycast == nullptr || !PickingRay(*ray, distance, unit)) return nullptr;
    RaycastHit hit;
    if (!raycast->Raycast(unit, distance, PickingMask(camera), queryTriggerInteraction, hit)) return nullptr;
    return GetOrCreateScriptingWrapper(raycast->GetHitGameObject(hit));
}

// internal call: TovraEngine.Camera::INTERNAL_CALL_RaycastTry2D
ScriptingObjectPtr Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, Ray* ray, float distance, int layerMask)
{
    static_cast<void>(layerMask);
    const Camera& camera = Self(self);
    const IPhysics2D* physics = GetPhysics2DManager();
    Ray unit;
    if (physics == nullptr || !PickingRay(*ray, distance, unit)) return nullptr;
    RaycastHit2D hit;
    if (!physics->Raycast(unit, distance, PickingMask(camera), hit)) return nullptr;
    return GetOrCreateScriptingWrapper(physics->GetRaycastHitGameObject(hit));
}
