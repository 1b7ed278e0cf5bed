#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Rendering/Animation/RendererAnimationBinding.h"
#include "Runtime/Rendering/Animation/Tests/RecordingGIKit.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Renderers/Renderer.h"

namespace
{
uint32_t ZlibNameHash(const char* name)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)))) & 0x0FFFFFFFu;
}

GenericBinding AttributeBinding(uint32_t attribute)
{
    GenericBinding binding;
    binding.attribute = attribute;
    return binding;
}

// Handed to the bindings as the binder hands a component.
class AnimatedTestRenderer : public Renderer
{
public:
    AnimatedTestRenderer() : Renderer(kMemBaseObject, 1) {}
    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return int(materials.size()); }
    int GetMaterial(int index) const override { return materials[size_t(index)]; }
    void UpdateTransformInfo() override {}
    ShaderPropertySheet* Block() const { return static_cast<ShaderPropertySheet*>(GetPropertyBlock()); }
    std::vector<int> materials;
};

// Materials by instance id: their colour and float properties by property identifier.
struct AnimatedTestMaterials
{
    static std::map<int, std::map<int, Vector4f>>& Colors()
    {
        static std::map<int, std::map<int, Vector4f>> s;
        return s;
    }
    static std::map<int, std::map<int, float>>& Floats()
    {
        static std::map<int, std::map<int, float>> s;
        return s;
    }
    static std::vector<std::pair<int, int>>& SetCalls()
    {
        static std::vector<std::pair<int, int>> s;
        return s;
    }
    AnimatedTestMaterials()
    {
        Colors().clear();
        Floats().clear();
        SetCalls().clear();
        RendererAnimationServices& services = GetRendererAnimationServices();
        services.setMaterial = [](BaseRenderer&, int material, int index) { SetCalls().push_back({material, index}); };
        services.materialHasProperty = [](int material, ShaderPropertyID p) {
            return Colors()[material].count(p.index) != 0 || Floats()[material].count(p.index) != 0;
        };
        services.materialGetColor = [](int material, ShaderPropertyID p) { return Colors()[material][p.index]; };
        services.materialGetFloat = [](int material, ShaderPropertyID p) { return Floats()[material][p.index]; };
    }
    ~AnimatedTestMaterials() { GetRendererAnimationServices() = RendererAnimationServices(); }
};

class RecordingAnimation : public IAnimation
{
public:
    void RegisterBinding(int classID, int kind, IAnimationBinding* binding) override
    {
        registered.push_back({classID, kind, binding});
    }
    struct Entry
    {
        int classID, kind;
        IAnimationBinding* binding;
    };
    std::vector<Entry> registered;
};

BoundCurve BindMaterialCurve(AnimatedTestRenderer& renderer, const char* text)
{
    RendererMaterialAnimationBinding binding;
    GenericBinding generic;
    EXPECT_TRUE(binding.MatchAttribute(text, false, generic)) << text;
    BoundCurve curve;
    EXPECT_EQ(binding.ResolveTarget(&renderer, generic, curve), kAnimationBindingFloat);
    return curve;
}
} // namespace

TEST(RendererMaterialSlotBinding, GenerationFromAttributeText)
{
    RendererAnimationBinding binding;
    struct Case
    {
        const char* text;
        bool pptr;
        bool ok;
        uint32_t attribute;
    };
    const Case cases[] = {
        {"m_Materials.Array.data[2]", true, true, 2},
        {"m_Materials.Array.data[2]", false, false, 0},
        {"m_Materials.Array.data[-1]", true, false, 0},
        {"m_Materials.Array.data[ +3]", true, true, 3},
        {"m_Materials.Array.data[x]", true, true, 0},
        {"m_Materials.Array.data[2", true, false, 0},
        {"m_Material.Array.data[2]", true, false, 0},
    };
    for (const Case& c : cases)
    {
        GenericBinding out;
        EXPECT_EQ(binding.MatchAttribute(c.text, c.pptr, out), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(out.attribute, c.attribute) << c.text;
        }
    }
}

TEST(RendererMaterialSlotBinding, ReadsAndWritesOnlySlotsThatExist)
{
    AnimatedTestMaterials materials;
    AnimatedTestRenderer renderer;
    renderer.materials = {501, 502};
    RendererAnimationBinding binding;
    BoundCurve curve;
    EXPECT_EQ(binding.ResolveTarget(&renderer, AttributeBinding(3), curve), 21);
    binding.WriteReference(curve, 777);
    EXPECT_EQ(binding.ReadReference(curve), 0);
    EXPECT_TRUE(AnimatedTestMaterials::SetCalls().empty());

    binding.ResolveTarget(&renderer, AttributeBinding(1), curve);
    EXPECT_EQ(binding.ReadReference(curve), 502);
    binding.WriteReference(curve, 777);
    EXPECT_EQ(AnimatedTestMaterials::SetCalls(), (std::vector<std::pair<int, int>>{{777, 1}}));
    EXPECT_EQ(binding.ReadFloat(curve), 0.0f);
}

