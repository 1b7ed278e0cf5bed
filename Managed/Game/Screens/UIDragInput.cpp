#include "Managed/Game/Screens/UIDragInput.h"

#include <cmath>

#include "Managed/Game/Screens/RaycastUtil.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
constexpr int32_t kIPhonePlatform = 8;
constexpr int32_t kAndroidPlatform = 11;

te::Vector3 Normalised(te::Vector3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 1e-5f)
        return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}
} // namespace

void UIDragInput::DragHandler::Invoke(te::Vector3 delta)
{
    void* args[] = {&delta};
    qorvax::DelegateInvoke(this, args);
}

UIDragInput::DragHandler* UIDragInput::DragHandler::Create(qorvax::Object* target, const qorvax::Method* method)
{
    return static_cast<DragHandler*>(qorvax::DelegateCreate(qorvax::ClassOf<DragHandler>(), target, method));
}

void UIDragInput::Clear()
{
    previousPoint = currentPoint = {0.0f, 0.0f, 0.0f};
    dragging = false;
    tracking = false;
}

void UIDragInput::ReadPointer()
{
    const int32_t platform = int32_t(te::Application::get_platform());
    if (platform == kIPhonePlatform || platform == kAndroidPlatform)
    {
        if (te::Input::get_touchCount() < 1)
            return;
        const te::Touch touch = te::Input::GetTouch(0);
        const te::Vector3 at{touch.m_Position.x, touch.m_Position.y, 0.0f};
        switch (touch.m_Phase)
        {
        case te::TouchPhase::Began: BeginTouch(at); break;
        case te::TouchPhase::Moved:
        case te::TouchPhase::Stationary: currentPoint = at; break;
        case te::TouchPhase::Ended:
        case te::TouchPhase::Canceled: dragging = false; break;
        }
        return;
    }
    if (te::Input::GetMouseButtonDown(0))
        BeginTouch(te::Input::get_mousePosition());
    else if (te::Input::GetMouseButton(0))
        currentPoint = te::Input::get_mousePosition();
    else if (te::Input::GetMouseButtonUp(0))
        dragging = false;
}

void UIDragInput::Report(te::Vector3 delta)
{
    for (int32_t i = 0; i < listeners->get_Count(); ++i)
        if (DragHandler* handler = listeners->get_Item(i); handler != nullptr)
            handler->Invoke(delta);
}

void UIDragInput::UpdateDrag()
{
    if (locked)
    {
        Clear();
        return;
    }
    ReadPointer();
    if (!tracking)
        return;
    flickTime -= te::Time::get_deltaTime();
    if (dragging)
    {
        for (int32_t i = 0; i < listeners->get_Count(); ++i)
        {
            lastDelta = {currentPoint.x - previousPoint.x, currentPoint.y - previousPoint.y,
                         currentPoint.z - previousPoint.z};
            if (DragHandler* handler = listeners->get_Item(i); handler != nullptr)
                handler->Invoke(lastDelta);
        }
        previousPoint = currentPoint;
    }
    else if (flickTime > 0.0f)
    {
        const te::Vector3 direction = Normalised(lastDelta);
        Report({direction.x * kImpulseLength, direction.y * kImpulseLength, direction.z * kImpulseLength});
    }
}

void UIDragInput::BeginTouch(te::Vector3 point)
{
    if (!te::Object::op_Equality(camera, nullptr))
    {
        const te::Ray ray = camera->ScreenPointToRay(point);
        if (RaycastUtil::HitsLayer(ray.get_origin(), ray.get_direction()))
        {
            tracking = false;
            return;
        }
    }
    currentPoint = previousPoint = point;
    tracking = true;
    dragging = true;
    flickTime = kFlickTime;
}

void UIDragInput::SetDragging(bool value)
{
    dragging = value;
    if (value)
        flickTime = kFlickTime;
}

void UIDragInput::ClearState()
{
    dragging = false;
    tracking = false;
}

void UIDragInput::SetLocked(bool value)
{
    locked = value;
    if (!value)
        Clear();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIDragInput::DragHandler);
QORVAX_DESCRIBE_CLASS(Game::UIDragInput);
