#include "Managed/SampleScripts/UnitCourse.h"

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/Data/ValueReader.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace SampleScripts
{
using TovraEngine::Vector3;

namespace
{
constexpr const char* kUnitCourse = "UnitCourse";
// The kind number the course's unit sets up with.
constexpr int32_t kCourseKind = 90;
} // namespace

void UnitCourse::Start()
{
    auto* record = qorvax::New<Game::UnitDataRecord>(qorvax::New<Game::TextMap>());
    record->speed = speed;
    unit = get_gameObject()->AddComponent<CourseUnit>();
    unit->course = this;
    TovraEngine::Transform* transform = get_transform();
    const Vector3 at = transform->get_position();
    const TovraEngine::Quaternion facing = transform->get_rotation();
    unit->Init(record, nullptr, at.x, at.y, at.z, facing.x, facing.y, facing.z, facing.w);
    ScriptPrint(kUnitCourse, "a unit at (%g, %g, %g), speed %g", at.x, at.y, at.z, speed);
}

bool CourseUnit::Init(Game::UnitDataRecord* record, qorvax::Object*, float px, float py, float pz, float rx,
                      float ry, float rz, float rw)
{
    data = record;
    if (record == nullptr) return false;
    Setup(kCourseKind, px, py, pz, rx, ry, rz, rw);
    stateMachine->AddState(Game::UnitState::Idle,
                           qorvax::New<CourseWaitState>(static_cast<Game::Unit*>(this)));
    stateMachine->AddState(Game::UnitState::Moving,
                           qorvax::New<CourseWalkState>(static_cast<Game::Unit*>(this)));
    ChangeState(Game::UnitState::Idle, nullptr);
    return true;
}

void CourseUnit::Tick()
{
    ++ticks;
    Unit::Tick();
    const Vector3 at = mover->GetPosition();
    ScriptPrint(kUnitCourse, "tick %d, dt %.9g, at (%.6f, %.6f, %.6f)", ticks,
                double(TovraEngine::Time::get_deltaTime()), at.x, at.y, at.z);
}

void CourseUnit::StartMove()
{
    const Vector3 p = course->point, h = course->hopTarget;
    switch (nextMove)
    {
    case 0:
        mover->MoveTo(p.x, p.y, p.z);
        ScriptPrint(kUnitCourse, "move 1 at tick %d: to (%g, %g, %g)", ticks, p.x, p.y, p.z);
        break;
    case 1:
        mover->FollowPath(course->path);
        ScriptPrint(kUnitCourse, "move 2 at tick %d: along %d points", ticks,
                    course->path != nullptr ? course->path->Length() : 0);
        break;
    default:
        mover->Hop(h.x, h.y, h.z);
        ScriptPrint(kUnitCourse, "move 3 at tick %d: a hop to (%g, %g, %g)", ticks, h.x, h.y, h.z);
        break;
    }
    ++nextMove;
}

void CourseWaitState::Update()
{
    CompositeState::Update();
    if (static_cast<CourseUnit*>(owner)->nextMove == 0) owner->ChangeState(Game::UnitState::Moving, nullptr);
}

void CourseWalkState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    moveDue = false;
    static_cast<CourseUnit*>(owner)->StartMove();
}

void CourseWalkState::Update()
{
    CompositeState::Update();
    if (!moveDue) return;
    moveDue = false;
    static_cast<CourseUnit*>(owner)->StartMove();
}

void CourseWalkState::OnMessage(qorvax::Object* message)
{
    CompositeState::OnMessage(message);
    if (message == nullptr ||
        static_cast<Game::StateMessage*>(message)->get_Kind() != Game::MoveEndedMessage::kKind)
        return;
    auto* unit = static_cast<CourseUnit*>(owner);
    ScriptPrint(kUnitCourse, "arrival %d at tick %d", unit->nextMove, unit->ticks);
    if (unit->nextMove < CourseUnit::kMoveCount)
    {
        moveDue = true;
        return;
    }
    ScriptPrint(kUnitCourse, "done at tick %d", unit->ticks);
    unit->ChangeState(Game::UnitState::Idle, nullptr);
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::UnitCourse);
QORVAX_DESCRIBE_CLASS(SampleScripts::CourseUnit);
QORVAX_DESCRIBE_CLASS(SampleScripts::CourseWaitState);
QORVAX_DESCRIBE_CLASS(SampleScripts::CourseWalkState);
