#include "Managed/Game/Screens/ScreenPlacement.h"

#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Screen.h"

namespace Game
{
namespace te = TovraEngine;

bool ScreenPlacement::AnchorPoint(int32_t kind, float x, float y, int32_t width, int32_t height, te::Vector2& point)
{
    const float w = float(width), h = float(height), halfW = float(width / 2), halfH = float(height / 2);
    switch (kind)
    {
    case 0: point = {x, h - y}; return true;
    case 1: point = {halfW + x, h - y}; return true;
    case 2: point = {w - x, h - y}; return true;
    case 3: point = {x, halfH - y}; return true;
    case 4: point = {halfW + x, halfH - y}; return true;
    case 5: point = {w - x, halfH - y}; return true;
    case 6: point = {x, y}; return true;
    case 7: point = {halfW + x, y}; return true;
    case 8: point = {w - x, y}; return true;
    default: return false;
    }
}

void ScreenPlacement::PlaceAt(te::Camera* camera, te::Transform* transform, int32_t kind, float x, float y)
{
    if (te::Object::op_Equality(camera, nullptr) || te::Object::op_Equality(transform, nullptr))
    {
        te::Debug::LogError(qorvax::StringNew("ScreenPlacement: no camera or no object to place"));
        return;
    }
    te::Vector2 point;
    if (!AnchorPoint(kind, x, y, te::Screen::get_width(), te::Screen::get_height(), point))
    {
        transform->set_position({0.0f, 0.0f, 0.0f});
        return;
    }
    const float depth = transform->get_position().z - camera->get_transform()->get_position().z;
    transform->set_position(camera->ScreenToWorldPoint({point.x, point.y, depth}));
}

te::Transform* ScreenPlacement::TransformOf(te::Component* component)
{
    return te::Object::op_Equality(component, nullptr) ? nullptr : component->get_transform();
}

te::Transform* ScreenPlacement::TransformOf(te::GameObject* gameObject)
{
    return te::Object::op_Equality(gameObject, nullptr) ? nullptr : gameObject->get_transform();
}

void ScreenPlacement::PlaceComponent(te::Component* component, int32_t kind, float x, float y)
{
    PlaceAt(te::Camera::get_main(), TransformOf(component), kind, x, y);
}

void ScreenPlacement::PlaceComponentAt(te::Component* component, int32_t kind)
{
    PlaceAt(te::Camera::get_main(), TransformOf(component), kind, 0.0f, 0.0f);
}

void ScreenPlacement::PlaceComponentWithCamera(te::Component* component, int32_t kind, te::Camera* camera)
{
    PlaceAt(camera, TransformOf(component), kind, 0.0f, 0.0f);
}

void ScreenPlacement::PlaceComponentFull(te::Component* component, int32_t kind, float x, float y, te::Camera* camera)
{
    PlaceAt(camera, TransformOf(component), kind, x, y);
}

void ScreenPlacement::PlaceObject(te::GameObject* gameObject, int32_t kind, float x, float y)
{
    PlaceAt(te::Camera::get_main(), TransformOf(gameObject), kind, x, y);
}

void ScreenPlacement::PlaceObjectAt(te::GameObject* gameObject, int32_t kind)
{
    PlaceAt(te::Camera::get_main(), TransformOf(gameObject), kind, 0.0f, 0.0f);
}

void ScreenPlacement::PlaceObjectWithCamera(te::GameObject* gameObject, int32_t kind, te::Camera* camera)
{
    PlaceAt(camera, TransformOf(gameObject), kind, 0.0f, 0.0f);
}

void ScreenPlacement::PlaceObjectFull(te::GameObject* gameObject, int32_t kind, float x, float y, te::Camera* camera)
{
    PlaceAt(camera, TransformOf(gameObject), kind, x, y);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ScreenPlacement);
