// The legacy component's curve binding: what each kind of attribute binds to, the shared targets
// of several clips, keyless curves, and rebinding after a bound target goes.
#include <gtest/gtest.h>

#include "Runtime/Animation/Legacy/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Lights/LightPropertyBinding.h"
#include "Runtime/Rendering/Animation/Tests/RecordingGIKit.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Transform/Transform.h"

using namespace legacy_tests;

namespace
{
class LegacyBindingWorld : public LegacyWorld
{
protected:
    AnimationClip& NewCurveClip(const char* name)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_Legacy = true;
        m_Objects.push_back(clip->GetInstanceID());
        return *clip;
    }
    static void AddFloat(AnimationClip& clip, const char* path, int classID, const char* attribute, float value)
    {
        FloatCurve curve;
        curve.path = path;
        curve.classID = classID;
        curve.attribute = attribute;
        curve.curve.AddKey(Keyframe(0.0f, value));
        curve.curve.AddKey(Keyframe(1.0f, value));
        clip.m_FloatCurves.push_back(curve);
    }
    static void AddPosition(AnimationClip& clip, const char* path, const Vector3f& value)
    {
        Vector3Curve curve;
        curve.path = path;
        curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, value));
        curve.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, value));
        clip.m_PositionCurves.push_back(curve);
    }
    Transform& AddChild(Tovra::GameObject& parent, const char* name)
    {
        Tovra::GameObject& child = NewGameObject(name);
        auto* transform = static_cast<Transform*>(child.QueryTransform());
        transform->SetParent(static_cast<Transform*>(parent.QueryTransform()));
        return *transform;
    }
    Material& NewMaterial(const char* name)
    {
        auto* material =
            static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->SetName(name);
        material->GetSavedProperties().m_Colors[ShaderPropertyID::GetID("_Color").index] = ColorRGBAf(0, 0, 0, 0);
        material->GetSavedProperties().m_TexEnvs[ShaderPropertyID::GetID("_MainTex").index];
        m_Objects.push_back(material->GetInstanceID());
        return *material;
    }
    MeshRenderer& AddRenderer(Tovra::GameObject& gameObject, std::initializer_list<Material*> materials)
    {
        auto* renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->FullReset();
        gameObject.AddComponentNoAwake(renderer);
        renderer->SetMaterialCount(int(materials.size()));
        int index = 0;
        for (Material* material : materials)
            renderer->SetMaterial(PPtr<Material>(material), index++);
        return *renderer;
    }
    // Plays every state at full weight and samples once.
    static void PlayAll(Animation& animation)
    {
        for (int i = 0; i < animation.GetStateCount(); ++i)
        {
            AnimationState& state = *animation.GetStateAtIndex(i);
            state.SetEnabled(true);
            state.SetWeight(1.0f);
        }
        animation.SampleStates();
    }
    const CurveTarget* FindTarget(const Animation& animation, const Object& target, uint32_t kind)
    {
        for (const CurveTarget& bound : animation.GetBoundCurves())
            if (bound.target == &target && GetCurveTargetKind(bound.kind) == kind)
                return &bound;
        return nullptr;
    }
    int CountBound(const Animation& animation)
    {
        int count = 0;
        for (const CurveTarget& bound : animation.GetBoundCurves())
            count += bound.kind != kCurveUnbound;
        return count;
    }
};
} // namespace

TEST_F(LegacyBindingWorld, MaterialAttributesWriteTheirComponentOfTheirSlot)
{
    Material& first = NewMaterial("First");
    Material& second = NewMaterial("Second");
    AnimationClip& clip = NewCurveClip("Tint");
    AddFloat(clip, "", kMaterialClassID, "[1]._Color.g", 0.25f);
    AddFloat(clip, "", kMaterialClassID, "_MainTex.offset.y", 0.75f);
    AddFloat(clip, "", kMaterialClassID, "_Color.q", 0.5f);
    clip.AwakeAfterLoad(0);
    Tovra::GameObject& gameObject = NewGameObject("Tinted");
    MeshRenderer& renderer = AddRenderer(gameObject, {&first, &second});
    Animation& animation = AddAnimation(gameObject, {&clip}, false, false, Animation::kNoCulling);
    PlayAll(animation);

    const ShaderPropertyID color = ShaderPropertyID::GetID("_Color");
    const ShaderPropertyID mainTex = ShaderPropertyID::GetID("_MainTex");
    ASSERT_EQ(animation.GetBoundCurves().size(), 3u);
    const CurveTarget& green = animation.GetBoundCurves()[0];
    EXPECT_EQ(GetCurveTargetKind(green.kind), kCurveMaterialVectorComponent);
    EXPECT_EQ(GetCurvePropertyID(green.kind), color.index);
    EXPECT_EQ(GetCurveComponent(green.kind), 1);
    EXPECT_EQ(green.materialIndex, 1);
    const CurveTarget& offset = animation.GetBoundCurves()[1];
    EXPECT_EQ(GetCurveTargetKind(offset.kind), kCurveMaterialScaleOffsetComponent);
    EXPECT_EQ(GetCurveComponent(offset.kind), 3);
    EXPECT_EQ(offset.materialIndex, 0);
    EXPECT_EQ(animation.GetBoundCurves()[2].kind, kCurveUnbound) << "a bad component letter";

    // The writes went into the renderer's own instances of its materials.
    Material* instances[2] = {renderer.GetMaterialPPtr(0).Resolve(), renderer.GetMaterialPPtr(1).Resolve()};
    ASSERT_NE(instances[0], nullptr);
    ASSERT_NE(instances[1], nullptr);
    for (Material* instance : instances)
        if (instance != &first && instance != &second)
            m_Objects.push_back(instance->GetInstanceID());
    EXPECT_NE(instances[1], &second);
    EXPECT_EQ(instances[1]->GetSavedProperties().m_Colors[color.index], ColorRGBAf(0, 0.25f, 0, 0));
    EXPECT_EQ(instances[0]->GetSavedProperties().m_TexEnvs[mainTex.index].m_Offset.y, 0.75f);
    EXPECT_EQ(second.GetSavedProperties().m_Colors[color.index], ColorRGBAf(0, 0, 0, 0));
}

