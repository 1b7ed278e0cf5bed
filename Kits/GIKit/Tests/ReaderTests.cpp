#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Kits/GIKit/Tests/GIKitTestSupport.h"

using namespace gikit_test;

namespace
{
// One reader over bytes: whether it gave an object (freed again at once).
typedef std::function<bool(const Bytes&)> Reader;

template <class T> bool Gives(T* object)
{
    gikit::Release(object);
    return object != nullptr;
}

const Reader kReadWorkspace = [](const Bytes& bytes)
{
    gikit::MemoryInputStream stream(bytes.data(), bytes.size());
    return Gives(gikit::LoadInputWorkspace(stream));
};
const Reader kReadMaterials = [](const Bytes& bytes)
{
    gikit::MemoryInputStream stream(bytes.data(), bytes.size());
    return Gives(gikit::LoadClusterAlbedoData(stream));
};
const Reader kReadCore = [](const Bytes& bytes)
{
    gikit::MemoryInputStream stream(bytes.data(), bytes.size());
    return Gives(gikit::LoadRadiosityCore(stream));
};
const Reader kReadProbeSet = [](const Bytes& bytes)
{
    gikit::MemoryInputStream stream(bytes.data(), bytes.size());
    return Gives(gikit::LoadProbeSetCore(stream));
};
const Reader kReadVisibility = [](const Bytes& bytes)
{
    gikit::MemoryInputStream stream(bytes.data(), bytes.size());
    return Gives(gikit::LoadVisibilityData(stream));
};
const Reader kReadTexture = [](const Bytes& bytes)
{
    gikit::MemoryInputStream stream(bytes.data(), bytes.size());
    gikit::RGBXTexture* texture = gikit::CreateRGBXTexture();
    const bool loaded = texture->Load(stream, -1);
    const bool empty = texture->GetPixels() == nullptr && texture->GetWidth() == 0;
    texture->Release();
    return loaded && !empty;
};

void PutWord(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

uint32_t LoadVersion(const Bytes& bytes, size_t envelopeStart)
{
    return gikit::LoadU32(bytes.data() + envelopeStart + 4);
}

struct Kind
{
    const char* name;
    Reader read;
    Bytes valid;
    // Where the first block's frame starts (after magic, version and the fixed part).
    size_t firstFrame;
};

std::vector<Kind> Kinds(const TwoSystemFixture& fixture)
{
    const GIDataWriter::SystemDescription& a = fixture.a;
    Bytes texture(4 * 3 * 2);
    for (size_t i = 0; i < texture.size(); ++i)
        texture[i] = uint8_t(i * 7);
    return {
        {"input workspace", kReadWorkspace, GIDataWriter::InputWorkspaceFile(a),
         8 + gikit::kInputWorkspaceFixedSize},
        {"cluster albedo data", kReadMaterials, GIDataWriter::ClusterAlbedoFile(a),
         8 + gikit::kClusterAlbedoDataFixedSize},
        {"radiosity core", kReadCore, GIDataWriter::RadiosityCoreFile(a), 8 + gikit::kRadiosityCoreFixedSize},
        {"probe-set core", kReadProbeSet, GIDataWriter::ProbeSetCoreFile(fixture.probeSetId, 5),
         8 + gikit::kProbeSetCoreFixedSize},
        {"visibility data", kReadVisibility, GIDataWriter::VisibilityFile(a),
         4 + 8 + gikit::kVisibilityDataFixedSize},
        {"RGBX texture", kReadTexture, GIDataWriter::RGBXTextureFile(3, 2, texture),
         8 + gikit::kRGBXTextureFixedSize},
    };
}
} // namespace

TEST(GIKitReaders, EveryKindReadsWhatTheWriterWrote)
{
    AllocatorScope memory;
    TwoSystemFixture fixture;
    const GIDataWriter::SystemDescription& a = fixture.a;
    LoadedSystem system;
    Load(system, a);
    ASSERT_TRUE(system.Complete());

    EXPECT_EQ(system.workspace->id, a.id);
    EXPECT_EQ(system.workspace->clusterCount, 3);
    EXPECT_EQ(system.workspace->positions[3], 1.0f);
    // The normal of length 2 is made unit.
    EXPECT_EQ(system.workspace->normals[8], -1.0f);

    EXPECT_EQ(system.core->id, a.id);
    EXPECT_EQ(system.core->outputWidth, 4);
    EXPECT_EQ(system.core->outputHeight, 2);
    EXPECT_EQ(system.core->clusterCount, 3);
    EXPECT_EQ(system.core->flags, gikit::kRadiosityCoreSecondOutput);
    EXPECT_EQ(std::vector<int32_t>(system.core->texelClusters, system.core->texelClusters + 8),
              a.texelClusters);
    EXPECT_EQ(system.core->blocks[1].data, nullptr) << "a skipped block keeps no data";

    EXPECT_EQ(system.visibility->id, a.id);
    EXPECT_EQ(system.visibility->clusterCount, 3);

    EXPECT_EQ(system.materials->id, a.id);
    EXPECT_EQ(system.materials->width, 4);
    EXPECT_EQ(system.materials->height, 2);
    EXPECT_EQ(system.materials->instanceCount, 2);
    EXPECT_EQ(system.materials->texels[4].cluster, 2);
    EXPECT_EQ(system.materials->texels[4].instance, 1);
    EXPECT_EQ(system.materials->instances[1], a.instances[1]);

    const Bytes probes = GIDataWriter::ProbeSetCoreFile(fixture.probeSetId, 5);
    gikit::MemoryInputStream probeStream(probes.data(), probes.size());
    gikit::ProbeSetCore* core = gikit::LoadProbeSetCore(probeStream);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->id, fixture.probeSetId);
    EXPECT_EQ(core->probeCount, 5);
    gikit::Release(core);

    Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes file = GIDataWriter::RGBXTextureFile(2, 1, pixels);
    gikit::MemoryInputStream textureStream(file.data(), file.size());
    gikit::RGBXTexture* texture = gikit::CreateRGBXTexture();
    ASSERT_TRUE(texture->Load(textureStream, -1));
    EXPECT_EQ(texture->GetWidth(), 2);
    EXPECT_EQ(texture->GetHeight(), 1);
    EXPECT_EQ(Bytes(texture->GetPixels(), texture->GetPixels() + 8), pixels);
    gikit::MemoryInputStream again(file.data(), file.size());
    KitLogCapture log;
    EXPECT_FALSE(texture->Load(again, 0)) << "only the stored image is kept";
    EXPECT_EQ(texture->GetPixels(), nullptr);
    texture->Release();
    EXPECT_GT(memory.allocator.total.load(), 0) << "every object came from the host's allocator";
}

