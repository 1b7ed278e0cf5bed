// An animator's targets of a value set in a scene: the transforms and properties found by path,
// constants already in place trimmed, human bones left alone, defaults captured, values written
// back, and destroyed targets forgotten.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "Runtime/Animation/Animator/HierarchyAvatar.h"
#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Animation/Bindings/AnimatorBinder.h"
#include "Runtime/Animation/Bindings/AnimatorPropertyTargets.h"
#include "Runtime/Animation/Bindings/AnimatorSkeletonBindings.h"
#include "Runtime/Animation/Bindings/Tests/ValueSetTestSupport.h"
#include "Runtime/Animation/Evaluation/QuaternionMath.h"
#include "Runtime/Animation/Evaluation/Tests/CountingAllocator.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
class PropertyTargetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = &NewTransform("Root", nullptr);
        m_A = &NewTransform("A", m_Root);
        m_B = &NewTransform("B", m_Root);
        m_C = &NewTransform("C", m_A);
        m_A->SetLocalPosition(Vector3f(1, 2, 3));
        m_B->SetLocalScale(Vector3f(2, 2, 2));
        m_C->SetLocalPosition(Vector3f(0, 5, 0));
        m_Renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Renderer->FullReset();
        m_A->GetGameObject().AddComponentNoAwake(m_Renderer);
    }
    void TearDown() override
    {
        AnimatorBinder::ReleasePropertyTargets(m_Targets, m_Allocator);
        DestroyValueArray(m_Defaults, m_Allocator);
        DestroyControllerValueSet(m_Set, m_Allocator);
        EXPECT_EQ(m_Allocator.LiveBlocks(), 0u);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindInstanceIDInMap(*it)) DestroyObjectWithChecks(object, true);
    }
    Transform& NewTransform(const char* name, Transform* parent)
    {
        Tovra::GameObject* gameObject = CreateGameObjectWithHideFlags(name, true, 0, "Transform", nullptr);
        m_Objects.push_back(gameObject->GetInstanceID());
        auto& transform = *static_cast<Transform*>(gameObject->QueryTransform());
        if (parent != nullptr) transform.SetParent(parent);
        return transform;
    }
    void Bind(std::vector<ClipCurve> curves, bool trim = true, const AvatarConstant* avatar = nullptr)
    {
        m_Clip = m_Clips.Make(curves);
        AnimationClip* clip = m_Clip;
        m_Set = AnimatorBinder::BuildValueSet({&clip, 1}, nullptr, m_Allocator);
        m_Defaults = CreateValueArray(*m_Set->m_Values, m_Allocator);
        m_Targets = AnimatorBinder::BindPropertyTargets(*m_Set, *m_Root, avatar, true, nullptr, trim, *m_Defaults, m_Allocator);
    }
    static GenericBinding ReceiveShadows(const char* path)
    {
        GenericBinding b;
        AnimatedPropertyBinder::MakeBinding(path, kRendererClassID, 0, "m_ReceiveShadows", false, b);
        return b;
    }

    ValueSetClips m_Clips;
    CountingAllocator m_Allocator;
    std::vector<int> m_Objects;
    Transform *m_Root = nullptr, *m_A = nullptr, *m_B = nullptr, *m_C = nullptr;
    MeshRenderer* m_Renderer = nullptr;
    AnimationClip* m_Clip = nullptr;
    ControllerValueSet* m_Set = nullptr;
    ValueArray* m_Defaults = nullptr;
    AnimatorPropertyTargets* m_Targets = nullptr;
};

uint32_t PathHash(const char* path)
{
    return Crc32OfString(path);
}

// Avatar nodes: the root, A (the one human bone) and C below it, not a bone.
struct TinyHumanAvatar
{
    explicit TinyHumanAvatar(pravik::memory::Allocator& allocator) : allocator(allocator)
    {
        skeleton.nodeCount = 3;
        skeleton.nodes = nodes;
        skeleton.ids = ids;
        human->skeleton = &skeleton;
        std::fill(std::begin(human->boneIndex), std::end(human->boneIndex), -1);
        human->boneIndex[0] = 1;
        avatar = CreateAvatarConstant(&skeleton, nullptr, nullptr, human.get(), nullptr, -1, {}, allocator);
    }
    ~TinyHumanAvatar() { DestroyAvatarConstant(avatar, allocator); }