// An animated emission reaches realtime GI once its blue component is written, with the whole
// colour, only for a renderer in a realtime lightmap.
TEST_F(LegacyBindingWorld, AnimatedEmissionOfARendererInARealtimeLightmapReachesRealtimeGI)
{
    RecordingGIKit gi;
    IGIKit* const previous = GetGIKitRuntimeManager();
    SetGIKitRuntimeManager(&gi);
    struct Case
    {
        const char* property;
        uint16_t dynamicIndex;
        bool notified;
    };
    const Case cases[] = {{"_EmissionColor", 3, true},     {"_EmissionColor", 0xFFFD, true},
                          {"_EmissionColor", 0xFFFE, false}, {"_EmissionColor", 0xFFFF, false},
                          {"_Color", 3, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.property << " index " << c.dynamicIndex);
        gi.calls.clear();
        AnimationClip& clip = NewCurveClip("Glow");
        const std::string property = c.property;
        AddFloat(clip, "", kMaterialClassID, (property + ".r").c_str(), 0.2f);
        AddFloat(clip, "", kMaterialClassID, (property + ".g").c_str(), 0.4f);
        AddFloat(clip, "", kMaterialClassID, (property + ".b").c_str(), 0.6f);
        clip.AwakeAfterLoad(0);
        Tovra::GameObject& gameObject = NewGameObject("Glowing");
        MeshRenderer& renderer = AddRenderer(gameObject, {&NewMaterial("Plain")});
        renderer.m_LightmapIndexDynamic = c.dynamicIndex;
        Animation& animation = AddAnimation(gameObject, {&clip}, false, false, Animation::kNoCulling);
        PlayAll(animation);
        if (Material* instance = renderer.GetMaterialPPtr(0).Resolve()) m_Objects.push_back(instance->GetInstanceID());
        ASSERT_EQ(gi.calls.size(), c.notified ? 1u : 0u);
        if (!c.notified) continue;
        EXPECT_EQ(gi.calls[0].first, static_cast<BaseRenderer*>(&renderer));
        EXPECT_EQ(gi.calls[0].second.r, 0.2f);
        EXPECT_EQ(gi.calls[0].second.g, 0.4f);
        EXPECT_EQ(gi.calls[0].second.b, 0.6f);
    }
    SetGIKitRuntimeManager(previous);
}

TEST_F(LegacyBindingWorld, TwoClipsOnOnePropertyShareOneTargetAndKeylessCurvesStayOutOfTheTables)
{
    AnimationClip& a = NewCurveClip("A");
    AnimationClip& b = NewCurveClip("B");
    AddPosition(a, "Child", Vector3f(1, 2, 3));
    AddPosition(b, "Child", Vector3f(4, 5, 6));
    Vector3Curve keyless;
    keyless.path = "";
    b.m_PositionCurves.push_back(keyless);
    a.AwakeAfterLoad(0);
    b.AwakeAfterLoad(0);
    Tovra::GameObject& root = NewGameObject("Root");
    Transform& child = AddChild(root, "Child");
    Animation& animation = AddAnimation(root, {&a, &b}, false, false, Animation::kNoCulling);
    AnimationState& stateA = *animation.GetState("A");
    AnimationState& stateB = *animation.GetState("B");
    stateA.SetEnabled(true);
    stateA.SetWeight(1.0f);
    animation.SampleStates();

    ASSERT_EQ(animation.GetBoundCurves().size(), 2u);
    const CurveTarget* position = FindTarget(animation, child, kCurveTransformPosition);
    ASSERT_NE(position, nullptr);
    const int index = int(position - animation.GetBoundCurves().begin());
    EXPECT_EQ(stateA.GetCurve(index), &a.m_PositionCurves[0]);
    EXPECT_EQ(stateB.GetCurve(index), &b.m_PositionCurves[0]);
    // The root's keyless curve binds, but no state points to it.
    const CurveTarget* rootPosition = FindTarget(animation, *root.QueryTransform(), kCurveTransformPosition);
    ASSERT_NE(rootPosition, nullptr);
    EXPECT_EQ(stateB.GetCurve(int(rootPosition - animation.GetBoundCurves().begin())), nullptr);

    EXPECT_EQ(child.GetLocalPosition(), Vector3f(1, 2, 3));
    ASSERT_EQ(animation.GetAnimatedTransforms().size(), 2u);
    EXPECT_EQ(animation.GetAnimatedTransforms()[0], root.QueryTransform());
    EXPECT_EQ(animation.GetAnimatedTransforms()[1], &child);
    EXPECT_EQ(animation.GetAnimatedChannels(), uint32_t(kPositionChanged));
}

