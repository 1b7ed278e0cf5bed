#include "Managed/SampleScripts/AttackReporter.h"

#include <cstdio>

#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/Units/UnitLayer.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Transform.h"

namespace SampleScripts
{
namespace te = TovraEngine;

namespace
{
void Report(const char* format, int32_t value)
{
    std::printf("AttackReporter: ");
    std::printf(format, value);
    std::printf("\n");
    std::fflush(stdout);
}
} // namespace

void AttackReporter::Start()
{
    Game::UnitSpawner::SetLayerAndName(prey, int32_t(Game::UnitLayer::Actor));
    prey->AddComponent<te::Rigidbody>()->set_isKinematic(true);
    preyUnit = prey->AddComponent<SampleUnit>();
    const te::Vector3 at = prey->get_transform()->get_position();
    preyUnit->Init(qorvax::New<Game::UnitDataRecord>(qorvax::New<Game::TextMap>()), nullptr, at.x, at.y, at.z, 0.0f,
                   0.0f, 0.0f, 1.0f);
    preyId = prey->GetInstanceID();
    Game::UnitSpawner::get_Instance()->Register(preyId, preyUnit);
}

void AttackReporter::FixedUpdate()
{
    ++fixedSteps;
    if (fixedSteps == pushStep)
    {
        prey->get_transform()->set_position(pushTo);
        Report("prey pushed into the zone at fixed step %d", fixedSteps);
    }
    if (!preyReported && Game::UnitSpawner::get_Instance()->GetUnit(preyId) == nullptr)
    {
        preyReported = true;
        Report("prey removed at fixed step %d", fixedSteps);
    }
}
} // namespace SampleScripts
