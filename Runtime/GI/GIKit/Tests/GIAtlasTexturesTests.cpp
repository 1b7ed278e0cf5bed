// The GI output textures: the atlas records the kit's systems write into, their textures and the
// systems' rectangles in them, on a recording device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Kits/GIKit/Tests/GIKitTestSupport.h"
#include "Runtime/GI/GIKit/AtlasedSystem.h"
#include "Runtime/GI/GIKit/GIAtlasTextures.h"
#include "Runtime/GI/GIKit/GITextures.h"
#include "Runtime/GI/GIKit/Tests/GIAtlasTest.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

using namespace gi_test;
using gikit_test::ExpectedOutput;

namespace
{
const float kEnvironment[3] = {0.25f, 1.5f, 3.0f};
const std::vector<float> kWhite(9, 1.0f), kNone(9, 0.0f);
} // namespace

TEST_F(TextureFixture, GITexturesAreMadeAsTheirKindSays)
{
    struct Case
    {
        GITextureKind kind;
        const char* name;
        int lightmapFormat;
        int colorSpace;
    };
    const Case cases[] = {{kGITextureRGBM, "Tovra GI SystemTex RGBM", 2, 0},
                          {kGITextureDirectionality, "Tovra GI SystemTex Directionality", 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Device.ClearCalls();
        Texture2D* texture = CreateGITexture(8, 4, c.kind, c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(std::string(texture->GetName()), c.name);
        EXPECT_EQ(texture->GetHideFlags(), 61);
        EXPECT_EQ(texture->GetTextureFormat(), 4);
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetDataHeight(), 4);
        EXPECT_EQ(texture->CountMipmaps(), 1);
        EXPECT_EQ(texture->GetLightmapFormat(), c.lightmapFormat);
        EXPECT_EQ(texture->GetStoredColorSpace(), c.colorSpace);
        const std::vector<uint8_t> zeros(8 * 4 * 4, 0);
        const uint8_t* pixels = texture->GetTextureData()->GetImageData(0);
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + zeros.size()), zeros);
        const std::vector<uint8_t>* uploaded = m_Device.GetUploadedTexture2D(texture->GetTextureID());
        ASSERT_NE(uploaded, nullptr) << "uploaded";
        EXPECT_EQ(*uploaded, zeros);
        Object::DeleteObjectNow(texture);
    }
    // A size no texture can have: none, and the texture's own complaint.
    LogEntryCapture log;
    EXPECT_EQ(CreateGITexture(kMaxTextureDimension + 1, 4, kGITextureRGBM, "Too wide"), nullptr);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Texture has out of range width / height"});
}

// Both systems write into the one record's textures, each into its own rectangle, the texels the
// solver gives them (an environment and the default albedo of 1, no lights, no emission).
TEST_F(AtlasTest, TwoSystemsOfOneAtlasShareItsRecordAndWriteTheirOwnRectangles)
{
    ASSERT_EQ(Manager().GetAtlasTextures().size(), 1u);
    GIAtlasTextureRecord& record = Record();
    EXPECT_EQ(record.useCount.load(), 3) << "A's two outputs and B's one";
    EXPECT_EQ(record.constructionCount.load(), 0);
    for (int slot = 0; slot < 3; ++slot)
    {
        ASSERT_NE(TextureOf(slot), nullptr) << slot;
        EXPECT_EQ(TextureOf(slot)->GetDataWidth(), 8);
    }
    for (const GIDataWriter::SceneSystem& system : scene.systems)
        EXPECT_NE(dynamic_cast<AtlasedSystem*>(Manager().GetSystems().at(InputHashOf(system))), nullptr)
            << "the factory makes the engine's systems";

    SendEnvironment(kEnvironment);
    Kit().Update();
    Kit().Flush();
    const uint8_t* lighting = PixelsOf(0);
    const uint8_t* second = PixelsOf(1);
    const uint8_t* directions = PixelsOf(2);
    EXPECT_EQ(RectangleOf(lighting, 8, 0, 0, 4, 2), ExpectedOutput(A(), 0, kWhite, kNone, nullptr, kEnvironment, 1.0f));
    EXPECT_EQ(RectangleOf(lighting, 8, 5, 3, 2, 2), ExpectedOutput(B(), 0, kWhite, kNone, nullptr, kEnvironment, 1.0f));
    EXPECT_EQ(RectangleOf(second, 8, 0, 0, 4, 2), ExpectedOutput(A(), 1, kWhite, kNone, nullptr, kEnvironment, 1.0f));
    EXPECT_EQ(RectangleOf(directions, 8, 0, 0, 4, 2), scene.systems[0].directionality);
    // Nothing else is written: B has no output 1 and so no directionality.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inA = x < 4 && y < 2, inB = x >= 5 && x < 7 && y >= 3 && y < 5;
            const std::vector<uint8_t> zero(4, 0);
            if (!inA && !inB)
            {
                EXPECT_EQ(RectangleOf(lighting, 8, x, y, 1, 1), zero) << x << "," << y;
            }
            if (!inA)
            {
                EXPECT_EQ(RectangleOf(second, 8, x, y, 1, 1), zero) << x << "," << y;
                EXPECT_EQ(RectangleOf(directions, 8, x, y, 1, 1), zero) << x << "," << y;
            }
        }
    EXPECT_TRUE(record.dirty[0] && record.dirty[1] && record.dirty[2]);
}