TEST_F(LegacyBindingWorld, ActiveFlagsOfChildrenAndFieldsBindWithoutMessagesWhenTheyResolve)
{
    AnimationClip& clip = NewCurveClip("Toggle");
    AddFloat(clip, "Child", kGameObjectClassID, "m_IsActive", 0.0005f);
    AddFloat(clip, "Missing", kGameObjectClassID, "m_IsActive", 1.0f);
    AddFloat(clip, "", kRendererClassID, "m_Enabled", 1.0f);
    AddFloat(clip, "", kTransformClassID, "m_NoSuchField", 1.0f);
    clip.AwakeAfterLoad(0);
    Tovra::GameObject& root = NewGameObject("Root");
    Transform& child = AddChild(root, "Child");
    Animation& animation = AddAnimation(root, {&clip}, false, false, Animation::kNoCulling);
    const LogCapture log;
    PlayAll(animation);
    EXPECT_EQ(log.Total(), 0u);

    EXPECT_NE(FindTarget(animation, child.GetGameObject(), kCurveActiveFlag), nullptr);
    EXPECT_FALSE(child.GetGameObject().IsActive()) << "0.0005 reads as false";
    EXPECT_EQ(CountBound(animation), 1) << "no renderer, no path, no field: unbound";
}

TEST_F(LegacyBindingWorld, DestroyingABoundRendererRebuildsEveryBindingAtTheNextSample)
{
    Material& material = NewMaterial("Only");
    AnimationClip& clip = NewCurveClip("Tint");
    AddFloat(clip, "Child", kMaterialClassID, "_Color.r", 0.5f);
    AddPosition(clip, "", Vector3f(1, 0, 0));
    clip.AwakeAfterLoad(0);
    Tovra::GameObject& root = NewGameObject("Root");
    Transform& child = AddChild(root, "Child");
    MeshRenderer& renderer = AddRenderer(child.GetGameObject(), {&material});
    Animation& animation = AddAnimation(root, {&clip}, false, false, Animation::kNoCulling);
    PlayAll(animation);
    ASSERT_EQ(CountBound(animation), 2);
    if (Material* instance = renderer.GetMaterialPPtr(0).Resolve(); instance != &material)
        m_Objects.push_back(instance->GetInstanceID());

    DestroyObjectWithChecks(&renderer, true);
    animation.SampleStates();
    ASSERT_EQ(animation.GetBoundCurves().size(), 2u);
    EXPECT_EQ(CountBound(animation), 1) << "the material curve has no renderer any more";
    EXPECT_NE(FindTarget(animation, *root.QueryTransform(), kCurveTransformPosition), nullptr);
}

TEST_F(LegacyBindingWorld, LightPropertiesGoThroughThePropertyBinder)
{
    // Registered as the light's class initialisation does with an animation module, for this test.
    struct Registered
    {
        LightPropertyBinding binding;
        Registered() { AnimatedPropertyBinder::RegisterCustomBinding(kLightClassID, kLightPropertyBindingKind, &binding); }
        ~Registered() { AnimatedPropertyBinder::RegisterCustomBinding(kLightClassID, kLightPropertyBindingKind, nullptr); }
    } registered;
    const LightPropertyBinding& binding = registered.binding;
    AnimationClip& clip = NewCurveClip("Dim");
    AddFloat(clip, "Lamp", kLightClassID, "m_Intensity", 0.375f);
    AddFloat(clip, "Lamp", kLightClassID, "m_NoSuchSetting", 1.0f);
    clip.AwakeAfterLoad(0);
    Tovra::GameObject& root = NewGameObject("Root");
    Transform& lamp = AddChild(root, "Lamp");
    auto* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    light->Reset();
    lamp.GetGameObject().AddComponentNoAwake(light);
    Animation& animation = AddAnimation(root, {&clip}, false, false, Animation::kNoCulling);
    PlayAll(animation);

    const CurveTarget* intensity = FindTarget(animation, *light, kCurveGenericBinding);
    ASSERT_NE(intensity, nullptr);
    EXPECT_EQ(intensity->generic.customBinding, &binding);
    EXPECT_FLOAT_EQ(light->GetIntensity(), 0.375f);
    EXPECT_EQ(CountBound(animation), 1) << "a setting the binding does not know stays unbound";
}
