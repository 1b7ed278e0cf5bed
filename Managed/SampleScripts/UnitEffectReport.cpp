#include "Managed/SampleScripts/UnitEffectReport.h"

#include <string>

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/StatusEffects.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace SampleScripts
{
namespace
{
constexpr const char* kUnitEffectReport = "UnitEffectReport";

int32_t SpeedBoostVisuals()
{
    int32_t count = 0;
    Game::NamedObjectSpawner::get_Instance()->get_Effects()->ForEach([&](int32_t, Game::SpawnedEffect* effect) {
        if (!TovraEngine::Object::op_Equality(effect, nullptr) &&
            effect->get_gameObject()->get_name()->ToUTF8() == Game::Literals::kEffectSpeedBoost)
            ++count;
    });
    return count;
}
} // namespace

void UnitEffectReport::Start()
{
    Game::DataTableRegistry::get_Instance()->LoadAll();
    Game::UnitSpawner* spawner = Game::UnitSpawner::get_Instance();
    Game::UnitFactory* kept = spawner->get_Factory();
    spawner->set_Factory(qorvax::New<ReportUnitFactory>(prefab));
    auto* settings = qorvax::New<Game::ActorSpawnSettings>();
    settings->id = actorId;
    Game::Unit* spawned = spawner->Spawn(settings, position.x, position.y, position.z, 0.0f, 0.0f, 0.0f, 1.0f);
    spawner->set_Factory(kept);
    unit = dynamic_cast<ReportUnit*>(spawned);
    if (unit == nullptr)
    {
        ScriptPrint(kUnitEffectReport, "no unit of actor record %d", actorId);
        return;
    }
    unit->report = this;
    Game::UnitView* view = unit->get_View();
    view->SetSize(size);
    auto* item = qorvax::New<Game::ItemInstance>(itemId);
    std::string wornOn = "nothing";
    if (view->Wear(item))
        if (Game::EquipSlot* slot = view->GetWornSlot(item->get_Record()->get_KindValue());
            slot != nullptr && slot->get_Instance() != nullptr)
            wornOn = slot->get_Instance()->get_transform()->get_parent()->get_name()->ToUTF8();
    ScriptPrint(kUnitEffectReport, "spawned at (%g, %g, %g), size %g, item %d worn on %s", position.x, position.y,
                position.z, size, itemId, wornOn.c_str());
    unit->get_Brain()->AddEffect(
        qorvax::New<Game::SpeedBoostEffect>(static_cast<Game::Unit*>(unit), boostBonus, boostSeconds));
    ScriptPrint(kUnitEffectReport, "speed boost of %g for %g s", boostBonus, boostSeconds);
}

void UnitEffectReport::AfterTick()
{
    ++ticks;
    Game::UnitBrain* brain = unit->get_Brain();
    if (phase == EffectReportPhase::Boost && brain->IsEmpty())
    {
        brain->AddEffect(qorvax::New<Game::HoldEffect>(static_cast<Game::Unit*>(unit), holdSeconds));
        phase = EffectReportPhase::Hold;
        ScriptPrint(kUnitEffectReport, "hold for %g s at tick %d", holdSeconds, ticks);
    }
    else if (phase == EffectReportPhase::Hold && brain->IsEmpty())
    {
        unit->get_View()->TakeOffAll();
        phase = EffectReportPhase::Done;
        ScriptPrint(kUnitEffectReport, "item off at tick %d", ticks);
    }
    Game::UnitStateMachine* machine = unit->get_StateMachine();
    Game::UnitView* view = unit->get_View();
    bool wearing = false;
    view->wornItems->ForEach([&](int32_t, Game::EquipSlot* slot) { wearing = wearing || slot->get_Item() != nullptr; });
    ScriptPrint(kUnitEffectReport,
                "tick %d, dt %.9g: boost %d %d %.9g; hold %d; bonus %.9g; state %d/%d; worn %d; boost visuals %d",
                ticks, TovraEngine::Time::get_deltaTime(), brain->speedBoostActive, brain->speedBoostEnding,
                brain->speedBoostLeft, brain->holdActive, unit->get_Mover()->get_Motion()->get_SpeedBonus(),
                machine->get_CurrentStateCode(), machine->get_RequestedStateCode(), wearing, SpeedBoostVisuals());
}

bool ReportUnit::Init(Game::UnitDataRecord* record, qorvax::Object*, float px, float py, float pz, float rx,
                      float ry, float rz, float rw)
{
    data = record;
    if (record == nullptr)
        return false;
    Setup(1, px, py, pz, rx, ry, rz, rw);
    for (int32_t code : {Game::UnitState::Idle, 15})
        stateMachine->AddState(code, qorvax::New<Game::CompositeState>(static_cast<Game::Unit*>(this)));
    ChangeState(Game::UnitState::Idle, nullptr);
    return true;
}

void ReportUnit::Tick()
{
    Unit::Tick();
    if (report != nullptr)
        report->AfterTick();
}

Game::Unit* ReportUnitFactory::AddActorUnit(TovraEngine::GameObject* gameObject)
{
    return gameObject->AddComponent<ReportUnit>();
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::UnitEffectReport);
QORVAX_DESCRIBE_CLASS(SampleScripts::ReportUnit);
QORVAX_DESCRIBE_CLASS(SampleScripts::ReportUnitFactory);
