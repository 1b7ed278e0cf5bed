#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
struct SmallThing
{
    SInt32 m_Count = 0;
    float m_Weight = 0;
    std::vector<SInt32> m_Values;
    static const char* GetTypeString() { return "SmallThing"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Weight, "m_Weight");
        transfer.Transfer(m_Values, "m_Values");
    }
};

std::vector<UInt8> ByteVector(std::initializer_list<int> values)
{
    std::vector<UInt8> out;
    for (int v : values)
        out.push_back(UInt8(v));
    return out;
}

void PutBigEndian32(std::vector<UInt8>& file, size_t at, UInt32 value)
{
    file[at] = UInt8(value >> 24);
    file[at + 1] = UInt8(value >> 16);
    file[at + 2] = UInt8(value >> 8);
    file[at + 3] = UInt8(value);
}

void PutLittle32(std::vector<UInt8>& file, size_t at, UInt32 value)
{
    std::memcpy(&file[at], &value, 4);
}

TypeTree MakeTree(SmallThing& thing)
{
    TypeTree tree;
    GenerateTypeTree(thing, "SmallThing", tree, 0);
    return tree;
}

// Three objects of two classes, one external reference and one script type.
SerializedFileWriter MakeWriter(int version, bool bigEndian)
{
    SerializedFileWriter writer(version, bigEndian);
    SmallThing thing;
    TypeTree tree = MakeTree(thing);
    writer.AddType(1, &tree);
    writer.AddType(4, &tree);
    writer.AddObject(5, 1, ByteVector({1, 2, 3, 4}).data(), 4, 1);
    writer.AddObject(-3, 4, ByteVector({9, 8, 7}).data(), 3, 4);
    writer.AddObject(1000, 1, ByteVector({}).data(), 0, 1);
    const UInt8 guid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    writer.AddExternal("assets/other.assets", guid, 3);
    writer.AddScriptType(1, 77);
    return writer;
}
} // namespace

class SerializedFileVersions : public testing::TestWithParam<std::tuple<int, bool>>
{
};

TEST_P(SerializedFileVersions, WrittenFilesReadBackWithEveryField)
{
    const auto [version, bigEndian] = GetParam();
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(MakeWriter(version, bigEndian).Write()), kSerializedFileReadOK);

    EXPECT_EQ(file->GetFormatVersion(), UInt32(version));
    EXPECT_EQ(file->IsBigEndian(), bigEndian);
    EXPECT_TRUE(file->HasTypeTrees());
    EXPECT_EQ(file->GetEngineVersion(), version >= 7 ? "5.3.5f1" : "");
    EXPECT_EQ(file->GetTargetPlatform(), version >= 8 ? 9 : -2);
    EXPECT_TRUE(file->GetOptions() & kTransferFromSerializedFile);

    ASSERT_EQ(file->GetObjects().size(), 3u);
    EXPECT_EQ(file->GetObjects()[0].first, -3);
    EXPECT_EQ(file->GetHighestPathID(), 1000);
    EXPECT_EQ(file->GetClassID(5), 1);
    EXPECT_EQ(file->GetClassID(-3), 4);
    EXPECT_EQ(file->GetClassID(6), -1);
    EXPECT_FALSE(file->IsAvailable(0));
    EXPECT_EQ(file.ObjectBytes(5), ByteVector({1, 2, 3, 4}));
    EXPECT_EQ(file.ObjectBytes(-3), ByteVector({9, 8, 7}));
    EXPECT_EQ(file->Find(1000)->byteSize, 0u);
    EXPECT_EQ(file->Find(5)->scriptTypeIndex, -1);

    SmallThing thing;
    TypeTree expected = MakeTree(thing);
    ASSERT_NE(file->GetTypeTree(5), nullptr);
    EXPECT_TRUE(TypeTreeEqual(file->GetTypeTree(5)->Root(), expected.Root()));

    ASSERT_EQ(file->GetExternalRefs().size(), 1u);
    EXPECT_EQ(file->GetExternalRefs()[0].pathName, "assets/other.assets");
    EXPECT_EQ(file->GetExternalRefs()[0].type, version >= 5 ? 3 : 0);
    EXPECT_EQ(file->GetExternalRefs()[0].guid[15], version >= 5 ? 16 : 0);

    if (version >= 11)
    {
        ASSERT_EQ(file->GetScriptTypes().size(), 1u);
        EXPECT_EQ(file->GetScriptTypes()[0].localSerializedFileIndex, 1);
        EXPECT_EQ(file->GetScriptTypes()[0].localIdentifierInFile, 77);
    }
}

