#pragma once
// The kinematics of a unit (and of moving scenery): a speed with a bonus, a turn rate, a position
// travelling toward a target point, the last frame's step and an idle flag, true while the motion
// stands (a new motion stands). The variants override SetTarget and Step; the base's Step does
// nothing, and MoveTowardTarget is the one step rule they share.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class UnitMotion : public qorvax::Object
{
public:
    float speed;
    float speedBonus;
    float rate;
    TovraEngine::Vector3 position;
    bool idle;
    TovraEngine::Vector3 targetPoint;
    TovraEngine::Vector3 facing;

    void ctor();

    float get_Speed() { return speed; }
    void SetSpeed(float value) { speed = value; }
    float get_SpeedBonus() { return speedBonus; }
    void set_SpeedBonus(float value) { speedBonus = value; }
    // speed + bonus, never below 0.
    float get_EffectiveSpeed();
    // The turn interpolation factor; a tenth of it is one term of a unit's reach.
    float get_Rate() { return rate; }

    void SetPosition(float x, float y, float z) { position = {x, y, z}; }
    TovraEngine::Vector3 GetPosition() { return position; }
    void SetTargetPoint(float x, float y, float z) { targetPoint = {x, y, z}; }
    TovraEngine::Vector3 GetTargetPoint() { return targetPoint; }
    void Halt() { idle = true; }
    void Resume() { idle = false; }
    bool get_IsIdle() { return idle; }
    // The last step; (0, −1, 0) once cleared, which means "no facing".
    TovraEngine::Vector3 GetFacing() { return facing; }
    void ClearFacing() { facing = {0.0f, -1.0f, 0.0f}; }

    virtual void SetTarget(float x, float y, float z) { SetTargetPoint(x, y, z); }
    virtual void Step() {}

    // The current rotation turned toward the direction by the rate (a slerp factor), keeping the
    // yaw alone; the current rotation itself for a zero direction.
    static TovraEngine::Quaternion TurnToward(TovraEngine::Quaternion current, TovraEngine::Vector3 direction,
                                              float rate);

    QORVAX_CLASS(UnitMotion, qorvax::Object, "Game.dll", "Game", "UnitMotion")
    {
        c.Field("speed", &UnitMotion::speed, qorvax::kFieldPrivate);
        c.Field("speedBonus", &UnitMotion::speedBonus, qorvax::kFieldPrivate);
        c.Field("rate", &UnitMotion::rate, qorvax::kFieldPrivate);
        c.Field("position", &UnitMotion::position, qorvax::kFieldPrivate);
        c.Field("idle", &UnitMotion::idle, qorvax::kFieldPrivate);
        c.Field("targetPoint", &UnitMotion::targetPoint, qorvax::kFieldPrivate);
        c.Field("facing", &UnitMotion::facing, qorvax::kFieldPrivate);
        c.Constructor(&UnitMotion::ctor);
        c.Property("Speed", &UnitMotion::get_Speed);
        c.Method("SetSpeed", &UnitMotion::SetSpeed);
        c.Property("SpeedBonus", &UnitMotion::get_SpeedBonus, &UnitMotion::set_SpeedBonus);
        c.Property("EffectiveSpeed", &UnitMotion::get_EffectiveSpeed);
        c.Property("Rate", &UnitMotion::get_Rate);
        c.Method("SetPosition", &UnitMotion::SetPosition);
        c.Method("GetPosition", &UnitMotion::GetPosition);
        c.Method("SetTargetPoint", &UnitMotion::SetTargetPoint);
        c.Method("GetTargetPoint", &UnitMotion::GetTargetPoint);
        c.Method("Halt", &UnitMotion::Halt);
        c.Method("Resume", &UnitMotion::Resume);
        c.Property("IsIdle", &UnitMotion::get_IsIdle);
        c.Method("GetFacing", &UnitMotion::GetFacing);
        c.Method("ClearFacing", &UnitMotion::ClearFacing);
        c.VirtualMethod("SetTarget", &UnitMotion::SetTarget);
        c.VirtualMethod("Step", &UnitMotion::Step);
        c.Method("TurnToward", &UnitMotion::TurnToward);
    }

protected:
    // One frame toward the target point at the effective speed: the last step is the frame's
    // displacement. True when the target was within reach, the position then being the target.
    bool MoveTowardTarget();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitMotion);
