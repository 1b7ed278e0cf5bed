#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/QuaternionMath.h"
#include "Runtime/Animation/Evaluation/Tests/ValueArrayTestSupport.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"
#include "Runtime/Animation/Playables/InPlaceAllocator.h"

namespace
{
// Writes fixed values, the ones it was told to (all by default).
class FixedValuesPlayable final : public AnimationPlayable
{
public:
    void Evaluate(const AnimatorEvaluationConstant&, const AnimatorEvaluationState& state,
                  AnimationNodeOutput& output) override
    {
        output.m_Values->m_PositionValues[0] = position;
        output.m_Values->m_QuaternionValues[0] = rotation;
        output.m_Values->m_FloatValues[0] = value;
        output.m_Weights->m_PositionValues[0] = writesPosition;
        output.m_Weights->m_QuaternionValues[0] = true;
        output.m_Weights->m_FloatValues[0] = true;
        sawAdditive = state.m_Additive;
    }
    float4 position = {0, 0, 0, 0};
    float4 rotation = {0, 0, 0, 1};
    float value = 0.0f;
    bool writesPosition = true;
    bool sawAdditive = false;
};

// Writes every position of the output at (x, 0, 0) and nothing else.
class AllPositionsPlayable final : public AnimationPlayable
{
public:
    explicit AllPositionsPlayable(float at) : x(at) {}
    void Evaluate(const AnimatorEvaluationConstant&, const AnimatorEvaluationState&,
                  AnimationNodeOutput& output) override
    {
        FillValueArrayMask(*output.m_Weights, false);
        for (uint32_t i = 0; i < output.m_Values->m_PositionCount; ++i)
        {
            output.m_Values->m_PositionValues[i] = {x, 0, 0, 0};
            output.m_Weights->m_PositionValues[i] = true;
        }
    }
    float x;
};

// One position, one rotation and one float, with defaults (1, 1, 1), identity and 10.
class MixerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Values = MakeValueConstant({{1, kPositionType}, {2, kQuaternionType}, {3, kFloatType}}, m_Allocator);
        m_Defaults = CreateValueArray(*m_Values, m_Allocator);
        m_Defaults->m_PositionValues[0] = {1, 1, 1, 0};
        m_Defaults->m_QuaternionValues[0] = {0, 0, 0, 1};
        m_Defaults->m_FloatValues[0] = 10.0f;
        m_Constant.m_Values = m_Values;
        m_Constant.m_DefaultValues = m_Defaults;
        m_Output = CreateAnimationNodeOutput(m_Constant, m_Allocator);
    }
    void TearDown() override
    {
        for (AnimationPlayable* playable : m_Made)
            delete playable;
        DestroyAnimationNodeOutput(m_Output, m_Allocator);
        DestroyValueArray(m_Defaults, m_Allocator);
        DestroyValueArrayConstant(m_Values, m_Allocator);
        EXPECT_EQ(m_Allocator.LiveBlocks(), 0u);
    }
    template <class T> T* Make()
    {
        T* playable = new T;
        m_Made.push_back(playable);
        return playable;
    }
    FixedValuesPlayable* Input(const float4& position, const float4& rotation, float value)
    {
        auto* input = Make<FixedValuesPlayable>();
        input->position = position;
        input->rotation = rotation;
        input->value = value;
        return input;
    }

    CountingAllocator m_Allocator;
    ValueArrayConstant* m_Values = nullptr;
    ValueArray* m_Defaults = nullptr;
    AnimatorEvaluationConstant m_Constant;
    AnimationNodeOutput* m_Output = nullptr;
    std::vector<AnimationPlayable*> m_Made;
};