    pravik::memory::Allocator& allocator;
    uint32_t ids[3] = {0, PathHash("A"), PathHash("A/C")};
    SkeletonNode nodes[3] = {{-1, -1}, {0, -1}, {1, -1}};
    Skeleton skeleton{};
    std::unique_ptr<Human> human = std::make_unique<Human>();
    AvatarConstant* avatar = nullptr;
};

TEST_F(PropertyTargetsTest, BindsByPathCapturesTheSceneAndWritesValuesBack)
{
    Bind({{TransformBinding(PathHash("A"), kTransformPosition), {}},
          {TransformBinding(PathHash("A/C"), kTransformRotation), {}},
          {TransformBinding(0, kTransformScale), {}},
          {TransformBinding(PathHash("Missing"), kTransformPosition), {}},
          {ReceiveShadows("A"), {}},
          {ReceiveShadows("B"), {}}}); // B has no renderer
    const AnimatorPropertyTargets& t = *m_Targets;
    ASSERT_EQ(t.m_TransformCount, 4u);
    // Positions by path hash, then the rotation, then the root's scale.
    const bool aFirst = PathHash("A") < PathHash("Missing");
    EXPECT_EQ(t.m_Transforms[aFirst ? 0 : 1].m_Target, m_A);
    EXPECT_EQ(t.m_Transforms[aFirst ? 1 : 0].m_Target, nullptr);
    EXPECT_EQ(t.m_Transforms[2].m_Target, m_C);
    EXPECT_EQ(t.m_Transforms[3].m_Target, m_Root);
    EXPECT_EQ(t.m_ChannelBits, 11u);
    EXPECT_EQ(t.m_RootScaleIndex, 0);
    EXPECT_EQ(t.m_RootPositionIndex, -1);
    EXPECT_FALSE(t.m_UsesSetters);
    EXPECT_TRUE(AnimatorBinder::RootHasTransformValue(t, true));
    ASSERT_EQ(t.m_FloatCount, 2u);
    // Float bindings come in path order; find A's.
    const uint32_t aFloat = m_Set->m_FloatBindings[0].path == PathHash("A") ? 0 : 1;
    EXPECT_EQ(t.m_Floats[aFloat].targetObject, m_Renderer);
    EXPECT_EQ(t.m_Floats[1 - aFloat].targetObject, nullptr);

    // The defaults are what the scene holds.
    const int32_t aSlot = aFirst ? 0 : 1;
    EXPECT_EQ(m_Defaults->m_PositionValues[aSlot].y, 2.0f);
    EXPECT_EQ(m_Defaults->m_QuaternionValues[0].w, 1.0f);
    EXPECT_EQ(m_Defaults->m_ScaleValues[0].w, 1.0f);
    const float shadows = AnimatedPropertyBinder::ReadFloat(t.m_Floats[aFloat]);
    EXPECT_EQ(m_Defaults->m_FloatValues[aFloat], shadows);

    // Values back into the scene; the root only through its own write.
    m_Defaults->m_PositionValues[aSlot] = {4, 5, 6, 0};
    m_Defaults->m_QuaternionValues[0] = {0, 0, 2, 0}; // normalised on the way
    m_Defaults->m_ScaleValues[0] = {3, 3, 3, 1};
    m_Defaults->m_FloatValues[aFloat] = 1.0f - shadows;
    AnimatorBinder::ApplyTransformValues(t, *m_Defaults, m_Root);
    AnimatorBinder::ApplyFloatValues(t, *m_Defaults);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(4, 5, 6));
    EXPECT_FLOAT_EQ(m_C->GetLocalRotation().z, 1.0f);
    EXPECT_EQ(AnimatedPropertyBinder::ReadFloat(t.m_Floats[aFloat]), 1.0f - shadows);
    EXPECT_EQ(m_Root->GetLocalScale(), Vector3f(1, 1, 1));
    AnimatorBinder::ApplyRootTransform(t, *m_Defaults);
    EXPECT_EQ(m_Root->GetLocalScale(), Vector3f(3, 3, 3));
    EXPECT_EQ(m_Root->GetPendingChangeMask(), 0);
}

