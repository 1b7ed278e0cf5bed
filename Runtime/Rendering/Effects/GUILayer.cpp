#include "Runtime/Rendering/Effects/GUILayer.h"

#include <algorithm>
#include <limits>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraRenderServices.h"
#include "Runtime/Transform/Transform.h"

namespace
{
GUIElementRegistry* s_Registry = nullptr;

float LocalZ(const GUIElement& element)
{
    const GameObject* gameObject = element.GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

uint32_t LayerBit(const GUIElement& element)
{
    const GameObject* gameObject = element.GetGameObjectPtr();
    const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
    return layer < 32 ? 1u << layer : 0u;
}

GUIElement* ResolveElement(int32_t instanceID)
{
    return dynamic_cast<GUIElement*>(PPtrToObject(instanceID));
}

Camera* CameraOf(const Behaviour& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Camera*>(gameObject->QueryComponentExactClassID(Camera::kClassID))
                                 : nullptr;
}

void RenderGUILayerForCamera(Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    GUILayer* layer = static_cast<GUILayer*>(gameObject->QueryComponentExactClassID(GUILayer::kClassID));
    if (layer != nullptr && layer->GetEnabled())
        layer->Render();
}

void InstallGUILayerAtGraphicsStart()
{
    InstallGUILayerRendering();
}

const bool s_GUILayerRegistered = GetGlobalCallbacks().initializedEngineGraphics.Register(&InstallGUILayerAtGraphicsStart);
} // namespace

void GUIElement::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(GUIElement, Behaviour, nullptr, true);
}

void GUIElement::AddToManager()
{
    if (s_Registry != nullptr)
        s_Registry->AddPending(true, GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    if (s_Registry != nullptr)
        s_Registry->AddPending(false, GetInstanceID());
}

bool GUIElement::HitTest(GUIElement& element, const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf r = element.GetScreenRect(cameraRect);
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

void GUIElementRegistry::ApplyPending()
{
    for (const Change& change : m_Pending)
    {
        if (change.add)
            m_Elements.insert(change.instanceID);
        else
            m_Elements.erase(change.instanceID);
    }
    m_Pending.clear();
}

GUIElementRegistry* GetGUIElementRegistry()
{
    return s_Registry;
}

IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

void GUILayer::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(GUILayer, Behaviour, &ProduceHelper<GUILayer>, false);
}

void GUILayer::InitializeClass()
{
    if (s_Registry == nullptr)
        s_Registry = new GUIElementRegistry();
}

void GUILayer::CleanupClass()
{
    delete s_Registry;
    s_Registry = nullptr;
}

void GUILayer::Render()
{
    if (s_Registry == nullptr)
        return;
    s_Registry->ApplyPending();
    if (s_Registry->GetElements().empty())
        return;
    std::vector<GUIElement*> elements;
    elements.reserve(s_Registry->GetElements().size());
    for (int32_t id : s_Registry->GetElements())
        if (GUIElement* element = ResolveElement(id))
            elements.push_back(element);
    std::sort(elements.begin(), elements.end(),
              [](const GUIElement* a, const GUIElement* b) { return LocalZ(*a) < LocalZ(*b); });
    Camera* camera = CameraOf(*this);
    if (camera == nullptr || !HasGfxDevice())
        return;
    const Rectf cameraRect = camera->GetPixelRectFloat();
    const uint32_t mask = camera->GetCullingMask();
    GfxDevice& device = GetGfxDevice();
    const bool srgb = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    for (GUIElement* element : elements)
        if ((LayerBit(*element) & mask) != 0)
            element->RenderGUIElement(cameraRect);
    device.SetSRGBWrite(srgb);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    Camera* camera = CameraOf(*this);
    if (camera == nullptr || s_Registry == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const PlayerLoopServices& screen = GetPlayerLoopServices();
    const float width = screen.getScreenWidth != nullptr ? float(screen.getScreenWidth()) : 0.0f;
    const float height = screen.getScreenHeight != nullptr ? float(screen.getScreenHeight()) : 0.0f;
    const Vector2f point(viewport.x * width, viewport.y * height);
    const Rectf cameraRect = camera->GetPixelRectFloat();
    // Elements on layer 2 are drawn but never hit.
    const uint32_t mask = camera->GetCullingMask() & ~(1u << 2);
    GUIElement* best = nullptr;
    float bestZ = -std::numeric_limits<float>::infinity();
    for (int32_t id : s_Registry->GetElements())
    {
        GUIElement* element = ResolveElement(id);
        if (element == nullptr || (LayerBit(*element) & mask) == 0 || !GUIElement::HitTest(*element, point, cameraRect))
            continue;
        const float z = LocalZ(*element);
        if (z > bestZ)
        {
            bestZ = z;
            best = element;
        }
    }
    return best;
}

void InstallGUILayerRendering()
{
    GetCameraRenderServices().renderGUILayer = &RenderGUILayerForCamera;
}