INSTANTIATE_TEST_SUITE_P(AllFormats, SerializedFileVersions,
                         testing::Combine(testing::Values(2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                          testing::Bool()));

TEST(SerializedFile, Version15EntriesAreAlignedSixtyFourBitIdentifiersAndSeventeenBytes)
{
    SerializedFileWriter writer(15);
    writer.SetWriteTypeTrees(false);
    writer.AddObject(1, 1, ByteVector({1}).data(), 1, 1);
    writer.AddObject(0x100000000ll, 1, ByteVector({2}).data(), 1, 1);
    std::vector<UInt8> bytes = writer.Write();
    // Metadata: "5.3.5f1\0" (8), platform (4), has-trees (1), type count (4) = 17, so the object
    // count sits at 20 + 17 and the first identifier at the next multiple of 4 in the metadata.
    SInt32 count;
    std::memcpy(&count, &bytes[37], 4);
    EXPECT_EQ(count, 2);
    SInt64 first, second;
    std::memcpy(&first, &bytes[20 + 24], 8);
    std::memcpy(&second, &bytes[20 + 24 + 8 + 17 + 3], 8);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0x100000000ll);

    MemorySerializedFile file;
    ASSERT_EQ(file.Open(bytes), 0);
    EXPECT_EQ(file->GetHighestPathID(), 0x100000000ll);
}

TEST(SerializedFile, WriterTransfersObjectsWithTheirLayout)
{
    SerializedFileWriter writer(15);
    SmallThing thing;
    thing.m_Count = 7;
    thing.m_Values = {1, 2};
    writer.AddObjectFromTransfer(3, 114, thing, "SmallThing");
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(writer.Write()), 0);
    // count, weight, array size, two values.
    EXPECT_EQ(file->Find(3)->byteSize, 20u);
    EXPECT_EQ(file.ObjectBytes(3)[0], 7);
    EXPECT_NE(file->GetTypeTree(3), nullptr);
}

// --- Engine version and platform ------------------------------------------------------------

struct EngineVersionCase
{
    const char* version;
    bool typeTrees;
    UInt32 options;
    int result;
};

class SerializedFileEngineVersion : public testing::TestWithParam<EngineVersionCase>
{
};

