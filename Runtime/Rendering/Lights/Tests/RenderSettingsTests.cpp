#include <gtest/gtest.h>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Rendering/Lights/Tests/LightTestSupport.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace
{
struct StoredColor
{
    float r, g, b, a;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

// Render settings as older data stored them: version 1 with one ambient colour, version 5 with
// the three colours and the intensities still in linear space.
struct StoredRenderSettings
{
    int version = 5;
    bool fog = true;
    float fogDensity = 2.0f, fogStart = 100.0f, fogEnd = 50.0f;
    StoredColor ambient = {0.2f, 0.3f, 0.4f, 1.0f};
    StoredColor sky = {0.9f, 0.9f, 0.9f, 1.0f}, equator = {0.1f, 0.2f, 0.3f, 1.0f}, ground = {0, 0, 0, 1};
    float ambientIntensity = 0.5f;
    int ambientMode = 3;
    float haloStrength = 3.0f;
    int resolution = 1, bounces = 9;
    float reflectionIntensity = 1.0f;

    static const char* GetTypeString() { return "RenderSettings"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(fog, "m_Fog", 0x800);
        transfer.Align();
        transfer.Transfer(fogDensity, "m_FogDensity");
        transfer.Transfer(fogStart, "m_LinearFogStart");
        transfer.Transfer(fogEnd, "m_LinearFogEnd");
        if (version <= 1)
            transfer.Transfer(ambient, "m_AmbientLight");
        else
        {
            transfer.Transfer(sky, "m_AmbientSkyColor");
            transfer.Transfer(equator, "m_AmbientEquatorColor");
            transfer.Transfer(ground, "m_AmbientGroundColor");
            transfer.Transfer(ambientIntensity, "m_AmbientIntensity");
            transfer.Transfer(ambientMode, "m_AmbientMode");
        }
        transfer.Transfer(haloStrength, "m_HaloStrength");
        transfer.Transfer(resolution, "m_DefaultReflectionResolution");
        transfer.Transfer(bounces, "m_ReflectionBounces");
        transfer.Transfer(reflectionIntensity, "m_ReflectionIntensity");
    }
};

RenderSettings* ReadStoredSettings(StoredRenderSettings& stored)
{
    SerializedFileWriter writer;
    writer.AddObjectFromTransfer(1, RenderSettings::kClassID, stored, "RenderSettings");
    MemorySerializedFile file;
    EXPECT_EQ(file.Open(writer.Write()), 0);
    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_TRUE(file->ReadObject(1, 1, false, nullptr, nullptr, *settings));
    settings->CheckConsistency();
    return settings;
}
} // namespace

using RenderSettingsFixture = LightSceneFixture;

TEST_F(RenderSettingsFixture, Version1LoadsAsFlatAmbientAndTheClampsApply)
{
    StoredRenderSettings stored;
    stored.version = 1;
    RenderSettings* settings = ReadStoredSettings(stored);
    EXPECT_EQ(settings->m_AmbientMode, 3);
    for (const ColorRGBAf& c :
         {settings->m_AmbientSkyColor, settings->m_AmbientEquatorColor, settings->m_AmbientGroundColor})
        EXPECT_EQ(c, ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_TRUE(settings->m_Fog);
    EXPECT_EQ(settings->m_FogDensity, 1.0f);
    EXPECT_EQ(settings->m_LinearFogStart, 100.0f);
    EXPECT_FLOAT_EQ(settings->m_LinearFogEnd, 100.01f);
    EXPECT_EQ(settings->m_HaloStrength, 1.0f);
    EXPECT_EQ(settings->m_DefaultReflectionResolution, 2);
    EXPECT_EQ(settings->m_ReflectionBounces, 5);
    Object::DeleteObjectNow(settings);
}

TEST_F(RenderSettingsFixture, Version5IntensitiesMoveToGammaSpace)
{
    struct Case
    {
        const char* what;
        int version;
        bool linear;
        int ambientMode;
        float reflectionIntensity;
        float expectAmbient, expectReflection;
        ColorRGBAf expectSky;
    };
    const ColorRGBAf sky(0.9f, 0.9f, 0.9f, 1.0f), equator(0.1f, 0.2f, 0.3f, 1.0f);
    const Case cases[] = {
        {"linear, flat", 5, true, 3, 1.0f, 0.7353569f, 1.0f, sky},
        {"linear, trilight", 5, true, 1, 0.25f, 0.5f, 0.5370987f, sky},
        {"gamma, flat", 5, false, 3, 0.25f, 0.5f, 0.5370987f, sky},
        {"version 4 flat: the sky takes the equator", 4, false, 3, 1.0f, 0.5f, 1.0f, equator},
        {"version 4 trilight", 4, false, 1, 1.0f, 0.5f, 1.0f, sky},
        {"current data", 6, true, 3, 0.25f, 0.5f, 0.25f, sky},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetLinearColorSpace(c.linear);
        StoredRenderSettings stored;
        stored.version = c.version;
        stored.ambientMode = c.ambientMode;
        stored.reflectionIntensity = c.reflectionIntensity;
        RenderSettings* settings = ReadStoredSettings(stored);
        EXPECT_NEAR(settings->m_AmbientIntensity, c.expectAmbient, 1e-6f);
        EXPECT_NEAR(settings->m_ReflectionIntensity, c.expectReflection, 1e-6f);
        EXPECT_EQ(settings->m_AmbientSkyColor, c.expectSky);
        Object::DeleteObjectNow(settings);
    }
}

TEST_F(RenderSettingsFixture, CurrentFormRoundTripsWithDefaults)
{
    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    EXPECT_EQ(settings->m_FogMode, 3);
    EXPECT_EQ(settings->m_LinearFogEnd, 300.0f);
    EXPECT_EQ(settings->m_DefaultReflectionResolution, 128);
    EXPECT_EQ(settings->m_SpotCookie.GetInstanceID(), 0); // no built-in resources here
    settings->m_AmbientProbe.sh[26] = 7.0f;
    settings->m_Sun.SetInstanceID(42);
    dynamic_array<UInt8> bytes;
    {
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.SetupWrite(cache);
        settings->TransferBinaryWrite(transfer);
        transfer.CompleteWriting();
    }
    RenderSettings* copy = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.SetupRead(reader, 0, bytes.size());
        copy->TransferBinaryRead(transfer);
        EXPECT_EQ(transfer.EndReading(), bytes.size());
    }
    EXPECT_EQ(copy->m_AmbientProbe.sh[26], 7.0f);
    EXPECT_EQ(copy->m_Sun.GetInstanceID(), 42);
    EXPECT_EQ(copy->m_AmbientEquatorColor, settings->m_AmbientEquatorColor);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    settings->TransferTypeTreeBuild(build);
    EXPECT_EQ(tree.GetNode(0).m_Version, 6);
    EXPECT_STREQ(tree.Root().FindByPath("m_AmbientProbe.sh[ 0]").GetType(), "float");
    EXPECT_STREQ(tree.Root().FindByPath("m_Sun").GetType(), "PPtr<Light>");
    EXPECT_STREQ(tree.Root().FindByPath("m_CustomReflection").GetType(), "PPtr<Cubemap>");
    Object::DeleteObjectNow(settings);
    Object::DeleteObjectNow(copy);
}

TEST_F(RenderSettingsFixture, SunFallsBackToTheMainDirectionalLight)
{
    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(settings->GetSun(), nullptr);
    Light* dim = MakeLight(kLightDirectional);
    dim->SetIntensity(0.5f);
    Light* bright = MakeLight(kLightDirectional);
    MakeLight(kLightPoint)->SetIntensity(8.0f);
    EXPECT_EQ(settings->GetSun(), bright);
    settings->m_Sun = PPtr<Light>(dim);
    EXPECT_EQ(settings->GetSun(), dim);
    // A deleted sun resolves to nothing.
    GameObject* dimObject = dim->GetGameObjectPtr();
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), dimObject));
    DestroyLightObject(dimObject);
    EXPECT_EQ(settings->GetSun(), bright);
    Object::DeleteObjectNow(settings);
}