TEST_F(PropertyTargetsTest, ConstantsAlreadyInPlaceAreTrimmedAfterTheLastThatDiffers)
{
    const std::vector<float> bPosition = {0, 0, 0}, bScale = {2, 2, 2}, other = {7, 7, 7};
    struct Case
    {
        const char* name;
        std::vector<float> position, scale;
        bool trim;
        uint32_t kept; // of the constant block's two
        bool trimmed;
    };
    const Case cases[] = {
        {"both in place", bPosition, bScale, true, 0, true},
        {"the position differs", other, bScale, true, 1, false},
        {"the scale differs", bPosition, other, true, 2, false},
        {"trimming not asked for", bPosition, bScale, false, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bind({{TransformBinding(PathHash("A"), kTransformPosition), {}},
              {TransformBinding(PathHash("B"), kTransformPosition), c.position},
              {TransformBinding(PathHash("B"), kTransformScale), c.scale}},
             c.trim);
        ASSERT_EQ(m_Set->m_ConstantStart, 1u);
        EXPECT_EQ(m_Targets->m_TransformCount, 1 + c.kept);
        EXPECT_EQ(m_Targets->m_ConstantsTrimmed, c.trimmed);
        EXPECT_EQ(m_Targets->m_Values->m_Count, 1 + c.kept);
        EXPECT_EQ(m_Targets->m_ChannelBits, c.kept == 2 ? 11u : 3u);
        AnimatorBinder::ReleasePropertyTargets(m_Targets, m_Allocator);
        DestroyValueArray(m_Defaults, m_Allocator);
        DestroyControllerValueSet(m_Set, m_Allocator);
        m_Targets = nullptr, m_Defaults = nullptr, m_Set = nullptr;
    }
}

TEST_F(PropertyTargetsTest, HumanBonesAreLeftToThePoseAndSkeletonNodesGetTheirSlots)
{
    TinyHumanAvatar tiny(m_Allocator);
    AvatarConstant* avatar = tiny.avatar;

    Bind({{TransformBinding(PathHash("A"), kTransformPosition), {}},
          {TransformBinding(PathHash("A/C"), kTransformPosition), {}},
          {TransformBinding(PathHash("A/C"), kTransformScale), {}}},
         true, avatar);
    const AnimatorPropertyTargets& t = *m_Targets;
    const uint32_t aSlot = PathHash("A") < PathHash("A/C") ? 0 : 1;
    EXPECT_EQ(t.m_Transforms[aSlot].m_Target, nullptr);
    EXPECT_EQ(t.m_Transforms[1 - aSlot].m_Target, m_C);
    ASSERT_EQ(t.m_HumanDrivenCount, 1u);
    EXPECT_EQ(t.m_HumanDriven[0], m_A);
    ASSERT_EQ(t.m_SkeletonNodeCount, 3u);
    EXPECT_EQ(t.m_SkeletonMap[1].m_TIndex, -1);
    EXPECT_EQ(t.m_SkeletonMap[2].m_TIndex, int32_t(1 - aSlot));
    EXPECT_EQ(t.m_SkeletonMap[2].m_SIndex, 0);
    EXPECT_EQ(t.m_SkeletonMap[2].m_QIndex, -1);

    m_Defaults->m_PositionValues[aSlot] = {9, 9, 9, 0};
    AnimatorBinder::ApplyTransformValues(t, *m_Defaults, m_Root);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(1, 2, 3)) << "a human bone is not written generically";

    AnimatorBinder::ReleasePropertyTargets(m_Targets, m_Allocator);
    m_Targets = nullptr;
}