TEST(RendererMaterialPropertyBinding, GenerationEncodesHashKindAndComponent)
{
    RendererMaterialAnimationBinding binding;
    struct Case
    {
        const char* text;
        bool pptr;
        bool ok;
        const char* name;
        uint32_t kind;
        int component;
    };
    const Case cases[] = {
        {"material._Color.g", false, true, "_Color", 1, 1},
        {"material._Color.a", false, true, "_Color", 1, 3},
        {"material._MainTex_ST.z", false, true, "_MainTex_ST", 0, 2},
        {"material._MainTex_ST.x", false, true, "_MainTex_ST", 0, 0},
        {"material._Glossiness", false, true, "_Glossiness", 2, 0},
        {"material._Color.gg", false, false, nullptr, 0, 0},
        {"material._Color.q", false, false, nullptr, 0, 0},
        {"material._Color.", false, false, nullptr, 0, 0},
        {"material._Color.g.b", false, false, nullptr, 0, 0},
        {"material._Color.g", true, false, nullptr, 0, 0},
        {"materials._Color.g", false, false, nullptr, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        GenericBinding out;
        ASSERT_EQ(binding.MatchAttribute(c.text, c.pptr, out), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(out.attribute & 0x0FFFFFFFu, ZlibNameHash(c.name));
        EXPECT_EQ(MaterialCurveAttribute::Kind(out.attribute), c.kind);
        EXPECT_EQ(MaterialCurveAttribute::Component(out.attribute), c.component);
        // Generation registered the name, so binding finds it.
        uint32_t bound;
        EXPECT_EQ(RendererMaterialAnimationBinding::ResolveCurveAttribute(out, bound), 100002);
        EXPECT_EQ(bound & 0x0FFFFFFFu, uint32_t(ShaderPropertyID::GetID(c.name).index));
        EXPECT_EQ(bound & 0xF0000000u, out.attribute & 0xF0000000u);
    }
}

TEST(RendererMaterialPropertyBinding, ResolutionOfKnownAndUnknownHashes)
{
    GenericBinding red = AttributeBinding(MaterialCurveAttribute::Make(ZlibNameHash("_EmissionColor"), MaterialCurveAttribute::kColor, 0));
    EXPECT_EQ(red.attribute >> 28, 4u); // colour kind, component 0
    uint32_t bound = 0;
    EXPECT_EQ(RendererMaterialAnimationBinding::ResolveCurveAttribute(red, bound), 100002);
    EXPECT_EQ(bound, uint32_t(ShaderPropertyID::GetID("_EmissionColor").index) | 0x40000000u);

    const uint32_t unknownHash = ZlibNameHash("_NoShaderEverNamedThis_59");
    ASSERT_EQ(ShaderPropertyID::FindByHash(unknownHash).index, -1);
    GenericBinding unknown = AttributeBinding(MaterialCurveAttribute::Make(unknownHash, MaterialCurveAttribute::kFloat, 0));
    RendererMaterialAnimationBinding::ResolveCurveAttribute(unknown, bound);
    EXPECT_EQ(bound, 0x8FFFFFFFu);
    unknown.attribute = MaterialCurveAttribute::Make(unknownHash, MaterialCurveAttribute::kVector, 3);
    RendererMaterialAnimationBinding::ResolveCurveAttribute(unknown, bound);
    EXPECT_EQ(bound, 0x3FFFFFFFu);
}

TEST(RendererMaterialPropertyBinding, WritesGoToThePropertyBlockReadsFallBackToMaterials)
{
    AnimatedTestMaterials materials;
    const int color = ShaderPropertyID::GetID("_Color").index;
    const int gloss = ShaderPropertyID::GetID("_Glossiness").index;
    AnimatedTestMaterials::Colors()[602][color] = Vector4f(0.1f, 0.2f, 0.3f, 0.4f);
    AnimatedTestMaterials::Floats()[601][gloss] = 0.75f;
    AnimatedTestRenderer renderer;
    renderer.materials = {601, 602};
    RendererMaterialAnimationBinding binding;

    // Nothing in a block yet: the first slot whose material has the property answers.
    const BoundCurve green = BindMaterialCurve(renderer, "material._Color.g");
    EXPECT_FLOAT_EQ(binding.ReadFloat(green), 0.2f);
    EXPECT_FLOAT_EQ(binding.ReadFloat(BindMaterialCurve(renderer, "material._Glossiness")), 0.75f);
    EXPECT_EQ(binding.ReadFloat(BindMaterialCurve(renderer, "material._Nothing59")), 0.0f);
    EXPECT_EQ(renderer.Block(), nullptr);

    binding.WriteFloat(BindMaterialCurve(renderer, "material._Color.r"), 0.9f);
    ShaderPropertySheet* block = renderer.Block();
    ASSERT_NE(block, nullptr);
    const int offset = block->FindPropertyOffset(ShaderPropertyID{color}, kShaderPropVector);
    ASSERT_GE(offset, 0);
    // The components no curve wrote start from the material's colour.
    const Vector4f value = block->GetVectorValue(offset);
    EXPECT_EQ(value, Vector4f(0.9f, 0.2f, 0.3f, 0.4f));
    const uint32_t hash = block->GetHash();
    // The block now answers for the colour; the material keeps its own value.
    AnimatedTestMaterials::Colors()[602][color] = Vector4f(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(binding.ReadFloat(green), 0.2f);
    AnimatedTestMaterials::Colors()[602][color] = Vector4f(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(AnimatedTestMaterials::Colors()[602][color], Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
    binding.WriteFloat(BindMaterialCurve(renderer, "material._Glossiness"), 0.5f);
    EXPECT_FLOAT_EQ(binding.ReadFloat(BindMaterialCurve(renderer, "material._Glossiness")), 0.5f);
    EXPECT_NE(block->GetHash(), hash);
    EXPECT_EQ(renderer.Block(), block);

    // A block someone else also holds is copied before the write.
    block->AddRef();
    binding.WriteFloat(green, 0.6f);
    EXPECT_NE(renderer.Block(), block);
    EXPECT_FLOAT_EQ(binding.ReadFloat(green), 0.6f);
    EXPECT_EQ(block->GetVectorValue(offset), Vector4f(0.9f, 0.2f, 0.3f, 0.4f));
    block->Release();
    renderer.SetPropertyBlock(nullptr);
}

TEST(RendererMaterialPropertyBinding, EmissionBlueReachesRealtimeLightingOnlyWithADynamicLightmap)
{
    RecordingGIKit gi;
    SetGIKitRuntimeManager(&gi);
    struct Case
    {
        const char* text;
        uint16_t dynamicIndex;
        bool notified;
    };
    const Case cases[] = {
        {"material._EmissionColor.b", 0xFFFF, false}, {"material._EmissionColor.b", 0xFFFE, false},
        {"material._EmissionColor.b", 0xFFFD, true},  {"material._EmissionColor.b", 3, true},
        {"material._EmissionColor.z", 3, true},       {"material._EmissionColor.r", 3, false},
        {"material._EmissionColor.g", 3, false},      {"material._Color.b", 3, false},
    };
    RendererMaterialAnimationBinding binding;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " index " << c.dynamicIndex);
        gi.calls.clear();
        AnimatedTestRenderer renderer;
        renderer.m_LightmapIndexDynamic = c.dynamicIndex;
        binding.WriteFloat(BindMaterialCurve(renderer, c.text), 0.5f);
        ASSERT_EQ(gi.calls.size(), c.notified ? 1u : 0u);
        if (c.notified)
        {
            EXPECT_EQ(gi.calls[0].first, &renderer);
            EXPECT_EQ(gi.calls[0].second, ColorRGBAf(0, 0, 0.5f, 0));
        }
        ASSERT_NE(renderer.Block(), nullptr); // the block is written either way
        renderer.SetPropertyBlock(nullptr);
    }
    SetGIKitRuntimeManager(nullptr);
    AnimatedTestRenderer renderer;
    renderer.m_LightmapIndexDynamic = 3;
    binding.WriteFloat(BindMaterialCurve(renderer, "material._EmissionColor.b"), 0.5f);
    renderer.SetPropertyBlock(nullptr);
}

TEST(RendererAnimationBindingRegistration, KindsTwentyOneAndTwentyTwoForEveryRenderer)
{
    InitializeRendererAnimationBindings(); // no animation module: nothing to register with
    RecordingAnimation animation;
    SetDizezidAnimation(&animation);
    InitializeRendererAnimationBindings();
    ASSERT_EQ(animation.registered.size(), 2u);
    EXPECT_EQ(animation.registered[0].classID, 25);
    EXPECT_EQ(animation.registered[0].kind, 21);
    EXPECT_EQ(animation.registered[1].kind, 22);
    EXPECT_NE(dynamic_cast<RendererMaterialAnimationBinding*>(animation.registered[1].binding), nullptr);
    CleanupRendererAnimationBindings();
    ASSERT_EQ(animation.registered.size(), 4u);
    EXPECT_EQ(animation.registered[3].binding, nullptr);
    SetDizezidAnimation(nullptr);
}
