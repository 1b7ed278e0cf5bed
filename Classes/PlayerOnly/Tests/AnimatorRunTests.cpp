#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Animation/Bindings/Tests/ValueSetTestSupport.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Capture/RenderTextureCapture.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Settings/TimeManager.h"
#include "tools/sample_bundle_writer/LitSceneLayout.h"

// The animated scene's strip with an Animator in place of its Animation: the Bend clip's keys, as a
// muscle clip, played by an AnimationClipPlayable through DirectorPlayer::Play for 90 frames of the
// player loop. The saved target goes to lit_scene_check, which poses and shades the strip from the
// same keys at the time the frames' clock gave the Animator. Again with the strip's renderer bound
// to the Animator's skeleton (no bone transforms, no transform hierarchy written).
namespace
{
const int kAnimatorFrames = 90;

struct AnimatorRun
{
    std::unique_ptr<ValueSetClips> clips;
    pravik::memory::PravikAllocator allocator{kMemAnimation};
    AnimationClipPlayable* playable = nullptr;
    Animator* animator = nullptr;
    Transform* bentBone = nullptr;
    double played = 0;
};
AnimatorRun* gRun = nullptr;

GameObject* FindGameObject(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::CollectObjectsOfClass(GameObject::kClassID, objects, 0);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name) return static_cast<GameObject*>(object);
    return nullptr;
}

// One Hermite curve per key list; the bend's four quaternion components from its keys' turns.
AnimationCurve KeyedCurve(const lit_scene::CurveKey (&keys)[3])
{
    AnimationCurve curve;
    for (const lit_scene::CurveKey& key : keys)
        curve.AddKey(SlopedKey(key.time, key.value, key.slope));
    return curve;
}

std::vector<AnimationCurve> BendCurves()
{
    std::vector<AnimationCurve> curves(4);
    for (const lit_scene::CurveKey& key : lit_scene::kBendKeys)
    {
        float q[4], slope[4];
        lit_scene::BendKeyQuaternion(key, q, slope);
        for (int i = 0; i < 4; ++i)
            curves[size_t(i)].AddKey(SlopedKey(key.time, q[i], slope[i]));
    }
    curves.push_back(KeyedCurve(lit_scene::kStripGreenKeys));
    curves.push_back(KeyedCurve(lit_scene::kStripBlueKeys));
    return curves;
}

GenericBinding MaterialColorBinding(const char* attribute)
{
    GenericBinding binding;
    AnimatedPropertyBinder::MakeBinding("", SkinnedMeshRenderer::kClassID, 0, attribute, false, binding);
    return binding;
}

// Frame 1: the strip's Animation goes, an Animator plays the bend in its place. With `optimized` the
// Animator keeps no transform hierarchy and the renderer loses its bone transforms, so it skins
// from the Animator's skeleton through the mesh's bone paths.
bool StartAnimator(bool optimized)
{
    GameObject* strip = FindGameObject("Skinned Strip");
    if (strip == nullptr)
    {
        CheckLine("no strip");
        return false;
    }
    if (Object* animation = strip->QueryComponentExactClassID(Animation::kClassID))
        DestroyObjectWithChecks(animation, true);
    gRun = new AnimatorRun;
    gRun->clips.reset(new ValueSetClips);
    const std::vector<AnimationCurve> curves = BendCurves();
    AnimationClip* clip = gRun->clips->Make(
        {{TransformBinding(Crc32OfString(lit_scene::kBentBonePath), kTransformRotation), {}},
         {MaterialColorBinding("material._Color.g"), {}},
         {MaterialColorBinding("material._Color.b"), {}}},
        &curves);
    ClipMuscleConstant& muscle = *gRun->clips->Muscle(0).constant;
    muscle.m_StopTime = lit_scene::kBendKeys[2].time;
    muscle.m_LoopTime = true;

    auto* renderer = static_cast<SkinnedMeshRenderer*>(strip->QueryComponentExactClassID(SkinnedMeshRenderer::kClassID));
    GameObject* bone = FindGameObject("Strip Bone 1");
    gRun->bentBone = bone != nullptr ? static_cast<Transform*>(bone->QueryTransform()) : nullptr;
    if (renderer == nullptr || gRun->bentBone == nullptr)
    {
        CheckLine("no strip renderer or bone");
        return false;
    }
    if (optimized)
    {
        dynamic_array<uint32_t> hashes(kMemTempAlloc);
        hashes.push_back(Crc32OfString("Strip Bone 0"));
        hashes.push_back(Crc32OfString(lit_scene::kBentBonePath));
        renderer->GetMesh()->SetBoneNameHashes(hashes);
        renderer->SetBones(dynamic_array<PPtr<Transform>>(kMemTempAlloc));
    }
    gRun->animator = static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gRun->animator->Reset();
    gRun->animator->m_HasTransformHierarchy = !optimized;
    strip->AddComponentInternal(gRun->animator);
    gRun->playable = AnimationPlayable::Create<AnimationClipPlayable>(gRun->allocator);
    gRun->playable->SetClip(clip);
    static_cast<DirectorPlayer*>(gRun->animator)->Play(gRun->playable, nullptr);
    return true;
}