TEST_F(PropertyTargetsTest, ADestroyedTargetIsForgottenAndWritingGoesOn)
{
    Bind({{TransformBinding(PathHash("A/C"), kTransformPosition), {}},
          {TransformBinding(PathHash("B"), kTransformPosition), {}},
          {ReceiveShadows("A"), {}}});
    DestroyObjectWithChecks(&m_C->GetGameObject(), true);
    DestroyObjectWithChecks(m_Renderer, true);
    const AnimatorPropertyTargets& t = *m_Targets;
    const uint32_t bSlot = t.m_Transforms[0].m_Target == m_B ? 0 : 1;
    EXPECT_EQ(t.m_Transforms[1 - bSlot].m_Target, nullptr);
    EXPECT_EQ(t.m_Floats[0].targetObject, nullptr);
    m_Defaults->m_PositionValues[bSlot] = {0, 7, 0, 0};
    AnimatorBinder::ApplyTransformValues(t, *m_Defaults, nullptr);
    AnimatorBinder::ApplyFloatValues(t, *m_Defaults);
    AnimatorBinder::CaptureDefaultValues(t, *m_Defaults);
    EXPECT_EQ(m_B->GetLocalPosition(), Vector3f(0, 7, 0));
}
// Each transform is written once with all its values: what lands must be what writing the values
// one by one in value order leaves, including a transform with two rotations (quaternion and
// Euler), where the later one stands, and a destroyed transform that had several values.
TEST_F(PropertyTargetsTest, AllOfATransformsValuesLandAsWrittenInValueOrder)
{
    Bind({{TransformBinding(PathHash("A"), kTransformPosition), {}},
          {TransformBinding(PathHash("A"), kTransformRotation), {}},
          {TransformBinding(PathHash("A"), kTransformEuler), {}},
          {TransformBinding(PathHash("A"), kTransformScale), {}},
          {TransformBinding(PathHash("B"), kTransformRotation), {}},
          {TransformBinding(PathHash("A/C"), kTransformScale), {}},
          {TransformBinding(PathHash("A/C"), kTransformPosition), {}}},
         false);
    const AnimatorPropertyTargets& t = *m_Targets;
    ASSERT_EQ(t.m_TransformCount, 7u);
    // Distinct values per slot; the expected pose is the last value of each kind per transform.
    struct Expected
    {
        float4 position{}, rotation{}, scale{};
        int mask = 0;
    };
    std::map<const Transform*, Expected> expected;
    int32_t next[3] = {};
    for (uint32_t i = 0; i < t.m_TransformCount; ++i)
    {
        const AnimatorTransformTarget& target = t.m_Transforms[i];
        const float f = float(i + 2);
        Expected& e = expected[target.m_Target];
        if (target.m_Attribute == kTransformPosition)
        {
            e.position = m_Defaults->m_PositionValues[next[0]++] = {f, -f, 0.5f * f, 0};
            e.mask |= kPositionChanged;
        }
        else if (target.m_Attribute == kTransformScale)
        {
            e.scale = m_Defaults->m_ScaleValues[next[2]++] = {f, f, 2 * f, 1};
            e.mask |= kScaleChanged;
        }
        else
        {
            const float4 q = m_Defaults->m_QuaternionValues[next[1]++] = {f, 1, -1, 2};
            e.rotation = QuaternionNormalize(q);
            e.mask |= kRotationChanged;
        }
    }
    AnimatorBinder::ApplyTransformValues(t, *m_Defaults, m_Root);
    for (Transform* transform : {m_A, m_B, m_C})
    {
        SCOPED_TRACE(transform == m_A ? "A" : transform == m_B ? "B" : "C");
        const Expected& e = expected[transform];
        EXPECT_EQ(transform->GetPendingChangeMask(), e.mask);
        const Vector3f position = transform->GetLocalPosition(), scale = transform->GetLocalScale();
        const Quaternionf rotation = transform->GetLocalRotation();
        if (e.mask & kPositionChanged)
        {
            EXPECT_EQ(position, Vector3f(e.position.x, e.position.y, e.position.z));
        }
        if (e.mask & kScaleChanged)
        {
            EXPECT_EQ(scale, Vector3f(e.scale.x, e.scale.y, e.scale.z));
        }
        if (e.mask & kRotationChanged)
        {
            EXPECT_EQ(rotation, Quaternionf(e.rotation.x, e.rotation.y, e.rotation.z, e.rotation.w));
        }
    }
    m_Root->SendPendingChanges();

    // A destroyed transform's values (and its child's) are all skipped; the others still land.
    DestroyObjectWithChecks(&m_A->GetGameObject(), true);
    for (uint32_t i = 0; i < m_Defaults->m_QuaternionCount; ++i)
        m_Defaults->m_QuaternionValues[i] = {0, 1, 0, 0};
    AnimatorBinder::ApplyTransformValues(t, *m_Defaults, m_Root);
    EXPECT_EQ(m_B->GetLocalRotation(), Quaternionf(0, 1, 0, 0));
}

