// The behaviour base (children, the enabled flag, the view cone) and the movement behaviours on
// live units over frames of the test clock: the chase's give-up, the target timeout, the wander's
// draws and the ten patrol patterns from the seeded engine generator, and the weak-unit search.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Managed/Game/Tests/BehaviourTestWorld.h"
#include "Managed/Game/Tests/TableTestSupport.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/MovementBehaviours.h"
#include "Managed/Game/Units/UnitKindTable.h"
#include "Managed/Game/Units/UnitSpawner.h"
#include "Managed/TovraEngine/Mathf.h"

namespace
{
using game_tests::UnitLog;
namespace te = TovraEngine;

// Logs under its own number.
class LoggingChild : public Game::UnitStateBase
{
public:
    int32_t number;

    void ctor(Game::Unit* unit, int32_t value)
    {
        UnitStateBase::ctor(unit);
        number = value;
    }
    void Enter() override { UnitLog().push_back("c" + std::to_string(number) + " enter"); }
    void Update() override { UnitLog().push_back("c" + std::to_string(number) + " update"); }
    void Exit() override { UnitLog().push_back("c" + std::to_string(number) + " exit"); }

    QORVAX_CLASS(LoggingChild, Game::UnitStateBase, "GameTests.dll", "GameTests", "LoggingChild")
    {
        c.Constructor(&LoggingChild::ctor);
        c.VirtualMethod("Enter", &LoggingChild::Enter);
        c.VirtualMethod("Update", &LoggingChild::Update);
        c.VirtualMethod("Exit", &LoggingChild::Exit);
    }
};

// A chase that counts its give-ups.
class CountingChase : public Game::ChaseTargetBehaviour
{
public:
    int32_t giveUps;

    void OnGiveUp() override { ++giveUps; }

    QORVAX_CLASS(CountingChase, Game::ChaseTargetBehaviour, "GameTests.dll", "GameTests", "CountingChase")
    {
        c.Field("giveUps", &CountingChase::giveUps);
        c.Constructor(&Game::ChaseTargetBehaviour::ctor);
        c.VirtualMethod("OnGiveUp", &CountingChase::OnGiveUp);
    }
};
// Adds a child to its parent when updated.
class AddingChild : public Game::UnitStateBase
{
public:
    Game::UnitStateBase* parent;

    void ctor(Game::Unit* unit, Game::UnitStateBase* owner)
    {
        UnitStateBase::ctor(unit);
        parent = owner;
    }
    void Update() override { parent->AddChild(qorvax::New<Game::UnitStateBase>(unit)); }

