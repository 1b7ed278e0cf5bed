#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Kits/GIKit/PrecomputedData.h"
#include "Kits/GIKit/RGBXTexture.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/GI/GIKit/GIDataFiles.h"
#include "Runtime/GI/GIKit/GIEcmImage.h"
#include "Runtime/GI/GIKit/ProbeSetPositions.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/Settings/Tests/LogEntryCapture.h"

using namespace gi_test;
using GIDataWriter::Bytes;

namespace
{
Bytes EcmBytes(int32_t width, int32_t height, int values)
{
    Bytes out;
    GIDataWriter::PutI32(out, width);
    GIDataWriter::PutI32(out, height);
    for (int i = 0; i < values; ++i)
        GIDataWriter::PutU32(out, uint32_t(100 + i));
    return out;
}

Bytes PosBytes(int32_t count, int records)
{
    Bytes out;
    GIDataWriter::PutI32(out, count);
    for (int i = 0; i < 4 * records; ++i)
        GIDataWriter::PutU32(out, uint32_t(i));
    return out;
}

bool WriteMemoryFile(const std::string& path, const Bytes& bytes)
{
    FileAccessor file;
    uint64_t written = 0;
    return file.OpenPath(path.c_str(), kFileWriteMode) && file.Write(bytes.size(), bytes.data(), &written) &&
           written == bytes.size();
}
} // namespace

TEST(GIDataFiles, NamesLieInTheFolderOfTheirFirstTwoHexDigits)
{
    const Hash128 hash = GIDataWriter::MakeHash({0x0a, 0xbc});
    const std::string hex = "0abc32333435363738393a3b3c3d3e3f";
    struct Case
    {
        GIDataKind kind;
        const char* extension;
    };
    const Case cases[] = {{kGIInputWorkspace, "iws.neo"}, {kGIVisibilityData, "vis"},   {kGIRadiosityCore, "rsc.neo"},
                          {kGIDirectionalityImage, "rgb"}, {kGIEcmImage, "ecm"},         {kGIClusterAlbedoData, "caw"},
                          {kGIProbeSetCore, "rpc.neo"},    {kGIProbePositions, "pos"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetGIDataFileExtension(c.kind), c.extension);
        EXPECT_EQ(GetGIDataFileName(hash, GetGIDataFileExtension(c.kind)), "0a/" + hex + "." + c.extension);
    }
}

TEST(GIDataFiles, PlatformNames)
{
    const std::pair<int, const char*> cases[] = {{-1, "neo"}, {0, "ref"}, {1, "sse"}, {2, "nil"}, {3, "ps3"},
                                                 {4, "nil"},  {5, "neo"}, {6, "nil"}, {-2, "nil"}, {100, "nil"}};
    for (const auto& c : cases)
        EXPECT_STREQ(GetGIPlatformName(c.first), c.second) << c.first;
}

// A bundle keeps the files of its scenes' GI folders in "Lightmaps" two levels up.
TEST(GIDataFiles, AnArchiveFolderIsRetriedInItsLightmapsFolder)
{
    EnsureGITestEngine();
    MemoryFileSystem archive("archive:/");
    GetFileSystem().Mount(&archive);
    const std::string name = "0a/0a5132333435363738393a3b3c3d3e3f.ecm";
    ASSERT_TRUE(WriteMemoryFile("archive:/CAB-1/Lightmaps/" + name, EcmBytes(1, 1, 1)));
    ASSERT_TRUE(WriteMemoryFile("archive:/CAB-2/GI/Scene/" + name, EcmBytes(2, 1, 2)));
    {
        LogEntryCapture log;
        FileAccessor retried;
        EXPECT_TRUE(OpenGIDataFile(retried, "archive:/CAB-1/GI/Scene", name));
        EXPECT_EQ(retried.GetFileLength(), 12u);
        // The GI folder's own file wins.
        FileAccessor direct;
        EXPECT_TRUE(OpenGIDataFile(direct, "archive:/CAB-2/GI/Scene", name));
        EXPECT_EQ(direct.GetFileLength(), 16u);
        EXPECT_TRUE(log.messages().empty());

        FileAccessor missing;
        EXPECT_FALSE(OpenGIDataFile(missing, "archive:/CAB-3/GI/Scene", name));
        EXPECT_EQ(log.messages(), std::vector<std::string>{"Failed opening GI file: '" + name + "'.\n"});
        EXPECT_EQ(log.entries()[0].mode & kLogModeError, kLogModeError);
    }
    // Only a bundle's folders are retried.
    {
        TempDirectory root("tovra-gi-open");
        ASSERT_TRUE(GIDataWriter::WriteFile(root / ("Lightmaps/" + name), EcmBytes(1, 1, 1)));
        LogEntryCapture log;
        FileAccessor local;
        EXPECT_FALSE(OpenGIDataFile(local, root.Path() + "/GI/Scene", name));
        EXPECT_EQ(log.messages().size(), 1u);
    }
    GetFileSystem().Unmount(&archive);
}