TEST_F(MixerFixture, WeightsAreNeverNormalised)
{
    const float4 quarter = QuaternionNormalize({0, 1, 0, 1});
    struct Case
    {
        const char* what;
        std::vector<float> weights;
        float4 position;
        float value;
    };
    // Both inputs at (3, 0, 0) and 20; the defaults are (1, 1, 1) and 10.
    const Case cases[] = {
        {"0.3 + 0.3 keeps 40 % of the defaults", {0.3f, 0.3f}, {0.6f * 3 + 0.4f, 0.4f, 0.4f, 0}, 0.6f * 20 + 4},
        {"0.7 + 0.7 overshoots", {0.7f, 0.7f}, {1.4f * 3, 0, 0, 0}, 1.4f * 20},
        {"one input at 1 passes through", {1.0f}, {3, 0, 0, 0}, 20},
        {"one input at 0.5 lies halfway", {0.5f}, {2, 0.5f, 0.5f, 0}, 15},
        {"a zero weight is left out", {0.0f, 1.0f}, {3, 0, 0, 0}, 20},
    };
    for (const Case& c : cases)
    {
        auto* mixer = Make<AnimationMixerPlayable>();
        for (float w : c.weights)
        {
            Playable::Connect(Input({3, 0, 0, 0}, quarter, 20.0f), mixer, 0, -1);
            mixer->SetInputWeight(mixer->GetInputCount() - 1, w);
        }
        mixer->Evaluate(m_Constant, {}, *m_Output);
        ExpectFloat4Near(m_Output->m_Values->m_PositionValues[0], c.position, 1e-5f);
        EXPECT_NEAR(m_Output->m_Values->m_FloatValues[0], c.value, 1e-4f) << c.what;
        const float4 q = m_Output->m_Values->m_QuaternionValues[0];
        EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w), 1.0f, 1e-5f) << c.what;
        EXPECT_TRUE(m_Output->m_Weights->m_PositionValues[0]) << c.what;
    }
    // With nothing to blend nothing is written.
    auto* empty = Make<AnimationMixerPlayable>();
    empty->Evaluate(m_Constant, {}, *m_Output);
    EXPECT_FALSE(m_Output->m_Weights->m_FloatValues[0]);
}

TEST_F(MixerFixture, AValueNoInputWritesStaysUnwrittenAndCompletionGivesItsDefault)
{
    auto* mixer = Make<AnimationMixerPlayable>();
    FixedValuesPlayable* a = Input({3, 0, 0, 0}, {0, 0, 0, 1}, 20.0f);
    FixedValuesPlayable* b = Input({5, 0, 0, 0}, {0, 0, 0, 1}, 20.0f);
    a->writesPosition = b->writesPosition = false;
    Playable::Connect(a, mixer, 0, -1);
    Playable::Connect(b, mixer, 0, -1);
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(1, 0.5f);
    mixer->Evaluate(m_Constant, {}, *m_Output);
    EXPECT_FALSE(m_Output->m_Weights->m_PositionValues[0]);
    CompleteAnimationNodeOutput(m_Constant, {}, *m_Output);
    ExpectFloat4Near(m_Output->m_Values->m_PositionValues[0], {1, 1, 1, 0});
    EXPECT_NEAR(m_Output->m_Values->m_FloatValues[0], 20.0f, 1e-5f);
}

TEST_F(MixerFixture, WhatAMixerKeepsBetweenEvaluationsFollowsTheValuesItBlends)
{
    AllPositionsPlayable a(2.0f);
    AllPositionsPlayable b(4.0f);
    auto* mixer = Make<AnimationMixerPlayable>();
    Playable::Connect(&a, mixer, 0, -1);
    Playable::Connect(&b, mixer, 0, -1);
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(1, 0.5f);
    mixer->Evaluate(m_Constant, {}, *m_Output);
    ExpectFloat4Near(m_Output->m_Values->m_PositionValues[0], {3, 0, 0, 0}, 1e-5f);

    // Then for a value set of three positions, twice: every one of them is blended.
    ValueArrayConstant* wider =
        MakeValueConstant({{1, kPositionType}, {4, kPositionType}, {5, kPositionType}}, m_Allocator);
    ValueArray* defaults = CreateValueArray(*wider, m_Allocator);
    AnimatorEvaluationConstant constant;
    constant.m_Values = wider;
    constant.m_DefaultValues = defaults;
    AnimationNodeOutput* output = CreateAnimationNodeOutput(constant, m_Allocator);
    for (int evaluation = 0; evaluation < 2; ++evaluation)
    {
        mixer->Evaluate(constant, {}, *output);
        for (uint32_t i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(output->m_Weights->m_PositionValues[i]) << evaluation << " " << i;
            ExpectFloat4Near(output->m_Values->m_PositionValues[i], {3, 0, 0, 0}, 1e-5f);
        }
    }
    Playable::Disconnect(mixer, 1);
    Playable::Disconnect(mixer, 0);
    DestroyAnimationNodeOutput(output, m_Allocator);
    DestroyValueArray(defaults, m_Allocator);
    DestroyValueArrayConstant(wider, m_Allocator);
}