    QORVAX_CLASS(AddingChild, Game::UnitStateBase, "GameTests.dll", "GameTests", "AddingChild")
    {
        c.Field("parent", &AddingChild::parent);
        c.Constructor(&AddingChild::ctor);
        c.VirtualMethod("Update", &AddingChild::Update);
    }
};
const game_tests::DeclareForTests<LoggingChild, CountingChase, AddingChild> kDeclaredMovementBehaviourTests;

class MovementBehaviours : public game_tests::BehaviourWorld
{
protected:
    static te::Vector3 MotionTarget(Game::Unit* unit) { return unit->get_Mover()->get_Motion()->GetTargetPoint(); }
    static int32_t Count(const std::vector<int32_t>& codes, int32_t code)
    {
        int32_t n = 0;
        for (int32_t c : codes)
            n += c == code;
        return n;
    }
};

TEST_F(MovementBehaviours, DisabledChildrenAreSkippedAndReachedAgainByTheNextUpdate)
{
    game_tests::TestActor* unit = MakeActor("Unit", {0, 0, 0}, 0, 1.0f);
    auto* parent = qorvax::New<Game::UnitStateBase>(static_cast<Game::Unit*>(unit));
    auto* first = qorvax::New<LoggingChild>(static_cast<Game::Unit*>(unit), 1);
    auto* second = qorvax::New<LoggingChild>(static_cast<Game::Unit*>(unit), 2);
    parent->AddChild(first);
    parent->AddChild(second);
    first->set_Enabled(false);
    UnitLog().clear();
    parent->Enter();
    parent->Update();
    parent->Exit();
    EXPECT_EQ(UnitLog(), (std::vector<std::string>{"c2 enter", "c2 update", "c2 exit"}));
    first->set_Enabled(true);
    UnitLog().clear();
    parent->Update();
    EXPECT_EQ(UnitLog(), (std::vector<std::string>{"c1 update", "c2 update"}));
}

TEST_F(MovementBehaviours, AChildAddedDuringTheWalkIsAnError)
{
    game_tests::TestActor* unit = MakeActor("Unit", {0, 0, 0}, 0, 1.0f);
    auto* parent = qorvax::New<Game::UnitStateBase>(static_cast<Game::Unit*>(unit));
    auto* adder = qorvax::New<AddingChild>(static_cast<Game::Unit*>(unit), parent);
    parent->AddChild(adder);
    EXPECT_THROW(parent->Update(), qorvax::ManagedException);
}

TEST_F(MovementBehaviours, TheConeTakesItsAngleInDegrees)
{
    struct Case
    {
        float targetDegrees, coneDegrees;
        bool inside;
    };
    for (const Case& c : {Case{29.0f, 30.0f, true}, Case{31.0f, 30.0f, false}, Case{0.0f, 0.0f, true},
                          Case{44.0f, 45.0f, true}, Case{46.0f, 45.0f, false}, Case{57.0f, 45.0f, false},
                          Case{180.0f, 170.0f, false}, Case{180.0f, 180.0f, true}})
    {
        const float a = c.targetDegrees * float(M_PI) / 180.0f;
        const te::Vector3 target{3.0f * std::sin(a), 0.0f, 3.0f * std::cos(a)};
        EXPECT_EQ(Game::UnitStateBase::InCone({0, 0, 0}, te::Quaternion::get_identity(), target, c.coneDegrees),
                  c.inside)
            << c.targetDegrees << " in " << c.coneDegrees;
    }
    // The facing turns the cone: a quarter turn about y faces +x.
    const te::Quaternion quarter{0.0f, std::sin(float(M_PI) / 4.0f), 0.0f, std::cos(float(M_PI) / 4.0f)};
    EXPECT_TRUE(Game::UnitStateBase::InCone({1, 0, 1}, quarter, {5, 0, 1}, 10.0f));
    EXPECT_FALSE(Game::UnitStateBase::InCone({1, 0, 1}, quarter, {1, 0, 5}, 10.0f));
}

TEST_F(MovementBehaviours, TheChaseGivesUpOnlyAfterMoreThanItsDuration)
{
    game_tests::TestActor* chaser = MakeActor("Chaser", {0, 0, 0}, 0, 1.0f);
    game_tests::TestActor* target = MakeActor("Target", {10, 0, 0}, 0, 2.0f);
    auto* chase = qorvax::New<CountingChase>(static_cast<Game::Unit*>(chaser));
    chaser->get_Targeting()->SetTarget(target);
    chase->Enter();
    for (int frame = 1; frame <= 5; ++frame)
    {
        Frame(1.0);
        chase->Update();
        ASSERT_FALSE(te::Object::op_Equality(chaser->get_Targeting()->get_Target(), nullptr)) << frame;
        // The touching point on the chaser's side: the two reaches and 0.2 from the target.
        const te::Vector3 p = chaser->get_Mover()->get_Motion()->GetPosition();
        const te::Vector3 t = target->get_Mover()->GetPosition();
        const float dx = p.x - t.x, dz = p.z - t.z, length = std::sqrt(dx * dx + dz * dz);
        const float reach = 2.0f + 1.0f + 0.2f;
        const te::Vector3 aim = MotionTarget(chaser);
        EXPECT_NEAR(aim.x, t.x + dx / length * reach, 1e-4f) << frame;
        EXPECT_NEAR(aim.z, t.z + dz / length * reach, 1e-4f) << frame;
    }
    EXPECT_EQ(Count(Requests(chaser), Game::UnitState::Idle), 0);
    Frame(0.01);
    chase->Update();
    EXPECT_TRUE(te::Object::op_Equality(chaser->get_Targeting()->get_Target(), nullptr));
    EXPECT_EQ(Requests(chaser).back(), Game::UnitState::Idle);
    // A message while chasing an unengaged target hands over to the concrete chase.
    chaser->get_Targeting()->SetTarget(target);
    chase->OnMessage(nullptr);
    EXPECT_EQ(chase->giveUps, 1);
}

TEST_F(MovementBehaviours, TheTimeoutRequestsStateTwentyTwoAtMostEveryFiveSeconds)
{
    game_tests::TestActor* unit = MakeActor("Unit", {0, 0, 0}, 0, 1.0f);
    game_tests::TestActor* target = MakeActor("Target", {3, 0, 0}, 0, 1.0f);
    auto* timeout = qorvax::New<Game::TargetTimeoutBehaviour>(static_cast<Game::Unit*>(unit));
    unit->get_Targeting()->SetTarget(target);
    std::vector<int> requestFrames;
    for (int frame = 1; frame <= 12; ++frame)
    {
        Frame(1.0);
        ClearRequests(unit);
        timeout->Update();
        if (Count(Requests(unit), Game::UnitState::SpawnBehind) > 0)
            requestFrames.push_back(frame);
        // Another request takes the place of the timeout's, so the unit never reaches state 22.
        unit->get_StateMachine()->ChangeState(Game::UnitState::Idle, nullptr);
    }
    EXPECT_EQ(requestFrames, (std::vector<int>{5, 10}));
    // While the request stands, the count waits.
    timeout->timer = 0.0f;
    unit->Game::Unit::ChangeState(Game::UnitState::SpawnBehind, nullptr);
    for (int frame = 0; frame < 6; ++frame)
    {
        Frame(1.0);
        timeout->Update();
    }
    EXPECT_EQ(timeout->timer, 0.0f);
    // Without a target nothing counts.
    unit->get_Targeting()->SetTarget(nullptr);
    unit->Game::Unit::ChangeState(Game::UnitState::Idle, nullptr);
    Frame(1.0);
    timeout->Update();
    EXPECT_EQ(timeout->timer, 0.0f);
}

TEST_F(MovementBehaviours, TheWanderDrawsAroundTheUnitAfterItsIntervalUntilAPointLiesOneAway)
{
    game_tests::TestActor* unit = MakeActor("Unit", {2, 0, -3}, 0, 1.0f);
    auto* wander = qorvax::New<Game::WanderBehaviour>(static_cast<Game::Unit*>(unit));
    wander->Enter();
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame(1.0);
        wander->Update();
    }
    EXPECT_TRUE(Requests(unit).empty());
    XorShift128 expected;
    expected.Seed(kSeed);
    const float x = expected.Range(2.0f - 5.0f, 2.0f + 5.0f);
    const float z = expected.Range(-3.0f - 5.0f, -3.0f + 5.0f);
    ASSERT_GE(std::hypot(x - 2.0f, z + 3.0f), 1.0f);
    Frame(1.0);
    wander->Update();
    EXPECT_EQ(Requests(unit), (std::vector<int32_t>{Game::UnitState::Moving}));
    EXPECT_EQ(MotionTarget(unit).x, x);
    EXPECT_EQ(MotionTarget(unit).z, z);

