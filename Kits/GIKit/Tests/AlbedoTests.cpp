#include <gtest/gtest.h>

#include <vector>

#include "Kits/GIKit/Tests/GIKitTestSupport.h"

using namespace gikit_test;

namespace
{
std::vector<float> Published(gikit::AlbedoBuffer* buffer, int clusters)
{
    std::vector<float> values(4 * size_t(clusters));
    EXPECT_TRUE(gikit::CopyPublishedAlbedo(buffer, clusters, values.data()));
    return values;
}

std::vector<float> Published(gikit::EmissiveBuffer* buffer, int clusters)
{
    std::vector<float> values(4 * size_t(clusters));
    EXPECT_TRUE(gikit::CopyPublishedEmission(buffer, clusters, values.data()));
    return values;
}

void ExpectRGB(const std::vector<float>& published, const std::vector<float>& expected, const char* what)
{
    ASSERT_EQ(published.size() / 4, expected.size() / 3) << what;
    for (size_t c = 0; c < expected.size() / 3; ++c)
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(published[4 * c + size_t(k)], expected[3 * c + size_t(k)])
                << what << " cluster " << c;
}

const gikit::GeoGuid kAllBits{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
} // namespace

// Images become cluster means in the staged half; only an update publishes them.
TEST(GIKitAlbedo, ImagesBecomeClusterMeansPublishedByTheUpdate)
{
    AllocatorScope memory;
    TwoSystemFixture fixture;
    LoadedSystem system;
    Load(system, fixture.a);
    ASSERT_TRUE(system.Complete());
    HostBuffers host;
    host.Initialise(system);
    ASSERT_TRUE(host.workspace && host.albedo && host.emissive);

    EXPECT_EQ(gikit::InitialiseAlbedoBufferFromTexture(host.workspace, system.materials,
                                                       fixture.albedoA.Params(), gikit::kTextureChannelsRGBA,
                                                       host.albedo),
              1);
    EXPECT_EQ(gikit::InitialiseEmissiveBufferFromTexture(host.workspace, system.materials,
                                                         fixture.emissionA.Params(), 97.0f,
                                                         gikit::kTextureChannelsRGBA, host.emissive),
              1);
    ExpectRGB(Published(host.albedo, 3), std::vector<float>(9, 0.0f), "albedo before the update");
    EXPECT_EQ(gikit::UpdateAlbedoBuffer(host.workspace, system.materials, host.albedo), 1);
    EXPECT_EQ(gikit::UpdateEmissiveBuffer(host.workspace, system.materials, host.emissive), 1);
    ExpectRGB(Published(host.albedo, 3), AlbedoMeans(fixture.a, fixture.albedoA), "albedo");
    const std::vector<float> emission = EmissionMeans(fixture.a, fixture.emissionA, 97.0f);
    ExpectRGB(Published(host.emissive, 3), emission, "emission");
    // Cluster 2 (texels 4 and 5, both of instance 1): 255 / 255 x 51 / 255 x 97 in red.
    EXPECT_FLOAT_EQ(emission[6], float(51.0 / 255.0 * 97.0));
}

// A dynamic instance's emission comes from its colour; the others still from the image.
TEST(GIKitAlbedo, DynamicEmissionTakesTheInstanceColour)
{
    AllocatorScope memory;
    TwoSystemFixture fixture;
    LoadedSystem system;
    Load(system, fixture.a);
    HostBuffers host;
    host.Initialise(system);
    const float colour[4] = {2.0f, 0.5f, 0.25f, 1.0f};
    const gikit::GeoGuid instance0 = fixture.a.instances[0];

    EXPECT_EQ(gikit::SetMaterialEmissiveColour(host.workspace, system.materials, instance0, kAllBits,
                                               kAllBits, colour, host.lookup.data()),
              0)
        << "a colour needs the emission marked dynamic first";
    EXPECT_EQ(gikit::InitialiseMaterialEmissiveAsDynamic(host.workspace, system.materials, {0x77, 0, 0, 0},
                                                         kAllBits, kAllBits, host.lookup.data()),
              0)
        << "no instance of that identifier";
    EXPECT_EQ(gikit::InitialiseMaterialEmissiveAsDynamic(host.workspace, system.materials, instance0,
                                                         kAllBits, kAllBits, host.lookup.data()),
              1);
    EXPECT_EQ(gikit::SetMaterialEmissiveColour(host.workspace, system.materials, instance0, kAllBits,
                                               kAllBits, colour, host.lookup.data()),
              1);
    ASSERT_EQ(gikit::InitialiseEmissiveBufferFromTexture(host.workspace, system.materials,
                                                         fixture.emissionA.Params(), 97.0f,
                                                         gikit::kTextureChannelsRGBA, host.emissive),
              1);
    gikit::UpdateEmissiveBuffer(host.workspace, system.materials, host.emissive);
    std::vector<float> expected = EmissionMeans(fixture.a, fixture.emissionA, 97.0f);
    // Clusters 0 and 1 show only instance 0; cluster 2 only instance 1.
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 3; ++k)
            expected[3 * size_t(c) + size_t(k)] = colour[k];
    ExpectRGB(Published(host.emissive, 3), expected, "emission");

