// The hashes that tell the GI pipeline that lights or the environment changed. Expected hashes are
// chained here piece by piece with SpookyHash, from the values the test sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Hash128.h"
#include "Runtime/GI/GIKit/GIChangeHashes.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Tests/ColorSpaceScope.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Transform/Transform.h"

using namespace gi_test;

namespace
{
template <class T> void Add(const T& value, Hash128& hash)
{
    SpookyHashAppend(&value, sizeof(value), hash);
}

void AddColour(float r, float g, float b, float a, Hash128& hash)
{
    for (float channel : {r, g, b, a})
        Add(channel, hash);
}

// A converted ambient colour: times the intensity, red, green and blue made linear.
void AddConverted(const ColorRGBAf& c, float intensity, Hash128& hash)
{
    AddColour(GammaToLinear(c.r * intensity), GammaToLinear(c.g * intensity), GammaToLinear(c.b * intensity),
              c.a * intensity, hash);
}

float NaNWithPayload(uint32_t payload)
{
    const uint32_t bits = 0x7FC00000u | payload;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Render settings of the test's own in their slot; lights on game objects; both go at the end.
class HashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGISceneEngine();
        m_Previous = GetGlobalManagerSlot(kRenderSettings);
        settings = MakeObject<RenderSettings>();
        settings->m_AmbientIntensity = 1.0f;
        settings->m_SkyboxMaterial.SetInstanceID(0);
        SetGlobalManagerSlot(kRenderSettings, settings);
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
        {
            while (gameObject->GetComponentCount() > 0)
            {
                Component* component = &gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1);
                if (Behaviour* behaviour = dynamic_cast<Behaviour*>(component)) behaviour->SetEnabled(false);
                auto& container = gameObject->GetComponentContainerInternal();
                container.erase(container.end() - 1);
                component->CleanupBeforeDestroy();
                Object::DeleteObjectNow(component);
            }
            Object::DeleteObjectNow(gameObject);
        }
        for (Material* material : m_Materials)
            Object::DeleteObjectNow(material);
        SetGlobalManagerSlot(kRenderSettings, m_Previous);
        Object::DeleteObjectNow(settings);
    }

    Light* MakeLight(int type, int lightmapping, const Vector3f& position, const Quaternionf& rotation = Quaternionf(),
                     bool active = true)
    {
        GameObject* gameObject = MakeObject<GameObject>();
        Transform* transform = MakeObject<Transform>();
        gameObject->AddComponentInternal(transform);
        transform->SetPositionAndRotation(position, rotation);
        Light* light = MakeObject<Light>();
        light->Reset();
        light->GetWritableLightData().m_Type = type;
        light->GetWritableLightData().m_Lightmapping = lightmapping;
        gameObject->AddComponentInternal(light);
        m_GameObjects.push_back(gameObject);
        if (active) gameObject->Activate();
        light->AwakeAfterLoad(0);
        return light;
    }
    static void Place(Light& light, const Vector3f& position, const Quaternionf& rotation)
    {
        dynamic_cast<Transform*>(light.GetGameObject().QueryTransform())->SetPositionAndRotation(position, rotation);
        light.TransformChanged();
    }
    Material* MakeMaterial()
    {
        Material* material = MakeObject<Material>();
        m_Materials.push_back(material);
        return material;
    }

    RenderSettings* settings = nullptr;

private:
    Object* m_Previous = nullptr;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Material*> m_Materials;
};

const Quaternionf kQuarterTurnAboutY(0.0f, 0.70710678f, 0.0f, 0.70710678f);
} // namespace

TEST(GIQuantisedValues, TruncateAThousandfoldPlusAHalf)
{
    const std::pair<float, int32_t> cases[] = {
        {1.0f, 1000},
        {0.0004f, 0},
        {0.0005f, 1},
        {-0.0006f, 0},
        {-0.002f, -1},
        {2.5f, 2500},
        {1.0e9f, std::numeric_limits<int32_t>::max()},
        {-1.0e9f, std::numeric_limits<int32_t>::min() + 1},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::min()},
        {-std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::min()},
        {NaNWithPayload(1), std::numeric_limits<int32_t>::min()},
        {NaNWithPayload(77), std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuantiseGIValue(c.first), c.second) << c.first;

    const float vector[3] = {1.0f, -0.002f, NaNWithPayload(3)};
    Hash128 expected;
    for (int32_t q : {1000, -1, std::numeric_limits<int32_t>::min()})
        Add(q, expected);
    EXPECT_EQ(HashQuantisedVector3(vector), expected);
}

