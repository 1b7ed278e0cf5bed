// The serialized-file writer's Animator scene loaded as a scene, its clip played through
// DirectorPlayer::Play by a clip playable: the bindings the Animator builds, the defaults it
// captures and where one evaluation written back puts the children.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Bindings/AnimatorBinder.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/Loading/Tests/SceneFileLoad.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "tools/serialized_file_writer/SampleAnimator.h"

using namespace sample_animator;

namespace
{
Transform& NodeTransform(const std::vector<int>& ids, int node)
{
    return *dynamic_cast<Transform*>(PPtrToObject(ids[size_t(TransformOffset(node))]));
}

// The dense curves' value at time t: linear between the two frames around it.
float Between(const float* values, int stride, float t)
{
    const float frame = t * kFrameRate;
    const int f = std::min(int(frame), kFrameCount - 2);
    const float u = frame - float(f);
    return values[f * stride] + u * (values[(f + 1) * stride] - values[f * stride]);
}
} // namespace

TEST(AnimatorScene, AToolsWrittenSceneBindsThePlayedClipAndOneEvaluationMovesTheChildren)
{
    const ScopedPersistentManager persistent;
    const TempDirectory folder("AnimatorScene");
    ASSERT_FALSE(folder.Path().empty());
    const std::string path = folder / "scene.assets";
    SerializedFileWriter writer;
    ASSERT_TRUE(AddSampleAnimatorScene(writer, 1));
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    const std::vector<int> ids = LoadAsScene(path, kObjectCount);
    ASSERT_EQ(ids.size(), size_t(kObjectCount));
    auto* animator = dynamic_cast<Animator*>(PPtrToObject(ids[size_t(kAnimatorOffset)]));
    auto* clip = dynamic_cast<AnimationClip*>(PPtrToObject(ids[size_t(kClipOffset)]));
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->GetRuntimeAsset(), nullptr);
    EXPECT_TRUE(animator->IsActiveAndEnabled());
    auto* skin = dynamic_cast<SkinnedMeshRenderer*>(PPtrToObject(ids[size_t(kRendererOffset)]));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(&skin->GetGameObject(), &animator->GetGameObject()) << "the Animator sits on the strip's root";
    ASSERT_EQ(skin->GetBones().size(), 2u);
    EXPECT_EQ(skin->GetBones()[0].Resolve(), &NodeTransform(ids, kStripBones[0]));
    EXPECT_EQ(skin->GetBones()[1].Resolve(), &NodeTransform(ids, kStripBones[1]));
    EXPECT_FALSE(animator->EnsureBindings()) << "nothing to play yet";

    pravik::memory::PravikAllocator allocator(kMemAnimation);
    auto* playable = AnimationPlayable::Create<AnimationClipPlayable>(allocator);
    playable->SetClip(clip);
    animator->Play(playable, nullptr);
    ASSERT_TRUE(animator->EnsureBindings());
    ASSERT_NE(animator->GetBinding(), nullptr);
    EXPECT_EQ(animator->GetBinding()->GetRootPlayable(0), playable);

    // Animated values before the shared constant; position, then rotation, then scale.
    const ControllerValueSet& set = *animator->GetDataSet().m_ValueSet;
    const SampleBinding expected[] = {kBindings[1], kBindings[0], kBindings[2], kBindings[3]};
    ASSERT_EQ(set.m_BindingCount, 4u);
    ASSERT_EQ(set.m_TransformCount, 4u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(set.m_TransformBindings[i].m_Path, Crc32OfString(kNodes[expected[i].node].path)) << i;
        EXPECT_EQ(set.m_TransformBindings[i].m_Attribute, expected[i].attribute) << i;
    }
    EXPECT_EQ(set.m_ConstantStart, 3u);
    EXPECT_EQ(set.m_ConstantValues[0], kNodes[3].position[0]);

    // Tip's constant position is where Tip stands: trimmed.
    const AnimatorPropertyTargets& targets = *animator->GetDataSet().m_PropertyTargets;
    EXPECT_EQ(targets.m_TransformCount, 3u);
    EXPECT_TRUE(targets.m_ConstantsTrimmed);
    EXPECT_EQ(targets.m_Transforms[0].m_Target, &NodeTransform(ids, 2));
    EXPECT_EQ(targets.m_Transforms[1].m_Target, &NodeTransform(ids, 1));
    EXPECT_EQ(targets.m_Transforms[2].m_Target, &NodeTransform(ids, 3));

    // The defaults are the stored scene.
    const ValueArray& defaults = *animator->GetDataSet().m_DefaultValues;
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ((&defaults.m_PositionValues[0].x)[c], kNodes[2].position[c]) << c;
        EXPECT_EQ((&defaults.m_PositionValues[1].x)[c], kNodes[3].position[c]) << c;
        EXPECT_EQ((&defaults.m_ScaleValues[0].x)[c], kNodes[3].scale[c]) << c;
    }
    EXPECT_EQ(defaults.m_QuaternionValues[0].w, 1.0f);

    // One evaluation at 0.75 s, halfway between the last two frames, written back.
    const float t = 0.75f;
    playable->SetTime(t);
    const AnimatorEvaluationConstant& constant = animator->GetEvaluationConstant();
    AnimationNodeOutput* output = CreateAnimationNodeOutput(constant, allocator);
    playable->Evaluate(constant, {}, *output);
    CompleteAnimationNodeOutput(constant, {}, *output);
    Transform& root = NodeTransform(ids, 0);
    AnimatorBinder::ApplyTransformValues(targets, *output->m_Values, &root);
    DestroyAnimationNodeOutput(output, allocator);

    // Bone 0's quaternions at 20 and 40 degrees blended halfway and normalised: 30 degrees.
    const float half = float(Between(kBendDegrees, 1, t) * 3.14159265358979323846 / 360.0);
    const Quaternionf bend = NodeTransform(ids, 1).GetLocalRotation();
    EXPECT_NEAR(bend.z, std::sin(half), 1e-5f);
    EXPECT_NEAR(bend.w, std::cos(half), 1e-5f);
    EXPECT_NEAR(bend.x, 0.0f, 1e-6f);
    const Vector3f rise = NodeTransform(ids, 2).GetLocalPosition();
    const Vector3f stretch = NodeTransform(ids, 3).GetLocalScale();
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR((&rise.x)[c], Between(&kRisePositions[0][c], 3, t), 1e-5f) << c;
        EXPECT_NEAR((&stretch.x)[c], Between(&kStretchScales[0][c], 3, t), 1e-5f) << c;
    }
    EXPECT_EQ(NodeTransform(ids, 3).GetLocalPosition(), Vector3f(0.6f, 0, 0));
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(-0.6f, 2.7f, 0.5f));

    // The scene and both clips go before their file, the playable after its player.
    DestroyObjectWithChecks(PPtrToObject(ids[size_t(GameObjectOffset(0))]), true);
    playable->DestroySubtree(allocator);
    DestroyObjectWithChecks(clip, true);
    DestroyObjectWithChecks(PPtrToObject(ids[size_t(kReachClipOffset)]), true);
    GetPersistentManager().UnloadFile(path, false);
}