TEST_F(AtlasTest, RequestingOutputOneAgainCopiesTheDirectionalityAgain)
{
    GIAtlasTextureRecord& record = Record();
    ClearDirty();
    uint8_t* directions = PixelsOf(2);
    std::memset(directions, 0x5A, 8 * 8 * 4);
    const int uses = record.useCount.load();
    GIAtlasTextureRecord* got = nullptr;
    uint8_t* memory = GetSystemOutputMemory(Manager(), InputHashOf(scene.systems[0]), 4, 2, got, 1);
    EXPECT_EQ(got, &record);
    EXPECT_EQ(memory, PixelsOf(1));
    EXPECT_EQ(RectangleOf(directions, 8, 0, 0, 4, 2), scene.systems[0].directionality);
    EXPECT_EQ(RectangleOf(directions, 8, 4, 0, 1, 1), std::vector<uint8_t>(4, 0x5A)) << "only A's rectangle";
    EXPECT_TRUE(record.dirty[2]);
    EXPECT_FALSE(record.dirty[0] || record.dirty[1]);
    EXPECT_EQ(record.useCount.load(), uses + 1);

    // B's first texel: three rows of 8 texels down, five across.
    memory = GetSystemOutputMemory(Manager(), InputHashOf(scene.systems[1]), 2, 2, got, 0);
    EXPECT_EQ(memory, PixelsOf(0) + 3 * 32 + 5 * 4);
    EXPECT_EQ(GetSystemOutputRowBytes(InputHashOf(scene.systems[1])), 32);
    EXPECT_EQ(GetSystemOutputRowBytes(Hash128(1, 2)), 0);
    record.useCount -= 2;
}

TEST_F(AtlasTest, ATextureDestroyedFromOutsideIsMadeAgainZeroFilled)
{
    GIAtlasTextureRecord& record = Record();
    ClearDirty();
    std::memset(PixelsOf(0), 0x77, 8 * 8 * 4);
    const int32_t destroyed = record.textures[0];
    Object::DeleteObjectNow(TextureOf(0));
    GIAtlasTextureRecord* got = nullptr;
    uint8_t* memory = GetSystemOutputMemory(Manager(), InputHashOf(scene.systems[1]), 2, 2, got, 0);
    ASSERT_NE(TextureOf(0), nullptr);
    EXPECT_NE(record.textures[0], destroyed);
    EXPECT_EQ(std::string(TextureOf(0)->GetName()), "Tovra GI SystemTex RGBM");
    EXPECT_EQ(RectangleOf(PixelsOf(0), 8, 0, 0, 8, 8), std::vector<uint8_t>(8 * 8 * 4, 0));
    EXPECT_EQ(memory, PixelsOf(0) + 3 * 32 + 5 * 4);
    EXPECT_TRUE(record.dirty[0]);
    EXPECT_FALSE(record.dirty[1] || record.dirty[2]);
    record.useCount -= 1;
}

// A request the atlas cannot serve gets no memory, no record and an error; nothing is counted or
// marked.
TEST_F(AtlasTest, RefusedRequestsGetNoMemoryAndNoRecord)
{
    const Hash128 a = InputHashOf(scene.systems[0]), b = InputHashOf(scene.systems[1]);
    const std::string aText = Hash128ToHexString(a), bText = Hash128ToHexString(b);
    struct Case
    {
        Hash128 system;
        int width, height, output;
        std::string message;
    };
    const Case cases[] = {
        {Hash128(1, 2), 2, 2, 0,
         "GI system " + Hash128ToHexString(Hash128(1, 2)) +
             " is not in the scene mapping: its output 0 gets no texture."},
        {a, 4, 2, 2, "GI system " + aText + " asked for output 2, which has no texture."},
        {a, 4, 2, 3, "GI system " + aText + " asked for output 3, which has no texture."},
        {a, 4, 2, 4, "GI system " + aText + " asked for output 4, which has no texture."},
        {b, 4, 2, 0,
         "GI system " + bText + " (4x2 texels at (5, 3)) does not fit its atlas of 8: its output 0 gets no texture."},
        {b, 2, 6, 1,
         "GI system " + bText + " (2x6 texels at (5, 3)) does not fit its atlas of 8: its output 1 gets no texture."},
    };
    GIAtlasTextureRecord& record = Record();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        ClearDirty();
        const int uses = record.useCount.load();
        GIAtlasTextureRecord* got = &record;
        LogEntryCapture log;
        EXPECT_EQ(GetSystemOutputMemory(Manager(), c.system, c.width, c.height, got, c.output), nullptr);
        EXPECT_EQ(got, nullptr);
        EXPECT_EQ(log.messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(record.useCount.load(), uses);
        EXPECT_FALSE(record.dirty[0] || record.dirty[1] || record.dirty[2]);
    }
    EXPECT_EQ(Manager().GetAtlasTextures().size(), 1u);
}

