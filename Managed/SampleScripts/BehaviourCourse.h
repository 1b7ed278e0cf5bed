#pragma once
// A sample script of the game's "Reports" scene: in Start it makes three units under its object. A
// hunter creature, whose idle state holds the prey catch over the spawner's main group, walks
// toward a smaller wanderer filed in that group; a patroller zigzags along x (its actor kind's
// pattern code) near the play area's edge. The hunter prints, before each scan, where both stand,
// then the catch and, entering its catch state, the turn toward its prey, which then stands still; the patroller prints
// every tick where it stands and every path it starts.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/CompositeState.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class BehaviourCourse : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Vector3 hunterStart;
    float hunterSize;
    float hunterSpeed;
    float sizeMargin;
    TovraEngine::Vector3 preyStart;
    float preySize;
    float preySpeed;
    float preyRadius;
    float preyInterval;
    TovraEngine::Vector3 patrolStart;
    float patrolRadius;
    float patrolSpeed;
    int32_t patrolCode;

    void Start();

    QORVAX_CLASS(BehaviourCourse, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "BehaviourCourse")
    {
        c.Field("hunterStart", &BehaviourCourse::hunterStart);
        c.Field("hunterSize", &BehaviourCourse::hunterSize);
        c.Field("hunterSpeed", &BehaviourCourse::hunterSpeed);
        c.Field("sizeMargin", &BehaviourCourse::sizeMargin);
        c.Field("preyStart", &BehaviourCourse::preyStart);
        c.Field("preySize", &BehaviourCourse::preySize);
        c.Field("preySpeed", &BehaviourCourse::preySpeed);
        c.Field("preyRadius", &BehaviourCourse::preyRadius);
        c.Field("preyInterval", &BehaviourCourse::preyInterval);
        c.Field("patrolStart", &BehaviourCourse::patrolStart);
        c.Field("patrolRadius", &BehaviourCourse::patrolRadius);
        c.Field("patrolSpeed", &BehaviourCourse::patrolSpeed);
        c.Field("patrolCode", &BehaviourCourse::patrolCode);
        c.Method("Start", &BehaviourCourse::Start);
    }
};

// The hunter: state 1 seeks (HunterSeekState), state 7 turns to the catch (HunterCatchState).
class CourseHunter : public Game::PlayerCreature
{
public:
    int32_t ticks;
    Game::Unit* prey;

    bool Init(Game::UnitDataRecord* record, qorvax::Object* settings, float px, float py, float pz, float rx,
              float ry, float rz, float rw) override;
    void Tick() override;

    QORVAX_CLASS(CourseHunter, Game::PlayerCreature, "SampleScripts.dll", "SampleScripts", "CourseHunter")
    {
        c.Field("ticks", &CourseHunter::ticks, qorvax::kFieldPrivate);
        c.Field("prey", &CourseHunter::prey, qorvax::kFieldPrivate);
        c.VirtualMethod("Init", &CourseHunter::Init);
        c.VirtualMethod("Tick", &CourseHunter::Tick);
    }
};

// The wanderer and the patroller: state 1 holds the behaviour the script gives, state 4 walks
// until the move ends, state 11 stands still. The patroller prints its place every tick.
class CourseActor : public Game::ActorUnit
{
public:
    int32_t ticks;
    bool printsTicks;

    bool Init(Game::UnitDataRecord* record, qorvax::Object* settings, float px, float py, float pz, float rx,
              float ry, float rz, float rw) override;
    void Tick() override;

    QORVAX_CLASS(CourseActor, Game::ActorUnit, "SampleScripts.dll", "SampleScripts", "CourseActor")
    {
        c.Field("ticks", &CourseActor::ticks, qorvax::kFieldPrivate);
        c.Field("printsTicks", &CourseActor::printsTicks, qorvax::kFieldPrivate);
        c.VirtualMethod("Init", &CourseActor::Init);
        c.VirtualMethod("Tick", &CourseActor::Tick);
    }
};

class HunterSeekState : public Game::CompositeState
{
public:
    void ctor(Game::Unit* unit);
    void Update() override;

    QORVAX_CLASS(HunterSeekState, Game::CompositeState, "SampleScripts.dll", "SampleScripts", "HunterSeekState")
    {
        c.Constructor(&HunterSeekState::ctor);
        c.VirtualMethod("Update", &HunterSeekState::Update);
    }
};

class HunterCatchState : public Game::CompositeState
{
public:
    void Enter(qorvax::Object* argument) override;

    QORVAX_CLASS(HunterCatchState, Game::CompositeState, "SampleScripts.dll", "SampleScripts", "HunterCatchState")
    {
        c.Constructor(&CompositeState::ctor);
        c.VirtualMethod("Enter", &HunterCatchState::Enter);
    }
};

class CourseWalkBackState : public Game::CompositeState
{
public:
    void Enter(qorvax::Object* argument) override;
    void OnMessage(qorvax::Object* message) override;

    QORVAX_CLASS(CourseWalkBackState, Game::CompositeState, "SampleScripts.dll", "SampleScripts",
                 "CourseWalkBackState")
    {
        c.Constructor(&CompositeState::ctor);
        c.VirtualMethod("Enter", &CourseWalkBackState::Enter);
        c.VirtualMethod("OnMessage", &CourseWalkBackState::OnMessage);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::BehaviourCourse);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::CourseHunter);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::CourseActor);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::HunterSeekState);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::HunterCatchState);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::CourseWalkBackState);