// Intensity 0 and below hide every colour; a flat black sky leaves only the intensity and the
// constant; the gradient takes all three colours; the linear flag follows the colour space.
TEST_F(HashTest, TheEnvironmentHashFollowsTheAmbientSettings)
{
    const uint32_t constant = 0xc02c18a;
    struct Case
    {
        const char* what;
        int mode;
        ColorRGBAf sky, equator, ground;
        float intensity;
        int colorSpace;
    };
    const ColorRGBAf black(0, 0, 0, 1), blue(0.2f, 0.4f, 0.9f, 1), grey(0.5f, 0.5f, 0.5f, 1), brown(0.3f, 0.2f, 0.1f, 1);
    const Case cases[] = {
        {"intensity 0", 3, blue, grey, brown, 0.0f, 0},
        {"intensity below 0", 1, blue, grey, brown, -1.0f, 0},
        {"flat, black sky", 3, black, grey, brown, 1.5f, 0},
        {"flat, blue sky", 3, blue, grey, brown, 1.5f, 0},
        {"flat, blue sky, linear", 3, blue, grey, brown, 1.5f, 1},
        {"skybox mode without a skybox", 0, blue, grey, brown, 0.8f, 0},
        {"gradient", 1, blue, grey, brown, 1.25f, 0},
        {"gradient, another equator", 1, blue, brown, brown, 1.25f, 0},
        {"gradient, another ground", 1, blue, grey, grey, 1.25f, 0},
    };
    std::vector<Hash128> seen;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ColorSpaceScope space(c.colorSpace);
        settings->m_AmbientMode = c.mode;
        settings->m_AmbientSkyColor = c.sky;
        settings->m_AmbientEquatorColor = c.equator;
        settings->m_AmbientGroundColor = c.ground;
        settings->m_AmbientIntensity = c.intensity;
        const int32_t linear = GetActiveColorSpace() == 1 ? 1 : 0;
        EXPECT_EQ(linear, c.colorSpace);
        Hash128 expected;
        if (c.intensity > 0.0f)
        {
            if (c.mode == 1)
            {
                for (const ColorRGBAf* colour : {&c.sky, &c.equator, &c.ground})
                    AddConverted(*colour, c.intensity, expected);
                Add(linear, expected);
            }
            else if (c.sky.r != 0 || c.sky.g != 0 || c.sky.b != 0)
            {
                AddConverted(c.sky, c.intensity, expected);
                Add(linear, expected);
            }
            Add(c.intensity, expected);
            Add(constant, expected);
        }
        const Hash128 hash = ComputeEnvironmentHash();
        EXPECT_EQ(hash, expected);
        EXPECT_EQ(hash.IsValid(), c.intensity > 0.0f);
        seen.push_back(hash);
    }
    // Every case but the first two differs from the others.
    for (size_t i = 2; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_NE(seen[i], seen[j]) << cases[i].what << " / " << cases[j].what;
}

// With a skybox the material's hash, the sky direction from the sun, the linear flag and the
// intensity enter, then the constant.
TEST_F(HashTest, ASkyboxEntersWithTheSunsDirection)
{
    Material* skybox = MakeMaterial();
    skybox->GetSavedProperties().m_Floats[ShaderPropertyID::GetID("_Exposure").index] = 1.3f;
    settings->m_SkyboxMaterial.SetInstanceID(skybox->GetInstanceID());
    settings->m_AmbientMode = 0;
    settings->m_AmbientIntensity = 0.75f;
    const auto expected = [&](const float direction[3])
    {
        Hash128 hash = ComputeMaterialHash(skybox);
        Hash128 quantised;
        for (int k = 0; k < 3; ++k)
            Add(int32_t(direction[k] * 1000.0f + 0.5f), quantised);
        SpookyHashAppend(quantised.hashData.bytes, 16, hash);
        Add(int32_t(0), hash);
        Add(0.75f, hash);
        Add(uint32_t(0xc02c18a), hash);
        return hash;
    };
    const float forward[3] = {0, 0, -1};
    EXPECT_EQ(ComputeEnvironmentHash(), expected(forward)) << "no sun";

    // A sun turned a quarter about y: (0, 0, -1) becomes (-1, 0, 0).
    Light* sun = MakeLight(1, 4, Vector3f(3, 4, 5), kQuarterTurnAboutY);
    settings->m_Sun = PPtr<Light>(sun);
    const float turned[3] = {-1, 0, 0};
    EXPECT_EQ(ComputeEnvironmentHash(), expected(turned));
}

