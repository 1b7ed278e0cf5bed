// The tween component's lifecycle on live objects, frame by frame at 0.25 s: the legs of each loop
// type, callbacks and their receivers, conflicts between tweens of one object, the dispatch's
// errors, the rigid-body and real-time clocks, and waits cut by deactivation.
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Qorvax/Tests/TweenTestWorld.h"
#include "Runtime/Settings/TimeManager.h"

namespace tween_tests
{
namespace
{
using Strings = std::vector<std::string>;
using Tween = Game::TweenComponentCopy;

class TweenLifecycle : public TweenWorld
{
};

TEST_F(TweenLifecycle, EachLoopTypeAppliesTheLegsFrameByFrame)
{
    // A leg of 1 s in 0.25 s frames: every step applies what the previous one reached, the
    // completion the end.
    const Strings forward = {"apply 0", "|", "apply 0.25", "|", "apply 0.5", "|", "apply 0.75", "|"};
    {
        te::GameObject* mover = NewTarget("None");
        Launch<Tween>(mover, "move", "to", {{"time", Number(1)}});
        EXPECT_EQ(Take(), Strings{});
        Frames(4);
        Strings expected = {"prepare"};
        expected.insert(expected.end(), forward.begin(), forward.end());
        EXPECT_EQ(Take(), expected);
        Frames(2);
        EXPECT_EQ(Take(), (Strings{"apply 1", "|", "|"}));
        EXPECT_EQ(Tween::CountTweens(), 0);
        EXPECT_EQ(Components<Tween>(mover), 0);
    }
    {
        // Loop: the start value shows at once, then the delay, then the next leg (no new
        // preparation). A wait ends after the frame's updates: the leg steps from the next frame.
        te::GameObject* mover = NewTarget("Loop");
        Launch<Tween>(mover, "move", "to", {{"time", Number(1)}, {"loop_type", Text("loop")}, {"delay", Number(0.5f)}});
        Frames(2);
        EXPECT_EQ(Take(), (Strings{"|", "|"}));
        Frames(5);
        Strings expected = {"prepare", "|"};
        expected.insert(expected.end(), forward.begin(), forward.end());
        EXPECT_EQ(Take(), expected);
        Frames(4);
        EXPECT_EQ(Take(), (Strings{"apply 1", "apply 0", "|", "|", "|", "apply 0", "|"}));
        EXPECT_EQ(Tween::CountTweens(), 1);
        Tween::StopTweens();
    }
    {
        // PingPong: the backward leg starts where the forward one ended and ends at the start.
        te::GameObject* mover = NewTarget("PingPong");
        Launch<Tween>(mover, "move", "to", {{"time", Number(1)}, {"loop_type", qorvax::BoxValue(Game::LoopType::PingPong)}});
        Frames(5);
        Take();
        Frames(5);
        EXPECT_EQ(Take(), (Strings{"apply 1", "|", "apply 0.75", "|", "apply 0.5", "|", "apply 0.25", "|", "apply 0",
                                   "|"}));
        Frames(1);
        EXPECT_EQ(Take(), (Strings{"apply 0", "|"}));
    }
}
TEST_F(TweenLifecycle, CallbacksGoByNameToTheirReceiversWithTheirParameters)
{
    te::GameObject* mover = NewTarget("Mover");
    mover->AddComponent<TweenListener>();
    Launch<Tween>(mover, "move", "to",
                  {{"time", Number(0.5f)}, {"onstart", Text("StartedWith")}, {"onstartparams", Text("go")},
                   {"onupdate", Text("UpdatedWith")}, {"onupdateparams", Number(7)}, {"oncomplete", Text("Completed")}});
    Frames(3);
    EXPECT_EQ(Take(), (Strings{"Started(go)", "prepare", "apply 0", "Updated(7)", "|", "apply 0.5", "Updated(7)", "|",
                               "apply 1", "Completed", "|"}));

    // Without a delay the next leg begins inside the completion: its start comes first.
    te::GameObject* swing = NewTarget("Swing");
    swing->AddComponent<TweenListener>();
    Launch<Tween>(swing, "move", "to",
                  {{"time", Number(0.25f)}, {"loop_type", Text("PingPong")}, {"onstart", Text("Started")},
                   {"oncomplete", Text("Completed")}});
    Frames(3);
    EXPECT_EQ(Take(), (Strings{"Started", "prepare", "apply 0", "|", "apply 1", "Started",
                               "Completed", "|", "apply 1", "|"}));
    Tween::StopTweens(swing);

    // The completion goes to the named object; a child table fires nothing at all.
    te::GameObject* watcher = NewTarget("Watcher");
    watcher->AddComponent<TweenListener>();
    Launch<Tween>(mover, "scale", "to",
                  {{"time", Number(0.25f)}, {"oncomplete", Text("CompletedWith")}, {"oncompletetarget", watcher},
                   {"oncompleteparams", mover}});
    Launch<Tween>(mover, "rotate", "to",
                  {{"time", Number(0.25f)}, {"onstart", Text("Started")}, {"oncomplete", Text("Completed")},
                   {"is_child", qorvax::BoxValue(true)}});
    Frames(3);
    Strings calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Completed(Mover)"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Started"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "apply 1"), 2);
    EXPECT_EQ(Tween::CountTweens(), 0);
}