// Every prefix of every kind, and each kind under each damage, gives no object and a message;
// the sanitizers see any read outside the bytes.
TEST(GIKitReaders, EveryReaderRefusesADamagedFixtureOfEachKind)
{
    AllocatorScope memory;
    TwoSystemFixture fixture;
    for (const Kind& kind : Kinds(fixture))
    {
        ASSERT_TRUE(kind.read(kind.valid)) << kind.name;
        // The envelope of the visibility data starts after its length word.
        const size_t start = std::string(kind.name) == "visibility data" ? 4 : 0;
        struct Damage
        {
            const char* what;
            std::function<void(Bytes&)> apply;
        };
        const std::vector<Damage> damages = {
            {"wrong magic", [&](Bytes& b) { PutWord(b, start, 0xAD105175u); }},
            {"wrong version", [&](Bytes& b) { PutWord(b, start + 4, LoadVersion(b, start) + 1); }},
            {"first block longer than the file",
             [&](Bytes& b) { PutWord(b, kind.firstFrame + 4, 0x7FFFFFF0u); }},
            {"first block of another type", [&](Bytes& b) { b[kind.firstFrame] ^= 0x40; }},
            {"no end frame",
             [&](Bytes& b)
             {
                 b.resize(b.size() - 8);
                 if (start == 4) PutWord(b, 0, uint32_t(b.size() - 4));
             }},
            {"a block after the last", [&](Bytes& b) { PutWord(b, b.size() - 8, 0x0000ABCDu); }},
        };
        for (const Damage& damage : damages)
        {
            Bytes damaged = kind.valid;
            damage.apply(damaged);
            KitLogCapture log;
            EXPECT_FALSE(kind.read(damaged)) << kind.name << ": " << damage.what;
            EXPECT_EQ(log.lines().size(), 1u) << kind.name << ": " << damage.what;
        }
        for (size_t length = 0; length < kind.valid.size(); ++length)
        {
            const Bytes cut(kind.valid.begin(), kind.valid.begin() + long(length));
            KitLogCapture log;
            EXPECT_FALSE(kind.read(cut)) << kind.name << " cut to " << length << " bytes";
            EXPECT_EQ(log.lines().size(), 1u) << kind.name << " cut to " << length << " bytes";
        }
    }
    // A length the data does not hold never becomes an allocation of that length.
    EXPECT_LT(memory.allocator.largest.load(), size_t(1) << 20);
}