// Entries are hashed by name and value, sorted by their hashes, whatever order the sheet holds
// them in; a texture's reference stays out, its scale and offset go in; then the flags and keywords.
TEST_F(HashTest, AMaterialHashesItsSortedEntriesFlagsAndKeywords)
{
    EXPECT_EQ(ComputeMaterialHash(nullptr), Hash128());
    const char* names[] = {"_GIHashFloatZ", "_GIHashColourA", "_GIHashTextureM", "_GIHashFloatB"};
    Material* first = MakeMaterial();
    Material* second = MakeMaterial();
    // The second names its properties first in the other order.
    for (int i = 3; i >= 0; --i)
        ShaderPropertyID::GetID(names[i]);
    for (Material* material : {first, second})
    {
        TovraPropertySheet& sheet = material->GetSavedProperties();
        sheet.m_Floats[ShaderPropertyID::GetID("_GIHashFloatZ").index] = 0.5f;
        sheet.m_Floats[ShaderPropertyID::GetID("_GIHashFloatB").index] = NaNWithPayload(material == first ? 5 : 9);
        sheet.m_Colors[ShaderPropertyID::GetID("_GIHashColourA").index] = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
        TovraTexEnv texture;
        texture.m_Scale = Vector2f(2, 3);
        texture.m_Offset = Vector2f(0.25f, 0.5f);
        texture.m_Texture.SetInstanceID(material == first ? 11 : 12);
        sheet.m_TexEnvs[ShaderPropertyID::GetID("_GIHashTextureM").index] = texture;
        material->SetLightmapFlags(3);
    }

    const auto entry = [](const char* name, std::initializer_list<float> values)
    {
        Hash128 hash;
        SpookyHashAppend(name, std::strlen(name), hash);
        for (float value : values)
            Add(value, hash);
        return hash;
    };
    std::vector<Hash128> entries = {entry("_GIHashFloatZ", {0.5f}),
                                    entry("_GIHashFloatB", {std::numeric_limits<float>::quiet_NaN()}),
                                    entry("_GIHashColourA", {0.1f, 0.2f, 0.3f, 0.4f}),
                                    entry("_GIHashTextureM", {2, 3, 0.25f, 0.5f})};
    std::sort(entries.begin(), entries.end(), [](const Hash128& a, const Hash128& b) {
        return a.hashData.u64[0] != b.hashData.u64[0] ? a.hashData.u64[0] < b.hashData.u64[0]
                                                      : a.hashData.u64[1] < b.hashData.u64[1];
    });
    Hash128 expected;
    SpookyHashAppend(entries.data(), entries.size() * 16, expected);
    Add(uint32_t(3), expected);
    SpookyHashAppend("", 0, expected);
    EXPECT_EQ(ComputeMaterialHash(first), expected);
    EXPECT_EQ(ComputeMaterialHash(second), expected) << "other order, other texture, another NaN";

    second->EnableKeyword("_EMISSION");
    EXPECT_NE(ComputeMaterialHash(second), expected);
    second->DisableKeyword("_EMISSION");
    second->SetLightmapFlags(1);
    EXPECT_NE(ComputeMaterialHash(second), expected);
}