TEST_F(MixerFixture, LayersApplyInOrderWithinTheirMasks)
{
    ValueArrayMask* positionOnly = CreateValueArrayMask(*m_Values, m_Allocator);
    positionOnly->m_PositionValues[0] = true;

    // One layer: its mask alone decides what is written.
    auto* single = Make<AnimationLayerMixerPlayable>();
    Playable::Connect(Input({3, 0, 0, 0}, {0, 0, 0, 1}, 20.0f), single, 0, -1);
    single->GetLayerSettings(0)->m_ValueMask = positionOnly;
    single->Evaluate(m_Constant, {}, *m_Output);
    EXPECT_TRUE(m_Output->m_Weights->m_PositionValues[0]);
    EXPECT_FALSE(m_Output->m_Weights->m_FloatValues[0]);

    // Two layers: the second, half weighted and masked to the position, overrides only there.
    auto* layers = Make<AnimationLayerMixerPlayable>();
    Playable::Connect(Input({3, 0, 0, 0}, {0, 0, 0, 1}, 20.0f), layers, 0, -1);
    FixedValuesPlayable* top = Input({5, 0, 0, 0}, {0, 0, 0, 1}, 40.0f);
    Playable::Connect(top, layers, 0, -1);
    layers->SetInputWeight(1, 0.5f);
    layers->GetLayerSettings(1)->m_ValueMask = positionOnly;
    layers->Evaluate(m_Constant, {}, *m_Output);
    ExpectFloat4Near(m_Output->m_Values->m_PositionValues[0], {4, 0, 0, 0});
    EXPECT_NEAR(m_Output->m_Values->m_FloatValues[0], 20.0f, 1e-5f);
    EXPECT_TRUE(m_Output->m_Weights->m_FloatValues[0]);

    // Additive on top: the layer's values add, and it sees that it is additive.
    layers->GetLayerSettings(1)->m_Additive = true;
    layers->SetInputWeight(1, 1.0f);
    layers->Evaluate(m_Constant, {}, *m_Output);
    ExpectFloat4Near(m_Output->m_Values->m_PositionValues[0], {8, 0, 0, 0});
    EXPECT_TRUE(top->sawAdditive);
    DestroyValueArrayMask(positionOnly, m_Allocator);
}

TEST_F(MixerFixture, APosePlayableHoldsWhatItCaptured)
{
    auto* pose = Make<AnimationPosePlayable>();
    BindEvaluationTree(*pose, m_Constant);
    pose->Evaluate(m_Constant, {}, *m_Output);
    EXPECT_FALSE(m_Output->m_Weights->m_FloatValues[0]);

    Input({3, 0, 0, 0}, {0, 0, 0, 1}, 20.0f)->Evaluate(m_Constant, {}, *m_Output);
    pose->ResetInputsChanged(m_Constant, m_Output); // no capture asked: nothing kept
    pose->RequestCapture();
    pose->ResetInputsChanged(m_Constant, m_Output);
    m_Output->m_Values->m_FloatValues[0] = -1.0f;
    pose->ResetInputsChanged(m_Constant, m_Output); // the request was used up
    pose->Evaluate(m_Constant, {}, *m_Output);
    EXPECT_EQ(m_Output->m_Values->m_FloatValues[0], 20.0f);
    EXPECT_TRUE(m_Output->m_Weights->m_FloatValues[0]);
    ReleaseEvaluationTree(*pose);
}

TEST(InPlaceAllocator, PiecesFollowEachOtherAlignedUntilTheBufferIsFull)
{
    alignas(16) unsigned char buffer[64];
    pravik::memory::InPlaceAllocator allocator(buffer, sizeof(buffer));
    EXPECT_EQ(allocator.Allocate(3, 1), buffer);
    EXPECT_EQ(allocator.Allocate(16, 16), buffer + 16);
    EXPECT_EQ(allocator.Allocate(40, 4), nullptr); // 32 + 40 > 64: refused, the cursor stays
    EXPECT_EQ(allocator.Allocate(32, 8), buffer + 32);
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
    allocator.Deallocate(buffer);
}

TEST(AnimationPlayable, ConnectionsMarkInputsChangedUnlessTracked)
{
    AnimationMixerPlayable parent;
    AnimationMixerPlayable child;
    EXPECT_FALSE(parent.HasChangedInputs());
    AnimationPlayable::ConnectTracked(&child, &parent, 0, -1);
    EXPECT_FALSE(parent.HasChangedInputs());
    EXPECT_FALSE(parent.CanPrepareInParallel());
    AnimationMixerPlayable grandchild;
    Playable::Connect(&grandchild, &child, 0, -1);
    EXPECT_TRUE(child.GetInputsChanged());
    EXPECT_TRUE(parent.HasChangedInputs()); // through the child
    AnimationPlayable::DisconnectTracked(&child, 0);
    EXPECT_FALSE(parent.HasChangedInputs());
    AnimationPlayable::DisconnectTracked(&parent, 0);
}
} // namespace