// The played time, then the bone's rotation (left alone without a hierarchy) and the saved target.
bool AnimatorFrame(int frame, bool optimized)
{
    if (frame == 1) return !StartAnimator(optimized);
    gRun->played += double(GetTimeManager().GetDeltaTime());
    if (frame < 1 + kAnimatorFrames) return false;
    CheckLine("played %.6f", gRun->played);
    if (optimized)
    {
        const Quaternionf q = gRun->bentBone->GetLocalRotation();
        CheckLine("bone transform %s", q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 ? "untouched" : "written");
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            gRun->animator->GetGameObject().QueryComponentExactClassID(SkinnedMeshRenderer::kClassID));
        CheckLine("renderer %s", renderer->GetBoundAnimator() == gRun->animator ? "bound to the animator" : "unbound");
    }
    const std::string target = std::string(std::getenv(kPlayerBundleVariable)) + ".target.png";
    CheckLine("target %s", SaveRenderTextureToPNG(lit_scene::kTargetName, target) ? "saved" : "not saved");
    // The Animator lets its graph go before the graph and its clips do.
    DestroyObjectWithChecks(gRun->animator, true);
    gRun->playable->DestroySubtree(gRun->allocator);
    delete gRun;
    gRun = nullptr;
    return true;
}

bool AnimatorStripFrame(int frame)
{
    return AnimatorFrame(frame, false);
}
bool OptimizedAnimatorStripFrame(int frame)
{
    return AnimatorFrame(frame, true);
}
const PlayerCheckRegistrar gAnimatorStrip({"animator-strip", nullptr, &AnimatorStripFrame});
const PlayerCheckRegistrar gOptimizedAnimatorStrip({"optimized-animator-strip", nullptr, &OptimizedAnimatorStripFrame});

struct AnimatorStripCase
{
    const char* check;
    std::vector<std::string> expected;
};

void PrintTo(const AnimatorStripCase& c, std::ostream* out)
{
    *out << c.check;
}

class AnimatorRunTest : public testing::TestWithParam<AnimatorStripCase>
{
};
} // namespace

TEST_P(AnimatorRunTest, TheSavedTargetShowsTheStripPosedFromTheClipsKeys)
{
    const AnimatorStripCase& c = GetParam();
    PlayerRunFolder folder;
    SampleBundleOptions options;
    options.animatedScene = options.litScene = true;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(options, error)) << error;
    const PlayerRunResult run = folder.Run(c.check);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> played = run.ChecksStartingWith("played ");
    ASSERT_EQ(played.size(), 1u) << run.output;
    std::vector<std::string> rest;
    for (const std::string& line : run.checks)
        if (line.rfind("played ", 0) != 0) rest.push_back(line);
    EXPECT_EQ(rest, c.expected) << run.output;

    const char* checker = std::getenv("TOVRA_LIT_SCENE_CHECK");
    ASSERT_NE(checker, nullptr);
    const std::string command = std::string("'") + checker + "' '" + folder.Bundle() + ".target.png' --animated " +
                                played[0] + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_NE(output.find("lit_scene_check: all "), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Strips, AnimatorRunTest,
    testing::Values(AnimatorStripCase{"animator-strip", {"target saved"}},
                    AnimatorStripCase{"optimized-animator-strip",
                                      {"bone transform untouched", "renderer bound to the animator", "target saved"}}),
    [](const testing::TestParamInfo<AnimatorStripCase>& info) {
        return info.index == 0 ? std::string("TransformHierarchy") : std::string("OptimizedSkeleton");
    });