    // A radius of 0.5 never finds a point 1.0 away: it keeps drawing every frame.
    game_tests::TestActor* small = MakeActor("Small", {0, 0, 0}, 0, 1.0f);
    auto* near = qorvax::New<Game::WanderBehaviour>(static_cast<Game::Unit*>(small));
    near->SetRadius(0.5f);
    near->Enter();
    for (int frame = 0; frame < 10; ++frame)
    {
        Frame(1.0);
        near->Update();
    }
    EXPECT_TRUE(Requests(small).empty());
}

TEST_F(MovementBehaviours, EachPatrolPatternMovesAsItsCodeSaysFromTheSeededGenerator)
{
    const te::Vector3 p{1.0f, 0.0f, 2.0f}, a{4.0f, 0.0f, -2.0f}, playerAt{7.0f, 0.0f, 8.0f};
    const float r = 5.0f, bound = 6.0f;
    MakePlayArea({0, 0, 0}, {bound, 1.0f, bound});
    MakePlayer("Player", playerAt, 1.0f, 0.0f);
    const float diagonal = 1.0f / std::sqrt(2.0f);
    for (int32_t code = 0; code <= 11; ++code)
    {
        SCOPED_TRACE("pattern code " + std::to_string(code));
        game_tests::TestActor* unit = MakeActor(("Patroller" + std::to_string(code)).c_str(), p, 0, 1.0f, code);
        unit->SetAnchor(a.x, a.y, a.z);
        GetScriptingRand().Seed(kSeed);
        auto* patrol = qorvax::New<Game::PatrolBehaviour>(static_cast<Game::Unit*>(unit), static_cast<Game::Unit*>(unit));
        patrol->Enter();
        patrol->interval = 0.5f;
        Frame(1.0);
        patrol->Update();

        // The same draws: the interval, the wander's point, then the pattern's own.
        XorShift128 draws;
        draws.Seed(kSeed);
        const float interval = draws.Range(0.0f, 8.1f);
        EXPECT_GE(interval, 0.0f);
        const float wx = draws.Range(p.x - r, p.x + r), wz = draws.Range(p.z - r, p.z + r);
        ASSERT_GE(std::hypot(wx - p.x, wz - p.z), 1.0f);
        const int32_t pattern = code - 1;
        te::Vector3 expected{wx, 0.0f, wz};
        switch (pattern)
        {
        case 0:
            expected = {draws.Range(a.x - r, a.x + r), 0.0f, a.z};
            break;
        case 1:
            expected = {a.x, 0.0f, draws.Range(a.z - r, a.z + r)};
            break;
        case 3:
        {
            const float s = draws.Range(-r, r);
            expected = {a.x + diagonal * s, 0.0f, a.z + diagonal * s};
            break;
        }
        case 4:
        {
            const float s = draws.Range(-r, r);
            expected = {a.x - diagonal * s, 0.0f, a.z + diagonal * s};
            break;
        }
        case 5:
        case 6:
        {
            const float x = draws.Range(a.x - r, a.x + r);
            expected = {x, 0.0f, draws.Range(a.z - r, a.z + r)};
            break;
        }
        case 7:
            expected = {playerAt.x, 0.0f, playerAt.z};
            break;
        case 8:
        case 9:
        {
            const bool alongX = pattern == 8;
            const float s = alongX ? draws.Range(a.x - r, a.x + r) : draws.Range(a.z - r, a.z + r);
            qorvax::Array<te::Vector3>* path = unit->get_Mover()->get_Path();
            ASSERT_NE(path, nullptr);
            ASSERT_EQ(path->Length(), 8);
            for (int i = 0; i < 8; ++i)
            {
                const float side = i % 2 == 0 ? 2.0f : -2.0f;
                float x = alongX ? p.x + float(i) * (s - a.x) : p.x + side;
                float z = alongX ? p.z + side : p.z + float(i) * (s - a.z);
                x = std::fmin(std::fmax(x, -bound), bound);
                z = std::fmin(std::fmax(z, -bound), bound);
                const te::Vector3 point = path->Data()[i];
                EXPECT_NEAR(point.x, x, 1e-4f) << i;
                EXPECT_NEAR(point.z, z, 1e-4f) << i;
            }
            EXPECT_EQ(Requests(unit).back(), Game::UnitState::Moving);
            continue;
        }
        default:
            break;
        }
        const te::Vector3 target = MotionTarget(unit);
        EXPECT_NEAR(target.x, expected.x, 1e-4f);
        EXPECT_NEAR(target.z, expected.z, 1e-4f);
        if (pattern == 5)
        {
            EXPECT_EQ(unit->get_Mover()->mode, 3);
            EXPECT_EQ(unit->get_Mover()->keepDistance, 3.0f);
            EXPECT_EQ(unit->get_Mover()->timer, 10.0f);
        }
    }
}

