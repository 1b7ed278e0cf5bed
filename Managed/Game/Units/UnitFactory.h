#pragma once
// Turns a data-table record into an instantiated prefab carrying a unit component, attached under
// the spawner's root, named and layered after its family, its unit initialised. UnitFactory sends
// prey of the player's creatures 13 and 12 to their alternative prefabs; PlainUnitFactory keeps
// every record's own prefab.
//
// The unit component of each family is added through its own overridable step, so each concrete
// unit class plugs in where it is built (tests put a unit of their own there).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/ActorKindRecord.h"
#include "Managed/Game/Units/ActorSpawnSettings.h"
#include "Managed/Game/Units/CreatureProfile.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class UnitFactory : public qorvax::Object
{
public:
    void ctor() {}

    // An actor unit from the actor kind table's record of the settings' id; null for a missing
    // table, record, parent or prefab and when the unit's Init refuses.
    virtual Unit* CreateMain(ActorSpawnSettings* settings, float px, float py, float pz, float rx, float ry,
                             float rz, float rw, TovraEngine::Transform* parent);
    // The player's creature from the creature table's record of the profile's creature id.
    virtual Unit* CreateGroupA(CreatureProfile* settings, float px, float py, float pz, float rx, float ry,
                               float rz, float rw, TovraEngine::Transform* parent);

    // The shared steps: the prefab instantiated and attached under the parent with a reset local
    // transform, layer and name from the record's family, the component added by `addUnit` and
    // its Init run; a refused Init destroys the object.
    Unit* Build(UnitDataRecord* record, qorvax::String* prefabPath, qorvax::Object* settings, float px, float py,
                float pz, float rx, float ry, float rz, float rw, TovraEngine::Transform* parent,
                Unit* (UnitFactory::*addUnit)(TovraEngine::GameObject*));

    // The unit component of each family on a new object.
    virtual Unit* AddActorUnit(TovraEngine::GameObject* gameObject);
    virtual Unit* AddPlayerCreature(TovraEngine::GameObject* gameObject);
    virtual Unit* AddFollowerUnit(TovraEngine::GameObject* gameObject);

    // The prefab an actor record is spawned from.
    virtual qorvax::String* ActorPrefabPath(ActorKindRecord* record);

    QORVAX_CLASS(UnitFactory, qorvax::Object, "Game.dll", "Game", "UnitFactory")
    {
        c.Constructor(&UnitFactory::ctor);
        c.VirtualMethod("CreateMain", &UnitFactory::CreateMain);
        c.VirtualMethod("CreateGroupA", &UnitFactory::CreateGroupA);
        c.VirtualMethod("AddActorUnit", &UnitFactory::AddActorUnit);
        c.VirtualMethod("AddPlayerCreature", &UnitFactory::AddPlayerCreature);
        c.VirtualMethod("AddFollowerUnit", &UnitFactory::AddFollowerUnit);
        c.VirtualMethod("ActorPrefabPath", &UnitFactory::ActorPrefabPath);
    }
};

class PlainUnitFactory : public UnitFactory
{
public:
    qorvax::String* ActorPrefabPath(ActorKindRecord* record) override { return record->text1; }

    QORVAX_CLASS(PlainUnitFactory, UnitFactory, "Game.dll", "Game", "PlainUnitFactory")
    {
        c.Constructor(&PlainUnitFactory::ctor);
        c.VirtualMethod("ActorPrefabPath", &PlainUnitFactory::ActorPrefabPath);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitFactory);
QORVAX_DESCRIBED_IN_SOURCE(Game::PlainUnitFactory);