TEST_P(SerializedFileEngineVersion, FilesWithoutTypeTreesMustMatchTheEngine)
{
    const EngineVersionCase& c = GetParam();
    SerializedFileWriter writer(15);
    writer.SetEngineVersion(c.version);
    writer.SetWriteTypeTrees(c.typeTrees);
    SmallThing thing;
    writer.AddObjectFromTransfer(1, 1, thing, "SmallThing");

    LogCapture log;
    MemorySerializedFile file;
    EXPECT_EQ(file.Open(writer.Write(), c.options), c.result);
    const std::string message =
        std::string("Invalid serialized file version. File: \"MemoryStream\". Expected version: "
                    "5.3.5f1. Actual version: ") +
        c.version + ".";
    EXPECT_EQ(log.Count(message), c.result == 0 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerializedFileEngineVersion,
    testing::Values(EngineVersionCase{"5.3.5f1", false, 0, 0}, EngineVersionCase{"5.3.5f2", false, 0, -1},
                    EngineVersionCase{"5.3.5f2", true, 0, 0}, EngineVersionCase{"anything\n2", false, 0, 0},
                    EngineVersionCase{"anything\n3", false, 0, -1},
                    EngineVersionCase{"5.3.5f2", false, kTransferBuiltinResourceFile, 0}));

TEST(SerializedFile, WrongPlatformIsRefusedWithItsMessage)
{
    SerializedFileWriter writer(15);
    writer.SetTargetPlatform(5);
    LogCapture log;
    MemorySerializedFile file;
    EXPECT_EQ(file.Open(writer.Write()), -1);
    EXPECT_EQ(
        log.Count("The file can not be loaded because it was created for another build target that is not "
                  "compatible with this platform.\nPlease make sure to build AssetBundles using the build "
                  "target platform that it is used by.\nFile's Build target is: 5\n"),
        1);
}

TEST(SerializedFile, EmptyFileWithoutObjectsSkipsTheEngineVersionCheck)
{
    SerializedFileWriter writer(15);
    writer.SetEngineVersion("1.0");
    writer.SetWriteTypeTrees(false);
    MemorySerializedFile file;
    EXPECT_EQ(file.Open(writer.Write()), 0);
    EXPECT_EQ(file->GetHighestPathID(), 0);
}

// --- Damage --------------------------------------------------------------------------------

namespace
{
// A version 15 little-endian file without type trees holding one 4-byte object. Metadata offsets:
// object count at 37, the object's start at 52, its size at 56.
std::vector<UInt8> PlainFile()
{
    SerializedFileWriter writer(15);
    writer.SetWriteTypeTrees(false);
    writer.AddObject(1, 1, ByteVector({1, 2, 3, 4}).data(), 4, 1);
    return writer.Write();
}

struct DamageCase
{
    const char* name;
    void (*damage)(std::vector<UInt8>&);
    int result;
};
} // namespace

class SerializedFileDamage : public testing::TestWithParam<DamageCase>
{
};

TEST_P(SerializedFileDamage, IsRefusedWithoutCrashing)
{
    std::vector<UInt8> bytes = PlainFile();
    GetParam().damage(bytes);
    LogCapture log;
    MemorySerializedFile file;
    EXPECT_EQ(file.Open(bytes), GetParam().result) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SerializedFileDamage,
    testing::Values(
        DamageCase{"shorter than the header", [](std::vector<UInt8>& b) { b.resize(19); }, -1},
        DamageCase{"empty", [](std::vector<UInt8>& b) { b.clear(); }, -1},
        DamageCase{"newer version", [](std::vector<UInt8>& b) { PutBigEndian32(b, 8, 16); }, 1},
        DamageCase{"version 1", [](std::vector<UInt8>& b) { PutBigEndian32(b, 8, 1); }, -1},
        DamageCase{"version 0", [](std::vector<UInt8>& b) { PutBigEndian32(b, 8, 0); }, -1},
        DamageCase{"metadata size all ones", [](std::vector<UInt8>& b) { PutBigEndian32(b, 0, 0xFFFFFFFF); },
                   -1},
        DamageCase{"metadata past the file", [](std::vector<UInt8>& b) { PutBigEndian32(b, 0, 0x7FFFFFFF); },
                   -1},
        DamageCase{"file size 0", [](std::vector<UInt8>& b) { PutBigEndian32(b, 4, 0); }, -1},
        DamageCase{"file size all ones", [](std::vector<UInt8>& b) { PutBigEndian32(b, 4, 0xFFFFFFFF); }, -1},
        DamageCase{"file longer than the data",
                   [](std::vector<UInt8>& b) { PutBigEndian32(b, 4, UInt32(b.size() + 1)); }, -1},
        DamageCase{"data offset past the file",
                   [](std::vector<UInt8>& b) { PutBigEndian32(b, 12, UInt32(b.size() + 1)); }, -1},
        DamageCase{"byte order 2", [](std::vector<UInt8>& b) { b[16] = 2; }, -1},
        DamageCase{"metadata cut short", [](std::vector<UInt8>& b) { PutBigEndian32(b, 0, 30); }, -1},
        DamageCase{"hostile object count", [](std::vector<UInt8>& b) { PutLittle32(b, 37, 0x7FFFFFFF); }, -1},
        DamageCase{"negative object count", [](std::vector<UInt8>& b) { PutLittle32(b, 37, 0x80000000); },
                   -1},
        DamageCase{"object overruns the data", [](std::vector<UInt8>& b) { PutLittle32(b, 56, 5); }, -1},
        DamageCase{"object start wraps", [](std::vector<UInt8>& b) { PutLittle32(b, 52, 0xFFFFFFFF); }, -1},
        DamageCase{"hostile type count", [](std::vector<UInt8>& b) { PutLittle32(b, 33, 0x7FFFFFFF); }, -1},
        DamageCase{"unterminated engine version",
                   [](std::vector<UInt8>& b) { std::memset(&b[20], 'x', b.size() - 20); }, -1}));

TEST(SerializedFile, EveryTruncationFailsCleanly)
{
    const std::vector<UInt8> whole = MakeWriter(15, false).Write();
    LogCapture log;
    for (size_t length = 0; length < whole.size(); ++length)
    {
        MemorySerializedFile file;
        EXPECT_EQ(file.Open(std::vector<UInt8>(whole.begin(), whole.begin() + length)), -1) << length;
    }
}

TEST(SerializedFile, EveryMetadataTruncationOfAnOldFileFailsCleanly)
{
    // Shrinking the stored metadata size leaves the block at the file's end shorter than its fields.
    const std::vector<UInt8> whole = MakeWriter(8, true).Write();
    UInt32 metadataSize =
        (UInt32(whole[0]) << 24) | (UInt32(whole[1]) << 16) | (UInt32(whole[2]) << 8) | whole[3];
    LogCapture log;
    for (UInt32 size = 1; size < metadataSize; ++size)
    {
        std::vector<UInt8> bytes(whole.begin(), whole.end() - (metadataSize - size));
        PutBigEndian32(bytes, 0, size);
        PutBigEndian32(bytes, 4, UInt32(bytes.size()));
        MemorySerializedFile file;
        EXPECT_EQ(file.Open(bytes), -1) << size;
    }
}

TEST(SerializedFile, ObjectTableOutOfOrderIsRefused)
{
    SerializedFileWriter writer(9);
    writer.SetWriteTypeTrees(false);
    writer.AddObject(1, 1, ByteVector({1}).data(), 1, 1);
    writer.AddObject(2, 1, ByteVector({1}).data(), 1, 1);
    std::vector<UInt8> bytes = writer.Write();
    // Version 9 metadata: "5.3.5f1\0", platform, type count, unused word, object count; then the
    // 20-byte entries starting with the identifier.
    const size_t entries = 20 + 8 + 4 + 4 + 4 + 4;
    PutLittle32(bytes, entries + 20, 1);
    MemorySerializedFile file;
    EXPECT_EQ(file.Open(bytes), -1);
}

namespace
{
// A tree whose root has the given number of children, or a chain of the given depth.
TypeTree WideTree(int children)
{
    TypeTree tree;
    tree.GetNode(0).m_TypeStrOffset = tree.AddString("Wide");
    tree.GetNode(0).m_NameStrOffset = tree.AddString("Base");
    for (int i = 0; i < children; ++i)
    {
        TypeTreeIterator child = tree.AddChild(tree.Root());
        tree.GetNode(child.GetIndex()).m_TypeStrOffset = tree.AddString("int");
        tree.GetNode(child.GetIndex()).m_NameStrOffset = tree.AddString("x");
        tree.GetNode(child.GetIndex()).m_ByteSize = 4;
    }
    return tree;
}

TypeTree DeepTree(int depth)
{
    TypeTree tree;
    tree.GetNode(0).m_TypeStrOffset = tree.AddString("Deep");
    tree.GetNode(0).m_NameStrOffset = tree.AddString("Base");
    TypeTreeIterator node = tree.Root();
    for (int i = 0; i < depth; ++i)
    {
        node = tree.AddChild(node);
        tree.GetNode(node.GetIndex()).m_TypeStrOffset = tree.AddString("Deep");
        tree.GetNode(node.GetIndex()).m_NameStrOffset = tree.AddString("x");
    }
    return tree;
}

int OpenWithTree(int version, const TypeTree& tree, LogCapture& log)
{
    (void)log;
    SerializedFileWriter writer(version);
    writer.AddType(1, &tree);
    MemorySerializedFile file;
    return file.Open(writer.Write());
}
} // namespace

TEST(SerializedFile, TypeTreeLimitsHoldForBothStoredForms)
{
    for (int version : {9, 11, 15})
    {
        LogCapture log;
        EXPECT_EQ(OpenWithTree(version, WideTree(5000), log), 0) << version;
        EXPECT_EQ(OpenWithTree(version, WideTree(5001), log), -1) << version;
        EXPECT_EQ(OpenWithTree(version, DeepTree(49), log), 0) << version;
        EXPECT_EQ(OpenWithTree(version, DeepTree(50), log), -1) << version;
        EXPECT_EQ(log.Count("Fatal error while reading file. Header is invalid!"), 2) << version;
    }
}

TEST(SerializedFile, HostileBlockTypeTreeNodeCountIsRefused)
{
    SmallThing thing;
    TypeTree tree = MakeTree(thing);
    SerializedFileWriter writer(15);
    writer.AddType(1, &tree);
    std::vector<UInt8> bytes = writer.Write();
    // has-trees at 32, type count 33, class 37, hash 41..56, node count at 57.
    PutLittle32(bytes, 57, 0x0FFFFFFF);
    MemorySerializedFile file;
    EXPECT_EQ(file.Open(bytes), -1);
}

// --- Class remaps and scripts ---------------------------------------------------------------

TEST(SerializedFile, OldClassIdentifiersAreRemapped)
{
    SerializedFileWriter writer(15);
    writer.SetWriteTypeTrees(false);
    const SInt16 stored[] = {245, 1012, 241, 243, 1};
    for (int i = 0; i < 5; ++i)
        writer.AddObject(i + 1, stored[i], ByteVector({0}).data(), 1, stored[i]);
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(writer.Write()), 0);
    EXPECT_EQ(file->GetClassID(1), 272);
    EXPECT_EQ(file->GetClassID(2), 1011);
    EXPECT_EQ(file->GetClassID(3), 240);
    EXPECT_EQ(file->GetClassID(4), 273);
    EXPECT_EQ(file->GetClassID(5), 1);
}

