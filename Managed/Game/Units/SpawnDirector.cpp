#include "Managed/Game/Units/SpawnDirector.h"

#include <algorithm>
#include <limits>

#include "Kits/Qorvax/Collections.h"
#include "Managed/Game/Data/GameState.h"
#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Units/BehaviourTerms.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/SpawnRules.h"
#include "Managed/Game/Units/UnitSpawner.h"

namespace Game
{
namespace te = TovraEngine;

bool SpawnDirector::CanSpawn()
{
    return !paused && !te::Object::op_Equality(PlayArea::get_StoredInstance(), nullptr) &&
           spawning::Player() != nullptr;
}

void SpawnDirector::Awake()
{
    SceneSingleton::Awake();
    // A level scene laid out without its slot spawner still fills its slots.
    if (te::Object::op_Equality(slotSpawner, nullptr) && GameState::get_Instance()->get_State() == GameState::kLevel)
        slotSpawner = get_gameObject()->AddComponent<SlotSpawner>();
}

void SpawnDirector::CullFarActors()
{
    Unit* player = spawning::Player();
    if (!Unit::IsAlive(player) || behaviour::IsHeld(player) || GameFlow::get_Instance()->IsLevelGoalNearlyReached())
        return;
    const float reach = kCullFactor * std::max(behaviour::SizeOf(player), 1.0f);
    const te::Vector3 centre = behaviour::PositionOf(player);
    // Collected first: a removal changes the group.
    auto* far = qorvax::New<qorvax::List<Unit*>>();
    UnitSpawner* spawner = UnitSpawner::get_Instance();
    spawner->get_MainGroup()->ForEach([&](int32_t, Unit* unit) {
        if (!te::Object::op_Equality(unit, nullptr) &&
            spawning::FlatDistance(behaviour::PositionOf(unit), centre) > reach)
            far->Add(unit);
    });
    for (int32_t i = 0; i < far->get_Count(); ++i)
    {
        Unit* unit = far->get_Item(i);
        if (auto* actor = behaviour::As<ActorUnit>(unit); actor != nullptr && actor->get_Slot() != nullptr)
            actor->get_Slot()->timer = std::numeric_limits<float>::max();
        spawner->Despawn(unit);
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SpawnDirector);
