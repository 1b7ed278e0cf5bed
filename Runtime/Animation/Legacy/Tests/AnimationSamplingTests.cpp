// The legacy component's sampling: layer weights and normalisation through the component, the
// rotation blend on one hemisphere, additive states, the per-curve path past 32 active states and
// the final sample of a state that stops.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Legacy/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Transform/Transform.h"

using namespace legacy_tests;

namespace
{
// One clip per entry: its layer, weight and the root's local x it keys: constant, or for an
// additive state rising from 0 at its first key to x at the time it is sampled.
struct Layered
{
    int layer;
    float weight;
    float x;
    bool additive = false;
};

class LegacySamplingWorld : public LegacyWorld
{
protected:
    AnimationClip& NewPositionClip(const std::string& name, const Layered& desc)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name.c_str());
        clip->m_Legacy = true;
        m_Objects.push_back(clip->GetInstanceID());
        Vector3Curve position;
        const float step = desc.additive ? desc.x : 0.0f;
        const float first = desc.additive ? 0.0f : desc.x;
        for (int key = 0; key < 3; ++key)
            position.curve.AddKey(KeyframeTpl<Vector3f>(float(key), Vector3f(first + step * float(key), 0, 0)));
        clip->m_PositionCurves.push_back(position);
        clip->AwakeAfterLoad(0);
        return *clip;
    }

    // The root's local position after one sample of the states.
    Vector3f Sample(const std::vector<Layered>& states)
    {
        std::vector<AnimationClip*> clips;
        for (size_t i = 0; i < states.size(); ++i)
            clips.push_back(&NewPositionClip("S" + std::to_string(100 + i), states[i]));
        Tovra::GameObject& root = NewGameObject("Root");
        Animation& animation = AddAnimation(root, {}, false, false, Animation::kNoCulling);
        for (AnimationClip* clip : clips)
            animation.m_Animations.push_back(PPtr<AnimationClip>(clip));
        for (size_t i = 0; i < states.size(); ++i)
        {
            AnimationState& state = *animation.GetStateAtIndex(int(i));
            state.SetLayer(states[i].layer);
            state.SetEnabled(true);
            state.SetWeight(states[i].weight);
            state.SetBlendMode(states[i].additive ? 1 : 0);
            state.SetTime(1.0);
        }
        animation.UpdateAnimation(Now());
        return static_cast<Transform*>(root.QueryTransform())->GetLocalPosition();
    }
};
} // namespace

TEST_F(LegacySamplingWorld, LayerWeightsAndNormalisationAsTheComponentBlends)
{
    struct Case
    {
        const char* what;
        std::vector<Layered> states;
        float x;
    };
    const Case cases[] = {
        {"one state at 0.3 alone gives its full value", {{0, 0.3f, 2.0f}}, 2.0f},
        {"layer 1 at 1 takes everything from layer 0", {{1, 1.0f, 1.0f}, {0, 1.0f, 0.0f}}, 1.0f},
        {"layer 1 at 0.25 leaves 0.75 to layer 0", {{1, 0.25f, 1.0f}, {0, 1.0f, 0.0f}}, 0.25f},
        {"the lower layer listed first still comes second", {{0, 1.0f, 0.0f}, {1, 0.25f, 1.0f}}, 0.25f},
        {"two layer-0 states at 0.8 share half each", {{0, 0.8f, 1.0f}, {0, 0.8f, 3.0f}}, 2.0f},
        {"an additive state of weight 2 applies fully", {{0, 1.0f, 1.0f}, {0, 2.0f, 4.0f, true}}, 5.0f},
        {"an additive state of weight 0.5 applies half", {{0, 1.0f, 1.0f}, {0, 0.5f, 4.0f, true}}, 3.0f},
        {"an additive state of weight -1 not at all", {{0, 1.0f, 1.0f}, {0, -1.0f, 4.0f, true}}, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Sample(c.states).x, c.x, 1e-5f) << c.what;
}

TEST_F(LegacySamplingWorld, OppositeQuaternionsBlendToTheSameRotation)
{
    const Quaternionf q = Normalize(Quaternionf(0.2f, 0.3f, -0.1f, 0.9f));
    Tovra::GameObject& root = NewGameObject("Root");
    Animation& animation = AddAnimation(root, {}, false, false, Animation::kNoCulling);
    for (const Quaternionf& key : {q, -q})
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(key.w > 0 ? "Plus" : "Minus");
        clip->m_Legacy = true;
        m_Objects.push_back(clip->GetInstanceID());
        QuaternionCurve rotation;
        rotation.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, key));
        rotation.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, key));
        clip->m_RotationCurves.push_back(rotation);
        clip->AwakeAfterLoad(0);
        animation.m_Animations.push_back(PPtr<AnimationClip>(clip));
    }
    for (int i = 0; i < 2; ++i)
    {
        animation.GetStateAtIndex(i)->SetEnabled(true);
        animation.GetStateAtIndex(i)->SetWeight(0.5f);
    }
    animation.UpdateAnimation(Now());
    const Quaternionf r = static_cast<Transform*>(root.QueryTransform())->GetLocalRotation();
    EXPECT_NEAR(std::fabs(Dot(r, q)), 1.0f, 1e-5f);
}

// 33 blending states overflow the 32 active slots: the per-curve path weighs each bound curve
// over the whole list and gives what the masked path gives with 32.
TEST_F(LegacySamplingWorld, MoreStatesThanActiveSlotsBlendPerCurveAlike)
{
    for (int count : {32, 33})
    {
        std::vector<Layered> states;
        double expected = 0;
        for (int i = 0; i < count; ++i)
        {
            states.push_back({i % 2, 1.0f, float(i)});
            // Layer 1 holds every odd state: each gets 1/|layer 1| and layer 0 nothing.
            if (i % 2 == 1)
                expected += i;
        }
        expected /= count / 2;
        EXPECT_NEAR(Sample(states).x, expected, 1e-4) << count << " states";
    }
}

TEST_F(LegacySamplingWorld, AStoppedStateIsSampledOnceMoreAtItsEnd)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("Rise");
    clip->m_Legacy = true;
    clip->m_WrapMode = kWrapModeOnce;
    m_Objects.push_back(clip->GetInstanceID());
    Vector3Curve position;
    position.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)));
    position.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(2, 0, 0)));
    clip->m_PositionCurves.push_back(position);
    clip->AwakeAfterLoad(0);
    Tovra::GameObject& root = NewGameObject("Root");
    Animation& animation = AddAnimation(root, {clip}, false, false, Animation::kNoCulling);
    ASSERT_TRUE(animation.Play("Rise", Animation::kStopSameLayer));
    const double start = Now();
    EXPECT_TRUE(animation.UpdateAnimation(start + 0.25));
    const Transform& transform = *static_cast<Transform*>(root.QueryTransform());
    // Flat tangents: 2 (3u² - 2u³) at u = 0.25.
    EXPECT_NEAR(transform.GetLocalPosition().x, 0.3125f, 1e-5f);
    // Past its end: stopped, yet posed at its last key, its weight and enabled flag restored.
    EXPECT_TRUE(animation.UpdateAnimation(start + 1.5));
    EXPECT_NEAR(transform.GetLocalPosition().x, 2.0f, 1e-5f);
    const AnimationState& state = *animation.GetState("Rise");
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_FALSE(animation.UpdateAnimation(start + 2.0));
}
