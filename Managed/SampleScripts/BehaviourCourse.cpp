#include "Managed/SampleScripts/BehaviourCourse.h"

#include <cmath>

#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/Units/MovementBehaviours.h"
#include "Managed/Game/Units/ScanBehaviours.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Transform.h"

namespace SampleScripts
{
namespace te = TovraEngine;

namespace
{
constexpr const char* kBehaviourCourseSource = "BehaviourCourse";
constexpr int32_t kBehaviourCourseKind = 91;

Game::TextMap* HunterRow()
{
    auto* row = qorvax::New<Game::TextMap>();
    for (const char* skill : {"skillFirst1", "skillFirst2", "skillFirst3", "skillSecond1", "skillSecond2", "skillSecond3"})
        row->set_Item(qorvax::StringNew(skill), qorvax::StringNew("0"));
    return row;
}

template <class T> T* MakeCourseUnit(te::Transform* parent, const char* name, Game::UnitDataRecord* record, te::Vector3 at,
                               float size, float speed)
{
    auto* holder = qorvax::New<te::GameObject>(qorvax::StringNew(name));
    holder->get_transform()->SetParent(parent, false);
    holder->AddComponent<te::CharacterController>();
    T* unit = holder->AddComponent<T>();
    unit->Init(record, nullptr, at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f);
    unit->get_View()->SetBaseSize(0.0f);
    unit->get_View()->SetSize(size);
    unit->get_View()->SetFade(1.0f);
    unit->get_Mover()->get_Motion()->SetSpeed(speed);
    return unit;
}

void AddCourseStates(Game::Unit* unit, Game::UnitStateBase* idleBehaviour)
{
    auto* idle = qorvax::New<Game::CompositeState>(unit);
    idle->AddBehaviour(idleBehaviour);
    unit->get_StateMachine()->AddState(Game::UnitState::Idle, idle);
    unit->get_StateMachine()->AddState(Game::UnitState::Moving, qorvax::New<CourseWalkBackState>(unit));
    unit->get_StateMachine()->AddState(Game::UnitState::Held, qorvax::New<Game::HaltState>(unit));
}
} // namespace

void BehaviourCourse::Start()
{
    te::Transform* parent = get_transform();
    auto* preyRecord = qorvax::New<Game::ActorKindRecord>(qorvax::New<Game::TextMap>());
    CourseActor* prey = MakeCourseUnit<CourseActor>(parent, "Prey", preyRecord, preyStart, preySize, preySpeed);
    auto* wander = qorvax::New<Game::WanderBehaviour>(static_cast<Game::Unit*>(prey));
    wander->SetRadius(preyRadius);
    wander->interval = preyInterval;
    AddCourseStates(prey, wander);
    prey->ChangeState(Game::UnitState::Idle, nullptr);
    Game::UnitSpawner* spawner = Game::UnitSpawner::get_Instance();
    const int32_t id = prey->get_gameObject()->GetInstanceID();
    spawner->Register(id, prey);
    spawner->get_MainGroup()->Add(id, prey);

    auto* patrolRecord = qorvax::New<Game::ActorKindRecord>(qorvax::New<Game::TextMap>());
    patrolRecord->patternCode = patrolCode;
    CourseActor* patroller = MakeCourseUnit<CourseActor>(parent, "Patroller", patrolRecord, patrolStart, 1.0f, patrolSpeed);
    patroller->printsTicks = true;
    patroller->SetAnchor(patrolStart.x, patrolStart.y, patrolStart.z);
    auto* patrol = qorvax::New<Game::PatrolBehaviour>(static_cast<Game::Unit*>(patroller),
                                                      static_cast<Game::Unit*>(patroller));
    patrol->SetRadius(patrolRadius);
    AddCourseStates(patroller, patrol);
    patroller->ChangeState(Game::UnitState::Idle, nullptr);

    auto* hunterRecord = qorvax::New<Game::CreatureRecord>(HunterRow());
    hunterRecord->sizeMargin = sizeMargin;
    CourseHunter* hunter = MakeCourseUnit<CourseHunter>(parent, "Hunter", hunterRecord, hunterStart, hunterSize, hunterSpeed);
    hunter->prey = prey;
    ScriptPrint(kBehaviourCourseSource, "a hunter of size %g at (%g, %g), a prey of size %g at (%g, %g), a patroller at (%g, %g)",
                double(hunterSize), double(hunterStart.x), double(hunterStart.z), double(preySize), double(preyStart.x),
                double(preyStart.z), double(patrolStart.x), double(patrolStart.z));
}

bool CourseHunter::Init(Game::UnitDataRecord* data, qorvax::Object*, float px, float py, float pz, float rx, float ry,
                        float rz, float rw)
{
    record = static_cast<Game::CreatureRecord*>(data);
    this->data = data;
    if (data == nullptr)
        return false;
    Setup(kBehaviourCourseKind, px, py, pz, rx, ry, rz, rw);
    stateMachine->AddState(Game::UnitState::Idle, qorvax::New<HunterSeekState>(static_cast<Game::Unit*>(this)));
    stateMachine->AddState(Game::UnitState::EngageFirst,
                           qorvax::New<HunterCatchState>(static_cast<Game::Unit*>(this)));
    ChangeState(Game::UnitState::Idle, nullptr);
    return true;
}

void CourseHunter::Tick()
{
    ++ticks;
    Unit::Tick();
}

bool CourseActor::Init(Game::UnitDataRecord* data, qorvax::Object*, float px, float py, float pz, float rx, float ry,
                       float rz, float rw)
{
    record = static_cast<Game::ActorKindRecord*>(data);
    this->data = data;
    if (data == nullptr)
        return false;
    Setup(kBehaviourCourseKind, px, py, pz, rx, ry, rz, rw);
    return true;
}

void CourseActor::Tick()
{
    ++ticks;
    Unit::Tick();
    if (!printsTicks)
        return;
    const te::Vector3 at = mover->GetPosition();
    ScriptPrint(kBehaviourCourseSource, "patrol tick %d at (%.6f, %.6f)", ticks, double(at.x), double(at.z));
}

void HunterSeekState::ctor(Game::Unit* unit)
{
    CompositeState::ctor(unit);
    auto* scan = qorvax::New<Game::PreyCatchBehaviour>(unit);
    scan->AddCategory(1);
    AddBehaviour(scan);
}

void HunterSeekState::Update()
{
    auto* hunter = static_cast<CourseHunter*>(owner);
    const te::Vector3 at = hunter->get_Mover()->GetPosition();
    const te::Vector3 prey = hunter->prey->get_Mover()->GetPosition();
    ScriptPrint(kBehaviourCourseSource, "scan at tick %d: hunter (%.6f, %.6f), prey (%.6f, %.6f)", hunter->ticks, double(at.x),
                double(at.z), double(prey.x), double(prey.z));
    CompositeState::Update();
    if (!te::Object::op_Equality(hunter->get_Targeting()->get_Target(), nullptr))
    {
        ScriptPrint(kBehaviourCourseSource, "catch at tick %d: %s", hunter->ticks,
                    qorvax::Utf16ToUtf8(hunter->get_Targeting()->get_Target()->get_name()->View()).c_str());
        hunter->get_Mover()->Halt();
        return;
    }
    hunter->get_Mover()->MoveTo(prey.x, prey.y, prey.z);
}

void HunterCatchState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    auto* hunter = static_cast<CourseHunter*>(owner);
    auto* prey = static_cast<Game::Unit*>(hunter->get_Targeting()->get_Target());
    hunter->get_Mover()->FaceUnit(prey);
    // The caught prey stands where it was caught.
    prey->ChangeState(Game::UnitState::Held, nullptr);
    const te::Vector3 facing = hunter->get_Mover()->GetRotation() * te::Vector3{0.0f, 0.0f, 1.0f};
    const te::Vector3 at = hunter->get_Mover()->GetPosition();
    const te::Vector3 to = prey->get_Mover()->GetPosition();
    ScriptPrint(kBehaviourCourseSource, "turn at tick %d: facing (%.6f, %.6f) from (%.6f, %.6f) to (%.6f, %.6f)", hunter->ticks,
                double(facing.x), double(facing.z), double(at.x), double(at.z), double(to.x), double(to.z));
}

void CourseWalkBackState::Enter(qorvax::Object* argument)
{
    CompositeState::Enter(argument);
    auto* actor = static_cast<CourseActor*>(owner);
    qorvax::Array<te::Vector3>* path = actor->get_Mover()->get_Path();
    if (actor->printsTicks && path != nullptr)
        ScriptPrint(kBehaviourCourseSource, "patrol path at tick %d: %d points", actor->ticks, path->Length());
}

void CourseWalkBackState::OnMessage(qorvax::Object* message)
{
    CompositeState::OnMessage(message);
    if (message != nullptr &&
        static_cast<Game::StateMessage*>(message)->get_Kind() == Game::MoveEndedMessage::kKind)
        owner->ChangeState(Game::UnitState::Idle, nullptr);
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::BehaviourCourse);
QORVAX_DESCRIBE_CLASS(SampleScripts::CourseHunter);
QORVAX_DESCRIBE_CLASS(SampleScripts::CourseActor);
QORVAX_DESCRIBE_CLASS(SampleScripts::HunterSeekState);
QORVAX_DESCRIBE_CLASS(SampleScripts::HunterCatchState);
QORVAX_DESCRIBE_CLASS(SampleScripts::CourseWalkBackState);
