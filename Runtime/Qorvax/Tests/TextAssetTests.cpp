#include <gtest/gtest.h>

#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Qorvax/TextAsset.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/Transfer.h"

using namespace bridge_tests;

namespace
{
const std::string kBlob("\0\x01text\0\xff\0", 9);

struct Asset
{
    Asset() : asset(ProduceEngineObject<TextAsset>()) {}
    ~Asset() { Object::DeleteObjectNow(asset); }
    TextAsset* asset;
};

dynamic_array<UInt8> Write(TextAsset& asset)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    asset.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return buffer;
}

// The same bytes with every 32-bit length swapped: name, script and path lengths.
dynamic_array<UInt8> Swapped(dynamic_array<UInt8> bytes)
{
    size_t at = 0;
    for (int field = 0; field < 3; ++field)
    {
        UInt32 length;
        std::memcpy(&length, bytes.data() + at, 4);
        UInt32 swapped = length;
        SwapEndianBytes(swapped);
        std::memcpy(bytes.data() + at, &swapped, 4);
        at += 4 + ((length + 3) & ~3u);
    }
    return bytes;
}

std::vector<std::string> TreeNames(TextAsset& asset, TypeTree& tree)
{
    tree.Clear();
    TypeTreeBuildTransfer build(tree, 0);
    asset.TransferTypeTreeBuild(build);
    std::vector<std::string> lines;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        char meta[16];
        std::snprintf(meta, sizeof meta, " 0x%X", tree.GetNode(i).m_MetaFlag);
        if (tree.GetNode(i).m_Level == 1) lines.push_back(std::string(it.GetName()) + " " + it.GetType() + meta);
    }
    return lines;
}
} // namespace

TEST(TextAsset, BytesWithZerosSurviveEveryBinaryTransfer)
{
    Asset source;
    source.asset->SetName("table");
    source.asset->SetScriptText(kBlob);
    source.asset->SetPathName("Assets/table.bytes");
    const dynamic_array<UInt8> bytes = Write(*source.asset);
    EXPECT_EQ(bytes.size() % 4, 0u) << "each string is padded to 4";

    {
        Asset read;
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.SetupRead(reader, 0, bytes.size());
        read.asset->TransferBinaryRead(transfer);
        EXPECT_EQ(transfer.EndReading(), bytes.size());
        EXPECT_EQ(read.asset->GetScriptText(), kBlob);
        EXPECT_EQ(read.asset->GetPathName(), "Assets/table.bytes");
        EXPECT_STREQ(read.asset->GetName(), "table");
    }
    {
        const dynamic_array<UInt8> swapped = Swapped(bytes);
        Asset read;
        MemoryCacheReader reader(swapped);
        SwappedBinaryReadTransfer transfer(kTransferSwapBytes);
        transfer.SetupRead(reader, 0, swapped.size());
        read.asset->TransferSwappedBinaryRead(transfer);
        EXPECT_EQ(read.asset->GetScriptText(), kBlob);
        EXPECT_EQ(read.asset->GetPathName(), "Assets/table.bytes");
    }
    {
        TypeTree tree;
        EXPECT_EQ(TreeNames(*source.asset, tree),
                  (std::vector<std::string>{"m_Name string 0xC001", "m_Script string 0x4008001",
                                            "m_PathName string 0x8001"}));
        Asset read;
        MemoryCacheReader reader(bytes);
        TypeTreeReadTransfer transfer(0);
        transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
        read.asset->TransferTypeTreeRead(transfer);
        EXPECT_EQ(read.asset->GetScriptText(), kBlob);
        EXPECT_EQ(read.asset->GetPathName(), "Assets/table.bytes");
    }
    EXPECT_TRUE(source.asset->GetDefinedName().empty());
}
