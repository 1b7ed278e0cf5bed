#include "Managed/Game/Screens/UIJoystick.h"

#include <algorithm>
#include <cmath>

#include "Managed/Game/Screens/UIGameHud.h"
#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

void UIJoystick::DirectionCallback::Invoke(te::Vector2 direction, float strength)
{
    void* args[] = {&direction, &strength};
    qorvax::DelegateInvoke(this, args);
}

UIJoystick::DirectionCallback* UIJoystick::DirectionCallback::Create(qorvax::Object* target, const qorvax::Method* method)
{
    return static_cast<DirectionCallback*>(qorvax::DelegateCreate(qorvax::ClassOf<DirectionCallback>(), target, method));
}

void UIJoystick::ReleaseCallback::Invoke()
{
    qorvax::DelegateInvoke(this, nullptr);
}

UIJoystick::ReleaseCallback* UIJoystick::ReleaseCallback::Create(qorvax::Object* target, const qorvax::Method* method)
{
    return static_cast<ReleaseCallback*>(qorvax::DelegateCreate(qorvax::ClassOf<ReleaseCallback>(), target, method));
}

bool UIJoystick::ShowAt(float x, float y)
{
    UIScreen::Show();
    get_transform()->set_position({x, y, 0.0f});
    releaseTimer = 0.0f;
    if (!te::Object::op_Equality(knob, nullptr))
        knob->set_localPosition({0.0f, 0.0f, 0.0f});
    dragging = true;
    return true;
}

void UIJoystick::ShowIdle()
{
    UIScreen::Show();
    dragging = false;
}

void UIJoystick::HideJoystick()
{
    UIScreen::Hide();
    if (releaseCallback != nullptr)
        releaseCallback->Invoke();
}

te::Camera* UIJoystick::PointerCamera()
{
    if (!te::Object::op_Equality(pointerCamera, nullptr))
        return pointerCamera;
    UIGameHud* hud = UIGameHud::get_StoredInstance();
    return te::Object::op_Equality(hud, nullptr) ? nullptr : hud->worldCamera;
}

void UIJoystick::UpdateJoystick()
{
    if (te::Object::op_Equality(knob, nullptr))
        return;
    if (te::Input::GetMouseButton(0))
    {
        releaseTimer = 0.0f;
        dragging = true;
    }
    else
    {
        if (te::Input::GetMouseButtonUp(0))
            dragging = false;
        if (!dragging)
        {
            releaseTimer += te::Time::get_deltaTime();
            if (releaseTimer > kReleaseDelay)
            {
                releaseTimer = 0.0f;
                Hide();
            }
            return;
        }
    }
    te::Camera* camera = PointerCamera();
    if (te::Object::op_Equality(camera, nullptr))
        return;
    const te::Vector3 pointer = camera->ScreenPointToRay(te::Input::get_mousePosition()).get_origin();
    const te::Vector3 centre = get_transform()->get_position();
    const float dx = pointer.x - centre.x;
    const float dy = pointer.y - centre.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float reach = std::max(0.0f, std::min(length, radius));
    // Too short a vector to point anywhere has no direction.
    const te::Vector2 direction = length > 1e-5f ? te::Vector2{dx / length, dy / length} : te::Vector2{0.0f, 0.0f};
    knob->set_position({centre.x + direction.x * reach, centre.y + direction.y * reach, 0.0f});
    // A radius of 0 or less reaches nowhere: no strength rather than a division by it.
    const float strength = radius > 0.0f ? std::min(reach * 1.5f, radius) / radius : 0.0f;
    if (directionCallback != nullptr)
        directionCallback->Invoke(direction, strength);
}

float UIJoystick::AngleOf(float x, float y)
{
    constexpr float kPi = 3.14159265358979f;
    if (x > 0.0f)
        return std::atan(y / x);
    if (x < 0.0f)
        return y >= 0.0f ? std::atan(y / x) + kPi : std::atan(y / x) - kPi;
    if (y > 0.0f)
        return kPi / 2.0f;
    return y < 0.0f ? -kPi / 2.0f : 0.0f;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIJoystick::DirectionCallback);
QORVAX_DESCRIBE_CLASS(Game::UIJoystick::ReleaseCallback);
QORVAX_DESCRIBE_CLASS(Game::UIJoystick);
