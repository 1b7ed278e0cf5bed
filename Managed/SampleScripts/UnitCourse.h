#pragma once
// A sample script of the game's "Reports" scene: in Start it makes its object a unit of a kind of
// its own and sends it on a course of three moves, one after the other: straight to `point`, along
// the points of `path` and into a hop to `hopTarget`, at `speed`. The kind has two states: 1 waits
// (and starts the course once), 4 walks it, starting each move in the tick after the former one's
// arrival. Every tick prints its time step and where the unit's body stands; every move started,
// every arrival and the course's end are printed with their tick.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/CompositeState.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class CourseUnit;

class UnitCourse : public TovraEngine::QorvaxBehaviour
{
public:
    float speed;
    TovraEngine::Vector3 point;
    qorvax::Array<TovraEngine::Vector3>* path;
    TovraEngine::Vector3 hopTarget;

    CourseUnit* unit;

    void Start();

    QORVAX_CLASS(UnitCourse, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "UnitCourse")
    {
        c.Field("speed", &UnitCourse::speed);
        c.Field("point", &UnitCourse::point);
        c.Field("path", &UnitCourse::path);
        c.Field("hopTarget", &UnitCourse::hopTarget);
        c.Field("unit", &UnitCourse::unit, qorvax::kFieldPrivate);
        c.Method("Start", &UnitCourse::Start);
    }
};

class CourseUnit : public Game::Unit
{
public:
    // The course's number of moves: the point, the path and the hop.
    static constexpr int32_t kMoveCount = 3;

    UnitCourse* course;
    int32_t ticks;
    // The next move to start, counted from 0.
    int32_t nextMove;

    bool Init(Game::UnitDataRecord* record, qorvax::Object* settings, float px, float py, float pz, float rx,
              float ry, float rz, float rw) override;
    void Tick() override;
    // Starts the next move of the course.
    void StartMove();

    QORVAX_CLASS(CourseUnit, Game::Unit, "SampleScripts.dll", "SampleScripts", "CourseUnit")
    {
        c.Field("course", &CourseUnit::course, qorvax::kFieldPrivate);
        c.Field("ticks", &CourseUnit::ticks, qorvax::kFieldPrivate);
        c.Field("nextMove", &CourseUnit::nextMove, qorvax::kFieldPrivate);
        c.VirtualMethod("Init", &CourseUnit::Init);
        c.VirtualMethod("Tick", &CourseUnit::Tick);
    }
};

// State 1: asks for state 4 while the course has not begun.
class CourseWaitState : public Game::CompositeState
{
public:
    void Update() override;

    QORVAX_CLASS(CourseWaitState, Game::CompositeState, "SampleScripts.dll", "SampleScripts",
                 "CourseWaitState")
    {
        c.Constructor(&CompositeState::ctor);
        c.VirtualMethod("Update", &CourseWaitState::Update);
    }
};

// State 4: starts the first move on entry and each further one in the tick after an arrival;
// after the last arrival it goes back to state 1.
class CourseWalkState : public Game::CompositeState
{
public:
    bool moveDue;

    void Enter(qorvax::Object* argument) override;
    void Update() override;
    void OnMessage(qorvax::Object* message) override;

    QORVAX_CLASS(CourseWalkState, Game::CompositeState, "SampleScripts.dll", "SampleScripts",
                 "CourseWalkState")
    {
        c.Field("moveDue", &CourseWalkState::moveDue, qorvax::kFieldPrivate);
        c.Constructor(&CompositeState::ctor);
        c.VirtualMethod("Enter", &CourseWalkState::Enter);
        c.VirtualMethod("Update", &CourseWalkState::Update);
        c.VirtualMethod("OnMessage", &CourseWalkState::OnMessage);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::UnitCourse);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::CourseUnit);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::CourseWaitState);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::CourseWalkState);