TEST_F(MovementBehaviours, TheSeventhPatternWithoutAPlayerHeadsForTheAnchor)
{
    game_tests::TestActor* unit = MakeActor("Patroller", {1, 0, 2}, 0, 1.0f, 8);
    unit->SetAnchor(-3.0f, 0.0f, 4.0f);
    auto* patrol = qorvax::New<Game::PatrolBehaviour>(static_cast<Game::Unit*>(unit), static_cast<Game::Unit*>(unit));
    patrol->Enter();
    patrol->interval = 0.5f;
    Frame(1.0);
    patrol->Update();
    EXPECT_NEAR(MotionTarget(unit).x, -3.0f, 1e-5f);
    EXPECT_NEAR(MotionTarget(unit).z, 4.0f, 1e-5f);
}

// The frame counts once: a patrol of interval 2 s waits two one-second frames, not one.
TEST_F(MovementBehaviours, ThePatrolCountsEachFrameOnce)
{
    game_tests::TestActor* unit = MakeActor("Patroller", {0, 0, 0}, 0, 1.0f, 2);
    auto* patrol = qorvax::New<Game::PatrolBehaviour>(static_cast<Game::Unit*>(unit), static_cast<Game::Unit*>(unit));
    patrol->Enter();
    patrol->interval = 2.0f;
    patrol->SetRadius(0.4f);
    unit->SetAnchor(50.0f, 0.0f, 0.0f);
    Frame(1.0);
    patrol->Update();
    EXPECT_EQ(patrol->timer, 1.0f);
    EXPECT_TRUE(Requests(unit).empty());
    Frame(1.0);
    patrol->Update();
    EXPECT_EQ(patrol->timer, 2.0f);
    EXPECT_EQ(MotionTarget(unit).x, 50.0f);
    EXPECT_LE(std::fabs(MotionTarget(unit).z), 0.4f);
}

