// The serialized-file writer's Animator scene with its two clips, "Bend" (held at its end) and the
// looping "Reach", played by the Animator's controller playable over the two-layer run controller
// for 240 frames of 1/60 s through the director's phases. Every frame the evaluated values equal
// the clips' values blended by the weights of a timeline computed here in seconds, and a state
// machine behaviour hears each state's enter, update and exit, and a script on the Animator's game
// object Reach's event, in the frames the timeline gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/StateMachineBehaviour.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Playables/StateMachineBehaviourLookup.h"
#include "Runtime/Animation/Playables/Tests/RunController.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/Loading/Tests/SceneFileLoad.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingObjectServices.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "tools/serialized_file_writer/SampleAnimator.h"

namespace te = TovraEngine;
namespace sa = sample_animator;

namespace
{
std::vector<std::string>& RunMessages()
{
    static std::vector<std::string> messages;
    return messages;
}
int gRunFrame = 0;

void HearRunState(const char* message, const te::AnimatorStateInfo& info, int32_t layer)
{
    RunMessages().push_back(std::to_string(gRunFrame) + " " + message + " " + std::to_string(info.m_FullPath) + " " +
                            std::to_string(layer));
}

class RunStateLogger : public te::StateMachineBehaviour
{
public:
    void Enter(te::Animator*, te::AnimatorStateInfo info, int32_t layer) { HearRunState("enter", info, layer); }
    void Update(te::Animator*, te::AnimatorStateInfo info, int32_t layer) { HearRunState("update", info, layer); }
    void Exit(te::Animator*, te::AnimatorStateInfo info, int32_t layer) { HearRunState("exit", info, layer); }
    QORVAX_CLASS(RunStateLogger, te::StateMachineBehaviour, "AnimatorControllerEndToEndTests.dll",
                 "AnimatorControllerEndToEndTests", "RunStateLogger")
    {
        c.Method("OnStateEnter", &RunStateLogger::Enter);
        c.Method("OnStateUpdate", &RunStateLogger::Update);
        c.Method("OnStateExit", &RunStateLogger::Exit);
    }
};

class RunEventReceiver : public te::QorvaxBehaviour
{
public:
    void Reached(float value)
    {
        RunMessages().push_back(std::to_string(gRunFrame) + " reached " + std::to_string(value));
    }
    QORVAX_CLASS(RunEventReceiver, te::QorvaxBehaviour, "AnimatorControllerEndToEndTests.dll",
                 "AnimatorControllerEndToEndTests", "RunEventReceiver")
    {
        c.Method(sa::kReachEventFunction, &RunEventReceiver::Reached);
    }
};

void DeclareRunTestClasses()
{
    qorvax::ClassOf<RunStateLogger>();
    qorvax::ClassOf<RunEventReceiver>();
}

// Whether Reach, looping, played from `from` to `to` seconds (after `from`, up to `to`) passes its
// event.
bool PassesReachEvent(double from, double to)
{
    const double loops = std::floor((to - sa::kReachEventTime) / sa::kReachLength);
    return from < sa::kReachEventTime + loops * sa::kReachLength && loops >= 0.0;
}

// What a clip stores for Bone 0's rotation (x, y, z, w) and Bone 1's position, in double.
struct RunSample
{
    double q[4];
    double p[3];
};

// Dense frames are linear between the two frames around t; the stored quaternions are the
// tables' turns in float.
RunSample SampleFrames(const float* degrees, const float (*positions)[3], int frames, double rate, double t)
{
    const double frame = t * rate;
    const int f = std::max(0, std::min(int(std::floor(frame)), frames - 2));
    const double u = frame - f;
    RunSample sample{};
    float a[4], b[4];
    sa::BendQuaternion(degrees[f], a);
    sa::BendQuaternion(degrees[f + 1], b);
    for (int c = 0; c < 4; ++c)
        sample.q[c] = a[c] + u * (double(b[c]) - a[c]);
    for (int c = 0; c < 3; ++c)
        sample.p[c] = positions[f][c] + u * (double(positions[f + 1][c]) - positions[f][c]);
    return sample;
}

// Bend does not loop: past its end it holds its last frame.
RunSample SampleBend(double normalized)
{
    return SampleFrames(sa::kBendDegrees, sa::kRisePositions, sa::kFrameCount, sa::kFrameRate,
                        std::min(normalized, 1.0) * sa::kClipLength);
}
RunSample SampleReach(double normalized)
{
    return SampleFrames(sa::kReachDegrees, sa::kReachPositions, sa::kReachFrameCount, sa::kReachFrameRate,
                        (normalized - std::floor(normalized)) * sa::kReachLength);
}
// Bend's Tip scale, the only value one clip has and the other lacks.
double BendStretchX(double normalized)
{
    const double frame = std::min(normalized, 1.0) * sa::kClipLength * sa::kFrameRate;
    const int f = std::min(int(frame), sa::kFrameCount - 2);
    return sa::kStretchScales[f][0] + (frame - f) * (double(sa::kStretchScales[f + 1][0]) - sa::kStretchScales[f][0]);
}

void NormalizeQuaternion(double q[4])
{
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int c = 0; c < 4; ++c)
        q[c] /= length;
}