TEST_F(RenderSettingsFixture, ActiveSceneCallbackAppliesTheSlotsSettings)
{
    EXPECT_TRUE(GetGlobalCallbacks().activeSceneChanged.IsRegistered(&RenderSettings::OnActiveSceneChanged));
    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->m_AmbientMode = 3;
    settings->m_AmbientSkyColor = ColorRGBAf(1, 1, 1, 1);
    // Applying rebuilds the final ambient probe; a cleared probe shows whether it ran.
    int applied = 0;
    const auto countApplied = [&] {
        if (settings->GetFinalAmbientProbe().sh[0] != 0.0f) ++applied;
        settings->m_FinalAmbientProbe.Clear();
    };
    settings->AwakeAfterLoad(0); // not in the slot: nothing applied
    countApplied();
    GetGlobalCallbacks().activeSceneChanged.Invoke(nullptr, nullptr);
    countApplied();
    EXPECT_EQ(applied, 0);
    SetGlobalManagerSlot(kRenderSettings, settings);
    settings->AwakeAfterLoad(0);
    countApplied();
    settings->AwakeAfterLoad(2);
    countApplied();
    GetGlobalCallbacks().activeSceneChanged.Invoke(nullptr, nullptr);
    countApplied();
    EXPECT_EQ(applied, 2);
    SetGlobalManagerSlot(kRenderSettings, nullptr);
    Object::DeleteObjectNow(settings);
}

