#include "Managed/Game/Tests/SpawnTestWorld.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/ActorKindTable.h"
#include "Managed/Game/Units/CreatureTable.h"
#include "Managed/Game/Units/FollowerDataTable.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Transform/Transform.h"

namespace game_tests
{
namespace te = TovraEngine;

namespace
{
const DeclareForTests<TestCreature, TestFactory> kDeclaredSpawnTestWorld;

template <class Record> Record* NewRecord(int32_t id, const char* prefab)
{
    // The creature record's row form requires its skill columns; the others ignore them.
    auto* row = qorvax::New<Game::TextMap>();
    for (int32_t skill = 1; skill <= 3; ++skill)
        for (const char* pattern : {Game::Literals::kColumnSkillFirstPattern, Game::Literals::kColumnSkillSecondPattern})
            row->Add(qorvax::StringFormat(pattern, {qorvax::BoxValue(skill)}), qorvax::StringNew("0"));
    auto* record = qorvax::New<Record>(row);
    record->id = id;
    record->text1 = qorvax::StringNew(prefab);
    record->speed = 5.0f;
    return record;
}
} // namespace

bool TestCreature::Init(Game::UnitDataRecord* data, qorvax::Object* settings, float px, float py, float pz, float rx,
                        float ry, float rz, float rw)
{
    record = static_cast<Game::CreatureRecord*>(data);
    profile = static_cast<Game::CreatureProfile*>(settings);
    this->data = data;
    Setup(1, px, py, pz, rx, ry, rz, rw);
    for (int32_t code : {1, 2})
        stateMachine->AddState(code, qorvax::New<RecordingState>(static_cast<Game::Unit*>(this), code));
    ChangeState(1, nullptr);
    return true;
}

Game::Unit* TestFactory::AddActorUnit(te::GameObject* gameObject) { return gameObject->AddComponent<TestUnit>(); }

Game::Unit* TestFactory::AddPlayerCreature(te::GameObject* gameObject)
{
    return gameObject->AddComponent<TestCreature>();
}

Game::Unit* TestFactory::AddFollowerUnit(te::GameObject* gameObject) { return gameObject->AddComponent<TestUnit>(); }

void SpawnWorld::SetUp()
{
    UnitWorld::SetUp();
    OwnScriptOf<TestUnit>();
    OwnScriptOf<TestCreature>();
    OwnScriptOf<Game::SpawnedEffect>();
    OwnScriptOf<Game::UnitAttachedEffect>();
    auto* tags = static_cast<TagManager*>(GetGlobalManagerSlot(kTagManager));
    tags->RegisterDefaultLayer(kCreatureLayer, Game::Literals::kLayerCreature);
    tags->RegisterDefaultLayer(kActorLayer, Game::Literals::kLayerActor);
    tags->RegisterDefaultLayer(kFollowerLayer, Game::Literals::kLayerFollower);

    Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
    m_SavedTables[0] = qorvax::GCHandleNew(registry->actorKindTable);
    m_SavedTables[1] = qorvax::GCHandleNew(registry->creatureTable);
    m_SavedTables[2] = qorvax::GCHandleNew(registry->followerDataTable);
    m_SavedTables[3] = qorvax::GCHandleNew(registry->constantTable);
    // A creature profile's level state reads the constant table as it is made.
    registry->constantTable = qorvax::New<Game::ConstantTable>();
    registry->actorKindTable = qorvax::New<Game::ActorKindTable>();
    auto* prey = NewRecord<Game::ActorKindRecord>(1, kPreyPath);
    auto* other = NewRecord<Game::ActorKindRecord>(2, kOtherActorPath);
    other->value = 5;
    registry->actorKindTable->Add(prey);
    registry->actorKindTable->Add(other);
    registry->actorKindTable->Add(NewRecord<Game::ActorKindRecord>(3, "Test/Missing"));
    registry->creatureTable = qorvax::New<Game::CreatureTable>();
    for (int32_t id : {12, 13, 1})
        registry->creatureTable->Add(NewRecord<Game::CreatureRecord>(id, kCreaturePath));
    registry->followerDataTable = qorvax::New<Game::FollowerDataTable>();
    registry->followerDataTable->Add(NewRecord<Game::FollowerDataRecord>(1, kFollowerPath));

    Game::UnitSpawner* spawner = Game::UnitSpawner::get_Instance();
    m_SavedFactory = qorvax::GCHandleNew(spawner->factory);
    spawner->factory = qorvax::New<TestFactory>();
    ResetSpawners();
}

void SpawnWorld::TearDown()
{
    ResetSpawners();
    Game::UnitSpawner::get_Instance()->factory =
        static_cast<Game::UnitFactory*>(qorvax::GCHandleGetTarget(m_SavedFactory));
    qorvax::GCHandleFree(m_SavedFactory);
    Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
    registry->actorKindTable = static_cast<Game::ActorKindTable*>(qorvax::GCHandleGetTarget(m_SavedTables[0]));
    registry->creatureTable = static_cast<Game::CreatureTable*>(qorvax::GCHandleGetTarget(m_SavedTables[1]));
    registry->followerDataTable =
        static_cast<Game::FollowerDataTable*>(qorvax::GCHandleGetTarget(m_SavedTables[2]));
    registry->constantTable = static_cast<Game::ConstantTable*>(qorvax::GCHandleGetTarget(m_SavedTables[3]));
    for (qorvax::GCHandle handle : m_SavedTables)
        qorvax::GCHandleFree(handle);
    Game::GameFlow::get_Instance()->PlayerUnit = nullptr;
    UnitWorld::TearDown();
}

void SpawnWorld::ResetSpawners()
{
    Game::UnitSpawner* spawner = Game::UnitSpawner::get_Instance();
    if (!te::Object::op_Equality(spawner->root, nullptr))
        te::Object::DestroyImmediate(spawner->root);
    spawner->root = nullptr;
    spawner->allUnits->Clear();
    spawner->mainGroup->Clear();
    spawner->groupB->Clear();
    spawner->groupA->Clear();
    Game::NamedObjectSpawner* effects = Game::NamedObjectSpawner::get_Instance();
    if (!te::Object::op_Equality(effects->root, nullptr))
        te::Object::DestroyImmediate(effects->root);
    effects->root = nullptr;
    effects->effects->Clear();
}

Tovra::GameObject& SpawnWorld::StorePrefab(const char* path, bool animated)
{
    Tovra::GameObject& prefab = NewGameObject("Prefab");
    Tovra::GameObject& marker = NewGameObject(path);
    static_cast<Transform*>(marker.QueryTransform())->SetParent(static_cast<Transform*>(prefab.QueryTransform()));
    if (animated)
        AddLegacyAnimation(prefab, {Game::Literals::kClipRun});
    AddResource(path, prefab);
    return prefab;
}

std::string SpawnWorld::PrefabOf(Game::Unit* unit)
{
    te::Transform* transform = unit->get_transform();
    if (transform->get_childCount() == 0)
        return {};
    return transform->GetChild(0)->get_name()->ToUTF8();
}

Game::Unit* SpawnWorld::SpawnActor(int32_t id, te::Vector3 at)
{
    auto* settings = qorvax::New<Game::ActorSpawnSettings>();
    settings->id = id;
    return Game::UnitSpawner::get_Instance()->Spawn(settings, at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f);
}

Game::Unit* SpawnWorld::SpawnFollower(int32_t id, te::Vector3 at)
{
    auto* settings = qorvax::New<Game::FollowerSpawnSettings>();
    settings->dataId = id;
    return Game::UnitSpawner::get_Instance()->SpawnFollower(settings, at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f);
}

Game::Unit* SpawnWorld::SpawnCreature(int32_t id, te::Vector3 at)
{
    auto* profile = qorvax::New<Game::CreatureProfile>();
    profile->creatureId = id;
    return Game::UnitSpawner::get_Instance()->SpawnPlayer(profile, at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f);
}
} // namespace game_tests
