#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "Runtime/Rendering/Lights/LightFlareServices.h"
#include "Runtime/Rendering/Lights/Tests/LightTestSupport.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Rendering/Effects/HaloManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"
#include "tools/serialized_file_writer/SampleLights.h"

namespace
{
Light* NewLooseLight()
{
    return static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// One sample light of a stored version, written by the tools' writer and read back.
Light* ReadStoredLight(sample_lights::StoredLight& stored)
{
    SerializedFileWriter writer;
    sample_lights::AddSampleLight(writer, 1, stored);
    MemorySerializedFile file;
    EXPECT_EQ(file.Open(writer.Write()), 0);
    Light* light = NewLooseLight();
    bool usedTypeTree = false;
    EXPECT_TRUE(file->ReadObject(1, 1, false, nullptr, &usedTypeTree, *light));
    if (stored.version != 6)
    {
        EXPECT_TRUE(usedTypeTree);
    }
    return light;
}
} // namespace

using LightStoredForm = LightSceneFixture;

TEST_F(LightStoredForm, VersionsTwoFiveAndSixConvertInBothColorSpaces)
{
    struct Case
    {
        int version;
        bool linear;
        float storedIntensity;
        float intensity;
        float cookieSize;
    };
    const Case cases[] = {
        {2, false, 0.5f, 1.0f, 80.0f}, {2, true, 0.5f, 1.0f, 80.0f},       {5, false, 0.5f, 1.0f, 7.0f},
        {5, true, 0.5f, 1.0f, 7.0f},   {5, true, 0.25f, 0.7353569f, 7.0f}, {5, false, 0.25f, 0.5f, 7.0f},
        {6, false, 0.5f, 0.5f, 7.0f},  {6, true, 0.5f, 0.5f, 7.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << (c.linear ? " linear" : " gamma"));
        SetLinearColorSpace(c.linear);
        sample_lights::StoredLight stored;
        stored.version = c.version;
        stored.intensity = c.storedIntensity;
        Light* light = ReadStoredLight(stored);
        const SharedLightData& d = light->GetLightData();
        EXPECT_NEAR(d.m_Intensity, c.intensity, 1e-6f);
        EXPECT_EQ(d.m_CookieSize, c.cookieSize);
        EXPECT_EQ(d.m_SpotAngle, 40.0f);
        EXPECT_EQ(d.m_Range, 12.0f);
        EXPECT_EQ(d.m_Color.g, 0.5f);
        EXPECT_EQ(d.m_Shadows.m_Type, 1);
        EXPECT_EQ(d.m_Shadows.m_NearPlane, 0.3f);
        EXPECT_EQ(d.m_RenderMode, 1);
        EXPECT_EQ(d.m_CullingMask.m_Bits, 0xF0u);
        EXPECT_EQ(d.m_Lightmapping, 1);
        // Version 5 stored it as "m_IndirectIntensity".
        EXPECT_EQ(light->GetBounceIntensity(), 1.5f);
        Object::DeleteObjectNow(light);
    }
}

TEST_F(LightStoredForm, BinaryFormRoundTripsAndSwapsAndRemapsCookieThenFlare)
{
    sample_lights::StoredLight stored;
    stored.cookie.SetInstanceID(11);
    stored.flare.SetInstanceID(12);
    dynamic_array<UInt8> bytes;
    {
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.SetupWrite(cache);
        transfer.TransferRoot(stored, "Light");
        transfer.CompleteWriting();
    }
    Light* light = NewLooseLight();
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.SetupRead(reader, 0, bytes.size());
        light->TransferBinaryRead(transfer);
        EXPECT_EQ(transfer.EndReading(), bytes.size());
    }
    EXPECT_EQ(light->GetLightData().m_Intensity, 0.5f); // current data is not converted
    dynamic_array<UInt8> written;
    {
        MemoryCacheWriter cache(written);
        BinaryWriteTransfer transfer(0);
        transfer.SetupWrite(cache);
        light->TransferBinaryWrite(transfer);
        transfer.CompleteWriting();
    }
    EXPECT_EQ(std::vector<UInt8>(written.begin(), written.end()),
              std::vector<UInt8>(bytes.begin(), bytes.end()));

