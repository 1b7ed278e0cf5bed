#include "Managed/Game/Tests/UnitTestWorld.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Data/StateMessage.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Transform/Transform.h"

namespace game_tests
{
namespace
{
const DeclareForTests<RecordingState, TestUnit> kDeclaredUnitTestWorld;

std::string Logged(const char* what, int32_t code) { return std::string(what) + " " + std::to_string(code); }
} // namespace

std::vector<std::string>& UnitLog()
{
    static std::vector<std::string> log;
    return log;
}

void RecordingState::Enter(qorvax::Object* argument)
{
    UnitLog().push_back(Logged("enter", code));
    CompositeState::Enter(argument);
}

void RecordingState::Update()
{
    UnitLog().push_back(Logged("update", code));
    CompositeState::Update();
}

void RecordingState::Exit()
{
    UnitLog().push_back(Logged("exit", code));
    CompositeState::Exit();
}

void RecordingState::OnMessage(qorvax::Object* message)
{
    auto* kind = dynamic_cast<Game::StateMessage*>(message);
    UnitLog().push_back(Logged("message", kind != nullptr ? kind->get_Kind() : -1));
    CompositeState::OnMessage(message);
}

std::vector<int32_t>& TestUnit::Codes()
{
    static std::vector<int32_t> codes{1, 2};
    return codes;
}

bool TestUnit::Init(Game::UnitDataRecord* record, qorvax::Object*, float px, float py, float pz, float rx, float ry,
                    float rz, float rw)
{
    data = record;
    if (record == nullptr)
        return false;
    Setup(7, px, py, pz, rx, ry, rz, rw);
    for (int32_t code : Codes())
        stateMachine->AddState(code, qorvax::New<RecordingState>(static_cast<Game::Unit*>(this), code));
    ChangeState(Codes().front(), nullptr);
    return true;
}

void TestUnit::ChangeState(int32_t code, qorvax::Object* argument)
{
    if (code == Game::UnitState::Dead)
        ++deathRequests;
    Unit::ChangeState(code, argument);
}

void UnitWorld::SetUp()
{
    GameWorld::SetUp();
    UnitLog().clear();
    TestUnit::Codes() = {1, 2};
    // The engine's start-up runs the physics kit; a manager in its slot gives it a scene.
    if (GetGlobalManagerSlot(kPhysicsManager) == nullptr)
    {
        m_Physics = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManagerSlot(kPhysicsManager, m_Physics);
        m_Physics->AwakeAfterLoad(0);
    }
    m_Tags = static_cast<TagManager*>(GetGlobalManagerSlot(kTagManager));
    if (m_Tags == nullptr)
    {
        m_Tags = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Tags->Reset();
        SetGlobalManagerSlot(kTagManager, m_Tags);
        m_OwnTags = true;
    }
    else
    {
        m_OwnTags = false;
    }
    m_Tags->RegisterDefaultLayer(kGroundLayer, Game::Literals::kLayerGround);
    m_Clock = std::make_unique<EngineClock>();
    Game::GameFlow::get_Instance()->SetPaused(false);
}

void UnitWorld::TearDown()
{
    Game::GameFlow::get_Instance()->SetPaused(false);
    m_Clock.reset();
    GameWorld::TearDown();
    for (::Object* clip : m_Clips)
        DestroyObjectWithChecks(clip, true);
    m_Clips.clear();
    if (m_OwnTags)
    {
        SetGlobalManagerSlot(kTagManager, nullptr);
        Object::DeleteObjectNow(m_Tags);
    }
    if (m_Physics != nullptr)
    {
        SetGlobalManagerSlot(kPhysicsManager, nullptr);
        Object::DeleteObjectNow(m_Physics);
        m_Physics = nullptr;
    }
}

Game::UnitDataRecord* UnitWorld::DefaultRecord()
{
    return qorvax::New<Game::UnitDataRecord>(qorvax::New<Game::TextMap>());
}

TestUnit* UnitWorld::MakeUnit(const char* name, TovraEngine::Vector3 at, bool withBody)
{
    Tovra::GameObject& gameObject = NewGameObject(name);
    if (withBody)
        AddComponent(gameObject, CharacterController::kClassID, nullptr, nullptr);
    TestUnit* unit = AddScript<TestUnit>(gameObject);
    unit->Init(DefaultRecord(), nullptr, at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f);
    return unit;
}

void UnitWorld::AddLegacyAnimation(Tovra::GameObject& gameObject, std::vector<const char*> clipNames)
{
    auto* animation =
        static_cast<Animation*>(Object::Produce(Animation::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    for (const char* clipName : clipNames)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Clips.push_back(clip);
        clip->SetName(clipName);
        clip->m_Legacy = true;
        FloatCurve curve;
        curve.attribute = "m_Value";
        curve.curve.AddKey(Keyframe(0.0f, 0.0f));
        curve.curve.AddKey(Keyframe(1.0f, 1.0f));
        clip->m_FloatCurves.push_back(curve);
        clip->AwakeAfterLoad(0);
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
        if (animation->m_Animation.GetInstanceID() == 0)
            animation->m_Animation = PPtr<AnimationClip>(clip);
    }
    animation->m_PlayAutomatically = false;
    gameObject.AddComponentNoAwake(animation);
    animation->AwakeAfterLoad(1);
}

void UnitWorld::MakeGround(float top, int layer)
{
    Tovra::GameObject& ground = NewGameObject("Ground", false);
    ground.SetLayer(layer);
    auto* box = static_cast<BoxCollider*>(AddComponent(ground, BoxCollider::kClassID, nullptr, nullptr));
    box->SetSize(Vector3f(200.0f, 1.0f, 200.0f));
    static_cast<Transform*>(ground.QueryTransform())->SetPosition(Vector3f(0.0f, top - 0.5f, 0.0f));
    ground.Activate();
}
} // namespace game_tests