    // Masks: only the bits set in both compare, so a mask of the first word alone matches both
    // instances (their first words are 0xA0 and 0xA1, and 0xFE leaves out the last bit).
    const gikit::GeoGuid firstWord{0xFEu, 0, 0, 0};
    EXPECT_EQ(gikit::InitialiseMaterialEmissiveAsDynamic(host.workspace, system.materials, instance0,
                                                         firstWord, kAllBits, host.lookup.data()),
              1);
    const float red[4] = {1, 0, 0, 1};
    gikit::SetMaterialEmissiveColour(host.workspace, system.materials, instance0, kAllBits, firstWord, red,
                                     host.lookup.data());
    gikit::InitialiseEmissiveBufferFromTexture(host.workspace, system.materials, fixture.emissionA.Params(),
                                               97.0f, gikit::kTextureChannelsRGBA, host.emissive);
    gikit::UpdateEmissiveBuffer(host.workspace, system.materials, host.emissive);
    ExpectRGB(Published(host.emissive, 3), {1, 0, 0, 1, 0, 0, 1, 0, 0}, "emission of both instances");
}

TEST(GIKitAlbedo, MismatchedImagesAndBuffersAreRefused)
{
    AllocatorScope memory;
    TwoSystemFixture fixture;
    LoadedSystem a, b;
    Load(a, fixture.a);
    Load(b, fixture.b);
    HostBuffers hostA, hostB;
    hostA.Initialise(a);
    hostB.Initialise(b);
    const Image& image = fixture.albedoA;
    const struct
    {
        const char* what;
        gikit::TextureParams texture;
        int channels;
        gikit::AlbedoBuffer* buffer;
        gikit::DynamicMaterialWorkspace* workspace;
        const char* message;
    } cases[] = {
        {"an image of another size", fixture.albedoB.Params(), 1, hostA.albedo, hostA.workspace,
         "a 2 x 2 image"},
        {"rows shorter than the width",
         {image.pixels.data(), 4, 2, 12},
         1,
         hostA.albedo,
         hostA.workspace,
         "12 bytes a row"},
        {"no pixels", {nullptr, 4, 2, 16}, 1, hostA.albedo, hostA.workspace, "a 4 x 2 image"},
        {"another channel order", image.Params(), 2, hostA.albedo, hostA.workspace, "channels 2"},
        {"another system's buffer", image.Params(), 1, hostB.albedo, hostA.workspace, "does not hold"},
        {"another system's workspace", image.Params(), 1, hostA.albedo, hostB.workspace, "does not belong"},
        {"no buffer", image.Params(), 1, nullptr, hostA.workspace, "does not hold"},
    };
    for (const auto& c : cases)
    {
        KitLogCapture log;
        EXPECT_EQ(gikit::InitialiseAlbedoBufferFromTexture(c.workspace, a.materials, c.texture, c.channels,
                                                           c.buffer),
                  0)
            << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << (log.lines().empty() ? "" : log.lines()[0]);
    }
    KitLogCapture log;
    std::vector<uint8_t> small(16);
    EXPECT_EQ(gikit::InitialiseAlbedoBuffer(AlignedBlock(small, 8), 8, a.workspace), nullptr);
    EXPECT_EQ(gikit::UpdateAlbedoBuffer(hostA.workspace, a.materials, hostB.albedo), 0);
    float values[8];
    EXPECT_FALSE(gikit::CopyPublishedAlbedo(hostA.albedo, 2, values));
    EXPECT_FALSE(
        gikit::CopyPublishedEmission(reinterpret_cast<gikit::EmissiveBuffer*>(hostA.albedo), 3, values))
        << "an albedo buffer is no emissive buffer";
}