// Counts and indices that the blocks do not hold.
TEST(GIKitReaders, CountsBeyondTheirBlocksAreRefused)
{
    AllocatorScope memory;
    TwoSystemFixture fixture;
    typedef std::function<void(GIDataWriter::SystemDescription&)> Change;
    struct Case
    {
        const char* what;
        Reader read;
        std::function<Bytes(const GIDataWriter::SystemDescription&)> write;
        Change change;
        const char* message;
    };
    const Case cases[] = {
        {"a cluster more than the positions hold", kReadWorkspace,
         [](const GIDataWriter::SystemDescription& s)
         {
             Bytes b = GIDataWriter::InputWorkspaceFile(s);
             // The cluster header's count, right after the first frame.
             PutWord(b, 8 + gikit::kInputWorkspaceFixedSize + gikit::kBlockFrameSize,
                     uint32_t(s.clusters.size() + 1));
             return b;
         },
         [](GIDataWriter::SystemDescription&) {}, "4 clusters do not match"},
        {"a texel of a cluster past the count", kReadMaterials, GIDataWriter::ClusterAlbedoFile,
         [](GIDataWriter::SystemDescription& s) { s.texelClusters[2] = 3; }, "names cluster 3"},
        {"a texel of an instance past the count", kReadMaterials, GIDataWriter::ClusterAlbedoFile,
         [](GIDataWriter::SystemDescription& s) { s.texelInstances[0] = 2; }, "instance 2"},
        {"a texel below -1", kReadMaterials, GIDataWriter::ClusterAlbedoFile,
         [](GIDataWriter::SystemDescription& s) { s.texelClusters[0] = -2; }, "names cluster -2"},
        {"a texel table shorter than width x height", kReadMaterials, GIDataWriter::ClusterAlbedoFile,
         [](GIDataWriter::SystemDescription& s) { s.width = 5; }, "does not hold 5 x 2 texels"},
        {"instances that do not fill their block", kReadMaterials,
         [](const GIDataWriter::SystemDescription& s)
         {
             Bytes b = GIDataWriter::ClusterAlbedoFile(s);
             // The instance count in the texel-material header: after the skipped block of 16 bytes.
             PutWord(b, 8 + gikit::kClusterAlbedoDataFixedSize + 2 * gikit::kBlockFrameSize + 16 + 12, 7);
             return b;
         },
         [](GIDataWriter::SystemDescription&) {}, "7 instances do not fill 32 bytes"},
        {"a texel table whose count overflows a 64-bit byte count", kReadMaterials,
         GIDataWriter::ClusterAlbedoFile,
         [](GIDataWriter::SystemDescription& s) { s.width = s.height = 0x7FFFFFFF; },
         "does not hold 2147483647 x 2147483647 texels"},
        {"a map entry past the clusters", kReadCore, GIDataWriter::RadiosityCoreFile,
         [](GIDataWriter::SystemDescription& s) { s.texelClusters[7] = 3; }, "texel 7 names cluster 3 of 3"},
        {"a map shorter than the output", kReadCore, GIDataWriter::RadiosityCoreFile,
         [](GIDataWriter::SystemDescription& s) { s.height = 3; }, "for 4 x 3 texels"},
        {"an empty output", kReadCore, GIDataWriter::RadiosityCoreFile,
         [](GIDataWriter::SystemDescription& s) { s.width = 0; }, "output of 0 x 2 texels"},
    };
    for (const Case& c : cases)
    {
        GIDataWriter::SystemDescription system = fixture.a;
        c.change(system);
        KitLogCapture log;
        EXPECT_FALSE(c.read(c.write(system))) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << (log.lines().empty() ? "" : log.lines()[0]);
    }

    // Word-level damage of the kinds without a description.
    Bytes visibility = GIDataWriter::VisibilityFile(fixture.a);
    PutWord(visibility, 4 + 8 + 16, 0xFFFFFFFFu);
    Bytes trailing = GIDataWriter::VisibilityFile(fixture.a);
    trailing.insert(trailing.end(), {0, 0, 0, 0});
    PutWord(trailing, 0, uint32_t(trailing.size() - 4));
    Bytes probes = GIDataWriter::ProbeSetCoreFile(fixture.probeSetId, -3);
    Bytes texture = GIDataWriter::RGBXTextureFile(3, 3, Bytes(4 * 3 * 2, 1));
    Bytes hugeTexture = GIDataWriter::RGBXTextureFile(0x7FFFFFFF, 0x7FFFFFFF, Bytes(4, 1));
    const struct
    {
        const char* what;
        Reader read;
        Bytes bytes;
        const char* message;
    } words[] = {
        {"visibility of -1 clusters", kReadVisibility, visibility, "-1 clusters"},
        {"bytes after the visibility data's end frame", kReadVisibility, trailing,
         "4 bytes after the end frame"},
        {"a negative probe count", kReadProbeSet, probes, "-3 probes"},
        {"pixels short of width x height", kReadTexture, texture, "3 x 3 texels in 24 bytes"},
        {"a texel count that overflows a 64-bit byte count", kReadTexture, hugeTexture,
         "2147483647 x 2147483647 texels in 4 bytes"},
    };
    for (const auto& w : words)
    {
        KitLogCapture log;
        EXPECT_FALSE(w.read(w.bytes)) << w.what;
        EXPECT_TRUE(log.Contains(w.message)) << w.what << ": " << (log.lines().empty() ? "" : log.lines()[0]);
    }
}

