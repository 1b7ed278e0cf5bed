#include "Managed/Game/Tests/ActorTestWorld.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/GameFlow.h"

namespace game_tests
{
namespace
{
const DeclareForTests<LoggedActor> kDeclaredActorTestWorld;
} // namespace

void LoggedActor::ChangeState(int32_t code, qorvax::Object* argument)
{
    if (asked == nullptr)
        asked = qorvax::New<qorvax::List<int32_t>>();
    asked->Add(code);
    ActorUnit::ChangeState(code, argument);
}

void ActorWorld::SetUp()
{
    BehaviourWorld::SetUp();
    OwnScriptOf<LoggedActor>();
    Game::GameFlow* flow = Game::GameFlow::get_Instance();
    m_SavedFlow = qorvax::GCHandleNew(flow->stateMachine);
    flow->stateMachine = qorvax::New<Game::StateMachine<int32_t>>();
}

void ActorWorld::TearDown()
{
    Game::GameFlow::get_Instance()->stateMachine =
        static_cast<Game::StateMachine<int32_t>*>(qorvax::GCHandleGetTarget(m_SavedFlow));
    qorvax::GCHandleFree(m_SavedFlow);
    BehaviourWorld::TearDown();
}

Game::ActorKindRecord* ActorWorld::KindRecord(int32_t actorKind)
{
    auto* record = qorvax::New<Game::ActorKindRecord>(qorvax::New<Game::TextMap>());
    record->actorKind = actorKind;
    record->speed = 5.0f;
    record->value3 = 1.0f;
    record->radiusFactor = 1.0f;
    record->reachFactor = 1.0f;
    return record;
}

LoggedActor* ActorWorld::MakeRealActor(const char* name, TovraEngine::Vector3 at, Game::ActorKindRecord* record,
                                       Game::ActorSpawnSettings* settings)
{
    Tovra::GameObject& holder = NewGameObject(name);
    AddActorClips(holder);
    LoggedActor* actor = AddScript<LoggedActor>(holder);
    if (settings == nullptr)
        settings = qorvax::New<Game::ActorSpawnSettings>();
    if (!actor->Init(record, settings, at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f))
        return nullptr;
    actor->get_View()->SetBaseSize(0.0f);
    return actor;
}

void ActorWorld::AddActorClips(Tovra::GameObject& holder)
{
    namespace L = Game::Literals;
    AddLegacyAnimation(holder, {L::kClipIdle, L::kClipRun, L::kClipMiss, L::kClipReaction, L::kClipDeath,
                                L::kClipActorLoop, L::kClipCaught});
}

std::vector<int32_t> ActorWorld::TakeAsked(LoggedActor* actor)
{
    std::vector<int32_t> codes;
    if (actor->asked != nullptr)
    {
        for (int32_t i = 0; i < actor->asked->get_Count(); ++i)
            codes.push_back(actor->asked->get_Item(i));
        actor->asked->Clear();
    }
    return codes;
}

Game::StateBase* ActorWorld::StateOf(Game::Unit* unit, int32_t code)
{
    Game::StateBase* state = nullptr;
    unit->get_StateMachine()->states->TryGetValue(code, state);
    return state;
}

void ActorWorld::SetFlowCode(int32_t code)
{
    Game::StateMachine<int32_t>* machine = Game::GameFlow::get_Instance()->stateMachine;
    machine->AddState(code, qorvax::New<Game::StateBase>());
    machine->ChangeState(code);
    machine->Update();
}
} // namespace game_tests