    // Byte-swapped: every 4-byte value reversed, the bytes and the 8-byte path identifiers too.
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    light->TransferTypeTreeBuild(build);
    EXPECT_EQ(tree.GetNode(0).m_Version, 6);
    EXPECT_EQ(tree.Root().FindByPath("m_ActuallyLightmapped").GetNode().m_MetaFlag & 0x800001u, 0x800001u);
    EXPECT_STREQ(tree.Root().FindByPath("m_Shadows").GetType(), "ShadowSettings");
    EXPECT_STREQ(tree.Root().FindByPath("m_Flare").GetType(), "PPtr<Flare>");
    EXPECT_STREQ(tree.Root().FindByPath("m_Cookie").GetType(), "PPtr<Texture>");

    struct Recorder : GenerateIDFunctor
    {
        std::vector<SInt32> seen;
        SInt32 GenerateInstanceID(SInt32 id, UInt32) override
        {
            seen.push_back(id);
            return id + 100;
        }
    } recorder;
    // A reader holds the block: remapping without write-back leaves it shared, with write-back
    // the light takes a private copy.
    SharedLightData* held = light->GetSharedLightData();
    held->AddRef();
    PPtrRemapTransfer look(0, recorder, false);
    light->TransferPPtrRemap(look);
    EXPECT_EQ(light->GetSharedLightData(), held);
    PPtrRemapTransfer remap(0, recorder, true);
    light->TransferPPtrRemap(remap);
    EXPECT_NE(light->GetSharedLightData(), held);
    EXPECT_EQ(recorder.seen, (std::vector<SInt32>{0, 11, 12, 0, 11, 12}));
    EXPECT_EQ(light->GetLightData().m_Cookie.GetInstanceID(), 111);
    EXPECT_EQ(held->m_Cookie.GetInstanceID(), 11);
    held->Release();
    Object::DeleteObjectNow(light);
}

namespace
{
Texture2D* MakeTexture(int width, int height)
{
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(width, height, 4, 0, 1, -1, nullptr);
    return texture;
}
} // namespace