TEST_F(TweenLifecycle, StepsFollowEditsOfTheirTableAndAReplacedTable)
{
    // Each step asks the table as it stands: keys added, removed or shadowed by `is_child` while
    // the tween runs, and a table put in place of its own, count from the next step.
    te::GameObject* mover = NewTarget("Mover");
    mover->AddComponent<TweenListener>();
    Tween* tween = Launch<Tween>(mover, "move", "to", {{"time", Number(4)}});
    qorvax::Hashtable* own = tween->arguments;
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"prepare", "apply 0", "|"}));
    own->set_Item(qorvax::StringNew("onupdate"), Text("UpdatedWith"));
    own->set_Item(qorvax::StringNew("onupdateparams"), Number(1));
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"apply 0.0625", "Updated(1)", "|"}));
    own->set_Item(qorvax::StringNew("is_child"), qorvax::BoxValue(true));
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"apply 0.125", "|"}));
    own->Remove(qorvax::StringNew("is_child"));
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"apply 0.1875", "Updated(1)", "|"}));
    own->Remove(qorvax::StringNew("onupdate"));
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"apply 0.25", "|"}));

    qorvax::Hashtable* other = own->Clone();
    other->set_Item(qorvax::StringNew("onupdate"), Text("UpdatedWith"));
    other->set_Item(qorvax::StringNew("onupdateparams"), Number(2));
    tween->arguments = other;
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"apply 0.3125", "Updated(2)", "|"}));
    // Back to the first table, unchanged since the tween last read it.
    tween->arguments = own;
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"apply 0.375", "|"}));
    Tween::StopTweens();
}

TEST_F(TweenLifecycle, EachComponentTakesTheTableLaunchedForIt)
{
    te::GameObject* mover = NewTarget("Mover");
    Tween* first = Launch<Tween>(mover, "move", "to", {{"time", Number(1)}});
    Tween* second = Launch<Tween>(mover, "move", "by", {{"time", Number(2)}});
    EXPECT_EQ(first->time, 1.0f);
    EXPECT_EQ(second->time, 2.0f);

    // Asleep at launch: each wakes later with newer tables in front of its own.
    te::GameObject* sleeper = NewTarget("Sleeper", false);
    Tween* early = Launch<Tween>(sleeper, "move", "to", {{"time", Number(3)}});
    Tween* late = Launch<Tween>(sleeper, "scale", "to", {{"time", Number(4)}});
    Launch<Tween>(mover, "rotate", "to", {{"time", Number(5)}});
    EXPECT_EQ(early->arguments, nullptr);
    sleeper->SetActive(true);
    EXPECT_EQ(early->time, 3.0f);
    EXPECT_EQ(qorvax::StringToUTF8(early->type), "move");
    EXPECT_EQ(late->time, 4.0f);
    EXPECT_EQ(qorvax::StringToUTF8(late->type), "scale");
}

