#include "Managed/SampleScripts/SpawnReporter.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/UnitLayer.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/SampleScripts/SampleCreature.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace SampleScripts
{
namespace te = TovraEngine;

void SpawnReporter::Start()
{
    lastCodes = qorvax::New<CodeMap>();
    Game::DataTableRegistry::get_Instance()->LoadAll();
    Game::GameFlow* flow = Game::GameFlow::get_Instance();
    if (flow->get_LevelRecord() == nullptr)
        flow->LoadLevelRecord(1);
    auto* holder = qorvax::New<te::GameObject>(qorvax::StringLiteral("Spawn Report Player"));
    Game::UnitSpawner::SetLayerAndName(holder, int32_t(Game::UnitLayer::Creature));
    holder->get_transform()->set_position(playerPosition);
    auto* creature = holder->AddComponent<SampleCreature>();
    creature->Init(qorvax::New<Game::UnitDataRecord>(qorvax::New<Game::TextMap>()), nullptr, playerPosition.x,
                   playerPosition.y, playerPosition.z, 0.0f, 0.0f, 0.0f, 1.0f);
    // The creature's tick sizes its view by its smoothed size: held at the report's.
    creature->sizeSmoothing->SetCurrent(playerSize);
    creature->sizeSmoothing->SetTarget(playerSize);
    creature->get_View()->SetSize(playerSize);
    Game::UnitSpawner::get_Instance()->Register(holder->GetInstanceID(), creature);
    flow->PlayerUnit = creature;
    player = creature;
    ScriptPrint("SpawnReport", "player at (%g, %g, %g), size %g", playerPosition.x, playerPosition.y,
                playerPosition.z, playerSize);
}

void SpawnReporter::LateUpdate()
{
    ++frames;
    ScriptPrint("SpawnReport", "frame %d dt %.9g", frames, te::Time::get_deltaTime());
    Game::UnitSpawner::get_Instance()->get_MainGroup()->ForEach([this](int32_t id, Game::Unit* unit) {
        auto* actor = qorvax::DownCast<Game::ActorUnit>(static_cast<qorvax::Object*>(unit));
        if (te::Object::op_Equality(unit, nullptr) || actor == nullptr)
            return;
        const te::Vector3 at = unit->get_Mover()->GetPosition();
        const int32_t code = unit->get_StateMachine()->get_CurrentStateCode();
        int32_t last = 0;
        if (!lastCodes->TryGetValue(id, last))
        {
            ScriptPrint("SpawnReport", "frame %d spawn %d record %d kind %d size %.9g slot %d at (%.9g, %.9g, %.9g)",
                        frames, id, actor->get_Record()->id, actor->get_Record()->actorKind,
                        unit->get_View()->get_TotalSize(), actor->get_Slot() != nullptr ? actor->get_Slot()->slotId : 0,
                        at.x, at.y, at.z);
            lastCodes->set_Item(id, 0);
            last = 0;
        }
        if (code != last)
        {
            ScriptPrint("SpawnReport", "frame %d unit %d state %d -> %d", frames, id, last, code);
            lastCodes->set_Item(id, code);
        }
        // The scale its clip may be pulsing, which the model shows.
        ScriptPrint("SpawnReport", "frame %d unit %d at (%.9g, %.9g, %.9g) scale %.9g", frames, id, at.x, at.y, at.z,
                    unit->get_transform()->get_localScale().y);
    });
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::SpawnReporter);
