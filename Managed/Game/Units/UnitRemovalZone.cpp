#include "Managed/Game/Units/UnitRemovalZone.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/FollowerUnit.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Managed/Game/Units/UnitLayer.h"
#include "Managed/Game/Units/UnitSpawner.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
// The unit-layer member whose layer the object is on; -1 for none.
int32_t LayerKindOf(te::GameObject* gameObject)
{
    const int32_t layer = gameObject->get_layer();
    for (UnitLayer kind : {UnitLayer::Creature, UnitLayer::Actor, UnitLayer::Follower})
    {
        const std::string member = qorvax::EnumToString(qorvax::ClassOf<UnitLayer>(), int32_t(kind));
        if (te::LayerMask::NameToLayer(qorvax::StringNew(member)) == layer)
            return int32_t(kind);
    }
    return -1;
}

// The game flow keeps the creature's profile and its followers' record ids, in line order.
void KeepForNextRun(PlayerCreature* player)
{
    GameFlow* flow = GameFlow::get_Instance();
    flow->playerProfile = player->get_Profile();
    flow->pendingIds->Clear();
    PlayerCreature::UnitList* followers = player->get_Followers();
    for (int32_t i = 0; i < followers->get_Count(); ++i)
    {
        Unit* follower = followers->get_Item(i);
        if (follower == nullptr)
            continue;
        UnitDataRecord* record = follower->get_Data();
        if (record == nullptr)
            qorvax::RaiseNullReference("UnitRemovalZone: a follower without a data record");
        flow->pendingIds->Add(record->id);
    }
}

// The unit component the layer kind stands for: another unit class on that layer is left alone.
Unit* UnitOfKind(te::GameObject* gameObject, int32_t kind)
{
    switch (UnitLayer(kind))
    {
    case UnitLayer::Creature:
        return gameObject->GetComponent<PlayerCreature>();
    case UnitLayer::Actor:
        return gameObject->GetComponent<ActorUnit>();
    case UnitLayer::Follower:
        return gameObject->GetComponent<FollowerUnit>();
    }
    return nullptr;
}
} // namespace

void UnitRemovalZone::OnTriggerEnter(te::Collider* other)
{
    if (te::Object::op_Equality(other, nullptr))
        return;
    te::GameObject* gameObject = other->get_gameObject();
    const int32_t kind = LayerKindOf(gameObject);
    if (kind < 0)
        return;
    Unit* unit = UnitOfKind(gameObject, kind);
    if (te::Object::op_Equality(unit, nullptr))
        return;
    UnitSpawner* spawner = UnitSpawner::get_Instance();
    if (spawner->GetUnit(gameObject->GetInstanceID()) != unit)
        return;
    GameFlow* flow = GameFlow::get_Instance();
    if (kind == int32_t(UnitLayer::Creature))
    {
        PlayerCreature* player = flow->get_PlayerUnit();
        if (!te::Object::op_Equality(player, nullptr))
            KeepForNextRun(player);
        spawner->Despawn(unit);
        SoundPlayer* sound = SoundPlayer::get_Instance();
        sound->StopMusic();
        sound->PlaySound(qorvax::StringNew(Literals::kSoundZone), {0.0f, 0.0f, 0.0f}, 1);
        return;
    }
    spawner->Despawn(unit);
    if (kind == int32_t(UnitLayer::Follower))
        if (PlayerCreature* player = flow->get_PlayerUnit(); !te::Object::op_Equality(player, nullptr))
            player->RelinkFollowers();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitRemovalZone);