TEST_F(TweenLifecycle, ANewerTweenReplacesOrYieldsToARunningOneOfItsKind)
{
    struct Case
    {
        const char* name;
        const char* method;
        float time;
        bool valueFirst;
        // Which tables are left: the first launched, the second launched.
        bool firstLeft, secondLeft;
    } cases[] = {
        {"identical tables: the newer retires", "to", 1.0f, false, true, false},
        {"another time: the older retires", "to", 2.0f, false, false, true},
        {"to and by: no conflict", "by", 1.0f, false, true, true},
        {"a value tween before them stops the check", "to", 1.0f, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* mover = NewTarget("Mover");
        if (c.valueFirst)
            Launch<Tween>(mover, "value", "float", {{"time", Number(9)}});
        Tween* first = Launch<Tween>(mover, "move", "to", {{"time", Number(1)}, {"ease_type", Text("linear")}});
        Frames(1);
        Tween* second = Launch<Tween>(mover, "move", c.method, {{"time", Number(c.time)}, {"ease_type", Text("linear")}});
        Take();
        Frames(1);
        const Strings calls = Take();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "prepare"), c.secondLeft ? 1 : 0);
        EXPECT_EQ(Tween::Registry()->Contains(first->arguments), c.firstLeft);
        EXPECT_EQ(Tween::Registry()->Contains(second->arguments), c.secondLeft);
        EXPECT_EQ(first->is_running, c.firstLeft);
        EXPECT_EQ(second->is_running, c.secondLeft);
        Frames(1);
        EXPECT_EQ(Components<Tween>(mover), (c.valueFirst ? 1 : 0) + int(c.firstLeft) + int(c.secondLeft));
        Tween::StopTweens();
        Frames(1);
        Take();
    }
}