TEST(GIKitReaders, TextureSizeHalvesPerLevel)
{
    AllocatorScope memory;
    TwoSystemFixture fixture;
    GIDataWriter::SystemDescription system = fixture.a;
    system.width = 5;
    system.height = 2;
    system.texelClusters.assign(10, 0);
    const Bytes file = GIDataWriter::RadiosityCoreFile(system);
    gikit::MemoryInputStream stream(file.data(), file.size());
    gikit::RadiosityCore* core = gikit::LoadRadiosityCore(stream);
    ASSERT_NE(core, nullptr);
    const struct
    {
        int level;
        bool ok;
        int width, height;
    } cases[] = {{0, false, 0, 0}, {1, true, 5, 2}, {2, true, 2, 1}, {3, true, 1, 1}, {9, true, 1, 1}};
    for (const auto& c : cases)
    {
        int width = 0, height = 0;
        EXPECT_EQ(gikit::GetTextureSize(core, c.level, width, height), c.ok) << c.level;
        if (c.ok)
        {
            EXPECT_EQ(width, c.width) << c.level;
            EXPECT_EQ(height, c.height) << c.level;
        }
    }
    int width = 0, height = 0;
    EXPECT_FALSE(gikit::GetTextureSize(nullptr, 1, width, height));
    gikit::Release(core);
}