TEST_F(LightStoredForm, ConsistencyTable)
{
    struct Case
    {
        const char* what;
        int type;
        float intensity, range, spotAngle, nearPlane;
        int lightmapping;
        float expectIntensity, expectSpotAngle, expectNearPlane;
        int expectLightmapping;
    };
    const Case cases[] = {
        {"intensity 9", 2, 9.0f, 10.0f, 30.0f, 0.2f, 4, 8.0f, 30.0f, 0.2f, 4},
        {"intensity -1", 2, -1.0f, 10.0f, 30.0f, 0.2f, 4, 0.0f, 30.0f, 0.2f, 4},
        {"lightmapping 3", 2, 1.0f, 10.0f, 30.0f, 0.2f, 3, 1.0f, 30.0f, 0.2f, 4},
        {"lightmapping 0", 2, 1.0f, 10.0f, 30.0f, 0.2f, 0, 1.0f, 30.0f, 0.2f, 4},
        {"lightmapping 2", 2, 1.0f, 10.0f, 30.0f, 0.2f, 2, 1.0f, 30.0f, 0.2f, 2},
        {"lightmapping 9", 2, 1.0f, 10.0f, 30.0f, 0.2f, 9, 1.0f, 30.0f, 0.2f, 4},
        {"spot angle 0", 0, 1.0f, 10.0f, 0.0f, 0.2f, 4, 1.0f, 1.0f, 0.2f, 4},
        {"spot angle 200", 0, 1.0f, 10.0f, 200.0f, 0.2f, 4, 1.0f, 179.0f, 0.2f, 4},
        {"near plane at range 5", 2, 1.0f, 5.0f, 30.0f, 0.001f, 4, 1.0f, 30.0f, 0.05f, 4},
        {"near plane at range 50", 2, 1.0f, 50.0f, 30.0f, 0.001f, 4, 1.0f, 30.0f, 0.1f, 4},
        {"near plane 20", 2, 1.0f, 50.0f, 30.0f, 20.0f, 4, 1.0f, 30.0f, 10.0f, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Light* light = MakeLight(c.type);
        light->SetIntensity(c.intensity);
        SharedLightData& d = light->GetWritableLightData();
        d.m_Range = c.range;
        d.m_SpotAngle = c.spotAngle;
        d.m_Shadows.m_NearPlane = c.nearPlane;
        d.m_Lightmapping = c.lightmapping;
        light->CheckConsistency();
        EXPECT_EQ(light->GetLightData().m_Intensity, c.expectIntensity);
        EXPECT_EQ(light->GetLightData().m_SpotAngle, c.expectSpotAngle);
        EXPECT_FLOAT_EQ(light->GetLightData().m_Shadows.m_NearPlane, c.expectNearPlane);
        EXPECT_EQ(light->GetLightData().m_Lightmapping, c.expectLightmapping);
    }
}

TEST_F(LightStoredForm, CookiesOfTheWrongShapeOrKindAreDropped)
{
    Texture2D* wide = MakeTexture(64, 32);
    Texture2D* square = MakeTexture(32, 32);

    Light* spot = MakeLight(kLightSpot);
    spot->GetWritableLightData().m_Cookie = PPtr<Texture>(wide);
    {
        LogCapture log;
        spot->CheckConsistency();
        EXPECT_EQ(log.Messages(), std::vector<std::string>{
                                      "Spotlight cookies must be square (width and height must be equal)"});
    }
    EXPECT_TRUE(spot->GetLightData().m_Cookie.IsNull());
    {
        LogCapture log;
        spot->CheckConsistency(); // nothing left to complain about
        EXPECT_TRUE(log.Messages().empty());
    }

    Light* squareSpot = MakeLight(kLightSpot);
    squareSpot->GetWritableLightData().m_Cookie = PPtr<Texture>(square);
    squareSpot->CheckConsistency();
    squareSpot->RefreshLight();
    EXPECT_EQ(squareSpot->GetLightData().m_Cookie.GetInstanceID(), square->GetInstanceID());
    EXPECT_EQ(squareSpot->GetLightData().m_HasCookie, 1);

    Light* point = MakeLight(kLightPoint);
    point->GetWritableLightData().m_Cookie = PPtr<Texture>(square);
    {
        LogCapture log;
        point->CheckConsistency();
        EXPECT_TRUE(log.Messages().empty());
    }
    EXPECT_TRUE(point->GetLightData().m_Cookie.IsNull());

    Object::DeleteObjectNow(wide);
    Object::DeleteObjectNow(square);
}

TEST_F(LightStoredForm, DerivedValuesFollowEveryRefresh)
{
    Light* light = MakeLight(kLightSpot, Vector3f(1, 2, 3));
    light->GetWritableLightData().m_SpotAngle = 60.0f;
    light->SetColor(ColorRGBAf(0.5f, 1.0f, 0.02f, 0.5f));
    light->SetIntensity(2.0f);
    const SharedLightData& d = light->GetLightData();
    EXPECT_NEAR(d.m_SpotCotangent, std::sqrt(3.0f), 1e-5f);
    EXPECT_NEAR(d.m_SpotSecant, 1.0f / std::cos(float(M_PI) / 6.0f), 1e-5f);
    EXPECT_NEAR(d.m_LinearColor.r, 1.0f, 1e-6f);                 // 0.5 x 2 = 1 exactly
    EXPECT_NEAR(d.m_LinearColor.g, std::pow(2.0f, 2.2f), 1e-4f); // above 1
    EXPECT_NEAR(d.m_LinearColor.b, 0.04f / 12.92f, 1e-7f);       // the linear segment
    EXPECT_EQ(d.m_LinearColor.a, 1.0f);
    EXPECT_EQ(d.m_LocalToWorld.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(d.m_VertexLight.position.w, 1.0f);
    EXPECT_EQ(d.m_VertexLight.spotAngle, 60.0f);
    EXPECT_NEAR(d.m_VertexLight.quadAtten, 0.25f, 1e-7f);

    // Only while registered does the light follow its transform.
    TransformOfLight(*light).SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(light->GetLightData().m_LocalToWorld.GetPosition(), Vector3f(4, 5, 6));
    light->SetEnabled(false);
    TransformOfLight(*light).SetPosition(Vector3f(7, 8, 9));
    EXPECT_EQ(light->GetLightData().m_LocalToWorld.GetPosition(), Vector3f(4, 5, 6));
}

TEST_F(LightStoredForm, GlobalListHoldsExactlyTheRegisteredLightsInOrder)
{
    GlobalLightList& list = *GetGlobalLightListPtr();
    Light* a = MakeLight(kLightPoint);
    Light* b = MakeLight(kLightSpot);
    Light* inactive = MakeLight(kLightPoint, Vector3f(0, 0, 0), Quaternionf(), false);
    Light* c = MakeLight(kLightDirectional);
    auto order = [&list]
    {
        std::vector<Light*> out;
        for (Light& light : list)
            out.push_back(&light);
        return out;
    };
    EXPECT_EQ(order(), (std::vector<Light*>{a, b, c}));
    EXPECT_FALSE(inactive->IsInList());
    b->SetEnabled(false);
    EXPECT_EQ(order(), (std::vector<Light*>{a, c}));
    b->SetEnabled(true);
    EXPECT_EQ(order(), (std::vector<Light*>{a, c, b}));
    EXPECT_EQ(list.Count(), 3);
}

// ---- copy on write -----------------------------------------------------------------------------

TEST_F(LightStoredForm, AReaderKeepsItsBlockWhileTheLightChanges)
{
    Light* light = MakeLight(kLightPoint, Vector3f(1, 0, 0));
    light->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    SharedLightData* held = light->GetSharedLightData();
    held->AddRef();
    EXPECT_EQ(held->GetRefCount(), 2);

    light->SetColor(ColorRGBAf(1, 0, 0, 1));
    SharedLightData* fresh = light->GetSharedLightData();
    EXPECT_NE(fresh, held);
    EXPECT_EQ(fresh->GetRefCount(), 1);
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(held->m_Color.g, 0.5f);
    EXPECT_EQ(fresh->m_Color.g, 0.0f);

    // Once private, further changes need no copy.
    light->SetIntensity(3.0f);
    TransformOfLight(*light).SetPosition(Vector3f(5, 0, 0));
    EXPECT_EQ(light->GetSharedLightData(), fresh);
    EXPECT_EQ(held->m_Intensity, 1.0f);
    EXPECT_EQ(held->m_LocalToWorld.GetPosition(), Vector3f(1, 0, 0));
    EXPECT_EQ(fresh->m_LocalToWorld.GetPosition(), Vector3f(5, 0, 0));
    held->Release();
}

// ---- halos and flares --------------------------------------------------------------------------

namespace
{
struct FlareSlotRecord
{
    int32_t slots = 0;
    std::vector<int32_t> deleted;
    int32_t lastSlot = -1, lastFlare = 0;
    Vector3f lastWhere;
    bool lastDirectional = false;
    ColorRGBAf lastColor;
    float lastStrength = 0, lastFadeSpeed = 0;
    uint32_t lastLayers = 0, lastIgnore = 0;
};
FlareSlotRecord s_FlareSlots;
} // namespace

class LightHaloAndFlare : public LightSceneFixture
{
protected:
    void SetUp() override
    {
        SetHaloManager(&m_Halos);
        s_FlareSlots = FlareSlotRecord();
        LightFlareServices& flares = GetLightFlareServices();
        flares.isFlare = [](int32_t id) { return id == 77; };
        flares.addFlare = [] { return s_FlareSlots.slots++; };
        flares.updateFlare = [](int32_t slot, int32_t flare, const Vector3f& where, bool directional,
                                float strength, const ColorRGBAf& color, float fadeSpeed, uint32_t layers,
                                uint32_t ignore)
        {
            s_FlareSlots.lastSlot = slot;
            s_FlareSlots.lastFlare = flare;
            s_FlareSlots.lastWhere = where;
            s_FlareSlots.lastDirectional = directional;
            s_FlareSlots.lastStrength = strength;
            s_FlareSlots.lastColor = color;
            s_FlareSlots.lastFadeSpeed = fadeSpeed;
            s_FlareSlots.lastLayers = layers;
            s_FlareSlots.lastIgnore = ignore;
        };
        flares.deleteFlare = [](int32_t slot) { s_FlareSlots.deleted.push_back(slot); };
    }
    void TearDown() override
    {
        LightSceneFixture::TearDown();
        SetHaloManager(nullptr);
        GetLightFlareServices() = LightFlareServices();
    }
    HaloManager m_Halos;
};

TEST_F(LightHaloAndFlare, HaloSlotFollowsTheLight)
{
    Light* light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    light->GetGameObjectPtr()->SetLayer(4);
    EXPECT_EQ(light->GetHaloHandle(), 0);
    light->GetWritableLightData().m_DrawHalo = 1;
    light->GetWritableLightData().m_Range = 4.0f;
    light->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    ASSERT_EQ(light->GetHaloHandle(), 1);
    ASSERT_EQ(m_Halos.GetHalos().size(), 1u);
    const HaloSlot& halo = m_Halos.GetHalos()[0];
    // No render settings: strength 0.5, encoded to gamma 0.7353569 x intensity 1.
    const float s = 0.7353569f;
    EXPECT_EQ(halo.color, ColorRGBA32(ColorRGBAf(0.5f * s, 0.25f * s, 1.0f * s, 1.0f * s)));
    EXPECT_FLOAT_EQ(halo.size, 2.0f);
    EXPECT_EQ(halo.position, Vector3f(1, 2, 3));
    EXPECT_EQ(halo.layerMask, 1u << 4);

    Light* second = MakeLight(kLightPoint);
    second->GetWritableLightData().m_DrawHalo = 1;
    second->RefreshLight();
    EXPECT_EQ(second->GetHaloHandle(), 2);

    // Disabled or inactive lights hold no slot; the rest keep theirs in order.
    light->SetEnabled(false);
    EXPECT_EQ(light->GetHaloHandle(), 0);
    ASSERT_EQ(m_Halos.GetHalos().size(), 1u);
    EXPECT_EQ(m_Halos.GetHalos()[0].handle, 2);
    second->GetGameObjectPtr()->Deactivate(0);
    EXPECT_EQ(second->GetHaloHandle(), 0);
    EXPECT_TRUE(m_Halos.GetHalos().empty());
}

TEST_F(LightHaloAndFlare, FlareSlotOnlyForAResolvingFlare)
{
    Light* light = MakeLight(kLightDirectional, Vector3f(1, 2, 3));
    light->GetWritableLightData().m_Flare.SetInstanceID(5); // not a flare
    light->RefreshLight();
    EXPECT_EQ(light->GetFlareHandle(), -1);
    EXPECT_EQ(s_FlareSlots.slots, 0);

    light->GetWritableLightData().m_Flare.SetInstanceID(77);
    light->SetIntensity(2.0f);
    ASSERT_EQ(light->GetFlareHandle(), 0);
    EXPECT_EQ(s_FlareSlots.lastFlare, 77);
    EXPECT_TRUE(s_FlareSlots.lastDirectional);
    EXPECT_EQ(s_FlareSlots.lastWhere, Vector3f(0, 0, 1)); // the forward axis
    EXPECT_EQ(s_FlareSlots.lastColor.r, 2.0f);
    EXPECT_EQ(s_FlareSlots.lastStrength, 1.0f);
    EXPECT_EQ(s_FlareSlots.lastFadeSpeed, 3.0f);
    EXPECT_EQ(s_FlareSlots.lastLayers, 1u);
    EXPECT_EQ(s_FlareSlots.lastIgnore, 6u);

    light->SetEnabled(false);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    EXPECT_EQ(s_FlareSlots.deleted, std::vector<int32_t>{0});
}
