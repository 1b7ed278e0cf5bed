// The action sequence player on a live unit over frames of the test clock: the primary clip, the
// clock at the unit's animation speed, entries fired once each in list order, the run after a
// moving start, entries of no effect, and the muted kind-7 actor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/BehaviourTestWorld.h"
#include "Managed/Game/Units/ActionSequencePlayer.h"
#include "Managed/Game/Units/NamedObjectSpawner.h"
#include "Managed/TovraEngine/Transform.h"

namespace
{
namespace te = TovraEngine;
using game_tests::TestActor;

constexpr const char* kPrimaryClip = "Bite";

class ActionPlayer : public game_tests::BehaviourWorld
{
protected:
    // An actor of the kind at rest, its motion's speed 0 (animation speed factor 0.7), after a
    // live target of size 2.
    TestActor* Actor(int32_t kind = 0)
    {
        TestActor* unit = MakeActor("Actor", {0, 0, 0}, kind, 1.0f, 0,
                                    {kPrimaryClip, Game::Literals::kClipMoving, Game::Literals::kClipRun});
        unit->get_Mover()->get_Motion()->SetSpeed(0.0f);
        TestActor* target = MakeActor("Target", {3, 0, 0}, 0, 2.0f);
        unit->get_Targeting()->SetTarget(target);
        return unit;
    }
    static Game::ActionEntry* Entry(int32_t kind, float time, const char* name, int32_t param = 0)
    {
        auto* entry = qorvax::New<Game::ActionEntry>(kind);
        entry->time = time;
        entry->name = qorvax::StringNew(name);
        entry->param = param;
        return entry;
    }
    static Game::UnitAction* Action(std::vector<Game::ActionEntry*> entries, float duration = 5.0f)
    {
        auto* action = qorvax::New<Game::UnitAction>(1);
        action->duration = duration;
        action->primary->name = qorvax::StringNew(kPrimaryClip);
        for (Game::ActionEntry* entry : entries)
            action->entries->Add(entry);
        return action;
    }
    // The effects made so far, by their objects' names, in the order they were made.
    static std::vector<std::string> Effects()
    {
        std::vector<std::string> names;
        te::GameObject* root = Game::NamedObjectSpawner::get_Instance()->root;
        if (te::Object::op_Equality(root, nullptr))
            return names;
        te::Transform* parent = root->get_transform();
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
            names.push_back(qorvax::Utf16ToUtf8(parent->GetChild(i)->get_gameObject()->get_name()->View()));
        return names;
    }
    static std::string ClipOf(Game::Unit* unit)
    {
        auto* animator = static_cast<Game::UnitAnimator*>(unit->get_Animator());
        return animator->get_ClipName() == nullptr ? "" : qorvax::Utf16ToUtf8(animator->get_ClipName()->View());
    }
};

TEST_F(ActionPlayer, EntriesFireOnceAtTheirTimeOfTheClockAtTheAnimationSpeed)
{
    TestActor* unit = Actor();
    ASSERT_FLOAT_EQ(unit->GetAnimationSpeedFactor(), 0.7f);
    auto* player = qorvax::New<Game::ActionSequencePlayer>(static_cast<Game::Unit*>(unit));
    player->Begin(Action({Entry(0, 0.0f, "Fx/First"), Entry(0, 1.0f, "Fx/Second")}));
    EXPECT_EQ(ClipOf(unit), kPrimaryClip);
    const float dt = 0.01f;
    // The frame in which the clock, adding dt × 0.7 a frame, reaches 1.0.
    float clock = 0.0f;
    int due = 0;
    while (clock < 1.0f)
    {
        clock += dt * 0.7f;
        ++due;
    }
    EXPECT_NEAR(float(due) * dt, 1.0f / 0.7f, 2.0f * dt);
    for (int frame = 1; frame <= due + 5; ++frame)
    {
        Frame(dt);
        player->Update();
        if (frame == 1)
        {
            EXPECT_EQ(Effects(), std::vector<std::string>{"Fx/First"});
        }
        if (frame == due - 1)
        {
            EXPECT_EQ(Effects().size(), 1u);
        }
        if (frame == due)
        {
            EXPECT_EQ(Effects(), (std::vector<std::string>{"Fx/First", "Fx/Second"}));
        }
    }
    EXPECT_EQ(Effects().size(), 2u);
    EXPECT_FALSE(player->IsDone());
    // A new Begin clears the marks: the entries fire again.
    player->Begin(player->get_Action());
    Frame(dt);
    player->Update();
    EXPECT_EQ(Effects().size(), 3u);
}

TEST_F(ActionPlayer, EntriesDueTogetherFireInListOrderAndOtherKindsOnlyMark)
{
    TestActor* unit = Actor();
    auto* player = qorvax::New<Game::ActionSequencePlayer>(static_cast<Game::Unit*>(unit));
    Game::UnitAction* action = Action({Entry(0, 0.5f, "Fx/Late"), Entry(2, 0.0f, "Group"), Entry(0, 0.2f, "Fx/Early"),
                                       Entry(3, 0.0f, "Three"), Entry(1, 0.1f, "Sounds/None"), Entry(9, 0.0f, "Nine"),
                                       Entry(0, 0.3f, "Fx/Attached", 4)},
                                      1.0f);
    player->Begin(action);
    Frame(1.0);
    player->Update();
    EXPECT_EQ(Effects(), (std::vector<std::string>{"Fx/Late", "Fx/Early", "Fx/Attached"}));
    for (int32_t i = 0; i < action->entries->get_Count(); ++i)
        EXPECT_TRUE(action->entries->get_Item(i)->fired) << i;
    EXPECT_TRUE(player->IsDone() == false);
    Frame(1.0);
    player->Update();
    EXPECT_TRUE(player->IsDone());
    EXPECT_EQ(Effects().size(), 3u);
}

TEST_F(ActionPlayer, AnActionBegunMovingRunsOnceTheClockPassesEightTenths)
{
    TestActor* unit = Actor();
    unit->get_Mover()->MoveTo(50.0f, 0.0f, 0.0f);
    auto* player = qorvax::New<Game::ActionSequencePlayer>(static_cast<Game::Unit*>(unit));
    player->Begin(Action({}));
    EXPECT_EQ(ClipOf(unit), Game::Literals::kClipMoving);
    ClearRequests(unit);
    std::vector<int> runFrames;
    float clock = 0.0f;
    std::vector<int> expected;
    for (int frame = 1; frame <= 20; ++frame)
    {
        clock += 0.1f * unit->GetAnimationSpeedFactor();
        if (clock > 0.8f)
            expected.push_back(frame);
        Frame(0.1);
        const size_t before = Requests(unit).size();
        player->Update();
        if (Requests(unit).size() > before)
        {
            EXPECT_EQ(Requests(unit).back(), Game::UnitState::EngageThird);
            runFrames.push_back(frame);
        }
    }
    EXPECT_EQ(runFrames, expected);
    EXPECT_EQ(ClipOf(unit), Game::Literals::kClipRun);
}

TEST_F(ActionPlayer, AKindSevenActorIsMutedAndAMissingActionOrTargetDoesNothing)
{
    TestActor* quiet = Actor(7);
    auto* player = qorvax::New<Game::ActionSequencePlayer>(static_cast<Game::Unit*>(quiet));
    Game::UnitAction* action = Action({Entry(0, 0.0f, "Fx/Muted")});
    player->Begin(action);
    Frame(0.1);
    player->Update();
    EXPECT_TRUE(Effects().empty());
    EXPECT_FALSE(action->entries->get_Item(0)->fired);

    auto* idle = qorvax::New<Game::ActionSequencePlayer>(static_cast<Game::Unit*>(quiet));
    EXPECT_TRUE(idle->IsDone());
    idle->Begin(nullptr);
    EXPECT_TRUE(idle->IsDone());
    EXPECT_NO_THROW(idle->Update());

    TestActor* lonely = Actor(0);
    lonely->get_Targeting()->SetTarget(nullptr);
    auto* alone = qorvax::New<Game::ActionSequencePlayer>(static_cast<Game::Unit*>(lonely));
    alone->Begin(Action({Entry(0, 0.0f, "Fx/Alone")}));
    Frame(0.1);
    alone->Update();
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(alone->timer, 0.0f);
}
} // namespace