TEST_F(PropertyTargetsTest, AClipPlayableEvaluatedThroughTheSetMovesTheBoundTransforms)
{
    // Each animated curve runs 0 → 2 over 2 s; B's rotation is a constant a quarter turn about z.
    const float half = 0.70710678f;
    Bind({{TransformBinding(PathHash("A"), kTransformPosition), {}},
          {TransformBinding(PathHash("A/C"), kTransformScale), {}},
          {TransformBinding(PathHash("B"), kTransformRotation), {0, 0, half, half}}});
    ASSERT_EQ(m_Targets->m_TransformCount, 3u) << "B's rotation differs from the scene: kept";

    AnimatorEvaluationConstant constant;
    constant.m_Values = m_Set->m_Values;
    constant.m_DefaultValues = m_Defaults;
    constant.m_Clips = m_Set->m_Clips;
    constant.m_ClipCount = m_Set->m_ClipCount;
    AnimationNodeOutput* output = CreateAnimationNodeOutput(constant, m_Allocator);
    AnimationClipPlayable playable;
    playable.SetClip(m_Clip);
    BindEvaluationTree(playable, constant);
    playable.GetFields().m_Time = 1.0f;
    playable.Evaluate(constant, {}, *output);
    CompleteAnimationNodeOutput(constant, {}, *output);
    AnimatorBinder::ApplyTransformValues(*m_Targets, *output->m_Values, m_Root);
    ReleaseEvaluationTree(playable);
    DestroyAnimationNodeOutput(output, m_Allocator);

    EXPECT_NEAR(m_A->GetLocalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(m_A->GetLocalPosition().z, 1.0f, 1e-4f);
    EXPECT_NEAR(m_C->GetLocalScale().y, 1.0f, 1e-4f);
    EXPECT_NEAR(m_B->GetLocalRotation().z, half, 1e-5f);
    EXPECT_NEAR(m_B->GetLocalRotation().w, half, 1e-5f);
}
TEST_F(PropertyTargetsTest, AHumanSkeletonBindsItsBonesAndTheirAncestorsAndTakesThePose)
{
    TinyHumanAvatar tiny(m_Allocator);
    AvatarConstant* avatar = tiny.avatar;
    Skeleton& skeleton = tiny.skeleton;

    AnimatorSkeletonBindings* bindings = AnimatorBinder::BindSkeletonTransforms(*m_Root, *avatar, m_Allocator);
    ASSERT_EQ(bindings->m_NodeCount, 3u);
    EXPECT_EQ(bindings->m_Transforms[0], m_Root);
    EXPECT_EQ(bindings->m_Transforms[1], m_A);
    EXPECT_EQ(bindings->m_Transforms[2], nullptr);
    EXPECT_EQ(bindings->m_ChannelBits, 3u);
    EXPECT_EQ(bindings->m_RootGameObjectID, m_Root->GetGameObject().GetInstanceID());
    EXPECT_EQ(bindings->m_DefaultPose->x[1].t.y, 2.0f) << "A's own position replaces the default";

    SkeletonPose* pose = CreateSkeletonPose(skeleton, m_Allocator);
    pose->x[1].t = {7, 8, 9, 0};
    pose->x[1].q = {0, 0, 0, 2};
    pose->x[2].t = {5, 5, 5, 0};
    AnimatorBinder::ApplySkeletonPose(*bindings, *pose, 1);
    EXPECT_EQ(m_A->GetLocalPosition(), Vector3f(7, 8, 9));
    EXPECT_FLOAT_EQ(m_A->GetLocalRotation().w, 1.0f);
    EXPECT_EQ(m_C->GetLocalPosition(), Vector3f(0, 5, 0)) << "not a bone";

    DestroyObjectWithChecks(&m_A->GetGameObject(), true);
    EXPECT_EQ(bindings->m_Transforms[1], nullptr);
    AnimatorBinder::ApplySkeletonPose(*bindings, *pose, 0);
    DestroySkeletonPose(pose, m_Allocator);
    AnimatorBinder::ReleaseSkeletonTransforms(bindings, m_Allocator);
}
TEST_F(PropertyTargetsTest, SkinnedMeshRootsAreTheChildrenWithANodeOrASkinRootedAtOne)
{
    TinyHumanAvatar tiny(m_Allocator);
    // B has no node of its own; its skin hangs from A/C.
    auto* mesh = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.insert(m_Objects.begin(), mesh->GetInstanceID());
    mesh->SetRootBoneNameHash(PathHash("A/C"));
    auto* skin = static_cast<SkinnedMeshRenderer*>(
        Object::Produce(kSkinnedMeshRendererClassID, 0, kMemBaseObject, kCreateObjectDefault));
    skin->FullReset();
    m_B->GetGameObject().AddComponentNoAwake(skin);
    skin->SetMesh(mesh);
    NewTransform("D", m_Root); // neither: not listed

    AnimatorSkinnedMeshRoots* roots = AnimatorBinder::BindSkinnedMeshRoots(*m_Root, *tiny.avatar, m_Allocator);
    ASSERT_EQ(roots->m_Count, 2u);
    EXPECT_EQ(roots->m_Entries[0].m_Transform, m_A);
    EXPECT_EQ(roots->m_Entries[0].m_Node, 1);
    EXPECT_EQ(roots->m_Entries[0].m_RootBoneNode, 1);
    EXPECT_EQ(roots->m_Entries[1].m_Transform, m_B);
    EXPECT_EQ(roots->m_Entries[1].m_Node, -1);
    EXPECT_EQ(roots->m_Entries[1].m_RootBoneNode, 2);
    DestroyObjectWithChecks(&m_B->GetGameObject(), true);
    EXPECT_EQ(roots->m_Entries[1].m_Transform, nullptr);
    AnimatorBinder::ReleaseSkinnedMeshRoots(roots, m_Allocator);
}
TEST_F(PropertyTargetsTest, OptimizedSkinnedRootsLearnWhetherAScaleBindingReachesThem)
{
    // The hierarchy's own skeleton: Root, A, A/C, B; the skinned roots are the children A and B.
    AvatarConstant* generic = CreateHierarchyAvatarConstant(*m_Root, m_Allocator);
    const struct
    {
        const char* name;
        uint32_t path, attribute;
        bool a, b;
    } cases[] = {
        {"the root's scale reaches every child", 0, kTransformScale, true, true},
        {"A's own scale", PathHash("A"), kTransformScale, true, false},
        {"a descendant's scale is not an ancestor's", PathHash("A/C"), kTransformScale, false, false},
        {"a position is no scale", PathHash("B"), kTransformPosition, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip* clip = m_Clips.Make({{TransformBinding(c.path, c.attribute), {}}});
        ControllerValueSet* set = AnimatorBinder::BuildValueSet({&clip, 1}, nullptr, m_Allocator);
        ValueArray* defaults = CreateValueArray(*set->m_Values, m_Allocator);
        AnimatorSkinnedMeshRoots* roots = AnimatorBinder::BindSkinnedMeshRoots(*m_Root, *generic, m_Allocator);
        ASSERT_EQ(roots->m_Count, 2u);
        AnimatorPropertyTargets* targets = AnimatorBinder::BindPropertyTargets(*set, *m_Root, generic, false, roots,
                                                                               true, *defaults, m_Allocator);
        EXPECT_EQ(roots->m_Entries[0].m_Transform, m_A);
        EXPECT_EQ(roots->m_Entries[0].m_Scaled, c.a);
        EXPECT_EQ(roots->m_Entries[1].m_Scaled, c.b);
        AnimatorBinder::ReleasePropertyTargets(targets, m_Allocator);
        AnimatorBinder::ReleaseSkinnedMeshRoots(roots, m_Allocator);
        DestroyValueArray(defaults, m_Allocator);
        DestroyControllerValueSet(set, m_Allocator);
    }
    DestroyHierarchyAvatarConstant(generic, m_Allocator);

    // A human bone is never reached, even below a scaled root.
    TinyHumanAvatar tiny(m_Allocator);
    Bind({{TransformBinding(0, kTransformScale), {}}}, true, tiny.avatar);
    AnimatorSkinnedMeshRoots* roots = AnimatorBinder::BindSkinnedMeshRoots(*m_Root, *tiny.avatar, m_Allocator);
    ASSERT_EQ(roots->m_Count, 1u);
    AnimatorPropertyTargets* targets =
        AnimatorBinder::BindPropertyTargets(*m_Set, *m_Root, tiny.avatar, false, roots, true, *m_Defaults, m_Allocator);
    EXPECT_FALSE(roots->m_Entries[0].m_Scaled);
    AnimatorBinder::ReleasePropertyTargets(targets, m_Allocator);
    AnimatorBinder::ReleaseSkinnedMeshRoots(roots, m_Allocator);
}
} // namespace
