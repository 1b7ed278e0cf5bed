// Playables that scripts derive, driven through real player-loop frames: the hooks the engine finds
// by name, the frame data they get, and the player's topology news.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Playable.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Director/Tests/DirectorTestSupport.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/TimeManager.h"

using director_tests::DirectorWorld;
using director_tests::TestPlayer;
namespace managed = TovraEngine::Experimental::Director;

namespace director_tests
{
// What the script playables heard, in order.
std::vector<std::string>& ScriptCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

std::string FrameText(const managed::FrameData& data)
{
    char text[96];
    std::snprintf(text, sizeof text, "#%d t=%.6f last=%.6f scale=%.2f", data.updateId, data.time, data.lastTime,
                  data.timeScale);
    return text;
}

// A script's playable overriding the four hooks, declared as managed classes are.
class ScriptedPlayable : public managed::Playable
{
public:
    int32_t tag;

    void PrepareFrame(managed::FrameData data) override
    {
        ScriptCalls().push_back("PrepareFrame " + std::to_string(tag) + " " + FrameText(data));
    }
    void ProcessFrame(managed::FrameData data, qorvax::Object* playerData) override
    {
        ScriptCalls().push_back("ProcessFrame " + std::to_string(tag) + " " + FrameText(data) +
                                (playerData != nullptr ? " with data" : " without data"));
    }
    void OnSetTime(float time) override
    {
        ScriptCalls().push_back("OnSetTime " + std::to_string(tag) + " " + std::to_string(time));
    }
    void OnSetPlayState(managed::PlayState state) override
    {
        ScriptCalls().push_back("OnSetPlayState " + std::to_string(tag) + " " + std::to_string(int(state)));
    }

    QORVAX_CLASS(ScriptedPlayable, managed::Playable, "DirectorTests.dll", "DirectorTests", "ScriptedPlayable")
    {
        c.Field("tag", &ScriptedPlayable::tag);
        c.VirtualMethod("PrepareFrame", &ScriptedPlayable::PrepareFrame);
        c.VirtualMethod("ProcessFrame", &ScriptedPlayable::ProcessFrame);
        c.VirtualMethod("OnSetTime", &ScriptedPlayable::OnSetTime);
        c.VirtualMethod("OnSetPlayState", &ScriptedPlayable::OnSetPlayState);
    }
};

// A script class that declares only one hook.
class TimedPlayable : public managed::Playable
{
public:
    void OnSetTime(float time) override { ScriptCalls().push_back("OnSetTime timed " + std::to_string(time)); }

    QORVAX_CLASS(TimedPlayable, managed::Playable, "DirectorTests.dll", "DirectorTests", "TimedPlayable")
    {
        c.VirtualMethod("OnSetTime", &TimedPlayable::OnSetTime);
    }
};
} // namespace director_tests

using director_tests::ScriptCalls;
using director_tests::ScriptedPlayable;

namespace
{
class ScriptPlayables : public DirectorWorld
{
protected:
    void SetUp() override
    {
        DirectorWorld::SetUp();
        ScriptCalls().clear();
    }

    static ScriptedPlayable* NewScripted(int32_t tag)
    {
        auto* playable = qorvax::New<ScriptedPlayable>();
        playable->tag = tag;
        return playable;
    }
    static Playable* Native(managed::Playable* playable)
    {
        return static_cast<Playable*>(ScriptingObjectGetNativeRecord(reinterpret_cast<ScriptingObjectPtr>(playable)));
    }

    // One frame of the player loop, `seconds` after the last; what the scripts heard meanwhile.
    std::vector<std::string> Frame(double seconds)
    {
        ScriptCalls().clear();
        AdvanceClockOnly(seconds);
        PlayerLoop();
        return ScriptCalls();
    }
};
} // namespace

TEST_F(ScriptPlayables, TheLookupFindsOnlyTheHooksScriptClassesDeclare)
{
    DirectorManager& manager = Manager();
    const int16_t scripted =
        manager.GetScriptMethodsIndex(reinterpret_cast<ScriptingClassPtr>(qorvax::ClassOf<ScriptedPlayable>()));
    const int16_t timed = manager.GetScriptMethodsIndex(
        reinterpret_cast<ScriptingClassPtr>(qorvax::ClassOf<director_tests::TimedPlayable>()));
    const int16_t plain =
        manager.GetScriptMethodsIndex(reinterpret_cast<ScriptingClassPtr>(qorvax::ClassOf<managed::Playable>()));
    EXPECT_EQ(scripted, 1);
    EXPECT_EQ(timed, 2);
    EXPECT_EQ(plain, -1);
    EXPECT_EQ(manager.GetScriptMethodsIndex(reinterpret_cast<ScriptingClassPtr>(qorvax::ClassOf<ScriptedPlayable>())),
              1);
    ASSERT_NE(manager.GetScriptMethods(2), nullptr);
    EXPECT_TRUE(manager.GetScriptMethods(2)->prepareFrame.IsNull());
    EXPECT_FALSE(manager.GetScriptMethods(2)->onSetTime.IsNull());
    EXPECT_EQ(manager.GetScriptMethods(3), nullptr);

    // A plain managed playable has no hooks and may be prepared on workers; a script's may not.
    managed::Playable* base = qorvax::New<managed::Playable>();
    auto* onlyTimed = qorvax::New<director_tests::TimedPlayable>();
    EXPECT_TRUE(Native(base)->CanPrepareInParallel());
    EXPECT_FALSE(Native(onlyTimed)->CanPrepareInParallel());
    // Without its own OnSetPlayState it still passes the state on.
    managed::Playable::Connect(base, onlyTimed);
    onlyTimed->set_state(managed::PlayState::Paused);
    EXPECT_EQ(base->get_state(), managed::PlayState::Paused);
    onlyTimed->set_time(1.5);
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"OnSetTime timed 1.500000"}));

    // Clearing forgets the table and destroys every script playable.
    DrainReleases();
    ASSERT_EQ(manager.GetScriptPlayables().size(), 2u);
    manager.Clear();
    EXPECT_TRUE(manager.GetScriptPlayables().empty());
    EXPECT_EQ(base->m_Ptr.value, 0);
    EXPECT_EQ(onlyTimed->m_Ptr.value, 0);
    EXPECT_EQ(manager.GetScriptMethods(1), nullptr);
}