TEST_F(HashTest, ALightHashesItsKindPlacementAndLight)
{
    Light* point = MakeLight(2, 4, Vector3f(1, 2, 3));
    SharedLightData& data = point->GetWritableLightData();
    data.m_Range = 7.5f;
    data.m_SpotAngle = 40.0f;
    data.m_Color = ColorRGBAf(0.9f, 0.8f, 0.7f, 1.0f);
    data.m_Intensity = 1.25f;
    data.m_Shadows.m_Type = 2;
    point->SetBounceIntensity(0.5f);

    Hash128 matrix;
    const float* m = point->GetLightData().m_LocalToWorld.m_Data;
    for (int i = 0; i < 16; ++i)
        Add(int32_t(m[i] * 1000.0f + 0.5f), matrix);
    Hash128 expected;
    Add(int32_t(2), expected);
    SpookyHashAppend(matrix.hashData.bytes, 16, expected);
    Add(7.5f, expected);
    Add(40.0f, expected);
    AddColour(0.9f, 0.8f, 0.7f, 1.0f, expected);
    Add(1.25f, expected);
    Add(0.5f, expected);
    Add(int32_t(2), expected);
    const uint8_t zeros[8] = {};
    SpookyHashAppend(zeros, 4, expected);
    SpookyHashAppend(zeros, 4, expected);
    SpookyHashAppend(zeros, 8, expected);
    EXPECT_EQ(ComputeLightHash(*point), expected);

    // Another NaN in the same field hashes the same.
    data.m_Intensity = NaNWithPayload(1);
    const Hash128 withNaN = ComputeLightHash(*point);
    point->GetWritableLightData().m_Intensity = NaNWithPayload(0x1234);
    EXPECT_EQ(ComputeLightHash(*point), withNaN);
}

// A directional light is placed by its rotation alone; any light keeps its hash for a move smaller
// than the quantisation step.
TEST_F(HashTest, OnlyMovesThatChangeTheLightChangeItsHash)
{
    struct Case
    {
        const char* what;
        int type;
        Vector3f position;
        Quaternionf rotation;
        bool same;
    };
    const Case cases[] = {
        {"directional moved", 1, Vector3f(40, -3, 9), Quaternionf(), true},
        {"directional turned", 1, Vector3f(1, 2, 3), kQuarterTurnAboutY, false},
        {"point moved", 2, Vector3f(1, 2.5f, 3), Quaternionf(), false},
        {"point moved under the step", 2, Vector3f(1.0001f, 2, 3), Quaternionf(), true},
        {"spot turned", 0, Vector3f(1, 2, 3), kQuarterTurnAboutY, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Light* light = MakeLight(c.type, 4, Vector3f(1, 2, 3));
        const Hash128 before = ComputeLightHash(*light);
        Place(*light, c.position, c.rotation);
        EXPECT_EQ(ComputeLightHash(*light) == before, c.same);
    }
}

// Lights on active game objects, enabled, whose mode lies within the mask; an area light counts as
// baked.
TEST_F(HashTest, CollectingTakesTheLightsOfTheMask)
{
    Light* realtime = MakeLight(2, 4, Vector3f(0, 0, 0));
    Light* baked = MakeLight(2, 2, Vector3f(0, 0, 0));
    Light* mixed = MakeLight(0, 1, Vector3f(0, 0, 0));
    Light* none = MakeLight(1, 0, Vector3f(0, 0, 0));
    Light* area = MakeLight(3, 4, Vector3f(0, 0, 0));
    Light* disabled = MakeLight(2, 4, Vector3f(0, 0, 0));
    disabled->SetEnabled(false);
    MakeLight(2, 4, Vector3f(0, 0, 0), Quaternionf(), false);
    (void)baked;
    (void)mixed;
    (void)area;

    dynamic_array<Light*> lights(kMemTempAlloc);
    lights.push_back(nullptr);
    EXPECT_EQ(CollectGILights(lights, 4), 2);
    ASSERT_EQ(lights.size(), 3u);
    EXPECT_EQ(lights[0], nullptr) << "appended";
    EXPECT_EQ(lights[1], realtime);
    EXPECT_EQ(lights[2], none);

    lights.clear();
    EXPECT_EQ(CollectGILights(lights, 0), 1);
    EXPECT_EQ(lights[0], none);
    lights.clear();
    EXPECT_EQ(CollectGILights(lights, 2), 3) << "baked, none and the area light";
}
