// The animated property binder on engine classes: field tables from type trees, the active flag,
// custom bindings through base classes, bool writes, and the animation module's object.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Animation/Bindings/PravikAnimation.h"
#include "Runtime/Animation/Evaluation/HumanCurveNames.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Physics/Tests/EngineClassesEnvironment.h"

namespace
{
::testing::Environment* const gBinderEnvironment = ::testing::AddGlobalTestEnvironment(new EngineClassesEnvironment);

// Matches one attribute name and binds to its component, recording what it was handed.
class NamedBinding : public IAnimationBinding
{
public:
    explicit NamedBinding(const char* name) : m_Name(name) {}
    float ReadFloat(const BoundCurve&) const override { return m_Written; }
    void WriteFloat(const BoundCurve& curve, float value) const override
    {
        m_Written = value;
        m_WrittenTo = curve.targetObject;
    }
    void WriteReference(const BoundCurve&, int) const override {}
    int ReadReference(const BoundCurve&) const override { return 0; }
    bool MatchAttribute(const char* attribute, bool isReference, GenericBinding& out) const override
    {
        out.attribute = 77;
        return !isReference && std::string(attribute) == m_Name;
    }
    int ResolveTarget(void*, const GenericBinding& binding, BoundCurve& out) const override
    {
        out.attribute = binding.attribute;
        return kAnimationBindingFloat;
    }
    const char* SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return ""; }
    const char* CurveAttributeToSerializedPath(void*, const GenericBinding&) const override { return ""; }

    mutable float m_Written = 0;
    mutable void* m_WrittenTo = nullptr;

private:
    std::string m_Name;
};

class BinderWorld : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindInstanceIDInMap(*it))
                DestroyObjectWithChecks(object, true);
    }
    Tovra::GameObject& NewGameObject(const char* name, Tovra::GameObject* parent = nullptr)
    {
        Tovra::GameObject* gameObject = CreateGameObjectWithHideFlags(name, true, 0, "Transform", nullptr);
        m_Objects.push_back(gameObject->GetInstanceID());
        if (parent != nullptr)
            TransformOf(*gameObject).SetParent(&TransformOf(*parent));
        return *gameObject;
    }
    static Transform& TransformOf(Tovra::GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }
    MeshRenderer& AddRenderer(Tovra::GameObject& gameObject)
    {
        auto* renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->FullReset();
        gameObject.AddComponentNoAwake(renderer);
        return *renderer;
    }
    static int Bind(const char* path, int classID, const char* attribute, Transform& target, BoundCurve& out,
                    bool isReference = false)
    {
        GenericBinding binding;
        AnimatedPropertyBinder::MakeBinding(path, classID, 0, attribute, isReference, binding);
        return AnimatedPropertyBinder::ResolveBinding(binding, target, out);
    }

    std::vector<int> m_Objects;
};
} // namespace

TEST_F(BinderWorld, FieldTablesBindAnimatableNativeFields)
{
    Tovra::GameObject& root = NewGameObject("Root");
    Tovra::GameObject& child = NewGameObject("Child", &root);
    MeshRenderer& renderer = AddRenderer(child);
    BoundCurve bound;

    ASSERT_EQ(Bind("Child", kTransformClassID, "m_LocalPosition.y", TransformOf(child), bound), kAnimationBindingFloat);
    EXPECT_EQ(bound.kind, BoundCurve::kFloatField);
    EXPECT_EQ(bound.targetObject, &TransformOf(child));
    EXPECT_TRUE(AnimatedPropertyBinder::WriteFloat(bound, 2.5f));
    EXPECT_FALSE(AnimatedPropertyBinder::WriteFloat(bound, 2.5f)) << "the same value again";
    EXPECT_EQ(TransformOf(child).GetLocalPosition().y, 2.5f);
    EXPECT_EQ(AnimatedPropertyBinder::ReadFloat(bound), 2.5f);

    // Stored with meta flag 0x800000: not animatable, and a reference curve never binds a float.
    EXPECT_EQ(Bind("Child", kMeshRendererClassID, "m_LightmapTilingOffset.x", TransformOf(child), bound),
              kAnimationBindingFailed);
    EXPECT_EQ(bound.kind, 0);
    EXPECT_EQ(Bind("Child", kTransformClassID, "m_LocalPosition.y", TransformOf(child), bound, true),
              kAnimationBindingFailed);
    EXPECT_EQ(Bind("Child", kTransformClassID, "m_NoSuchField", TransformOf(child), bound), kAnimationBindingFailed);
    EXPECT_EQ(Bind("", kLightClassID, "m_Intensity", TransformOf(root), bound), kAnimationBindingFailed)
        << "no such component";

    ASSERT_EQ(Bind("Child", kRendererClassID, "m_ReceiveShadows", TransformOf(child), bound), kAnimationBindingBool);
    EXPECT_EQ(bound.targetObject, &renderer);
    struct Write
    {
        float value;
        float read;
    };
    for (Write w : {Write{0.002f, 1.0f}, Write{0.0005f, 0.0f}, Write{-0.002f, 1.0f}, Write{-0.0005f, 0.0f}})
    {
        AnimatedPropertyBinder::WriteFloat(bound, w.value);
        EXPECT_EQ(AnimatedPropertyBinder::ReadFloat(bound), w.read) << w.value;
    }
}

