#include "Managed/SampleScripts/RunReporter.h"

#include "Managed/Game/Units/GameDataHub.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/Game/Units/UnitView.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Time.h"

namespace SampleScripts
{
namespace te = TovraEngine;

void RunReporter::LateUpdate()
{
    ++frames;
    Game::GameFlow* flow = Game::GameFlow::get_Instance();
    Game::PlayerCreature* player = flow->get_PlayerUnit();
    const long long score = static_cast<long long>(Game::GameDataHub::get_Instance()->get_PlayerData()->GetCounterE());
    const int32_t units = Game::UnitSpawner::get_Instance()->get_MainGroup()->get_Count();
    const double dt = te::Time::get_deltaTime();
    if (te::Object::op_Equality(player, nullptr) || player->get_Mover() == nullptr || player->get_Profile() == nullptr)
    {
        ScriptPrint("RunReporter", "frame %d dt %.6f no creature, flow %d, counterE %lld, units %d", frames, dt,
                    flow->get_StateMachine()->get_CurrentStateCode(), score, units);
        return;
    }
    const te::Vector3 at = player->get_Mover()->GetPosition();
    Game::UnitSpawner::get_Instance()->get_MainGroup()->ForEach([&](int32_t id, Game::Unit* unit) {
        if (te::Object::op_Equality(unit, nullptr) || unit->get_Mover() == nullptr || unit->get_Data() == nullptr)
            return;
        const te::Vector3 place = unit->get_Mover()->GetPosition();
        ScriptPrint("RunReporter", "frame %d unit %d record %d at (%.5f, %.5f, %.5f) state %d size %.4f", frames, id,
                    unit->get_Data()->id, double(place.x), double(place.y), double(place.z),
                    unit->get_StateMachine()->get_CurrentStateCode(), double(unit->get_View()->get_TotalSize()));
    });
    ScriptPrint("RunReporter", "frame %d dt %.6f at (%.5f, %.5f, %.5f) state %d level %d size %.4f flow %d counterE %lld units %d",
                frames, dt, double(at.x), double(at.y), double(at.z), player->get_StateMachine()->get_CurrentStateCode(),
                player->get_Profile()->levelState->get_Level(), double(player->get_View()->get_TotalSize()),
                flow->get_StateMachine()->get_CurrentStateCode(), score, units);
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::RunReporter);
