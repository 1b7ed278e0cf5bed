#pragma once
// The behaviour world with real actor units: an actor of a kind record the test fills, set up
// through its own Init with the real actor states, that logs every state it is asked for; the
// run controller's flow machine the test can put in play, put back afterwards.
#include <vector>

#include "Kits/Qorvax/Heap.h"
#include "Managed/Game/Tests/BehaviourTestWorld.h"
#include "Managed/Game/Units/ActorUnit.h"

namespace game_tests
{
class LoggedActor : public Game::ActorUnit
{
public:
    qorvax::List<int32_t>* asked;

    void ChangeState(int32_t code, qorvax::Object* argument) override;

    QORVAX_CLASS(LoggedActor, Game::ActorUnit, "GameTests.dll", "GameTests", "LoggedActor")
    {
        c.Field("asked", &LoggedActor::asked);
        c.VirtualMethod("ChangeState", &LoggedActor::ChangeState);
    }
};

class ActorWorld : public BehaviourWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A record of the kind with speed 5, size factor 1 and reach and radius factors 1.
    static Game::ActorKindRecord* KindRecord(int32_t actorKind);
    // An actor of the record and settings (defaults when null) at the point facing +z, base size 0;
    // with every clip the states play; its first state is
    // requested, not entered.
    LoggedActor* MakeRealActor(const char* name, TovraEngine::Vector3 at, Game::ActorKindRecord* record,
                               Game::ActorSpawnSettings* settings = nullptr);
    // A legacy animation holding every clip the actor states play.
    void AddActorClips(Tovra::GameObject& holder);
    // The codes the actor was asked for since the last call, then forgotten.
    static std::vector<int32_t> TakeAsked(LoggedActor* actor);
    // The actor's registered state of the code.
    static Game::StateBase* StateOf(Game::Unit* unit, int32_t code);
    // Makes the code the current one of the run controller's flow machine.
    static void SetFlowCode(int32_t code);

private:
    qorvax::GCHandle m_SavedFlow = 0;
};
} // namespace game_tests
