#pragma once
// The unit world with what the behaviours reach: test actors (actor units of a kind record the test
// fills) and a test player creature, both with recording states for every code the behaviours
// request and a log of the codes they were asked for; the spawner's three groups the test fills;
// a play area of a given box; and the engine generator seeded, put back afterwards. The spawner,
// the effect spawner and the run controller are emptied before and after every test.
#include <vector>

#include "Managed/Game/Screens/PlayArea.h"
#include "Managed/Game/Tests/UnitTestWorld.h"
#include "Managed/Game/Units/ActorUnit.h"
#include "Managed/Game/Units/PlayerCreature.h"
#include "Runtime/Math/XorShift128.h"

namespace game_tests
{
// The state codes the behaviour test units register.
const std::vector<int32_t>& BehaviourStateCodes();

class TestActor : public Game::ActorUnit
{
public:
    // Every code requested, in order.
    qorvax::List<int32_t>* requests;

    bool Init(Game::UnitDataRecord* record, qorvax::Object* settings, float px, float py, float pz, float rx,
              float ry, float rz, float rw) override;
    void ChangeState(int32_t code, qorvax::Object* argument) override;

    QORVAX_CLASS(TestActor, Game::ActorUnit, "GameTests.dll", "GameTests", "TestActor")
    {
        c.Field("requests", &TestActor::requests);
        c.VirtualMethod("Init", &TestActor::Init);
        c.VirtualMethod("ChangeState", &TestActor::ChangeState);
    }
};

class TestPlayer : public Game::PlayerCreature
{
public:
    qorvax::List<int32_t>* requests;

    bool Init(Game::UnitDataRecord* record, qorvax::Object* settings, float px, float py, float pz, float rx,
              float ry, float rz, float rw) override;
    void ChangeState(int32_t code, qorvax::Object* argument) override;

    QORVAX_CLASS(TestPlayer, Game::PlayerCreature, "GameTests.dll", "GameTests", "TestPlayer")
    {
        c.Field("requests", &TestPlayer::requests);
        c.VirtualMethod("Init", &TestPlayer::Init);
        c.VirtualMethod("ChangeState", &TestPlayer::ChangeState);
    }
};

class BehaviourWorld : public UnitWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    static constexpr uint32_t kSeed = 20261230;

    // An actor of the kind and pattern code, total size `size` (base 0), at the point facing +z;
    // with clips, a legacy animation holding them drives its animation controller.
    TestActor* MakeActor(const char* name, TovraEngine::Vector3 at, int32_t actorKind, float size,
                         int32_t patternCode = 0, std::vector<const char*> clips = {});
    // The player creature with the size margin, total size `size`; also the run controller's player.
    TestPlayer* MakePlayer(const char* name, TovraEngine::Vector3 at, float size, float sizeMargin);
    // Files the unit under its object's id in the spawner's group of the category (0 A, 1 main, 2 B).
    static void PutInGroup(int32_t category, Game::Unit* unit);
    // A play area whose box has the centre and the extents.
    Game::PlayArea* MakePlayArea(TovraEngine::Vector3 centre, TovraEngine::Vector3 extents);
    // The codes the unit was asked for.
    static std::vector<int32_t> Requests(Game::Unit* unit);
    static void ClearRequests(Game::Unit* unit);
    static void ClearSpawners();

private:
    XorShift128 m_SavedRand;
};
} // namespace game_tests
