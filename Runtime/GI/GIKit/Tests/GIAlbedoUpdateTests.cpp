// A system's albedo render: the renderer entries it takes from the scene mapping, and the images
// painted from the renderers' colours over their lightmap rectangles.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/GI/GIKit/GIAlbedoUpdate.h"
#include "Runtime/GI/GIKit/GIMetaPass.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/Math/Color.h"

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

// Drawn at 8 x 4 and halved once: each texel whose centre lies in a renderer's rectangle takes its
// colour; a renderer without a mesh paints nothing; nothing emits.
TEST_F(AlbedoTest, TheImagesComeFromTheRenderersColours)
{
    SceneSettingsScope settings(scene, false);
    GIKitSceneMapping& mapping = settings.settings->m_GIKitSceneMapping;
    const gikit::GeoGuid& instance = scene.systems[0].data.instances[0];
    const uint8_t red[3] = {204, 51, 0}, blue[3] = {0, 102, 255};
    const Vector4f leftHalf(0.5f, 1, 0, 0), rightHalf(0.5f, 1, 0.5f, 0), whole(1, 1, 0, 0);
    ColouredRenderer left(ColorRGBAf(red[0] / 255.0f, red[1] / 255.0f, red[2] / 255.0f, 0.5f), 0, instance, mapping);
    ColouredRenderer right(ColorRGBAf(blue[0] / 255.0f, blue[1] / 255.0f, blue[2] / 255.0f, 1), 0, instance, mapping);
    ColouredRenderer meshless(ColorRGBAf(1, 1, 1, 1), 0, instance, mapping);
    meshless.renderer->SetSharedMesh(PPtr<Mesh>());
    ASSERT_EQ(meshless.renderer->GetCachedMesh(), nullptr);

    dynamic_array<GIAlbedoRendererEntry> entries(kMemTempAlloc);
    const std::pair<const ColouredRenderer*, Vector4f> painted[] = {
        {&left, leftHalf}, {&right, rightHalf}, {&meshless, whole}};
    for (const auto& [renderer, rectangle] : painted)
    {
        GIAlbedoRendererEntry entry;
        entry.renderer = renderer->renderer->GetInstanceID();
        entry.scaleOffset = rectangle;
        entries.push_back(entry);
    }
    std::vector<uint8_t> image(4 * 2 * 4, 0x77);
    ASSERT_TRUE(RenderGIAlbedo(8, 4, entries, image.data(), 1, 1, kGIMetaAlbedo, 1, nullptr));
    std::vector<uint8_t> expected;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // The texel's centre u = (x + 0.5) / 4 lies in [0, 0.5) or [0.5, 1); alpha is opaque.
            const uint8_t* colour = (x + 0.5f) / 4 < 0.5f ? red : blue;
            expected.insert(expected.end(), {colour[0], colour[1], colour[2], 255});
        }
    EXPECT_EQ(image, expected);

    std::vector<uint8_t> emission(4 * 2 * 4, 0x77);
    ASSERT_TRUE(RenderGIEmission(8, 4, entries, emission.data(), 1, 1, kGIMetaRealtimeEmission, 1, nullptr));
    EXPECT_EQ(emission, std::vector<uint8_t>(4 * 2 * 4, 0));

    EXPECT_FALSE(RenderGIAlbedo(8, 4, entries, nullptr, 1, 1, kGIMetaAlbedo, 1, nullptr));
    EXPECT_FALSE(RenderGIAlbedo(1, 1, entries, image.data(), 1, 1, kGIMetaAlbedo, 1, nullptr)) << "halved to nothing";
}