TEST_F(BinderWorld, TheActiveFlagBindsOnChildrenOnly)
{
    Tovra::GameObject& root = NewGameObject("Root");
    Tovra::GameObject& child = NewGameObject("Child", &root);
    BoundCurve bound;
    EXPECT_EQ(Bind("", kGameObjectClassID, "m_IsActive", TransformOf(root), bound), kAnimationBindingFailed);
    ASSERT_EQ(Bind("Child", kGameObjectClassID, "m_IsActive", TransformOf(child), bound), kAnimationBindingBool);
    EXPECT_EQ(bound.kind, BoundCurve::kActiveFlag);
    EXPECT_FALSE(AnimatedPropertyBinder::WriteFloat(bound, 0.0005f));
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(AnimatedPropertyBinder::ReadFloat(bound), 0.0f);
    AnimatedPropertyBinder::WriteFloat(bound, 1.0f);
    EXPECT_TRUE(child.IsActive());
}

TEST_F(BinderWorld, CustomBindingsMatchThroughBaseClassesInRegistrationOrder)
{
    // Types no area of the engine registers in this program.
    constexpr int kRendererType = 18, kMeshRendererType = 19;
    NamedBinding onRenderers("m_Glow"), onMeshRenderers("m_Glow");
    Tovra::GameObject& root = NewGameObject("Root");
    MeshRenderer& renderer = AddRenderer(root);
    PravikAnimation module;
    module.RegisterBinding(kRendererClassID, kRendererType, &onRenderers);
    module.RegisterBinding(kMeshRendererClassID, kMeshRendererType, &onMeshRenderers);

    GenericBinding binding;
    AnimatedPropertyBinder::MakeBinding("", kMeshRendererClassID, 0, "m_Glow", false, binding);
    EXPECT_EQ(binding.customType, kRendererType) << "the base class's binding was registered first";
    EXPECT_EQ(binding.attribute, 77u);
    AnimatedPropertyBinder::MakeBinding("", kSkinnedMeshRendererClassID, 0, "m_Glow", false, binding);
    EXPECT_EQ(binding.customType, kRendererType);
    AnimatedPropertyBinder::MakeBinding("", kRendererClassID, 0, "m_Glow", true, binding);
    EXPECT_EQ(binding.customType, 0) << "no binding takes a reference curve";

    module.RegisterBinding(kRendererClassID, kRendererType, nullptr);
    AnimatedPropertyBinder::MakeBinding("", kMeshRendererClassID, 0, "m_Glow", false, binding);
    ASSERT_EQ(binding.customType, kMeshRendererType);
    AnimatedPropertyBinder::MakeBinding("", kSkinnedMeshRendererClassID, 0, "m_Glow", false, binding);
    EXPECT_EQ(binding.customType, 0) << "a mesh renderer's binding is not a skinned one's";

    AnimatedPropertyBinder::MakeBinding("", kMeshRendererClassID, 0, "m_Glow", false, binding);
    BoundCurve bound;
    ASSERT_EQ(AnimatedPropertyBinder::ResolveBinding(binding, TransformOf(root), bound), kAnimationBindingFloat);
    EXPECT_EQ(bound.kind, kMeshRendererType);
    EXPECT_EQ(bound.customBinding, &onMeshRenderers);
    EXPECT_EQ(bound.attribute, 77u);
    EXPECT_FALSE(AnimatedPropertyBinder::WriteFloat(bound, 0.5f));
    EXPECT_EQ(onMeshRenderers.m_Written, 0.5f);
    EXPECT_EQ(onMeshRenderers.m_WrittenTo, &renderer);
    module.RegisterBinding(kMeshRendererClassID, kMeshRendererType, nullptr);
    EXPECT_EQ(AnimatedPropertyBinder::ResolveBinding(binding, TransformOf(root), bound), kAnimationBindingFailed)
        << "a forgotten binding";
}

TEST_F(BinderWorld, AnimatorMusclesAreTheirOwnCustomType)
{
    const char* muscle = GetHumanCurveName(3);
    ASSERT_NE(muscle, nullptr);
    GenericBinding binding;
    AnimatedPropertyBinder::MakeBinding("", kAnimatorClassID, 0, muscle, false, binding);
    EXPECT_TRUE(AnimatedPropertyBinder::IsMuscleBinding(binding));
    EXPECT_EQ(binding.attribute, uint32_t(FindHumanCurveIndex(Crc32OfString(muscle))));
    AnimatedPropertyBinder::MakeBinding("", kAnimatorClassID, 0, "NotAMuscle", false, binding);
    EXPECT_FALSE(AnimatedPropertyBinder::IsMuscleBinding(binding));
    EXPECT_EQ(binding.attribute, Crc32OfString("NotAMuscle"));
}

TEST(PravikAnimationModule, FillsTheAnimationSlotFromStartUpToShutDown)
{
    ASSERT_EQ(GetDizezidAnimation(), nullptr);
    CreatePravikAnimation();
    EXPECT_NE(dynamic_cast<PravikAnimation*>(GetDizezidAnimation()), nullptr);
    DestroyPravikAnimation();
    EXPECT_EQ(GetDizezidAnimation(), nullptr);
}
