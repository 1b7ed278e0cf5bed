#include "Managed/Game/Tests/BehaviourTestWorld.h"

#include "Managed/Game/Screens/SoundPlayer.h"
#include "Managed/Game/Screens/SoundSource.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"

namespace game_tests
{
namespace te = TovraEngine;

namespace
{
const DeclareForTests<TestActor, TestPlayer> kDeclaredBehaviourTestWorld;

template <class T> void RegisterStates(T* unit)
{
    unit->requests = qorvax::New<qorvax::List<int32_t>>();
    for (int32_t code : BehaviourStateCodes())
        unit->get_StateMachine()->AddState(code, qorvax::New<RecordingState>(static_cast<Game::Unit*>(unit), code));
    unit->Game::Unit::ChangeState(Game::UnitState::Idle, nullptr);
}

qorvax::List<int32_t>* RequestsOf(Game::Unit* unit)
{
    if (auto* actor = dynamic_cast<TestActor*>(unit))
        return actor->requests;
    if (auto* player = dynamic_cast<TestPlayer*>(unit))
        return player->requests;
    return nullptr;
}
} // namespace

const std::vector<int32_t>& BehaviourStateCodes()
{
    static const std::vector<int32_t> codes{1, 2, 4, 7, 8, 9, 11, 17, 19, 20, 21, 22};
    return codes;
}

bool TestActor::Init(Game::UnitDataRecord* data, qorvax::Object*, float px, float py, float pz, float rx, float ry,
                     float rz, float rw)
{
    record = static_cast<Game::ActorKindRecord*>(data);
    this->data = data;
    Setup(1, px, py, pz, rx, ry, rz, rw);
    RegisterStates(this);
    return true;
}

void TestActor::ChangeState(int32_t code, qorvax::Object* argument)
{
    requests->Add(code);
    Unit::ChangeState(code, argument);
}

bool TestPlayer::Init(Game::UnitDataRecord* data, qorvax::Object*, float px, float py, float pz, float rx, float ry,
                      float rz, float rw)
{
    record = static_cast<Game::CreatureRecord*>(data);
    this->data = data;
    Setup(1, px, py, pz, rx, ry, rz, rw);
    RegisterStates(this);
    return true;
}

void TestPlayer::ChangeState(int32_t code, qorvax::Object* argument)
{
    requests->Add(code);
    Unit::ChangeState(code, argument);
}

void BehaviourWorld::SetUp()
{
    UnitWorld::SetUp();
    m_SavedRand = GetScriptingRand();
    GetScriptingRand().Seed(kSeed);
    OwnScriptOf<Game::SpawnedEffect>();
    OwnScriptOf<Game::UnitAttachedEffect>();
    OwnScriptOf<Game::SoundSource>();
    ClearSpawners();
}

void BehaviourWorld::TearDown()
{
    ClearSpawners();
    Game::SoundPlayer::get_Instance()->ClearSounds();
    GetScriptingRand() = m_SavedRand;
    UnitWorld::TearDown();
}

void BehaviourWorld::ClearSpawners()
{
    Game::UnitSpawner* spawner = Game::UnitSpawner::get_Instance();
    if (!te::Object::op_Equality(spawner->root, nullptr))
        te::Object::DestroyImmediate(spawner->root);
    spawner->root = nullptr;
    spawner->get_AllUnits()->Clear();
    spawner->get_MainGroup()->Clear();
    spawner->get_GroupA()->Clear();
    spawner->get_GroupB()->Clear();
    Game::NamedObjectSpawner* effects = Game::NamedObjectSpawner::get_Instance();
    if (!te::Object::op_Equality(effects->root, nullptr))
        te::Object::DestroyImmediate(effects->root);
    effects->root = nullptr;
    effects->get_Effects()->Clear();
    Game::GameFlow* flow = Game::GameFlow::get_Instance();
    flow->PlayerUnit = nullptr;
    flow->levelRecord = nullptr;
    flow->set_EffectFlag(false);
}

TestActor* BehaviourWorld::MakeActor(const char* name, te::Vector3 at, int32_t actorKind, float size,
                                     int32_t patternCode, std::vector<const char*> clips)
{
    auto* record = qorvax::New<Game::ActorKindRecord>(qorvax::New<Game::TextMap>());
    record->actorKind = actorKind;
    record->patternCode = patternCode;
    Tovra::GameObject& holder = NewGameObject(name);
    if (!clips.empty())
        AddLegacyAnimation(holder, clips);
    TestActor* unit = AddScript<TestActor>(holder);
    unit->Init(record, nullptr, at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f);
    unit->get_StateMachine()->Update();
    unit->get_View()->SetBaseSize(0.0f);
    unit->get_View()->SetSize(size);
    return unit;
}

TestPlayer* BehaviourWorld::MakePlayer(const char* name, te::Vector3 at, float size, float sizeMargin)
{
    auto* row = qorvax::New<Game::TextMap>();
    for (const char* skill : {"skillFirst1", "skillFirst2", "skillFirst3", "skillSecond1", "skillSecond2", "skillSecond3"})
        row->set_Item(qorvax::StringNew(skill), qorvax::StringNew("0"));
    auto* record = qorvax::New<Game::CreatureRecord>(row);
    record->sizeMargin = sizeMargin;
    TestPlayer* unit = AddScript<TestPlayer>(NewGameObject(name));
    unit->Init(record, nullptr, at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f);
    unit->get_StateMachine()->Update();
    unit->get_View()->SetBaseSize(0.0f);
    unit->get_View()->SetSize(size);
    Game::GameFlow::get_Instance()->PlayerUnit = unit;
    return unit;
}

void BehaviourWorld::PutInGroup(int32_t category, Game::Unit* unit)
{
    Game::UnitSpawner* spawner = Game::UnitSpawner::get_Instance();
    Game::UnitSpawner::UnitMap* group = category == 0   ? spawner->get_GroupA()
                                        : category == 1 ? spawner->get_MainGroup()
                                                        : spawner->get_GroupB();
    const int32_t id = unit->get_gameObject()->GetInstanceID();
    spawner->Register(id, unit);
    group->Add(id, unit);
}

Game::PlayArea* BehaviourWorld::MakePlayArea(te::Vector3 centre, te::Vector3 extents)
{
    Tovra::GameObject& holder = NewGameObject("Play Area");
    auto* box = static_cast<BoxCollider*>(AddComponent(holder, BoxCollider::kClassID, nullptr, nullptr));
    box->SetSize(Vector3f(2.0f * extents.x, 2.0f * extents.y, 2.0f * extents.z));
    static_cast<Transform*>(holder.QueryTransform())->SetPosition(Vector3f(centre.x, centre.y, centre.z));
    Game::PlayArea* area = AddScript<Game::PlayArea>(holder);
    area->area = Managed(holder)->GetComponent<te::Collider>();
    return area;
}

std::vector<int32_t> BehaviourWorld::Requests(Game::Unit* unit)
{
    std::vector<int32_t> codes;
    if (qorvax::List<int32_t>* list = RequestsOf(unit))
        for (int32_t i = 0; i < list->get_Count(); ++i)
            codes.push_back(list->get_Item(i));
    return codes;
}

void BehaviourWorld::ClearRequests(Game::Unit* unit)
{
    if (qorvax::List<int32_t>* list = RequestsOf(unit))
        list->Clear();
}
} // namespace game_tests