TEST_F(RenderSettingsFixture, AFullActiveSceneListRefusesTheClassCallback)
{
    CallbackArray<ActiveSceneChangedCallback>& list = GetGlobalCallbacks().activeSceneChanged;
    const CallbackArray<ActiveSceneChangedCallback> saved = list;
    list = CallbackArray<ActiveSceneChangedCallback>();
    for (int i = 0; i < kMaxCallback; ++i)
        ASSERT_TRUE(list.Register([](RuntimeScene*, RuntimeScene*) {}));
    {
        LogCapture log;
        RenderSettings::InitializeClass();
        EXPECT_EQ(log.Messages(),
                  std::vector<std::string>{"Callback registration failed. Increase kMaxCallback."});
    }
    EXPECT_FALSE(list.IsRegistered(&RenderSettings::OnActiveSceneChanged));
    EXPECT_NE(GetGlobalLightListPtr(), nullptr);
    list = saved;
}

TEST_F(RenderSettingsFixture, ConsistencyClamps)
{
    struct Case
    {
        int bounces, resolution;
        float fogStart, fogEnd, density, halo;
        int expectBounces, expectResolution;
        float expectFogEnd, expectDensity, expectHalo;
    };
    const Case cases[] = {
        {0, 1, 100.0f, 50.0f, -1.0f, -0.5f, 1, 2, 100.01f, 0.0f, 0.0f},
        {9, 100, 0.0f, 300.0f, 0.5f, 0.25f, 5, 100, 300.0f, 0.5f, 0.25f},
        {3, 2, 10.0f, 10.005f, 1.5f, 2.0f, 3, 2, 10.01f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        RenderSettings settings(kMemBaseObject);
        settings.m_ReflectionBounces = c.bounces;
        settings.m_DefaultReflectionResolution = c.resolution;
        settings.m_LinearFogStart = c.fogStart;
        settings.m_LinearFogEnd = c.fogEnd;
        settings.m_FogDensity = c.density;
        settings.m_HaloStrength = c.halo;
        settings.CheckConsistency();
        EXPECT_EQ(settings.m_ReflectionBounces, c.expectBounces);
        EXPECT_EQ(settings.m_DefaultReflectionResolution, c.expectResolution);
        EXPECT_FLOAT_EQ(settings.m_LinearFogEnd, c.expectFogEnd);
        EXPECT_EQ(settings.m_FogDensity, c.expectDensity);
        EXPECT_EQ(settings.m_HaloStrength, c.expectHalo);
    }
}