int32_t SlotOf(const ControllerValueSet& set, int node, uint32_t attribute)
{
    for (uint32_t i = 0; i < set.m_TransformCount; ++i)
        if (set.m_TransformBindings[i].m_Path == Crc32OfString(sa::kNodes[node].path) &&
            set.m_TransformBindings[i].m_Attribute == attribute)
            return set.m_KindIndices[i];
    return -1;
}

class AnimatorControllerEndToEnd : public AnimatorWorld
{
protected:
    void SetUp() override
    {
        m_Scripting = StartAnimatorTestScripting("AnimatorControllerEndToEndTests.dll", &DeclareRunTestClasses);
        RunMessages().clear();
        gRunFrame = 0;
    }
    void TearDown() override
    {
        AnimatorWorld::TearDown();
        for (int id : {m_Behaviour, m_Script})
            if (Object* object = FindInstanceIDInMap(id))
                Object::DeleteObjectNow(object);
        StopAnimatorTestScripting(m_Scripting);
    }
    PPtr<QorvaxBehaviour> NewLogger()
    {
        ScriptingClassPtr klass = scripting_detail::Engine(qorvax::ClassOf<RunStateLogger>());
        auto* behaviour = static_cast<QorvaxBehaviour*>(
            ScriptingObjectGetCachedPtr(CreateScriptableObjectFromType(ScriptingClassGetSystemType(klass), true)));
        m_Behaviour = behaviour->GetInstanceID();
        return PPtr<QorvaxBehaviour>(behaviour);
    }

    // The event receiver, added as a scene's script component is.
    void AddEventReceiver(Tovra::GameObject& gameObject)
    {
        QorvaxScript* script = CreateQorvaxScriptForClass(scripting_detail::Engine(qorvax::ClassOf<RunEventReceiver>()));
        m_Script = script->GetInstanceID();
        auto* behaviour = static_cast<QorvaxBehaviour*>(
            Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->Reset();
        gameObject.AddComponentNoAwake(behaviour);
        behaviour->SetScript(PPtr<QorvaxScript>(script));
        behaviour->AwakeAfterLoad(0);
    }

    QorvaxManager* m_Scripting = nullptr;
    int m_Behaviour = 0;
    int m_Script = 0;
};
} // namespace