TEST(SerializedFile, BehaviourOfTheDefaultResourcesScriptBecomesItsBuiltinClass)
{
    const UInt8 builtinGuid[16] = {0, 0, 0, 0, 0, 0, 0, 0, 14, 0, 0, 0, 0, 0, 0, 0};
    SerializedFileWriter writer(15);
    writer.SetWriteTypeTrees(false);
    writer.AddExternal("Library/Tovra Default Resources");
    writer.AddExternal("somewhere", builtinGuid);
    writer.AddExternal("other");
    writer.AddScriptType(1, 12000);
    writer.AddScriptType(2, 12000);
    writer.AddScriptType(3, 12000);
    writer.AddScriptType(1, 11000);
    for (int i = 0; i < 4; ++i)
        writer.AddObject(i + 1, 114, ByteVector({0}).data(), 1, -1, SInt16(i));
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(writer.Write()), 0);
    EXPECT_EQ(file->GetClassID(1), 218);
    EXPECT_EQ(file->Find(1)->scriptTypeIndex, -1);
    EXPECT_EQ(file->GetClassID(2), 218);
    EXPECT_EQ(file->GetClassID(3), 114);
    EXPECT_EQ(file->GetClassID(4), 114);

    SerializedProduceData data;
    ASSERT_TRUE(file->GetProduceData(4, data));
    EXPECT_EQ(data.scriptFileIndex, 1);
    EXPECT_EQ(data.scriptPathID, 11000);
    ASSERT_TRUE(file->GetProduceData(1, data));
    EXPECT_EQ(data.scriptFileIndex, -1);
    EXPECT_EQ(data.label, kMemBaseObject);
}