TEST_F(TweenLifecycle, BadInputEndsTheTweenOnceWithItsMessage)
{
    struct Case
    {
        const char* name;
        const char* type;
        const char* method;
        std::vector<Pair> pairs;
        Strings record;
        const char* logged;
    } cases[] = {
        {"a callback that is no method name", "move", "to", {{"onupdate", Number(3)}},
         {"prepare", "apply 0", "|", "|"}, "must be given as a method name"},
        {"a type without a row", "spin", "to", {}, {"|", "|"}, "no tween of type 'spin' and method 'to'"},
        {"a method without a row", "move", "around", {}, {"|", "|"}, "no tween of type 'move' and method 'around'"},
        {"no method where one is read", "scale", nullptr, {}, {"|", "|"}, "no tween of type 'scale' and method ''"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* mover = NewTarget("Mover");
        qorvax::Hashtable* table = Table<Tween>(c.type, c.method ? c.method : "", {});
        if (!c.method)
            table->Remove(qorvax::StringNew("method"));
        for (const Pair& pair : c.pairs)
            table->set_Item(qorvax::StringNew(pair.first), pair.second);
        Tween::Launch(mover, table);
        Frames(2);
        EXPECT_EQ(Take(), c.record);
        const Strings log = TakeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
        EXPECT_EQ(Tween::CountTweens(), 0);
        EXPECT_EQ(Components<Tween>(mover), 0);
    }

    // A launch without an object fails before registering anything.
    bool raised = false;
    try
    {
        Launch<Tween>(nullptr, "move", "to", {});
    }
    catch (const qorvax::ManagedException&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(Tween::CountTweens(), 0);

    // A family not built in leaves its row empty: the same single error.
    Tween::Routes()[size_t(Game::TweenRow::PositionPath)] = {};
    te::GameObject* mover = NewTarget("Mover");
    auto* path = qorvax::NewArray<te::Vector3>(2);
    Launch<Tween>(mover, "move", "to", {{"path", path}});
    Frames(2);
    EXPECT_EQ(Take(), (Strings{"|", "|"}));
    EXPECT_EQ(TakeLog().size(), 1u);
    EXPECT_EQ(Tween::CountTweens(), 0);
}

TEST_F(TweenLifecycle, OddLoopTypesAndZeroTimesStillEndWell)
{
    te::GameObject* mover = NewTarget("Mover");
    Launch<Tween>(mover, "move", "to", {{"time", Number(0.5f)}, {"loop_type", qorvax::BoxValue(Game::LoopType(7))}});
    const Strings warned = TakeLog();
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_NE(warned[0].find("loop_type"), std::string::npos) << warned[0];
    Frames(3);
    EXPECT_EQ(Take(), (Strings{"prepare", "apply 0", "|", "apply 0.5", "|", "apply 1", "|"}));
    EXPECT_EQ(Tween::CountTweens(), 0);

    // No duration: the start shows on the first step, the end on the next.
    Launch<Tween>(mover, "scale", "to", {{"time", Number(0)}});
    Frames(3);
    EXPECT_EQ(Take(), (Strings{"prepare", "apply 0", "|", "apply 1", "|", "|"}));
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(TakeLog(), Strings{});
}

TEST_F(TweenLifecycle, AnObjectWithARigidBodyStepsInTheFixedSteps)
{
    m_Time->SetFixedDeltaTime(0.125f);
    te::GameObject* body = NewTarget("Body");
    body->AddComponent<te::Rigidbody>();
    te::GameObject* plain = NewTarget("Plain");
    Tween* physical = Launch<Tween>(body, "move", "to", {{"time", Number(0.5f)}});
    Launch<Tween>(plain, "move", "to", {{"time", Number(0.5f)}});
    EXPECT_TRUE(physical->physics);
    Frames(3);
    // Two fixed steps of 0.125 s a frame for the body, one step of 0.25 s for the other.
    EXPECT_EQ(Take(), (Strings{"prepare", "prepare", "apply 0", "apply 0.25", "apply 0", "|", "apply 0.5", "apply 0.75",
                               "apply 0.5", "|", "apply 1", "apply 1", "|"}));
}

TEST_F(TweenLifecycle, ARealTimeTweenStepsByTheRealTimeOfEachStep)
{
    // Half speed: 0.125 game seconds a frame, 0.25 real ones; the delay is 2 game seconds.
    m_Time->SetTimeScale(0.5f);
    te::GameObject* mover = NewTarget("Mover");
    Launch<Tween>(mover, "move", "to", {{"time", Number(1)}, {"delay", Number(2)}, {"use_real_time", qorvax::BoxValue(true)}});
    Frames(16);
    EXPECT_EQ(Take(), Strings(16, "|"));
    Frames(6);
    EXPECT_EQ(Take(), (Strings{"prepare", "|", "apply 0", "|", "apply 0.25", "|", "apply 0.5", "|", "apply 0.75", "|",
                               "apply 1", "|"}));
    m_Time->SetTimeScale(1.0f);
}

TEST_F(TweenLifecycle, AWaitCutByDeactivationResumesWithItsTimeLeft)
{
    struct Case
    {
        const char* name;
        int framesBefore; // until the object goes inactive, 0.25 s into the wait
        Strings beforeCut;
        Strings afterWait; // from the frame in which the 0.75 s left have passed
    } cases[] = {
        {"the first delay", 2, {"|", "|"}, {"prepare", "|", "apply 0", "|"}},
        {"the wait before the next loop",
         9,
         {"|", "|", "|", "|", "prepare", "|", "apply 0", "|", "apply 0.5", "|", "apply 1", "apply 0", "|", "|"},
         {"|", "apply 0", "|"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        te::GameObject* mover = NewTarget("Mover");
        Launch<Tween>(mover, "move", "to",
                      {{"time", Number(0.5f)}, {"delay", Number(1)}, {"loop_type", Text("loop")}});
        Frames(c.framesBefore);
        EXPECT_EQ(Take(), c.beforeCut);
        mover->SetActive(false);
        Frames(3);
        mover->SetActive(true);
        Frames(2);
        EXPECT_EQ(Take(), Strings(5, "|"));
        Frames(2);
        EXPECT_EQ(Take(), c.afterWait);
        Tween::StopTweens();
        Frames(1);
        Take();
    }
}
} // namespace
} // namespace tween_tests