TEST(GIDataFiles, EcmImagesAreCheckedAgainstTheFile)
{
    TempDirectory root("tovra-gi-ecm");
    const Hash128 hash = GIDataWriter::MakeHash({0xe1});
    const std::string name = GIDataWriter::FileNameOf(hash, "ecm");
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool loads;
        int width, height;
        bool hasValues;
    };
    const Case cases[] = {
        {"whole", EcmBytes(3, 2, 6), true, 3, 2, true},
        {"width 0 without values", EcmBytes(0, 5, 0), true, 0, 5, false},
        {"height 0 with bytes after", EcmBytes(4, 0, 3), true, 4, 0, false},
        {"values missing", EcmBytes(3, 2, 5), false, 0, 0, false},
        {"negative width", EcmBytes(-3, -2, 6), false, 0, 0, false},
        {"more values than the file holds", EcmBytes(0x40000000, 0x40000000, 2), false, 0, 0, false},
        {"no height", Bytes{1, 0, 0, 0}, false, 0, 0, false},
        {"empty", Bytes{}, false, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(GIDataWriter::WriteFile(root / name, c.bytes));
        LogEntryCapture log;
        GIEcmImage* image = nullptr;
        EXPECT_EQ(ReadGIEcmImage(image, root.Path(), hash), c.loads);
        if (!c.loads)
        {
            EXPECT_EQ(image, nullptr);
            EXPECT_EQ(log.messages(), std::vector<std::string>{"Failed reading from: '" + name + "'.\n"});
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        ASSERT_EQ(image->values != nullptr, c.hasValues);
        for (int i = 0; c.hasValues && i < c.width * c.height; ++i)
            EXPECT_EQ(image->values[i], uint32_t(100 + i));
        EXPECT_TRUE(log.messages().empty());
        ReleaseGIEcmImage(image);
    }
}

TEST(GIDataFiles, ProbePositionsAreCheckedAgainstTheFile)
{
    TempDirectory root("tovra-gi-pos");
    const Hash128 hash = GIDataWriter::MakeHash({0xc1});
    struct Case
    {
        const char* what;
        Bytes bytes;
        int count; // -1: refused
    };
    const Case cases[] = {
        {"three probes", PosBytes(3, 3), 3},
        {"none", PosBytes(0, 0), 0},
        {"one record short", PosBytes(3, 2), -1},
        {"negative count", PosBytes(-1, 0), -1},
        {"more than the file holds", PosBytes(0x7fffffff, 1), -1},
        {"no count", Bytes{7, 0}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(GIDataWriter::WriteFile(root / GIDataWriter::FileNameOf(hash, "pos"), c.bytes));
        LogEntryCapture log;
        ProbeSetPositions* positions = nullptr;
        EXPECT_EQ(ReadGIProbePositions(positions, root.Path(), hash), c.count >= 0);
        if (c.count < 0)
        {
            EXPECT_EQ(positions, nullptr);
            EXPECT_EQ(log.messages().size(), 1u);
            continue;
        }
        ASSERT_NE(positions, nullptr);
        ASSERT_EQ(positions->GetProbeCount(), c.count);
        for (int p = 0; p < c.count; ++p)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(positions->positions[size_t(p)].values[k], uint32_t(4 * p + k));
        ReleaseProbeSetPositions(positions);
    }
}

// The kit's kinds read through the engine's stream; a damaged envelope fails its file.
TEST(GIDataFiles, KitKindsReadThroughTheirFiles)
{
    EnsureGITestEngine();
    const GIScene scene = GIDataWriter::SampleGIScene();
    GIFolder folder(scene);
    const GIDataWriter::SceneSystem& a = scene.systems[0];
    const Hash128& hash = a.radiositySystemHash;

    gikit::InputWorkspace* workspace = nullptr;
    gikit::VisibilityData* visibility = nullptr;
    gikit::RadiosityCore* core = nullptr;
    gikit::ClusterAlbedoData* materials = nullptr;
    gikit::RGBXTexture* directionality = nullptr;
    gikit::ProbeSetCore* probeCore = nullptr;
    ASSERT_TRUE(ReadGIInputWorkspace(workspace, folder.Path(), hash));
    ASSERT_TRUE(ReadGIVisibilityData(visibility, folder.Path(), hash));
    ASSERT_TRUE(ReadGIRadiosityCore(core, folder.Path(), hash));
    ASSERT_TRUE(ReadGIClusterAlbedoData(materials, folder.Path(), hash));
    ASSERT_TRUE(ReadGIDirectionalityImage(directionality, folder.Path(), hash));
    ASSERT_TRUE(ReadGIProbeSetCore(probeCore, folder.Path(), scene.probeSets[0].hash));
    EXPECT_EQ(core->id, a.data.id);
    EXPECT_EQ(core->outputWidth, 4);
    EXPECT_EQ(workspace->clusterCount, 3);
    EXPECT_EQ(visibility->clusterCount, 3);
    EXPECT_EQ(materials->instanceCount, 2);
    EXPECT_EQ(probeCore->probeCount, 4);
    ASSERT_EQ(directionality->GetWidth(), 4);
    EXPECT_EQ(std::vector<uint8_t>(directionality->GetPixels(), directionality->GetPixels() + 32), a.directionality);
    gikit::Release(workspace);
    gikit::Release(visibility);
    gikit::Release(core);
    gikit::Release(materials);
    gikit::Release(probeCore);
    directionality->Release();

    struct Damage
    {
        const char* what;
        const char* extension;
        size_t keep; // bytes of the good file kept
        int flip;    // a byte changed, or -1
    };
    const Damage damages[] = {{"wrong magic", "rsc.neo", size_t(-1), 0},
                              {"wrong version", "iws.neo", size_t(-1), 4},
                              {"cut in a block", "caw", 40, -1},
                              {"cut in the texels", "rgb", 30, -1}};
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(d.what);
        Bytes bytes;
        {
            FILE* file = std::fopen(folder.File(hash, d.extension).c_str(), "rb");
            ASSERT_NE(file, nullptr);
            int c;
            while ((c = std::fgetc(file)) != EOF)
                bytes.push_back(uint8_t(c));
            std::fclose(file);
        }
        if (d.keep < bytes.size()) bytes.resize(d.keep);
        if (d.flip >= 0) bytes[size_t(d.flip)] ^= 0x5A;
        folder.Overwrite(hash, d.extension, bytes);
        LogEntryCapture log;
        bool read = true;
        if (std::string(d.extension) == "rsc.neo") read = ReadGIRadiosityCore(core, folder.Path(), hash);
        if (std::string(d.extension) == "iws.neo") read = ReadGIInputWorkspace(workspace, folder.Path(), hash);
        if (std::string(d.extension) == "caw") read = ReadGIClusterAlbedoData(materials, folder.Path(), hash);
        if (std::string(d.extension) == "rgb") read = ReadGIDirectionalityImage(directionality, folder.Path(), hash);
        EXPECT_FALSE(read);
        const std::string expected = "Failed reading from: '" + GIDataWriter::FileNameOf(hash, d.extension) + "'.\n";
        const std::vector<std::string> messages = log.messages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), expected), 1) << ::testing::PrintToString(messages);
    }
}
