#include "Managed/Game/Screens/MovingPlatform.h"

#include "Managed/Game/Units/GameFlow.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

void MovingPlatform::Start()
{
    startPoint = get_transform()->get_localPosition();
    motion->followY = true;
    qorvax::Array<te::Collider*>* colliders = GetComponentsInChildren<te::Collider>();
    for (int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
    {
        te::Collider* collider = colliders->Data()[i];
        if (te::Object::op_Equality(collider, nullptr))
            continue;
        collider->get_gameObject()->AddComponent<te::Rigidbody>()->set_isKinematic(true);
    }
}

void MovingPlatform::SetDirection(int32_t value)
{
    direction = value;
    if (value != 0 && value != 1)
        return;
    const te::Vector3 from = value == 0 ? endPoint : startPoint;
    const te::Vector3 to = value == 0 ? startPoint : endPoint;
    motion->SetPosition(from.x, from.y, from.z);
    motion->SetTarget(to.x, to.y, to.z);
    motion->SetSpeed(speed);
    motion->Resume();
}

void MovingPlatform::Update()
{
    if (GameFlow::get_Instance()->get_Paused())
        return;
    if (waiting)
    {
        if (!autoReturn)
            return;
        waitTimer += te::Time::get_deltaTime();
        if (waitTimer >= waitTime)
        {
            if (direction == 0)
                SetDirection(1);
            else if (direction == 1)
                SetDirection(0);
            waiting = false;
            waitTimer = 0.0f;
        }
        return;
    }
    te::Transform* transform = get_transform();
    const te::Vector3 at = transform->get_localPosition();
    motion->SetPosition(at.x, at.y, at.z);
    motion->Step();
    transform->set_localPosition(motion->GetPosition());
    if (motion->get_IsIdle())
    {
        waitTimer = 0.0f;
        waiting = true;
    }
}

bool MovingPlatform::IsInside(float x, float z)
{
    if (te::Object::op_Equality(area, nullptr))
        return false;
    const te::Bounds bounds = area->get_bounds();
    const te::Vector3 low = bounds.get_center() - bounds.get_extents();
    const te::Vector3 high = bounds.get_center() + bounds.get_extents();
    return x >= low.x && x <= high.x && z >= low.z && z <= high.z;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::MovingPlatform);
