// A system's albedo render: the renderer entries it takes from the scene mapping, and what it does
// without a graphics device (the images themselves are drawn on Mesa, GIMetaPassMesaTests.cpp).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/GI/GIKit/GIAlbedoUpdate.h"
#include "Runtime/GI/GIKit/GIMetaPass.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

using namespace gi_test;

namespace
{
struct AlbedoTest : ::testing::Test
{
    void SetUp() override { EnsureGISceneEngine(); }

    GIScene scene = GIDataWriter::SampleGIScene();
};

void ExpectVector4(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
    EXPECT_FLOAT_EQ(actual.w, expected.w) << what;
}
} // namespace

// Each of the system's renderers with its rectangle in the system's image; a terrain's first
// renderer also with its chunk's place among the chunks (here the first of 2 x 1).
TEST_F(AlbedoTest, EntriesTakeTheSystemsRenderersWithTheirRectangles)
{
    SceneSettingsScope settings(scene, false);
    GIKitSceneMapping& mapping = settings.settings->m_GIKitSceneMapping;
    const Vector4f left(0.5f, 1, 0, 0);
    ColouredRenderer first(ColorRGBAf(1, 1, 1, 1), 0, scene.systems[0].data.instances[0], mapping, left);
    // A renderer the engine does not know: the mapping's rectangle as it stands.
    GIKitRendererInformation unknown;
    unknown.renderer.SetInstanceID(4242);
    unknown.systemId = 0;
    unknown.dynamicLightmapSTInSystem = Vector4f(0.25f, 0.25f, 0.5f, 0.5f);
    mapping.m_Renderers.push_back(unknown);
    mapping.m_Systems[0].rendererSize = 2;
    GIKitTerrainChunksInformation terrain;
    terrain.firstSystemId = 0;
    terrain.numChunksInX = 2;
    terrain.numChunksInY = 1;
    mapping.m_TerrainChunks.push_back(terrain);
    mapping.RebuildRendererIndex();

    const dynamic_array<GIAlbedoRendererEntry> entries =
        BuildAlbedoRendererEntries(mapping, InputHashOf(scene.systems[0]));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].renderer, first.renderer->GetInstanceID());
    ExpectVector4(entries[0].scaleOffset, left, "the mesh renderer");
    ExpectVector4(entries[0].secondScaleOffset, Vector4f(1.0f / 2, 1, 0, 0), "the first of two chunks");
    EXPECT_EQ(entries[1].renderer, 4242);
    ExpectVector4(entries[1].scaleOffset, unknown.dynamicLightmapSTInSystem, "the unknown renderer");
    ExpectVector4(entries[1].secondScaleOffset, Vector4f(1, 1, 0, 0), "no chunk");

    EXPECT_TRUE(BuildAlbedoRendererEntries(mapping, InputHashOf(scene.systems[1])).empty()) << "no renderers";
    EXPECT_TRUE(BuildAlbedoRendererEntries(mapping, Hash128(1, 2)).empty()) << "not mapped";
}

// Only a renderer of exactly the mesh renderer class takes part in the meta pass: a skinned mesh
// or sprite renderer, a light and an unknown identifier give none.
TEST_F(AlbedoTest, OnlyMeshRenderersAreFoundForTheMetaPass)
{
    const struct
    {
        int classID;
        bool found;
    } cases[] = {{MeshRenderer::kClassID, true},
                 {SkinnedMeshRenderer::kClassID, false},
                 {SpriteRenderer::kClassID, false},
                 {Light::kClassID, false}};
    for (const auto& c : cases)
    {
        Object* object = Object::Produce(c.classID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(object, nullptr) << c.classID;
        EXPECT_EQ(FindMeshRenderer(object->GetInstanceID()) != nullptr, c.found) << c.classID;
        Object::DeleteObjectNow(object);
    }
    EXPECT_EQ(FindMeshRenderer(0), nullptr);
    EXPECT_EQ(FindMeshRenderer(-123457), nullptr);
}

// Without a device, or with the null device, the albedo render logs its error and writes nothing;
// without a device the emission render writes nothing either.
TEST_F(AlbedoTest, WithoutAGraphicsDeviceNothingIsRendered)
{
    SceneSettingsScope settings(scene, false);
    ColouredRenderer renderer(ColorRGBAf(1, 0, 0, 1), 0, scene.systems[0].data.instances[0],
                              settings.settings->m_GIKitSceneMapping);
    dynamic_array<GIAlbedoRendererEntry> entries(kMemTempAlloc);
    GIAlbedoRendererEntry entry;
    entry.renderer = renderer.renderer->GetInstanceID();
    entries.push_back(entry);
    GfxDevice* previous = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    RecordingGfxDevice nullDevice(kGfxRendererNull);
    for (GfxDevice* device : {static_cast<GfxDevice*>(nullptr), static_cast<GfxDevice*>(&nullDevice)})
    {
        SCOPED_TRACE(device == nullptr ? "no device" : "the null device");
        SetGfxDevice(device);
        std::vector<uint8_t> image(4 * 2 * 4, 0x77);
        {
            LogEntryCapture log;
            EXPECT_FALSE(RenderGIAlbedo(8, 4, entries, image.data(), 1, 1, kGIMetaAlbedo, 1, nullptr));
            EXPECT_EQ(CountOf(log.messages(), "Error: Global Illumination requires a graphics device to render albedo."),
                      1u);
            if (device == nullptr)
                EXPECT_FALSE(RenderGIEmission(8, 4, entries, image.data(), 1, 1, kGIMetaRealtimeEmission, 1, nullptr));
        }
        EXPECT_EQ(image, std::vector<uint8_t>(4 * 2 * 4, 0x77));
    }
    SetGfxDevice(previous);
}