namespace
{
struct OldBehaviour
{
    UInt8 m_Enabled = 1;
    SInt32 m_FileID = 0;
    SInt32 m_PathID = 0;
    static const char* GetTypeString() { return "OldBehaviour"; }
};

// m_Enabled (1 byte, aligned after) then m_Script (file id, path id).
TypeTree OldBehaviourTree(bool withScript)
{
    TypeTree tree;
    tree.GetNode(0).m_TypeStrOffset = tree.AddString("QorvaxBehaviour");
    tree.GetNode(0).m_NameStrOffset = tree.AddString("Base");
    TypeTreeIterator enabled = tree.AddChild(tree.Root());
    tree.GetNode(enabled.GetIndex()).m_TypeStrOffset = tree.AddString("UInt8");
    tree.GetNode(enabled.GetIndex()).m_NameStrOffset = tree.AddString("m_Enabled");
    tree.GetNode(enabled.GetIndex()).m_ByteSize = 1;
    tree.GetNode(enabled.GetIndex()).m_MetaFlag = kMetaAlignAfter;
    TypeTreeIterator script = tree.AddChild(tree.Root());
    tree.GetNode(script.GetIndex()).m_TypeStrOffset = tree.AddString("PPtr<QorvaxScript>");
    tree.GetNode(script.GetIndex()).m_NameStrOffset = tree.AddString(withScript ? "m_Script" : "m_Other");
    tree.GetNode(script.GetIndex()).m_ByteSize = 8;
    return tree;
}
} // namespace

TEST(SerializedFile, OldFilesTakeScriptTypesFromTheBehaviourData)
{
    for (bool bigEndian : {false, true})
    {
        SerializedFileWriter writer(10, bigEndian);
        TypeTree tree = OldBehaviourTree(true);
        writer.AddType(114, &tree);
        auto data = [&](UInt8 path)
        {
            return bigEndian ? ByteVector({1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, path})
                             : ByteVector({1, 0, 0, 0, 2, 0, 0, 0, path, 0, 0, 0});
        };
        writer.AddObject(1, 114, data(40).data(), 12, 114);
        writer.AddObject(2, 114, data(41).data(), 12, 114);
        writer.AddObject(3, 114, data(40).data(), 12, 114);
        MemorySerializedFile file;
        ASSERT_EQ(file.Open(writer.Write()), 0);
        ASSERT_EQ(file->GetScriptTypes().size(), 2u);
        EXPECT_EQ(file->GetScriptTypes()[0].localSerializedFileIndex, 2);
        EXPECT_EQ(file->GetScriptTypes()[0].localIdentifierInFile, 40);
        EXPECT_EQ(file->GetScriptTypes()[1].localIdentifierInFile, 41);
        EXPECT_EQ(file->Find(1)->scriptTypeIndex, 0);
        EXPECT_EQ(file->Find(2)->scriptTypeIndex, 1);
        EXPECT_EQ(file->Find(3)->scriptTypeIndex, 0);
    }
}

