// Control of launched tweens on live objects at 0.25 s frames: type filters and counts, pauses in
// and out of the delay, hierarchies, stops by object, name and over the registry, targets that
// were destroyed, and the two classes kept apart.
#include <gtest/gtest.h>

#include "Runtime/Qorvax/Tests/TweenTestWorld.h"

namespace tween_tests
{
namespace
{
using Strings = std::vector<std::string>;
using Tween = Game::TweenComponentCopy;

class TweenControl : public TweenWorld
{
};

qorvax::String* Filter(const char* text)
{
    return qorvax::StringNew(text);
}

TEST_F(TweenControl, TypeFiltersArePrefixesOfTypeAndMethodInAnyCase)
{
    te::GameObject* mover = NewTarget("Mover");
    te::GameObject* other = NewTarget("Other");
    Launch<Tween>(mover, "move", "to", {});
    Launch<Tween>(mover, "move", "by", {});
    Launch<Tween>(mover, "scale", "to", {});
    Launch<Tween>(other, "rotate", "to", {});
    const struct
    {
        const char* filter;
        int32_t onMover, inRegistry;
    } cases[] = {
        {"move", 2, 2}, {"MOVE", 2, 2},   {"moveto", 1, 1},  {"MoveBy", 1, 1}, {"", 3, 4},
        {"s", 1, 1},    {"movetox", 0, 0}, {"rotate", 0, 1}, {"to", 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Tween::CountTweens(mover, Filter(c.filter)), c.onMover) << c.filter;
        EXPECT_EQ(Tween::CountTweens(Filter(c.filter)), c.inRegistry) << c.filter;
    }
    EXPECT_EQ(Tween::CountTweens(), 4);
    EXPECT_EQ(Tween::CountTweens(mover), 3);
    EXPECT_EQ(Tween::CountTweens(NewTarget("Empty")), 0);

    // A filter that matches nothing changes nothing.
    Tween::PauseTweens(Filter("rotateby"));
    Tween::StopTweens(mover, Filter("punch"));
    Frames(1);
    EXPECT_EQ(Tween::CountTweens(), 4);
    EXPECT_EQ(Tween::CountTweens(other), 1);
    EXPECT_TRUE(other->GetComponent<Tween>()->get_enabled());
}

TEST_F(TweenControl, APauseInTheDelayKeepsTheTimeLeftOnce)
{
    te::GameObject* mover = NewTarget("Mover");
    Tween* tween = Launch<Tween>(mover, "move", "to", {{"delay", Number(1)}, {"time", Number(0.5f)}});
    Frames(1); // the delay starts
    m_FrameSeconds = 0.4;
    Frames(1);
    m_FrameSeconds = 0.25;
    Tween::PauseTweens(mover);
    EXPECT_NEAR(tween->delay, 0.6f, 1e-4f);
    EXPECT_TRUE(tween->is_paused);
    EXPECT_FALSE(tween->get_enabled());
    Tween::PauseTweens(); // again, through the registry
    EXPECT_NEAR(tween->delay, 0.6f, 1e-4f);
    Frames(4);
    EXPECT_EQ(Take(), Strings(6, "|"));

    // 0.6 s more from the resume: two frames of waiting, the tween begins after the third's
    // updates.
    Tween::ResumeTweens(mover);
    EXPECT_FALSE(tween->is_paused);
    Frames(2);
    EXPECT_EQ(Take(), (Strings{"|", "|"}));
    Frames(2);
    EXPECT_EQ(Take(), (Strings{"prepare", "|", "apply 0", "|"}));
}

TEST_F(TweenControl, APausedTweenStandsStillAndGoesOnWhereItStood)
{
    te::GameObject* mover = NewTarget("Mover");
    Tween* tween = Launch<Tween>(mover, "move", "to", {{"time", Number(1)}, {"use_real_time", qorvax::BoxValue(true)}});
    Frames(2);
    EXPECT_EQ(Take(), (Strings{"prepare", "apply 0", "|", "apply 0.25", "|"}));

    // A resume of a tween never paused changes nothing.
    Tween::ResumeTweens(mover);
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_EQ(tween->delay, 0.0f);

    Tween::PauseTweens(mover, Filter("move"));
    EXPECT_EQ(tween->delay, 0.0f); // no delay was running
    Frames(3);
    Tween::ResumeTweens(Filter("MOVE"));
    // Real time too goes on where it stood: the pause is no part of the leg.
    Frames(2);
    EXPECT_EQ(Take(), (Strings{"|", "|", "|", "apply 0.5", "|", "apply 0.75", "|"}));
}

TEST_F(TweenControl, APausedLoopDoesNotStartItsNextLeg)
{
    te::GameObject* mover = NewTarget("Mover");
    mover->AddComponent<TweenListener>();
    Tween* tween = Launch<Tween>(mover, "move", "to",
                                 {{"time", Number(0.25f)}, {"delay", Number(0.5f)}, {"loop_type", Text("loop")},
                                  {"onstart", Text("Started")}});
    Frames(4);
    EXPECT_EQ(Take(), (Strings{"|", "|", "Started", "prepare", "|", "apply 0", "|"}));
    Frames(2); // the leg ends; 0.25 s into the wait before the next one
    EXPECT_EQ(Take(), (Strings{"apply 1", "apply 0", "|", "|"}));
    Tween::PauseTweens(mover);
    EXPECT_NEAR(tween->delay, 0.25f, 1e-5f);
    Frames(4);
    EXPECT_EQ(Take(), Strings(4, "|"));
    Tween::ResumeTweens();
    Frames(2);
    EXPECT_EQ(Take(), (Strings{"Started", "|", "apply 0", "|"}));
}

TEST_F(TweenControl, HierarchiesAreReachedOnlyWhenAsked)
{
    te::GameObject* parent = NewTarget("Parent");
    te::GameObject* child = NewTarget("Child");
    te::GameObject* grandchild = NewTarget("Grandchild");
    child->get_transform()->set_parent(parent->get_transform());
    grandchild->get_transform()->set_parent(child->get_transform());
    Tween* top = Launch<Tween>(parent, "move", "to", {});
    Tween* middle = Launch<Tween>(child, "move", "to", {});
    Tween* bottom = Launch<Tween>(grandchild, "scale", "to", {});

    Tween::PauseTweens(parent);
    EXPECT_EQ((std::vector<bool>{top->is_paused, middle->is_paused, bottom->is_paused}),
              (std::vector<bool>{true, false, false}));
    Tween::PauseTweens(parent, true);
    EXPECT_EQ((std::vector<bool>{top->is_paused, middle->is_paused, bottom->is_paused}),
              (std::vector<bool>{true, true, true}));
    Tween::ResumeTweens(parent, Filter("move"), true);
    EXPECT_EQ((std::vector<bool>{top->is_paused, middle->is_paused, bottom->is_paused}),
              (std::vector<bool>{false, false, true}));

    Tween::StopTweens(child, true);
    EXPECT_EQ(Tween::CountTweens(), 1);
    Tween::StopTweensByName(parent, nullptr, true); // the nameless ones
    EXPECT_EQ(Tween::CountTweens(), 0);
}

TEST_F(TweenControl, StopsDropTablesAtOnceAndComponentsWithTheFrame)
{
    te::GameObject* mover = NewTarget("Mover");
    te::GameObject* other = NewTarget("Other");
    Launch<Tween>(mover, "move", "to", {{"name", Text("Slide")}});
    Launch<Tween>(mover, "scale", "to", {{"name", Text("slide")}});
    Launch<Tween>(mover, "rotate", "to", {});
    Launch<Tween>(other, "move", "to", {{"name", Text("Slide")}});
    Frames(1);

    Tween::StopTweensByName(mover, Filter("slide"));
    EXPECT_EQ(Tween::CountTweens(), 3);
    EXPECT_EQ(Tween::CountTweens(mover), 3);
    Frames(1);
    EXPECT_EQ(Tween::CountTweens(mover, Filter("scale")), 0);
    EXPECT_EQ(Tween::CountTweens(mover), 2);

    Tween::StopTweensByName(Filter("Slide"));
    EXPECT_EQ(Tween::CountTweens(), 1);
    Frames(1);
    EXPECT_EQ(Tween::CountTweens(other), 0);
    EXPECT_EQ(Tween::CountTweens(mover, Filter("rotate")), 1);

    Tween::StopTweens(mover);
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(Tween::CountTweens(mover), 1);
    Frames(1);
    EXPECT_EQ(Tween::CountTweens(mover), 0);
}

TEST_F(TweenControl, TablesOfDestroyedTargetsLeaveEveryWalk)
{
    te::GameObject* kept = NewTarget("Kept");
    te::GameObject* gone = NewTarget("Gone");
    Launch<Tween>(gone, "move", "to", {});
    Launch<Tween>(kept, "move", "to", {});
    Launch<Tween>(gone, "scale", "to", {});
    te::Object::DestroyImmediate(gone);
    ASSERT_FALSE(te::Object::op_Implicit(gone));
    Tween::StopTweens();
    EXPECT_EQ(Tween::CountTweens(), 0);
    Frames(1);
    EXPECT_EQ(Tween::CountTweens(kept), 0);

    gone = NewTarget("Gone");
    Launch<Tween>(gone, "move", "to", {});
    Tween* survivor = Launch<Tween>(kept, "move", "to", {});
    te::Object::DestroyImmediate(gone);
    EXPECT_EQ(Tween::CountTweens(), 1);
    EXPECT_EQ(Tween::CountTweens(Filter("move")), 1);
    Tween::PauseTweens(gone); // a destroyed object: nothing happens
    EXPECT_EQ(Tween::CountTweens(gone), 0);
    Tween::PauseTweens();
    EXPECT_TRUE(survivor->is_paused);
}

template <class Component> class TweenClassesApart : public TweenWorld
{
};
using TweenClasses = testing::Types<Game::TweenComponent, Game::TweenComponentCopy>;
TYPED_TEST_SUITE(TweenClassesApart, TweenClasses);

TYPED_TEST(TweenClassesApart, NeitherClassReachesTheOthersTweens)
{
    using Mine = TypeParam;
    using Theirs = std::conditional_t<std::is_same_v<Mine, Game::TweenComponent>, Game::TweenComponentCopy,
                                      Game::TweenComponent>;
    te::GameObject* mover = this->NewTarget("Mover");
    Mine* mine = this->template Launch<Mine>(mover, "move", "to", {{"name", Text("n")}});
    Theirs* theirs = this->template Launch<Theirs>(mover, "move", "to", {{"name", Text("n")}});
    this->template Launch<Theirs>(mover, "scale", "to", {});
    EXPECT_EQ(Mine::CountTweens(), 1);
    EXPECT_EQ(Mine::CountTweens(mover), 1);
    EXPECT_EQ(Mine::CountTweens(mover, Filter("move")), 1);

    Mine::PauseTweens(mover, true);
    Mine::PauseTweens();
    EXPECT_TRUE(mine->is_paused);
    EXPECT_FALSE(theirs->is_paused);
    EXPECT_TRUE(theirs->get_enabled());

    Mine::StopTweensByName(Filter("n"));
    Mine::StopTweens(mover);
    Mine::StopTweens();
    this->Frames(1);
    EXPECT_EQ(Mine::CountTweens(mover), 0);
    EXPECT_EQ(Theirs::CountTweens(), 2);
    EXPECT_EQ(Theirs::CountTweens(mover), 2);
}
} // namespace
} // namespace tween_tests
