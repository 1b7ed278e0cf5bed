// The target-scanning behaviours over the spawner's groups on live units: the category order and
// the early stop, the throttle of family 1, and the rules of the prey catch, the hunt, the catch of
// smaller units and the cone scan, each a table of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Managed/Game/Tests/BehaviourTestWorld.h"
#include "Managed/Game/Units/GameFlow.h"
#include "Managed/Game/Units/ScanBehaviours.h"

namespace
{
namespace te = TovraEngine;
using game_tests::TestActor;
using game_tests::TestPlayer;

std::string Text(qorvax::String* text) { return qorvax::Utf16ToUtf8(text->View()); }

// Logs every unit offered and takes the one of the name it is given; counts its scans.
class RecordingScan : public Game::TargetScanBehaviour
{
public:
    qorvax::String* takeName;
    int32_t scans;

    void Scan() override
    {
        ++scans;
        TargetScanBehaviour::Scan();
    }
    void Consider(Game::Unit* other) override
    {
        const std::string name = Text(other->get_gameObject()->get_name());
        Offered().push_back(name);
        if (takeName != nullptr && name == Text(takeName))
            found = true;
    }
    static std::vector<std::string>& Offered()
    {
        static std::vector<std::string> offered;
        return offered;
    }

    QORVAX_CLASS(RecordingScan, Game::TargetScanBehaviour, "GameTests.dll", "GameTests", "RecordingScan")
    {
        c.Field("takeName", &RecordingScan::takeName);
        c.Field("scans", &RecordingScan::scans);
        c.Constructor(&Game::TargetScanBehaviour::ctor);
        c.VirtualMethod("Scan", &RecordingScan::Scan);
        c.VirtualMethod("Consider", &RecordingScan::Consider);
    }
};
const game_tests::DeclareForTests<RecordingScan> kDeclaredScanBehaviourTests;

class ScanBehaviours : public game_tests::BehaviourWorld
{
protected:
    // A unit of no actor kind (as a follower is), of total size `size`, in its first state.
    Game::Unit* NonActor(const char* name, te::Vector3 at, float size)
    {
        Game::Unit* unit = MakeUnit(name, at, false);
        unit->get_StateMachine()->Update();
        unit->get_View()->SetBaseSize(0.0f);
        unit->get_View()->SetSize(size);
        return unit;
    }
    static bool Took(Game::Unit* scanner, Game::Unit* other)
    {
        return scanner->get_Targeting()->get_Target() == other && other->get_Targeting()->GetPartner() == scanner;
    }
    static bool Requested(Game::Unit* unit, int32_t code)
    {
        const std::vector<int32_t> codes = Requests(unit);
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    // The names in ascending instance id, as a group is walked.
    static std::vector<std::string> ByKey(std::vector<Game::Unit*> units)
    {
        std::sort(units.begin(), units.end(), [](Game::Unit* a, Game::Unit* b) {
            return a->get_gameObject()->GetInstanceID() < b->get_gameObject()->GetInstanceID();
        });
        std::vector<std::string> names;
        for (Game::Unit* u : units)
            names.push_back(Text(u->get_gameObject()->get_name()));
        return names;
    }
};

TEST_F(ScanBehaviours, CategoriesAreWalkedInListOrderUntilOneIsTaken)
{
    TestPlayer* scanner = MakePlayer("Scanner", {0, 0, 0}, 1.0f, 0.0f);
    TestActor* m1 = MakeActor("m1", {1, 0, 0}, 0, 1.0f);
    TestActor* m2 = MakeActor("m2", {2, 0, 0}, 0, 1.0f);
    TestActor* a1 = MakeActor("a1", {3, 0, 0}, 0, 1.0f);
    TestActor* b1 = MakeActor("b1", {4, 0, 0}, 0, 1.0f);
    PutInGroup(1, m1);
    PutInGroup(1, m2);
    PutInGroup(0, a1);
    PutInGroup(2, b1);
    const std::vector<std::string> main = ByKey({m1, m2});
    struct Case
    {
        std::vector<int32_t> categories;
        const char* take;
        std::vector<std::string> offered;
    };
    std::vector<std::string> all = main;
    all.push_back("a1");
    const Case cases[] = {
        {{1, 0}, nullptr, all},
        {{1, 0}, main[0].c_str(), {main[0]}},
        {{1, 0}, main[1].c_str(), main},
        {{0, 1}, "a1", {"a1"}},
        {{5, -1, 2}, nullptr, {"b1"}},
        {{}, nullptr, {}},
    };
    for (const Case& c : cases)
    {
        auto* scan = qorvax::New<RecordingScan>(static_cast<Game::Unit*>(scanner));
        for (int32_t category : c.categories)
            scan->AddCategory(category);
        scan->takeName = c.take != nullptr ? qorvax::StringNew(c.take) : nullptr;
        RecordingScan::Offered().clear();
        Frame(0.02);
        scan->Update();
        EXPECT_EQ(RecordingScan::Offered(), c.offered) << (c.take != nullptr ? c.take : "none");
        EXPECT_EQ(scan->found, c.take != nullptr);
    }
}

TEST_F(ScanBehaviours, FamilyOneScansEveryTenthOfASecondAndOthersEveryFrame)
{
    TestActor* actor = MakeActor("Actor", {0, 0, 0}, 0, 1.0f);
    TestPlayer* player = MakePlayer("Player", {5, 0, 0}, 1.0f, 0.0f);
    auto* throttled = qorvax::New<RecordingScan>(static_cast<Game::Unit*>(actor));
    auto* free = qorvax::New<RecordingScan>(static_cast<Game::Unit*>(player));
    const float step = 0.03f;
    std::vector<int> expected;
    float accumulated = 0.0f;
    for (int frame = 1; frame <= 10; ++frame)
    {
        accumulated += step;
        if (accumulated >= 0.1f)
        {
            expected.push_back(frame);
            accumulated = 0.0f;
        }
    }
    std::vector<int> scanned;
    for (int frame = 1; frame <= 10; ++frame)
    {
        Frame(step);
        const int32_t before = throttled->scans;
        throttled->Update();
        free->Update();
        if (throttled->scans > before)
            scanned.push_back(frame);
    }
    EXPECT_EQ(scanned, expected);
    EXPECT_EQ(free->scans, 10);
}

TEST_F(ScanBehaviours, ThePreyCatchTakesAShownSmallerActorInReach)
{
    // The creature: size 2 with a margin of 0.5 and reach 2; the prey by default size 1.5 (reach
    // 1.5) one unit away, fully shown, of kind 0.
    struct Case
    {
        const char* what;
        float preySize = 1.5f, fade = 1.0f, distance = 1.0f;
        int32_t kind = 0, preyState = 0;
        bool actor = true, taken = true;
    };
    const Case cases[] = {
        {"the default"},
        {"fade 0.79", 1.5f, 0.79f, 1.0f, 0, 0, true, false},
        {"fade 0.8", 1.5f, 0.8f},
        {"inside the margin", 1.51f, 1.0f, 1.0f, 0, 0, true, false},
        {"kind 3", 1.5f, 1.0f, 1.0f, 3, 0, true, false},
        {"kind 7", 1.5f, 1.0f, 1.0f, 7, 0, true, false},
        {"kind 1", 1.5f, 1.0f, 1.0f, 1},
        {"just in reach", 1.5f, 1.0f, 3.49f},
        {"out of reach", 1.5f, 1.0f, 3.5f, 0, 0, true, false},
        {"engaged", 1.5f, 1.0f, 1.0f, 0, 8, true, false},
        {"held", 1.5f, 1.0f, 1.0f, 0, 11, true, false},
        {"growing", 1.5f, 1.0f, 1.0f, 0, 19, true, false},
        {"growing on", 1.5f, 1.0f, 1.0f, 0, 20, true, false},
        {"no actor", 1.5f, 1.0f, 1.0f, 0, 0, false, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float x = 100.0f * float(++n);
        TestPlayer* creature = MakePlayer("Creature", {x, 0, 0}, 2.0f, 0.5f);
        Game::Unit* prey = nullptr;
        if (c.actor)
            prey = MakeActor("Prey", {x + c.distance, 0, 0}, c.kind, c.preySize);
        else
            prey = NonActor("Follower", {x + c.distance, 0, 0}, c.preySize);
        prey->get_View()->SetFade(c.fade);
        if (c.preyState != 0)
            prey->Game::Unit::ChangeState(c.preyState, nullptr);
        ClearSpawners();
        PutInGroup(1, prey);
        auto* scan = qorvax::New<Game::PreyCatchBehaviour>(static_cast<Game::Unit*>(creature));
        scan->AddCategory(1);
        Frame(0.02);
        scan->Update();
        EXPECT_EQ(Took(creature, prey), c.taken);
        EXPECT_EQ(Requested(creature, Game::UnitState::EngageFirst), c.taken);
        EXPECT_EQ(scan->found, c.taken);
    }
}

// What a scan reads of the creature itself holds for that scan only: a creature that moves, grows or
// changes its margin between two scans (or before an offer made outside a scan) is read again.
TEST_F(ScanBehaviours, ThePreyCatchReadsTheCreatureAfreshForEveryScan)
{
    // The creature: size 2 with a margin of 0.5 and reach 2; the prey size 1.5 (reach 1.5) two units
    // away in reach. Each case first spoils one of the creature's own terms, scans (nothing taken),
    // mends that term and offers the prey again.
    struct Case
    {
        const char* what;
        bool throughScan;
        void (*spoil)(TestPlayer*, float x);
        void (*mend)(TestPlayer*, float x);
    };
    const auto farAway = [](TestPlayer* c, float x) { c->get_Mover()->SetPosition(x - 10.0f, 0.0f, 0.0f); };
    const auto home = [](TestPlayer* c, float x) { c->get_Mover()->SetPosition(x, 0.0f, 0.0f); };
    const auto small = [](TestPlayer* c, float) { c->get_View()->SetSize(1.9f); };
    const auto grown = [](TestPlayer* c, float) { c->get_View()->SetSize(2.0f); };
    const auto wideMargin = [](TestPlayer* c, float) { c->get_Record()->sizeMargin = 0.6f; };
    const auto narrowMargin = [](TestPlayer* c, float) { c->get_Record()->sizeMargin = 0.5f; };
    const Case cases[] = {
        {"moved into reach, next scan", true, farAway, home},
        {"grown past the margin, next scan", true, small, grown},
        {"margin narrowed, next scan", true, wideMargin, narrowMargin},
        {"moved into reach, offered outside a scan", false, farAway, home},
        {"grown past the margin, offered outside a scan", false, small, grown},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float x = 100.0f * float(++n);
        TestPlayer* creature = MakePlayer("Creature", {x, 0, 0}, 2.0f, 0.5f);
        Game::Unit* prey = MakeActor("Prey", {x + 2.0f, 0, 0}, 0, 1.5f);
        prey->get_View()->SetFade(1.0f);
        ClearSpawners();
        PutInGroup(1, prey);
        auto* scan = qorvax::New<Game::PreyCatchBehaviour>(static_cast<Game::Unit*>(creature));
        scan->AddCategory(1);
        c.spoil(creature, x);
        Frame(0.02);
        scan->Update();
        ASSERT_FALSE(scan->found);
        ASSERT_FALSE(Took(creature, prey));
        c.mend(creature, x);
        if (c.throughScan)
        {
            Frame(0.02);
            scan->Update();
        }
        else
            scan->Consider(prey);
        EXPECT_TRUE(scan->found);
        EXPECT_TRUE(Took(creature, prey));
    }
}

TEST_F(ScanBehaviours, TheHuntFollowsItsAnchorsKind)
{
    // The hunter stands one unit from the creature; a follower of the creature stands one unit from
    // the hunter when the case has one.
    struct Case
    {
        const char* what;
        int32_t kind;
        float hunterSize, creatureSize;
        bool follower = false, effectFlag = false, hold = false;
        const char* taken = "creature";
        int32_t state = Game::UnitState::EngageFirst;
    };
    const Case cases[] = {
        {"bigger, kind 0", 0, 3.0f, 2.0f},
        {"smaller, kind 0", 0, 1.0f, 2.0f, false, false, false, nullptr, 0},
        {"equal, kind 2", 2, 2.0f, 2.0f, false, false, false, nullptr, 0},
        {"a follower in reach first", 0, 3.0f, 2.0f, true, false, false, "follower"},
        {"no follower check for kind 3", 3, 3.0f, 2.0f, true, false, false, "creature", Game::UnitState::Pickup},
        {"kind 3 takes a bigger unit", 3, 1.0f, 4.0f, false, false, false, "creature", Game::UnitState::Pickup},
        {"kind 7 takes a bigger unit", 7, 1.0f, 4.0f},
        {"kind 1 only marks", 1, 3.0f, 2.0f, false, false, false, "creature", 0},
        {"kind 6 only marks", 6, 3.0f, 2.0f, false, false, false, "creature", 0},
        {"kind 8 only marks", 8, 3.0f, 2.0f, false, false, false, "creature", 0},
        {"the slow-all flag", 0, 3.0f, 2.0f, false, true, false, nullptr, 0},
        {"the creature held", 0, 3.0f, 2.0f, false, false, true, "creature", 0},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float x = 100.0f * float(++n);
        TestActor* hunter = MakeActor("Hunter", {x, 0, 0}, c.kind, c.hunterSize);
        TestPlayer* creature = MakePlayer("Creature", {x + 1.0f, 0, 0}, c.creatureSize, 0.0f);
        Game::Unit* follower = nullptr;
        if (c.follower)
        {
            follower = MakeUnit("Follower", {x, 0, 1.0f}, false);
            follower->get_StateMachine()->Update();
            creature->get_Followers()->Add(nullptr);
            creature->get_Followers()->Add(follower);
        }
        creature->get_Brain()->holdActive = c.hold;
        Game::GameFlow::get_Instance()->set_EffectFlag(c.effectFlag);
        ClearRequests(hunter);
        auto* scan = qorvax::New<Game::HuntBehaviour>(static_cast<Game::Unit*>(hunter));
        scan->Consider(creature);
        Game::Unit* expected = c.taken == nullptr                   ? nullptr
                               : std::string(c.taken) == "follower" ? follower
                                                                    : static_cast<Game::Unit*>(creature);
        EXPECT_EQ(hunter->get_Targeting()->get_Target(), expected);
        if (expected != nullptr)
        {
            EXPECT_EQ(expected->get_Targeting()->GetPartner(), hunter);
        }
        EXPECT_EQ(scan->found, expected != nullptr);
        EXPECT_EQ(Requests(hunter), c.state == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.state});
        Game::GameFlow::get_Instance()->set_EffectFlag(false);
    }
}

TEST_F(ScanBehaviours, TheCatchOfSmallerUnitsTakesOnlyStrictlySmallerFreeUnitsInReach)
{
    struct Case
    {
        const char* what;
        float otherSize = 1.0f, distance = 1.0f;
        int32_t otherState = 0, catcherState = 0;
        bool otherIsActor = true, taken = true;
    };
    const Case cases[] = {
        {"smaller in reach"},
        {"smaller, a follower", 1.0f, 1.0f, 0, 0, false},
        {"equal", 2.0f, 1.0f, 0, 0, true, false},
        {"bigger", 2.5f, 1.0f, 0, 0, true, false},
        {"out of reach", 1.0f, 3.0f, 0, 0, true, false},
        {"held", 1.0f, 1.0f, 11, 0, true, false},
        {"the catcher rising", 1.0f, 1.0f, 0, 21, true, false},
        {"the catcher engaged", 1.0f, 1.0f, 0, 9, true, false},
        {"dead", 1.0f, 1.0f, 2, 0, true, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float x = 100.0f * float(++n);
        TestActor* catcher = MakeActor("Catcher", {x, 0, 0}, 0, 2.0f);
        Game::Unit* other = nullptr;
        if (c.otherIsActor)
            other = MakeActor("Other", {x + c.distance, 0, 0}, 4, c.otherSize);
        else
            other = NonActor("Other", {x + c.distance, 0, 0}, c.otherSize);
        if (c.otherState != 0)
            other->Game::Unit::ChangeState(c.otherState, nullptr);
        if (c.catcherState != 0)
            catcher->Game::Unit::ChangeState(c.catcherState, nullptr);
        ClearRequests(catcher);
        auto* scan = qorvax::New<Game::CatchSmallerBehaviour>(static_cast<Game::Unit*>(catcher));
        scan->Consider(other);
        EXPECT_EQ(Took(catcher, other), c.taken);
        EXPECT_EQ(Requested(catcher, Game::UnitState::EngageFirst), c.taken);
    }
}

TEST_F(ScanBehaviours, TheConeScanTakesTheNearestSeenUnitAfterItsDelay)
{
    // Sight radius 10, reach 0.5 (with the other's 1.0: 1.5); a cone of 45 degrees about +z.
    struct Case
    {
        const char* what;
        float degrees, distance;
        bool taken;
    };
    const Case cases[] = {
        {"ahead", 0.0f, 5.0f, true},         {"at 40 degrees", 40.0f, 5.0f, true},
        {"at 50 degrees", 50.0f, 5.0f, false}, {"behind, far", 180.0f, 5.0f, false},
        {"behind, in reach", 180.0f, 1.0f, true}, {"past the radius", 0.0f, 10.5f, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float x = 100.0f * float(++n);
        TestActor* looker = MakeActor("Looker", {x, 0, 0}, 0, 1.0f);
        looker->get_Data()->radiusFactor = 10.0f;
        looker->get_Data()->reachFactor = 0.5f;
        const float a = c.degrees * float(M_PI) / 180.0f;
        TestActor* other = MakeActor("Other", {x + c.distance * std::sin(a), 0, c.distance * std::cos(a)}, 0, 1.0f);
        ClearSpawners();
        PutInGroup(1, other);
        auto* scan = qorvax::New<Game::ConeScanBehaviour>(static_cast<Game::Unit*>(looker));
        scan->AddCategory(1);
        scan->Enter();
        // Family 1 scans after a tenth of a second; with delay 0 the target is set in that frame.
        Frame(0.1);
        scan->Update();
        EXPECT_EQ(looker->get_Targeting()->get_Target() == other, c.taken);
    }
    // With a delay the candidate waits, then becomes the target.
    TestActor* looker = MakeActor("Waiting", {0, 0, 0}, 0, 1.0f);
    looker->get_Data()->radiusFactor = 10.0f;
    TestActor* other = MakeActor("Seen", {0, 0, 4}, 0, 1.0f);
    ClearSpawners();
    PutInGroup(1, other);
    auto* scan = qorvax::New<Game::ConeScanBehaviour>(static_cast<Game::Unit*>(looker));
    scan->AddCategory(1);
    scan->SetDelay(0.5f);
    scan->Enter();
    Frame(0.1);
    scan->Update();
    EXPECT_EQ(scan->candidate, other);
    EXPECT_TRUE(te::Object::op_Equality(looker->get_Targeting()->get_Target(), nullptr));
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame(0.1);
        scan->Update();
    }
    EXPECT_EQ(looker->get_Targeting()->get_Target(), other);
}
} // namespace