TEST_F(MovementBehaviours, TheWeakSearchComparesHitPointsWithHalfTheirMaximum)
{
    game_tests::TestActor* seeker = MakeActor("Seeker", {0, 0, 0}, 0, 1.0f);
    game_tests::TestActor* strong = MakeActor("Strong", {1, 0, 0}, 0, 1.0f);
    game_tests::TestActor* weak = MakeActor("Weak", {2, 0, 0}, 0, 1.0f);
    for (auto [unit, value] : {std::pair{seeker, 10}, std::pair{strong, 6}, std::pair{weak, 4}})
    {
        unit->get_Stats()->get_HitPoints()->set_Maximum(10);
        unit->get_Stats()->get_HitPoints()->SetValue(value);
    }
    auto* search = qorvax::New<Game::WeakUnitScanBehaviour>(static_cast<Game::Unit*>(seeker));
    auto* kind = qorvax::New<Game::UnitKindRef>(qorvax::New<Game::UnitKindRecord>(
        game_tests::Row({{"value1", "0"}, {"value2", "0"}, {"value3", "0"}, {"value5", "0"}, {"text1", ""},
                         {"value4", "display"}, {"extraValue1", "0"}, {"extraValue2", "0"}})));
    kind->get_Record()->value6 = 0;
    Game::UnitKindRef* slot = nullptr;
    PutInGroup(1, strong);
    search->FindWeak(slot, kind);
    EXPECT_EQ(slot, nullptr);
    PutInGroup(1, weak);
    search->FindWeak(slot, kind);
    EXPECT_EQ(slot, kind);
    // Value 6 of 2: the unit itself, at full strength, is not weak.
    kind->get_Record()->value6 = 2;
    slot = nullptr;
    search->FindWeak(slot, kind);
    EXPECT_EQ(slot, nullptr);
    seeker->get_Stats()->get_HitPoints()->SetValue(4);
    search->FindWeak(slot, kind);
    EXPECT_EQ(slot, kind);
}
} // namespace