TEST(SerializedFile, ScriptExtractionWithoutTheScriptFieldFails)
{
    SerializedFileWriter writer(10);
    TypeTree tree = OldBehaviourTree(false);
    writer.AddType(114, &tree);
    writer.AddObject(1, 114, ByteVector({1, 0, 0, 0, 2, 0, 0, 0, 40, 0, 0, 0}).data(), 12, 114);
    LogCapture log;
    MemorySerializedFile file;
    EXPECT_EQ(file.Open(writer.Write()), -1);
    EXPECT_EQ(log.Count("Script extraction failure"), 1);
}

TEST(SerializedFile, ReferencesLeavingTheirFolderNameNoFile)
{
    SerializedFileWriter writer(15);
    for (const char* path :
         {"../secret", "a/../../b", "/etc/passwd", "library/tovra default resources", "a..b/c"})
        writer.AddExternal(path);
    LogCapture log;
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(writer.Write()), 0);
    const std::deque<FileIdentifier>& externals = file->GetExternalRefs();
    ASSERT_EQ(externals.size(), 5u);
    EXPECT_EQ(externals[0].pathName, "");
    EXPECT_EQ(externals[1].pathName, "");
    EXPECT_EQ(externals[2].pathName, "");
    EXPECT_EQ(externals[3].pathName, "library/tovra default resources");
    EXPECT_EQ(externals[4].pathName, "a..b/c");
    EXPECT_EQ(log.Count("referenced paths must not leave their folder"), 3);
}

// --- Files on disk --------------------------------------------------------------------------

class SerializedFileOnDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        char path[] = "/tmp/SerializedFileXXXXXX";
        ASSERT_NE(mkdtemp(path), nullptr);
        m_Folder = path;
    }
    void TearDown() override { DeleteFileOrDirectory(m_Folder.c_str()); }

    std::string m_Folder;
};

TEST_F(SerializedFileOnDisk, OpensAFileInsideALargerFileAndNamesItInMessages)
{
    SerializedFileWriter writer(15);
    writer.SetEngineVersion("4.0");
    writer.SetWriteTypeTrees(false);
    writer.AddObject(1, 1, ByteVector({5, 6}).data(), 2, 1);
    std::vector<UInt8> bytes(100, 0xEE);
    const std::vector<UInt8> inner = writer.Write();
    bytes.insert(bytes.end(), inner.begin(), inner.end());
    const std::string path = m_Folder + "/level0";
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path.c_str()));

    LogCapture log;
    SerializedFile* file = CreateSerializedFile();
    EXPECT_EQ(file->InitializeRead(path.c_str(), nullptr, 7168, 0, 100, SInt64(inner.size())), -1);
    EXPECT_EQ(log.Count("Invalid serialized file version. File: \"" + path +
                        "\". Expected version: 5.3.5f1. Actual version: 4.0."),
              1);
    file->Release();

    file = CreateSerializedFile();
    EXPECT_EQ(file->InitializeRead(path.c_str(), nullptr, 7168, kTransferBuiltinResourceFile, 100, -1), 0);
    UInt8 stored[2];
    file->GetReader()->ReadDirect(stored, size_t(100 + file->Find(1)->byteStart), 2);
    EXPECT_EQ(stored[0], 5);
    EXPECT_EQ(stored[1], 6);
    file->Release();
}

TEST_F(SerializedFileOnDisk, ResourceImagesReadTheWholeCompanionFile)
{
    const std::string path = m_Folder + "/file.resS";
    const char text[] = "resource bytes";
    ASSERT_TRUE(WriteBytesToFile(text, sizeof(text), path.c_str()));
    ResourceImage image(path.c_str());
    ASSERT_EQ(image.GetSize(), sizeof(text));
    EXPECT_EQ(std::memcmp(image.GetData(), text, sizeof(text)), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetData()) % 16, 0u);

    ResourceImage missing((m_Folder + "/none").c_str());
    EXPECT_EQ(missing.GetSize(), 0u);
}
