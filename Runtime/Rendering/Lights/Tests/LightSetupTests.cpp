#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Rendering/Lights/ForwardLightSelection.h"
#include "Runtime/Rendering/Lights/LightSetup.h"
#include "Runtime/Rendering/Lights/Tests/LightPassTestSupport.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
TEST(LightAttenuation, FallsOffAndFadesToZeroAtTheRange)
{
    const struct Case
    {
        float x, value, tolerance;
    } cases[] = {
        {0.0f, 1.0f, 0.0f},
        {0.5f, 1.0f / 13.5f, 1e-7f},
        {0.64000005f, 1.0f / 17.0000012f, 1e-7f},
        // Halfway through the fade band.
        {0.82f, 0.5f / 21.5f, 1e-6f},
        {1.0f, 0.0f, 1e-7f},
        {2.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ComputeLightAttenuation(c.x), c.value, c.tolerance) << c.x;
}

class LightSetup : public LightPassFixture
{
protected:
    SharedLightData& DataOf(Light& light) { return light.GetWritableLightData(); }

    int32_t LightTextureOf(const PassRenderContext& pass) const
    {
        const int offset = pass.properties.FindPropertyOffset(ShaderPropertyID::GetID("_LightTexture0"),
                                                              kShaderPropTexture);
        return offset < 0 ? -1 : pass.properties.GetTextureEntry(offset).textureID;
    }
};

TEST_F(LightSetup, LightMatricesMapIntoTheLightsTextureSpace)
{
    Light* sun = MakeLight(kLightDirectional);
    Texture2D* cookie =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Matrix4x4f matrix;
    EXPECT_FALSE(ComputeLightMatrix(sun->GetLightData(), matrix));
    DataOf(*sun).m_Cookie = PPtr<Texture>(cookie);
    DataOf(*sun).m_CookieSize = 10.0f;
    sun->RefreshLight();
    ASSERT_TRUE(ComputeLightMatrix(sun->GetLightData(), matrix));
    const Vector3f uv = matrix.MultiplyPoint3(Vector3f(5, 5, 0));
    EXPECT_NEAR(uv.x, 1.0f, 1e-6f);
    EXPECT_NEAR(uv.y, 1.0f, 1e-6f);

    Light* point = MakeLight(kLightPoint, Vector3f(3, 0, 0));
    DataOf(*point).m_Range = 4.0f;
    point->RefreshLight();
    ASSERT_TRUE(ComputeLightMatrix(point->GetLightData(), matrix));
    const Vector3f p = matrix.MultiplyPoint3(Vector3f(5, 0, 0));
    EXPECT_NEAR(p.x, 0.5f, 1e-6f);

    // A spot light's projection: w grows as 2 / cotangent along the axis, x and y stay 0.
    Light* spot = MakeLight(kLightSpot);
    DataOf(*spot).m_Range = 8.0f;
    spot->RefreshLight();
    ASSERT_TRUE(ComputeLightMatrix(spot->GetLightData(), matrix));
    const float w = matrix.Get(3, 2) * 1.0f; // (0, 0, range) scales to z = 1
    EXPECT_NEAR(w * 8.0f, 2.0f / spot->GetLightData().m_SpotCotangent, 1e-5f);
    Object::DeleteObjectNow(cookie);
}

TEST_F(LightSetup, KeywordsAndTexturesFollowTheLightType)
{
    Texture2D* cookie =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Texture2D* spotCookie =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->m_SpotCookie = PPtr<Texture2D>(spotCookie);
    SetGlobalManagerSlot(kRenderSettings, settings);
    ASSERT_NE(GetAttenuationTexture(), nullptr);

    const struct Case
    {
        const char* name;
        int type;
        bool cookie;
        int keyword;
        int32_t texture;
    } cases[] = {
        {"directional", kLightDirectional, false, kLightKeywordDirectional, -1},
        {"directional with cookie", kLightDirectional, true, kLightKeywordDirectionalCookie, cookie->GetTextureID()},
        {"point", kLightPoint, false, kLightKeywordPoint, GetAttenuationTexture()->GetTextureID()},
        {"spot", kLightSpot, false, kLightKeywordSpot, spotCookie->GetTextureID()},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight(c.type);
        if (c.cookie) DataOf(*light).m_Cookie = PPtr<Texture>(cookie);
        light->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
        PassRenderContext pass;
        for (int bit = 0; bit < 5; ++bit)
            pass.keywords.Enable(bit);
        SetupForwardAddLight(light->GetLightData(), 0.5f, pass);
        for (int bit = 0; bit < 5; ++bit)
            EXPECT_EQ(pass.keywords.IsEnabled(bit), bit == c.keyword) << c.name << " bit " << bit;
        EXPECT_EQ(LightTextureOf(pass), c.texture) << c.name;
        ExpectVector(Builtin("_LightColor0"), 0.25f, 0.125f, 0.5f, 0.5f, c.name);
        const BuiltinVector position = Builtin("_WorldSpaceLightPos0");
        EXPECT_EQ(position.w, c.type == kLightDirectional ? 0.0f : 1.0f) << c.name;
        if (c.type == kLightDirectional) ExpectVector(position, 0, 0, -1, 0, c.name);
    }
    SetGlobalManagerSlot(kRenderSettings, nullptr);
    Object::DeleteObjectNow(settings);
    Object::DeleteObjectNow(spotCookie);
    Object::DeleteObjectNow(cookie);
}

TEST_F(LightSetup, BasePassFillsFourVertexLightSlots)
{
    ActiveLights active;
    std::vector<ObjectLightEntry> list;
    const Vector3f positions[3] = {Vector3f(1, 2, 3), Vector3f(-4, 0, 1), Vector3f(0, 7, 0)};
    for (int i = 0; i < 3; ++i)
    {
        Light* light = MakeLight(kLightPoint, positions[i]);
        DataOf(*light).m_Range = 2.5f;
        light->RefreshLight();
        ActiveLight record;
        record.light = light->GetSharedLightData();
        record.light->AddRef();
        record.type = kLightPoint;
        record.cullingMask = ~0u;
        active.lights.push_back(record);
        list.push_back(ObjectLightEntry{i, 3.0f - float(i)});
    }
    ForwardLightSelectionSettings settings;
    settings.maxPixelLights = 0;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    ForwardLightsObject object;
    SelectForwardLights(buffer, list.data(), 3, active, object, settings);
    const ForwardLightsBlock& block = *reinterpret_cast<const ForwardLightsBlock*>(buffer.data());
    ASSERT_EQ(block.vertexLightCount, 3);

    PassRenderContext pass;
    SetupForwardBaseLights(block, pass);
    EXPECT_TRUE(pass.keywords.IsEnabled(kLightKeywordVertexLightOn));
    ExpectVector(Builtin("tovra_4LightPosX0"), 1, -4, 0, 0, "x");
    ExpectVector(Builtin("tovra_4LightPosY0"), 2, 0, 7, 0, "y");
    ExpectVector(Builtin("tovra_4LightPosZ0"), 3, 1, 0, 0, "z");
    // 25 / range² per light; the empty fourth slot has 1.
    ExpectVector(Builtin("tovra_4LightAtten0"), 4, 4, 4, 1, "attenuation", 1e-5f);
    ExpectVector(Builtin("tovra_LightColor3"), 0, 0, 0, 0, "empty slot colour");
    // Without a main light the main colour is black.
    ExpectVector(Builtin("_LightColor0"), 0, 0, 0, 0, "main colour");

    // No vertex lights: the keyword goes off.
    dynamic_array<uint8_t> empty(kMemTempAlloc);
    SelectForwardLights(empty, list.data(), 0, active, object, settings);
    SetupForwardBaseLights(*reinterpret_cast<const ForwardLightsBlock*>(empty.data()), pass);
    EXPECT_FALSE(pass.keywords.IsEnabled(kLightKeywordVertexLightOn));
}

TEST_F(LightSetup, CutFadesScaleTheFirstAndLastVertexLights)
{
    ActiveLights active;
    Light* lights[3];
    for (int i = 0; i < 3; ++i)
    {
        lights[i] = MakeLight(kLightPoint, Vector3f(float(i), 0, 0));
        ActiveLight record;
        record.light = lights[i]->GetSharedLightData();
        record.light->AddRef();
        record.type = kLightPoint;
        active.lights.push_back(record);
    }
    // A block by hand: two vertex lights with both fades set.
    struct
    {
        ForwardLightsBlock header;
        const ActiveLight* lights[2];
    } block{};
    block.header.addLightCount = 0;
    block.header.vertexLightCount = 2;
    block.header.lastAddLightBlend = 0.25f;
    block.header.lastVertexLightBlend = 0.5f;
    block.lights[0] = &active.lights[0];
    block.lights[1] = &active.lights[1];
    PassRenderContext pass;
    SetupForwardBaseLights(block.header, pass);
    EXPECT_FLOAT_EQ(Builtin("tovra_LightColor0").x, 0.75f);
    EXPECT_FLOAT_EQ(Builtin("tovra_LightColor1").x, 0.5f);
    block.header.lastAddLightBlend = 1.0f;
    SetupForwardBaseLights(block.header, pass);
    EXPECT_FLOAT_EQ(Builtin("tovra_LightColor0").x, 1.0f);
}

TEST_F(LightSetup, VertexLitLightsAreInViewSpace)
{
    const Matrix4x4f view = Matrix4x4f::MakeTranslation(Vector3f(0, 0, -10));
    m_Device.GetBuiltinParamValues().GetMatrix(kShaderMatView) = view;
    const struct Case
    {
        const char* name;
        int types[2];
        int keyword;
    } cases[] = {
        {"two directional", {kLightDirectional, kLightDirectional}, -1},
        {"directional and point", {kLightDirectional, kLightPoint}, kLightKeywordPoint},
        {"point and spot", {kLightPoint, kLightSpot}, kLightKeywordSpot},
    };
    for (const Case& c : cases)
    {
        ActiveLights active;
        const ActiveLight* pointers[2];
        for (int i = 0; i < 2; ++i)
        {
            Light* light = MakeLight(c.types[i], Vector3f(1, 2, 3));
            ActiveLight record;
            record.light = light->GetSharedLightData();
            record.light->AddRef();
            record.fade = 0.5f;
            active.lights.push_back(record);
        }
        pointers[0] = &active.lights[0];
        pointers[1] = &active.lights[1];
        PassRenderContext pass;
        pass.keywords.Enable(kLightKeywordDirectionalCookie);
        SetupVertexLights(2, pointers, pass);
        for (int bit = 0; bit < 5; ++bit)
            EXPECT_EQ(pass.keywords.IsEnabled(bit), bit == c.keyword) << c.name << " bit " << bit;
        ExpectVector(Builtin("tovra_VertexLightParams"), 2, 0, 1, 0, c.name);
        ExpectVector(Builtin("tovra_LightColor1"), 0.5f, 0.5f, 0.5f, 1.0f, c.name);
        ExpectVector(Builtin("tovra_LightColor2"), 0, 0, 0, 0, c.name);
        ExpectVector(Builtin("tovra_LightPosition2"), 0, 0, 1, 0, c.name);
        if (c.types[1] == kLightPoint)
        {
            ExpectVector(Builtin("tovra_LightPosition1"), 1, 2, -7, 1, c.name);
            ExpectVector(Builtin("tovra_LightAtten1"), -1, 1, 0.25f, 100.0f, c.name);
            ExpectVector(Builtin("tovra_SpotDirection1"), 0, 0, 1, 0, c.name);
        }
        if (c.types[0] == kLightDirectional) ExpectVector(Builtin("tovra_LightPosition0"), 0, 0, -1, 0, c.name);
        if (c.types[1] == kLightSpot)
        {
            // 30 degrees: cos 15 and 1 / (cos 7.5 - cos 15).
            const float cosHalf = std::cos(15.0f * 3.14159265f / 180.0f);
            const float inner = std::cos(7.5f * 3.14159265f / 180.0f);
            ExpectVector(Builtin("tovra_LightAtten1"), cosHalf, 1.0f / (inner - cosHalf), 0.25f, 100.0f, c.name,
                         1e-3f);
            ExpectVector(Builtin("tovra_SpotDirection1"), 0, 0, -1, 0, c.name);
        }
        active.Clear();
    }
}

TEST_F(LightSetup, ScissorRectangleOfALight)
{
    const struct Case
    {
        Rectf light, viewport;
        bool relative;
        RectT<int> expected;
    } cases[] = {
        {Rectf(0.25f, 0.25f, 0.5f, 0.5f), Rectf(0, 0, 1024, 768), true, RectT<int>(256, 192, 512, 384)},
        {Rectf(0.25f, 0.25f, 0.5f, 0.5f), Rectf(10, 20, 1024, 768), false, RectT<int>(266, 212, 512, 384)},
        {Rectf(0.25f, 0.25f, 0.5f, 0.5f), Rectf(10, 20, 1024, 768), true, RectT<int>(256, 192, 512, 384)},
        // Rounded at both edges: x from 0.4 (0), right edge 10.4 (10).
        {Rectf(0.04f, 0.06f, 1.0f, 1.0f), Rectf(0, 0, 10, 10), true, RectT<int>(0, 1, 10, 10)},
    };
    for (const Case& c : cases)
    {
        SetLightScissorRect(c.light, c.viewport, c.relative);
        const RectT<int> r = m_Device.GetScissorRect();
        EXPECT_TRUE(m_Device.IsScissorEnabled());
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
    EnableLightScissor(false, RectT<int>());
    EXPECT_FALSE(m_Device.IsScissorEnabled());
    EnableLightScissor(true, RectT<int>(1, 2, 3, 4));
    EXPECT_EQ(m_Device.GetScissorRect().width, 3);
}
} // namespace
