#pragma once
// A sample script of the game's "Reports" scene (in bundles written with --effect-report): in Start
// it spawns an actor record's unit at `position` through the unit spawner, as a unit kind of its
// own made from `prefab`, of view size `size`, wearing item `itemId`, and gives it a speed boost of `boostBonus` for
// `boostSeconds`; once the boost has ended, a hold of `holdSeconds`; once that has ended, the item
// comes off. Every tick of the unit prints its time step, the brain's flags and fraction, the
// motion bonus, the state codes and what the unit wears and shows.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/CompositeState.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/Game/Units/UnitFactory.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class ReportUnit;

enum class EffectReportPhase : int32_t
{
    Boost = 0,
    Hold = 1,
    Done = 2,
};
QORVAX_ENUM(EffectReportPhase, "SampleScripts.dll", "SampleScripts", "EffectReportPhase")
{
    c.Value("Boost", EffectReportPhase::Boost);
    c.Value("Hold", EffectReportPhase::Hold);
    c.Value("Done", EffectReportPhase::Done);
}

class UnitEffectReport : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t actorId;
    qorvax::String* prefab;
    TovraEngine::Vector3 position;
    float size;
    int32_t itemId;
    float boostBonus;
    float boostSeconds;
    float holdSeconds;

    ReportUnit* unit;
    EffectReportPhase phase;
    int32_t ticks;

    void Start();
    // After each tick of the unit: the next phase once the brain has no effect left, then the line.
    void AfterTick();

    QORVAX_CLASS(UnitEffectReport, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "UnitEffectReport")
    {
        c.Field("actorId", &UnitEffectReport::actorId);
        c.Field("prefab", &UnitEffectReport::prefab);
        c.Field("position", &UnitEffectReport::position);
        c.Field("size", &UnitEffectReport::size);
        c.Field("itemId", &UnitEffectReport::itemId);
        c.Field("boostBonus", &UnitEffectReport::boostBonus);
        c.Field("boostSeconds", &UnitEffectReport::boostSeconds);
        c.Field("holdSeconds", &UnitEffectReport::holdSeconds);
        c.Field("unit", &UnitEffectReport::unit, qorvax::kFieldPrivate);
        c.Field("phase", &UnitEffectReport::phase, qorvax::kFieldPrivate);
        c.Field("ticks", &UnitEffectReport::ticks, qorvax::kFieldPrivate);
        c.Method("Start", &UnitEffectReport::Start);
    }
};

// The report's unit kind: states 1 (standing) and 15 (held), each doing nothing of its own.
class ReportUnit : public Game::Unit
{
public:
    UnitEffectReport* report;

    bool Init(Game::UnitDataRecord* record, qorvax::Object* settings, float px, float py, float pz, float rx,
              float ry, float rz, float rw) override;
    void Tick() override;

    QORVAX_CLASS(ReportUnit, Game::Unit, "SampleScripts.dll", "SampleScripts", "ReportUnit")
    {
        c.Field("report", &ReportUnit::report, qorvax::kFieldPrivate);
        c.VirtualMethod("Init", &ReportUnit::Init);
        c.VirtualMethod("Tick", &ReportUnit::Tick);
    }
};

// The spawner's factory while the report spawns: actors are report units made from its prefab.
class ReportUnitFactory : public Game::UnitFactory
{
public:
    qorvax::String* prefab;

    void ctor(qorvax::String* path) { prefab = path; }
    Game::Unit* AddActorUnit(TovraEngine::GameObject* gameObject) override;
    qorvax::String* ActorPrefabPath(Game::ActorKindRecord*) override { return prefab; }

    QORVAX_CLASS(ReportUnitFactory, Game::UnitFactory, "SampleScripts.dll", "SampleScripts", "ReportUnitFactory")
    {
        c.Field("prefab", &ReportUnitFactory::prefab, qorvax::kFieldPrivate);
        c.Constructor(&ReportUnitFactory::ctor);
        c.VirtualMethod("AddActorUnit", &ReportUnitFactory::AddActorUnit);
        c.VirtualMethod("ActorPrefabPath", &ReportUnitFactory::ActorPrefabPath);
    }
};
} // namespace SampleScripts

QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::UnitEffectReport);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::ReportUnit);
QORVAX_DESCRIBED_IN_SOURCE(SampleScripts::ReportUnitFactory);