TEST_F(AtlasTest, FindSystemTextureFollowsALoadedSystemToItsRecord)
{
    const Hash128 a = scene.systems[0].radiositySystemHash;
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(FindSystemTexture(Manager(), a, slot), TextureOf(slot)) << slot;
    EXPECT_EQ(FindSystemTexture(Manager(), a, 3), nullptr);
    EXPECT_EQ(FindSystemTexture(Manager(), a, -1), nullptr);
    EXPECT_EQ(FindSystemTexture(Manager(), Hash128(4, 4), 0), nullptr);
    EXPECT_EQ(FindSystemTexture(Manager(), InputHashOf(scene.systems[0]), 0), nullptr) << "by data hash only";
}

// The kit commits what an update wrote: output 0 marks texture 0 due for upload, output 1 texture 1.
TEST_F(AtlasTest, CommittedOutputsMarkTheirOwnTexture)
{
    Kit().Update();
    Kit().Flush();
    struct Case
    {
        const char* what;
        const GIDataWriter::SceneSystem& system;
        bool first, second;
    };
    const Case cases[] = {{"B: output 0 only", scene.systems[1], true, false},
                          {"A: outputs 0 and 1", scene.systems[0], true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearDirty();
        // The environment identifier again marks the system alone for the next update.
        Kit().IssueCommand<gikit::SetParameterCommand<gikit::BaseSystem, gikit::GeoGuid>>(
            c.system.data.id, Manager().GetEnvironmentIdentifier(), &gikit::BaseSystem::SetSystemEnvironmentId);
        Kit().Update();
        Kit().Flush();
        EXPECT_EQ(Record().dirty[0].load(), c.first);
        EXPECT_EQ(Record().dirty[1].load(), c.second);
        EXPECT_FALSE(Record().dirty[2]);
    }
}

// A system's use of the record lasts from its first output texture to its destruction; one
// destroyed before any output leaves the count alone.
TEST_F(AtlasTest, ASystemCountsItselfInWithItsOutputTexturesOnly)
{
    RadiosityData* data = Manager().GetDataCache().GetSystemEntry(scene.systems[1].radiositySystemHash);
    ASSERT_NE(data, nullptr);
    GIAtlasTextureRecord& record = Record();
    const int uses = record.useCount.load();

    gikit::CpuSystem* idle = Kit().AllocateSystem(data->radiosityCore, data->inputWorkspace, data->visibilityData, true);
    ASSERT_NE(idle, nullptr);
    idle->Release();
    EXPECT_EQ(record.useCount.load(), uses);

    auto* writing = dynamic_cast<AtlasedSystem*>(
        Kit().AllocateSystem(data->radiosityCore, data->inputWorkspace, data->visibilityData, true));
    ASSERT_NE(writing, nullptr);
    gikit::IGpuTexture* texture = writing->CreateOutputTexture(nullptr, 0, 6);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(writing->GetAtlasRecord(), &record);
    EXPECT_EQ(record.useCount.load(), uses + 1);
    gikit::IGpuTextureUpdater* updater = texture->GetUpdater();
    EXPECT_EQ(updater->GetOutputMemory(0), PixelsOf(0) + 3 * 32 + 5 * 4);
    EXPECT_EQ(updater->GetRowBytes(), 32);
    EXPECT_TRUE(updater->MatchesFlags(6));
    // Asked again, the texture made before is given up.
    ASSERT_NE(writing->CreateOutputTexture(nullptr, 0, 6), nullptr);
    EXPECT_EQ(record.useCount.load(), uses + 1);
    // Output 2 has no texture of an atlas.
    LogEntryCapture log;
    EXPECT_EQ(writing->CreateOutputTexture(nullptr, 2, 6), nullptr);
    EXPECT_EQ(writing->GetOutputTexture(2), nullptr);
    EXPECT_EQ(log.messages().size(), 1u);
    writing->Release();
    EXPECT_EQ(record.useCount.load(), uses);
}

// A system the scene mapping lacks gets no output texture, and says so, rather than handing the
// kit no memory to write.
TEST_F(AtlasTest, ASystemMissingFromTheMappingGetsNoOutputTexture)
{
    RadiosityData* data = Manager().GetDataCache().GetSystemEntry(scene.systems[0].radiositySystemHash);
    ASSERT_NE(data, nullptr);
    gikit::CpuSystem* system = Kit().AllocateSystem(data->radiosityCore, data->inputWorkspace, data->visibilityData, true);
    ASSERT_NE(system, nullptr);
    const int uses = Record().useCount.load();
    {
        SceneSettingsScope elsewhere(GIScene(), false);
        LogEntryCapture log;
        EXPECT_EQ(system->CreateOutputTexture(nullptr, 0, 6), nullptr);
        EXPECT_EQ(system->GetOutputTexture(0), nullptr);
        EXPECT_EQ(log.messages(), std::vector<std::string>{"GI system " + Hash128ToHexString(InputHashOf(scene.systems[0])) +
                                                           " is not in the scene mapping: its output 0 gets no texture."});
    }
    system->Release();
    EXPECT_EQ(Record().useCount.load(), uses);
}
