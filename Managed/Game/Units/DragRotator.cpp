#include "Managed/Game/Units/DragRotator.h"

#include <cmath>

#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

void DragRotator::ctor()
{
    sensitivity = 0.3f;
    horizontal = true;
    speedSamples = qorvax::New<SampleHistory>();
    stepSamples = qorvax::New<SampleWindow>();
}

void DragRotator::Start()
{
    if (te::Object::op_Equality(target, nullptr))
        target = get_transform();
}

float DragRotator::SnapAngle(float direction, float angle)
{
    float k = direction > 0.0f ? te::Mathf::Ceil((angle + 0.1f) / 90.0f) : te::Mathf::Floor((angle - 0.1f) / 90.0f);
    if (k < 0.0f)
        k = 3.0f;
    else if (k > 4.0f)
        k = 0.0f;
    return k * 90.0f;
}

float DragRotator::ClampSpeed(float value, float max, float min)
{
    if (std::fabs(value) > max)
        return te::Mathf::Sign(value) * max;
    if (std::fabs(value) < min)
        return te::Mathf::Sign(value) * min;
    return value;
}

float DragRotator::Ease(float t, float start, float change, float duration)
{
    const float u = t / duration;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float u4 = u3 * u;
    const float u5 = u4 * u;
    return start + change * (3.75f * u - 11.8f * u2 + 36.495f * u3 - 50.09f * u4 + 22.645f * u5);
}

float DragRotator::Pointer()
{
    const te::Vector3 pointer = te::Input::get_mousePosition();
    return horizontal ? pointer.x : pointer.y;
}

float DragRotator::GetAngle()
{
    const te::Vector3 angles = target->get_eulerAngles();
    return horizontal ? angles.y : angles.x;
}

template <class Change> void DragRotator::ForBoth(Change change)
{
    te::Transform* own = get_transform();
    if (!rotateTargetOnly && te::Object::op_Inequality(target, own))
        change(own);
    change(target);
}

void DragRotator::SetAngle(float angle)
{
    const bool aboutUp = horizontal;
    ForBoth([angle, aboutUp](te::Transform* transform) {
        te::Vector3 angles = transform->get_eulerAngles();
        (aboutUp ? angles.y : angles.x) = angle;
        transform->set_eulerAngles(angles);
    });
}

void DragRotator::RotateBy(float amount)
{
    angleBeforeStep = GetAngle();
    const te::Vector3 axis = horizontal ? te::Vector3{0.0f, 1.0f, 0.0f} : te::Vector3{0.0f, 0.0f, -1.0f};
    const te::Vector3 turn = axis * (amount * sensitivity);
    ForBoth([turn](te::Transform* transform) { transform->Rotate(turn, te::Space::Self); });
    lastPointer = Pointer();
}

bool DragRotator::CatchDetent(float direction)
{
    const float before = SnapAngle(direction, angleBeforeStep);
    const float now = GetAngle();
    const float after = SnapAngle(direction, now);
    if (before == after && std::fabs(now - after) >= DetentWindow)
        return false;
    SetAngle(before);
    speedSamples->Reset();
    return true;
}

void DragRotator::BeginDrag()
{
    if (snapRoutine != nullptr)
        StopCoroutine_Auto(snapRoutine);
    snapRoutine = nullptr;
    lastPointer = Pointer();
    speedSamples->Add(lastPointer);
    stepSamples->Add(lastPointer);
}

void DragRotator::Drag()
{
    const float p = Pointer();
    speedSamples->Add(p);
    stepSamples->Add(p);
    RotateBy(ClampSpeed(speedSamples->GetSpan(), MaxDragSpeed, 0.0f));
    const float s = stepSamples->GetSpan();
    if (s != 0.0f)
        CatchDetent(-te::Mathf::Sign(s));
    lastPointer = Pointer();
}

void DragRotator::EndDrag()
{
    speedSamples->Reset();
    const float angle = GetAngle();
    const float below = SnapAngle(-1.0f, angle);
    const float above = SnapAngle(1.0f, angle);
    const float rest = std::fabs(below - angle) < std::fabs(above - angle) ? below : above;
    snapRoutine = StartCoroutine_Auto(qorvax::New<DragSnapRoutine>(this, angle, rest));
}

bool DragSnapRoutine::MoveNext()
{
    if (state == 0)
    {
        rotator->snapElapsed = 0.0f;
        const float turns = rotator->GetAngle() / 90.0f;
        if (turns - std::floor(turns) <= 0.001f)
        {
            state = -1;
            return false;
        }
        change = end - start;
        state = 1;
    }
    if (state != 1)
        return false;
    rotator->snapElapsed += te::Time::get_deltaTime();
    rotator->SetAngle(DragRotator::Ease(rotator->snapElapsed, start, change, DragRotator::SnapDuration));
    if (rotator->snapElapsed >= DragRotator::SnapDuration)
    {
        rotator->SetAngle(end);
        state = -1;
        return false;
    }
    current = nullptr;
    return true;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::DragRotator);
QORVAX_DESCRIBE_CLASS(Game::DragSnapRoutine);
