#pragma once
// The scene-wide keeper of units: creates them through its factory under a root that survives
// scene loads, keeps every unit it registered by its game object's instance id in all-units and in
// the group of its family (0 the player's creature, 1 actors, 2 followers; walked in ascending
// id order), and removes, destroys and pauses them.
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/SortedDictionary.h"
#include "Managed/Game/Data/Singleton.h"
#include "Managed/Game/Units/FollowerSpawnSettings.h"
#include "Managed/Game/Units/UnitFactory.h"

namespace Game
{
class UnitSpawner : public Singleton<UnitSpawner>
{
public:
    using UnitMap = qorvax::SortedDictionary<int32_t, Unit*>;

    UnitMap* allUnits;
    UnitMap* mainGroup;
    UnitMap* groupB;
    UnitMap* groupA;
    TovraEngine::GameObject* root;
    UnitFactory* factory;

    void ctor()
    {
        allUnits = qorvax::New<UnitMap>();
        mainGroup = qorvax::New<UnitMap>();
        groupB = qorvax::New<UnitMap>();
        groupA = qorvax::New<UnitMap>();
        factory = qorvax::New<UnitFactory>();
        Singleton::ctor();
    }

    UnitMap* get_AllUnits() { return allUnits; }
    UnitMap* get_MainGroup() { return mainGroup; }
    UnitMap* get_GroupB() { return groupB; }
    UnitMap* get_GroupA() { return groupA; }
    UnitFactory* get_Factory() { return factory; }
    void set_Factory(UnitFactory* value) { factory = value; }
    Unit* GetUnit(int32_t id);
    bool EnsureRoot();

    Unit* Create(ActorSpawnSettings* settings, float px, float py, float pz, float rx, float ry, float rz, float rw);
    Unit* Spawn(ActorSpawnSettings* settings, float px, float py, float pz, float rx, float ry, float rz, float rw);
    // Previews are made here and not registered.
    Unit* CreatePlayer(CreatureProfile* profile, float px, float py, float pz, float rx, float ry, float rz,
                       float rw);
    Unit* SpawnPlayer(CreatureProfile* profile, float px, float py, float pz, float rx, float ry, float rz,
                      float rw);
    // Null, logged, for missing settings or follower record.
    Unit* CreateFollower(FollowerSpawnSettings* settings, float px, float py, float pz, float rx, float ry,
                         float rz, float rw);
    // No anchor is set: a follower keeps (0, 0, 0). The follower is asked to rise first.
    Unit* SpawnFollower(FollowerSpawnSettings* settings, float px, float py, float pz, float rx, float ry,
                        float rz, float rw);

    // False, touching nothing, for an id already registered.
    bool Register(int32_t id, Unit* unit);
    // Destroys a live unit's object; the id leaves all-units and its group whether the unit was
    // alive or not.
    void RemoveById(int32_t id);
    void Despawn(Unit* unit);
    // Every live unit's object; all-units, the main group and group B are emptied, group A is kept.
    void DestroyAll();
    // Actors only; their entries stay in all-units.
    void DestroyMainGroup();
    void SetPaused(bool paused);
    bool HasLiveInGroupA() { return HasLiveIn(groupA); }
    bool HasLiveInMainGroup() { return HasLiveIn(mainGroup); }

    // The unit-layer member of the kind names the object's layer and, with its instance id, its name.
    static void SetLayerAndName(TovraEngine::GameObject* gameObject, int32_t layerKind);

    QORVAX_CLASS(UnitSpawner, Singleton<UnitSpawner>, "Game.dll", "Game", "UnitSpawner")
    {
        c.Field("allUnits", &UnitSpawner::allUnits, qorvax::kFieldPrivate);
        c.Field("mainGroup", &UnitSpawner::mainGroup, qorvax::kFieldPrivate);
        c.Field("groupB", &UnitSpawner::groupB, qorvax::kFieldPrivate);
        c.Field("groupA", &UnitSpawner::groupA, qorvax::kFieldPrivate);
        c.Field("root", &UnitSpawner::root, qorvax::kFieldPrivate);
        c.Field("factory", &UnitSpawner::factory, qorvax::kFieldPrivate);
        c.Constructor(&UnitSpawner::ctor);
        c.Property("AllUnits", &UnitSpawner::get_AllUnits);
        c.Property("MainGroup", &UnitSpawner::get_MainGroup);
        c.Property("GroupB", &UnitSpawner::get_GroupB);
        c.Property("GroupA", &UnitSpawner::get_GroupA);
        c.Property("Factory", &UnitSpawner::get_Factory, &UnitSpawner::set_Factory);
        c.Method("GetUnit", &UnitSpawner::GetUnit);
        c.Method("EnsureRoot", &UnitSpawner::EnsureRoot);
        c.Method("Create", &UnitSpawner::Create);
        c.Method("Spawn", &UnitSpawner::Spawn);
        c.Method("CreatePlayer", &UnitSpawner::CreatePlayer);
        c.Method("SpawnPlayer", &UnitSpawner::SpawnPlayer);
        c.Method("CreateFollower", &UnitSpawner::CreateFollower);
        c.Method("SpawnFollower", &UnitSpawner::SpawnFollower);
        c.Method("Register", &UnitSpawner::Register);
        c.Method("RemoveById", &UnitSpawner::RemoveById);
        c.Method("Despawn", &UnitSpawner::Despawn);
        c.Method("DestroyAll", &UnitSpawner::DestroyAll);
        c.Method("DestroyMainGroup", &UnitSpawner::DestroyMainGroup);
        c.Method("SetPaused", &UnitSpawner::SetPaused);
        c.Method("HasLiveInGroupA", &UnitSpawner::HasLiveInGroupA);
        c.Method("HasLiveInMainGroup", &UnitSpawner::HasLiveInMainGroup);
        c.Method("SetLayerAndName", &UnitSpawner::SetLayerAndName);
    }

private:
    static bool HasLiveIn(UnitMap* group);
    // Anchors a created unit (when given a point), registers it and files it in the group; null
    // for none, and (the object destroyed) when its id is taken.
    Unit* Keep(Unit* unit, UnitMap* group, const TovraEngine::Vector3* anchor);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UnitSpawner);