TEST_F(AnimatorControllerEndToEnd, TwoToolsWrittenClipsBlendAlongTheTimelineAndTheStatesHearTheirMessages)
{
    const ScopedPersistentManager persistent;
    const TempDirectory folder("AnimatorControllerEndToEnd");
    ASSERT_FALSE(folder.Path().empty());
    const std::string path = folder / "scene.assets";
    SerializedFileWriter writer;
    ASSERT_TRUE(sa::AddSampleAnimatorScene(writer, 1));
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    const std::vector<int> ids = LoadAsScene(path, sa::kObjectCount);
    ASSERT_EQ(ids.size(), size_t(sa::kObjectCount));
    auto* animator = dynamic_cast<Animator*>(PPtrToObject(ids[size_t(sa::kAnimatorOffset)]));
    auto* bend = dynamic_cast<AnimationClip*>(PPtrToObject(ids[size_t(sa::kClipOffset)]));
    auto* reach = dynamic_cast<AnimationClip*>(PPtrToObject(ids[size_t(sa::kReachClipOffset)]));
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(bend, nullptr);
    ASSERT_NE(reach, nullptr);
    ASSERT_EQ(reach->m_Events.size(), 1u);

    // Idle plays Bend, walk and layer 1's wave play Reach; one behaviour on all three states.
    TestController& controller = NewController(RunController(1), {bend, reach});
    controller.behaviours = {NewLogger()};
    for (const auto& [state, layer] : {std::pair<uint32_t, int32_t>{kRunIdle, 0}, {kRunWalk, 0}, {kRunWave, 1}})
    {
        StateMachineBehaviourLookup& lookup = controller.lookup;
        lookup.m_Entries.push_back({state + 2, layer, uint32_t(lookup.m_BehaviourIndices.size()), 1});
        lookup.m_BehaviourIndices.push_back(0);
    }
    AddEventReceiver(animator->GetGameObject());
    animator->SetRuntimeAnimatorController(&controller);
    ASSERT_TRUE(animator->EnsureBindings());
    const ControllerValueSet& set = *animator->GetDataSet().m_ValueSet;
    const int32_t turn = SlotOf(set, 1, sa::kRotationAttribute), rise = SlotOf(set, 2, sa::kPositionAttribute),
                  stretch = SlotOf(set, 3, sa::kScaleAttribute);
    ASSERT_GE(turn, 0);
    ASSERT_GE(rise, 0);
    ASSERT_GE(stretch, 0);
    Transform& bone0 = *dynamic_cast<Transform*>(PPtrToObject(ids[size_t(sa::TransformOffset(1))]));
    Transform& bone1 = *dynamic_cast<Transform*>(PPtrToObject(ids[size_t(sa::TransformOffset(2))]));

    auto frame = [&](float delta) {
        ++gRunFrame;
        animator->GetBinding()->AdvanceTime(delta);
        GetDirectorManager().RunPhase(3);
        GetDirectorManager().RunPhase(4);
    };
    // No time passing yet: the controller has not started its first evaluation.
    --gRunFrame;
    frame(0.0f);
    EXPECT_TRUE(RunMessages().empty());

    RunTimeline timeline{{sa::kClipLength, sa::kReachLength}};
    const uint32_t paths[2] = {kRunIdle + 2, kRunWalk + 2};
    std::vector<std::string> expected;
    auto expect = [&](int step, const char* message, uint32_t fullPath, int layer) {
        expected.push_back(std::to_string(step) + " " + message + " " + std::to_string(fullPath) + " " +
                           std::to_string(layer));
    };
    double waveTime = 0.0, speed = 0.0;
    int walkStart = 0;
    const double dt = 1.0 / 60.0;
    int fades = 0;
    for (int s = 1; s <= 240; ++s)
    {
        SCOPED_TRACE(testing::Message() << "step " << s);
        if (s == 60) speed = 1.0;
        if (s == 150) speed = 0.0;
        ASSERT_EQ(animator->GetControllerPlayable()->SetFloat(kRunSpeed, float(speed)), kParameterOk);
        frame(float(dt));

        const int from = timeline.current;
        const bool wasFading = timeline.inTransition;
        timeline.Step(dt, speed);
        waveTime += dt / sa::kReachLength;
        // Events first: Reach's on layer 1, and walk's while it has weight (from the step its fade
        // in starts, at time 0, to the step its fade out ends).
        const bool walking = from == 1 || timeline.inTransition;
        if (timeline.inTransition && !wasFading && from == 0)
            walkStart = s;
        if (walking && walkStart > 0 && s > walkStart && PassesReachEvent((s - 1 - walkStart) * dt, (s - walkStart) * dt))
            expected.push_back(std::to_string(s) + " reached " + std::to_string(sa::kReachEventFloat));
        if (PassesReachEvent((s - 1) * dt, s * dt))
            expected.push_back(std::to_string(s) + " reached " + std::to_string(sa::kReachEventFloat));
        if (s == 1)
            expect(s, "enter", paths[from], 0);
        else if (!wasFading && timeline.inTransition)
        {
            ++fades;
            expect(s, "update", paths[from], 0);
            expect(s, "enter", paths[timeline.next], 0);
        }
        else if (wasFading && !timeline.inTransition)
        {
            expect(s, "exit", paths[from], 0);
            expect(s, "update", paths[timeline.current], 0);
        }
        else if (wasFading)
        {
            expect(s, "update", paths[from], 0);
            expect(s, "update", paths[timeline.next], 0);
        }
        else
            expect(s, "update", paths[from], 0);
        expect(s, s == 1 ? "enter" : "update", kRunWave + 2, 1);

        // Layer 0's mixer: one side alone passes through as sampled; both sides give weighted sums,
        // the weight a side lacks filled from the scene's values (Tip's scale is 1), rotations
        // normalised.
        const double w0 = timeline.Side0Weight(), w1 = timeline.side1 >= 0 ? timeline.Side1Weight() : 0.0;
        const RunSample side0 = timeline.side0 == 0 ? SampleBend(timeline.time) : SampleReach(timeline.time);
        RunSample side1{};
        if (timeline.side1 >= 0)
            side1 = timeline.side1 == 0 ? SampleBend(timeline.Side1Time()) : SampleReach(timeline.Side1Time());
        double q[4], p[3];
        for (int c = 0; c < 4; ++c)
            q[c] = w0 * side0.q[c] + w1 * side1.q[c];
        if (w0 > 0.0 && w1 > 0.0)
            NormalizeQuaternion(q);
        for (int c = 0; c < 3; ++c)
            p[c] = w0 * side0.p[c] + w1 * side1.p[c];
        const double bendWeight = (timeline.side0 == 0 ? w0 : 0.0) + (timeline.side1 == 0 ? w1 : 0.0);
        const double bendTime = timeline.side0 == 0 ? timeline.time : timeline.Side1Time();
        const double stretchX = bendWeight > 0.0 ? bendWeight * BendStretchX(bendTime) + (1.0 - bendWeight) : 1.0;

        // Layer 1 (Reach alone, as sampled) overrides the turn and the rise halfway.
        const RunSample wave = SampleReach(waveTime);
        for (int c = 0; c < 4; ++c)
            q[c] += kRunWaveWeight * (wave.q[c] - q[c]);
        NormalizeQuaternion(q);
        for (int c = 0; c < 3; ++c)
            p[c] += kRunWaveWeight * (wave.p[c] - p[c]);

        // The clocks are floats: over 4 s their sums drift by some microseconds.
        const double tolerance = 5e-5;
        const ValueArray& values = *animator->GetDataSet().m_AvatarOutput->m_Values;
        const float4 turned = values.m_QuaternionValues[turn];
        EXPECT_NEAR(turned.z, q[2], tolerance);
        EXPECT_NEAR(turned.w, q[3], tolerance);
        EXPECT_NEAR(turned.x, 0.0, 1e-6);
        const float4 risen = values.m_PositionValues[rise];
        EXPECT_NEAR(risen.x, p[0], tolerance);
        EXPECT_NEAR(risen.y, p[1], tolerance);
        EXPECT_NEAR(risen.z, p[2], tolerance);
        EXPECT_NEAR(values.m_ScaleValues[stretch].x, stretchX, tolerance);
        // And written back into the scene.
        EXPECT_NEAR(bone0.GetLocalRotation().z, q[2], tolerance);
        EXPECT_NEAR(bone1.GetLocalPosition().y, p[1], tolerance);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(fades, 2);
    EXPECT_EQ(timeline.current, 0);
    EXPECT_EQ(RunMessages(), expected);

    // The scene goes before its file and the controller.
    DestroyObjectWithChecks(PPtrToObject(ids[size_t(sa::GameObjectOffset(0))]), true);
    DestroyObjectWithChecks(bend, true);
    DestroyObjectWithChecks(reach, true);
    GetPersistentManager().UnloadFile(path, false);
}
