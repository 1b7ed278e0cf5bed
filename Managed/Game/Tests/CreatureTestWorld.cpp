#include "Managed/Game/Tests/CreatureTestWorld.h"

#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/LevelTable.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/SpawnedEffect.h"
#include "Managed/Game/Units/UnitActionTable.h"
#include "Managed/Game/Units/UnitKindKey.h"
#include "Managed/Game/Units/UnitKindTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Transform/Transform.h"

namespace game_tests
{
namespace te = TovraEngine;

namespace
{
const DeclareForTests<LoggedCreature> kDeclaredCreatureTestWorld;

// The eat action's unit kind: keys (7, 1), its first value the action.
constexpr int32_t kEatKindFirst = 7, kEatKindSecond = 1;

Game::ConstantTable* CreatureConstants()
{
    TableBytes bytes;
    bytes.Int32(3);
    bytes.Int32(9).Int32(100).Int32(CreatureWorld::kStarveSeconds);
    bytes.Int32(9).Int32(101).Int32(CreatureWorld::kExperiencePerLevel);
    bytes.Int32(13).Int32(1).Single(CreatureWorld::kScaleValue);
    return ReadTable<Game::ConstantTable>(bytes.str());
}

Game::LevelTable* CreatureLevels()
{
    TableBytes bytes;
    bytes.Int32(int32_t(std::size(kCreatureLevels)));
    for (const CreatureLevelRow& row : kCreatureLevels)
        bytes.Int32(row.level).Single(row.size).Single(row.camera).Single(row.speedFactor).Int32(row.panel).Single(row.stage);
    return ReadTable<Game::LevelTable>(bytes.str());
}

template <class T> T* Blank() { return static_cast<T*>(qorvax::ObjectNew(qorvax::ClassOf<T>())); }
} // namespace

void LoggedCreature::ChangeState(int32_t code, qorvax::Object* argument)
{
    if (asked == nullptr)
        asked = qorvax::New<qorvax::List<int32_t>>();
    asked->Add(code);
    Unit::ChangeState(code, argument);
}

void CreatureWorld::SetUp()
{
    ActorWorld::SetUp();
    Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
    qorvax::Object* saved[4] = {registry->constantTable, registry->levelTable, registry->unitActionTable,
                                registry->unitKindTable};
    for (int i = 0; i < 4; ++i)
        m_SavedTables[i] = qorvax::GCHandleNew(saved[i]);
    registry->constantTable = CreatureConstants();
    registry->levelTable = CreatureLevels();
    registry->unitActionTable = qorvax::New<Game::UnitActionTable>();
    auto* eat = qorvax::New<Game::UnitAction>(kEatActionId);
    eat->duration = kEatSeconds;
    registry->unitActionTable->Set(eat);
    registry->unitKindTable = qorvax::New<Game::UnitKindTable>();
    auto* kind = Blank<Game::UnitKindRecord>();
    kind->primaryKey = kEatKindFirst;
    kind->secondaryKey = kEatKindSecond;
    kind->value1 = kEatActionId;
    registry->unitKindTable->Add(kind);
    namespace L = Game::Literals;
    for (const char* visual : {L::kEffectEndingWarning, L::kEffectLevelUp, L::kEffectGrow, L::kEffectTransformation,
                               L::kEffectSizeBoost, L::kEffectSpeedBoost, L::kEffectSlowAll})
        AddResource(visual, NewGameObject(visual));
}

int CreatureWorld::Visuals(const char* path)
{
    int count = 0;
    Game::NamedObjectSpawner::get_Instance()->get_Effects()->ForEach([&](int32_t, Game::SpawnedEffect* effect) {
        if (!te::Object::op_Equality(effect, nullptr) && effect->get_gameObject()->get_name()->ToUTF8() == path)
            ++count;
    });
    return count;
}

void CreatureWorld::TearDown()
{
    Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
    auto target = [&](int i) { return qorvax::GCHandleGetTarget(m_SavedTables[i]); };
    registry->constantTable = static_cast<Game::ConstantTable*>(target(0));
    registry->levelTable = static_cast<Game::LevelTable*>(target(1));
    registry->unitActionTable = static_cast<Game::UnitActionTable*>(target(2));
    registry->unitKindTable = static_cast<Game::UnitKindTable*>(target(3));
    for (qorvax::GCHandle& handle : m_SavedTables)
        qorvax::GCHandleFree(handle);
    ActorWorld::TearDown();
}

Game::CreatureRecord* CreatureWorld::CreatureRecordOf(int32_t id)
{
    auto* record = Blank<Game::CreatureRecord>();
    record->id = id;
    record->speed = kCreatureSpeed;
    record->radiusFactor = 1.0f;
    record->reachFactor = 1.0f;
    record->extras = qorvax::New<qorvax::List<qorvax::Object*>>();
    record->extras->Add(qorvax::New<Game::UnitKindKey>(kEatKindFirst, kEatKindSecond));
    return record;
}

Game::CreatureProfile* CreatureWorld::ProfileAt(int32_t level)
{
    auto* profile = qorvax::New<Game::CreatureProfile>();
    profile->levelState->SetLevel(level);
    return profile;
}

LoggedCreature* CreatureWorld::MakeCreature(const char* name, te::Vector3 at, Game::CreatureProfile* profile)
{
    namespace L = Game::Literals;
    Tovra::GameObject& holder = NewGameObject(name);
    AddLegacyAnimation(holder, {L::kClipIdle, L::kClipRun, L::kClipMiss, L::kClipGrow, L::kClipCaught,
                                L::kClipReaction, L::kClipDeath, L::kClipMoving});
    LoggedCreature* creature = AddScript<LoggedCreature>(holder);
    if (!creature->Init(CreatureRecordOf(1), profile != nullptr ? profile : ProfileAt(1), at.x, at.y, at.z, 0.0f,
                        0.0f, 0.0f, 1.0f))
        return nullptr;
    creature->get_View()->SetBaseSize(0.0f);
    creature->get_StateMachine()->Update();
    Game::GameFlow::get_Instance()->PlayerUnit = creature;
    TakeAsked(creature);
    return creature;
}

te::Camera* CreatureWorld::MakeMainCamera(te::Vector3 at, te::Vector3 euler)
{
    Tovra::GameObject& holder = NewGameObject("Main Camera");
    holder.SetTag(kMainCameraTag);
    auto* camera = static_cast<Camera*>(AddComponent(holder, Camera::kClassID, nullptr, nullptr));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    auto* transform = static_cast<Transform*>(holder.QueryTransform());
    transform->SetPosition(Vector3f(at.x, at.y, at.z));
    te::GameObject* managed = Managed(holder);
    managed->get_transform()->set_eulerAngles(euler);
    return managed->GetComponent<te::Camera>();
}

std::vector<int32_t> CreatureWorld::TakeAsked(LoggedCreature* creature)
{
    std::vector<int32_t> codes;
    if (creature->asked != nullptr)
    {
        for (int32_t i = 0; i < creature->asked->get_Count(); ++i)
            codes.push_back(creature->asked->get_Item(i));
        creature->asked->Clear();
    }
    return codes;
}
} // namespace game_tests
