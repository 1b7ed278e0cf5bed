#pragma once
// Places, turns and moves a unit. The motion is a kinematic point travelling toward a target; the
// mover feeds it targets by mode (1 a point, 2 a list of points, 3 circling a point for a while,
// 4 a built arc), turns the unit along its way and moves the body through its character
// controller with a constant downward pull. A move the mover started tells the unit's current
// state when it ends, once.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/UnitMotion.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class Unit;

class UnitMover : public qorvax::Object
{
public:
    // The body's fall, units a second: keeps it on the ground whatever the motion's height.
    static constexpr float kDownwardPull = 15.0f;

    UnitMotion* motion;
    Unit* unit;
    TovraEngine::CharacterController* body;
    TovraEngine::Quaternion rotationOffset;
    int32_t mode;
    bool notifyOnArrival;
    qorvax::Array<TovraEngine::Vector3>* path;
    int32_t pathIndex;
    float timer;
    float keepDistance;
    // The transforms of the body and of the unit, fetched once: a component's game object, and
    // with it its transform, stays for the component's life (a replaced transform is gone and
    // fetched again).
    TovraEngine::Transform* bodyTransform;
    TovraEngine::Transform* unitTransform;

    void ctor(Unit* owner, UnitMotion* unitMotion);

    UnitMotion* get_Motion() { return motion; }
    void SetPosition(float x, float y, float z);
    void SetRotation(float x, float y, float z, float w);
    TovraEngine::Vector3 GetPosition();
    TovraEngine::Quaternion GetRotation();
    void MoveTo(float x, float y, float z);
    void FollowPath(qorvax::Array<TovraEngine::Vector3>* points);
    void Circle(float x, float y, float z, float duration, float radius);
    void Hop(float x, float y, float z);
    void Halt();
    virtual void FaceTowards(float x, float y, float z);
    void FaceUnit(Unit* other);
    void MoveBody(float dx, float dy, float dz);
    void set_Mode(int32_t value) { mode = value; }
    int32_t get_Mode() { return mode; }
    TovraEngine::Quaternion GetRotationOffset() { return rotationOffset; }
    void SetRotationOffset(float x, float y, float z, float w) { rotationOffset = {x, y, z, w}; }
    qorvax::Array<TovraEngine::Vector3>* get_Path() { return path; }
    virtual void Update();
    virtual void DrawGizmos();

    // The ten points of the hop's upward arc from one point to another, the last the end.
    static qorvax::Array<TovraEngine::Vector3>* HopArc(TovraEngine::Vector3 from, TovraEngine::Vector3 to);

    QORVAX_CLASS(UnitMover, qorvax::Object, "Game.dll", "Game", "UnitMover")
    {
        c.Field("motion", &UnitMover::motion, qorvax::kFieldPrivate);
        c.Field("unit", &UnitMover::unit, qorvax::kFieldPrivate);
        c.Field("body", &UnitMover::body, qorvax::kFieldPrivate);
        c.Field("rotationOffset", &UnitMover::rotationOffset, qorvax::kFieldPrivate);
        c.Field("mode", &UnitMover::mode, qorvax::kFieldPrivate);
        c.Field("notifyOnArrival", &UnitMover::notifyOnArrival, qorvax::kFieldPrivate);
        c.Field("path", &UnitMover::path, qorvax::kFieldPrivate);
        c.Field("pathIndex", &UnitMover::pathIndex, qorvax::kFieldPrivate);
        c.Field("timer", &UnitMover::timer, qorvax::kFieldPrivate);
        c.Field("keepDistance", &UnitMover::keepDistance, qorvax::kFieldPrivate);
        c.Field("bodyTransform", &UnitMover::bodyTransform, qorvax::kFieldPrivate);
        c.Field("unitTransform", &UnitMover::unitTransform, qorvax::kFieldPrivate);
        c.Constructor(&UnitMover::ctor);
        c.Property("Motion", &UnitMover::get_Motion);
        c.Method("SetPosition", &UnitMover::SetPosition);
        c.Method("SetRotation", &UnitMover::SetRotation);
        c.Method("GetPosition", &UnitMover::GetPosition);
        c.Method("GetRotation", &UnitMover::GetRotation);
        c.Method("MoveTo", &UnitMover::MoveTo);
        c.Method("FollowPath", &UnitMover::FollowPath);
        c.Method("Circle", &UnitMover::Circle);
        c.Method("Hop", &UnitMover::Hop);
        c.Method("Halt", &UnitMover::Halt);
        c.VirtualMethod("Update", &UnitMover::Update);
        c.VirtualMethod("FaceTowards", &UnitMover::FaceTowards);
        c.VirtualMethod("DrawGizmos", &UnitMover::DrawGizmos);
        c.Method("FaceUnit", &UnitMover::FaceUnit);
        c.Method("MoveBody", &UnitMover::MoveBody);
        c.Property("Mode", &UnitMover::get_Mode, &UnitMover::set_Mode);
        c.Method("GetRotationOffset", &UnitMover::GetRotationOffset);
        c.Method("SetRotationOffset", &UnitMover::SetRotationOffset);
        c.Property("Path", &UnitMover::get_Path);
        c.Method("HopArc", &UnitMover::HopArc);
    }

private:
    UnitMotion* CheckedMotion();
    TovraEngine::Transform* BodyTransform();
    bool BodyAlive();
    void SendArrival();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitMover);