TEST_F(ScriptPlayables, ThreeScriptPlayablesUnderAPlayerThroughPlayerLoopFrames)
{
    Time().SetTimeScale(0.5f);
    // The first frames after a reset take nominal steps.
    Frame(0.0);
    Frame(0.0);
    ScriptedPlayable* root = NewScripted(1);
    ScriptedPlayable* heard = NewScripted(2);
    ScriptedPlayable* muted = NewScripted(3);
    ASSERT_TRUE(managed::Playable::Connect(heard, root));
    ASSERT_TRUE(managed::Playable::Connect(muted, root));
    root->SetInputWeight(1, 0.0f);

    TestPlayer player;
    qorvax::String* playerData = qorvax::StringNew(std::string("player data"));
    player.Play(Native(root), reinterpret_cast<ScriptingObjectPtr>(playerData));
    // Binding prepares the reached playables of positive weight once, at update 0.
    const std::string bound = " #0 t=0.000000 last=0.000000 scale=1.00";
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"PrepareFrame 1" + bound, "PrepareFrame 2" + bound}));

    struct Step
    {
        double seconds;
        bool reconnect;   // before the frame: a fourth playable under the muted one
        int topologyNews; // after the frame
    };
    const Step steps[] = {{0.1, false, 0}, {0.05, false, 0}, {0.2, true, 1}, {0.1, false, 1}};
    double time = 0.0;
    int frame = 0;
    for (const Step& step : steps)
    {
        ++frame;
        SCOPED_TRACE(frame);
        if (step.reconnect)
        {
            ASSERT_TRUE(managed::Playable::Connect(NewScripted(4), muted));
        }
        const double last = time;
        const std::vector<std::string> heardCalls = Frame(step.seconds);
        EXPECT_NEAR(Time().GetDeltaTime(), 0.5 * step.seconds, 1e-6);
        time += double(Time().GetDeltaTime());
        char data[96];
        std::snprintf(data, sizeof data, " #%d t=%.6f last=%.6f scale=0.50", frame, time, last);
        EXPECT_EQ(heardCalls, (std::vector<std::string>{"PrepareFrame 1" + std::string(data),
                                                        "PrepareFrame 2" + std::string(data),
                                                        "ProcessFrame 1" + std::string(data) + " with data",
                                                        "ProcessFrame 2" + std::string(data) + " with data"}));
        EXPECT_EQ(player.topologyChanges.load(), step.topologyNews);
        EXPECT_DOUBLE_EQ(player.GetTime(), time);
    }

    // Time and state travel from the root to every input, whatever its weight.
    ScriptCalls().clear();
    root->set_time(3.0);
    root->set_state(managed::PlayState::Paused);
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"OnSetTime 1 3.000000", "OnSetTime 2 3.000000",
                                                       "OnSetTime 3 3.000000", "OnSetTime 4 3.000000",
                                                       "OnSetPlayState 1 0", "OnSetPlayState 2 0", "OnSetPlayState 3 0",
                                                       "OnSetPlayState 4 0"}));
    for (const std::string& entry : Logged()) // nothing above asks for a log entry
        ADD_FAILURE() << entry;

    // A released playable is gone after the next phase run and leaves no input behind.
    heard->Dispose();
    const std::vector<std::string> afterRelease = Frame(0.1);
    EXPECT_EQ(afterRelease.size(), 2u); // the paused root only: its one live input is muted
    EXPECT_EQ(root->GetInput(0), nullptr);
    EXPECT_EQ(root->get_inputCount(), 2);
}

// The form the animation playables use: a managed object of the class, made without running its
// constructor (which would make a second native playable), stands for the playable as a script's
// own would; without a class there is none.
TEST_F(ScriptPlayables, APlayableMadeForAManagedClassTakesAnObjectOfItWithoutItsConstructor)
{
    auto* made = NewObjectWithLabel<Playable>(
        kMemDirector, reinterpret_cast<ScriptingClassPtr>(qorvax::ClassOf<ScriptedPlayable>()));
    ScriptingObjectPtr object = made->GetScriptObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(object), reinterpret_cast<ScriptingClassPtr>(qorvax::ClassOf<ScriptedPlayable>()));
    EXPECT_EQ(ScriptingObjectGetNativeRecord(object), made);
    EXPECT_GT(made->GetScriptMethodsIndex(), 0);
    made->SetTime(2.0);
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"OnSetTime 0 2.000000"}));

    auto* bare = NewObjectWithLabel<Playable>(kMemDirector, ScriptingClassPtr(nullptr));
    EXPECT_EQ(bare->GetScriptObject(), nullptr);
    EXPECT_EQ(bare->GetScriptMethodsIndex(), -1);
    made->QueueForDestruction();
    bare->QueueForDestruction();
    DrainReleases();
}
