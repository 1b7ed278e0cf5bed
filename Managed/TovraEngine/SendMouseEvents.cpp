#include "Managed/TovraEngine/SendMouseEvents.h"

#include <cmath>
#include <limits>

#include "Managed/TovraEngine/GUIElements.h"
#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine
{
bool SendMouseEvents::s_MouseHandled;
qorvax::Array<HitInfo>* SendMouseEvents::s_LastHit;
qorvax::Array<HitInfo>* SendMouseEvents::s_MouseDownHit;
qorvax::Array<HitInfo>* SendMouseEvents::s_CurrentHit;
qorvax::Array<Camera*>* SendMouseEvents::s_Cameras;

namespace
{
// An engine object that is there: not null and its native object not destroyed.
bool IsAlive(const Object* object)
{
    return object != nullptr && object->cachedPtr.value != 0;
}

// Engine-object equality: a destroyed object equals null.
bool SameObject(const Object* a, const Object* b)
{
    if (a == nullptr || b == nullptr) return (a == nullptr || !IsAlive(a)) && (b == nullptr || !IsAlive(b));
    return a->instanceID == b->instanceID;
}

void EnsureHitArrays()
{
    if (SendMouseEvents::s_LastHit != nullptr) return;
    SendMouseEvents::s_LastHit = qorvax::NewArray<HitInfo>(SendMouseEvents::kHitKinds);
    SendMouseEvents::s_MouseDownHit = qorvax::NewArray<HitInfo>(SendMouseEvents::kHitKinds);
    SendMouseEvents::s_CurrentHit = qorvax::NewArray<HitInfo>(SendMouseEvents::kHitKinds);
}

GUILayer* GUILayerOf(Camera* camera)
{
    // The fast path writes the component into the slot before the address it is given.
    Component* slots[2] = {nullptr, nullptr};
    camera->GetComponentFastPath(qorvax::SystemTypeOf(qorvax::ClassOf<GUILayer>()),
                                 qorvax::IntPtr{reinterpret_cast<intptr_t>(&slots[1])});
    return static_cast<GUILayer*>(slots[0]);
}

GameObject* GameObjectOf(Component* component)
{
    static qorvax::InternalCall<GameObject*(Component*)> s_Call("TovraEngine.Component::get_gameObject()");
    return s_Call(component);
}

// The collider a camera's ray meets, into the hit of its kind; without one, a camera that clears
// (skybox or colour) forgets what an earlier camera found there.
void CollideAlongRay(HitInfo& hit, Camera* camera, GameObject* target)
{
    if (target != nullptr)
        hit = {target, camera};
    else if (const CameraClearFlags flags = camera->get_clearFlags();
             flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor)
        hit = {nullptr, nullptr};
}
} // namespace

bool HitInfo::IsValid() const
{
    return IsAlive(target) && IsAlive(camera);
}

bool HitInfo::SameAs(const HitInfo& other) const
{
    return SameObject(target, other.target) && SameObject(camera, other.camera);
}

void HitInfo::SendMessage(const char* name) const
{
    target->SendMessage(qorvax::StringNew(name), nullptr, SendMessageOptions::DontRequireReceiver);
}

void SendMouseEvents::SetMouseMoved()
{
    s_MouseHandled = true;
}

void SendMouseEvents::DoSendMouseEvents(int32_t skipTextureCameras)
{
    EnsureHitArrays();
    const Vector3 mouse = Input::get_mousePosition();
    const int32_t count = Camera::get_allCamerasCount();
    if (s_Cameras == nullptr || s_Cameras->Length() != count) s_Cameras = qorvax::NewArray<Camera*>(count);
    Camera::GetAllCameras(s_Cameras);
    for (int32_t kind = 0; kind < kHitKinds; ++kind)
        (*s_CurrentHit)[kind] = {nullptr, nullptr};

    if (!s_MouseHandled)
    {
        for (int32_t i = 0; i < s_Cameras->Length(); ++i)
        {
            Camera* camera = (*s_Cameras)[i];
            if (!IsAlive(camera) || (skipTextureCameras != 0 && IsAlive(camera->get_targetTexture()))) continue;
            if (!camera->get_pixelRect().Contains({mouse.x, mouse.y})) continue;

            GUILayer* layer = GUILayerOf(camera);
            if (IsAlive(layer))
            {
                GUIElement* element = layer->HitTest(mouse);
                (*s_CurrentHit)[kGUIElementHit] =
                    IsAlive(element) ? HitInfo{GameObjectOf(element), camera} : HitInfo{nullptr, nullptr};
            }
            if (camera->get_eventMask() == 0) continue;

            const Ray ray = camera->ScreenPointToRay(mouse);
            const float dz = ray.m_Direction.z;
            const float distance = Mathf::Approximately(0.0f, dz)
                                       ? std::numeric_limits<float>::infinity()
                                       : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / dz);
            const int32_t mask = camera->get_cullingMask() & camera->get_eventMask();
            CollideAlongRay((*s_CurrentHit)[kColliderHit], camera, camera->RaycastTry(ray, distance, mask));
            CollideAlongRay((*s_CurrentHit)[kCollider2DHit], camera, camera->RaycastTry2D(ray, distance, mask));
        }
    }
    for (int32_t kind = 0; kind < kHitKinds; ++kind)
        SendEvents(kind, (*s_CurrentHit)[kind]);
    s_MouseHandled = false;
}

void SendMouseEvents::SendEvents(int32_t kind, HitInfo hit)
{
    EnsureHitArrays();
    HitInfo& down = (*s_MouseDownHit)[kind];
    HitInfo& last = (*s_LastHit)[kind];
    if (Input::GetMouseButtonDown(0))
    {
        if (hit.IsValid())
        {
            down = hit;
            down.SendMessage("OnMouseDown");
        }
    }
    else if (!Input::GetMouseButton(0))
    {
        if (down.IsValid())
        {
            if (hit.SameAs(down)) down.SendMessage("OnMouseUpAsButton");
            down.SendMessage("OnMouseUp");
            down = {nullptr, nullptr};
        }
    }
    else if (down.IsValid())
    {
        down.SendMessage("OnMouseDrag");
    }

    if (hit.SameAs(last))
    {
        if (hit.IsValid()) hit.SendMessage("OnMouseOver");
    }
    else
    {
        if (last.IsValid()) last.SendMessage("OnMouseExit");
        if (hit.IsValid())
        {
            hit.SendMessage("OnMouseEnter");
            hit.SendMessage("OnMouseOver");
        }
    }
    last = hit;
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::HitInfo);
QORVAX_DESCRIBE_CLASS(TovraEngine::SendMouseEvents);
