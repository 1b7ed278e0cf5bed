#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"

namespace
{
PreloadData* NewPreloadData()
{
    Object* object = Object::Produce(150, 0, kMemBaseObject, kCreateObjectDefault);
    return dynamic_cast<PreloadData*>(object);
}

dynamic_array<UInt8> Write(PreloadData& data)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    data.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    return buffer;
}

struct CollectingFunctor : GenerateIDFunctor
{
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32) override
    {
        seen.push_back(instanceID);
        return instanceID;
    }
    std::vector<SInt32> seen;
};
} // namespace

TEST(PreloadData, IsRegisteredAsAProducibleNamedObject)
{
    EnsureClassRegistry();
    EXPECT_STREQ(Object::GetClassNameForID(150), "PreloadData");
    EXPECT_TRUE(Object::IsDerivedFrom(150, 130));
    PreloadData* data = NewPreloadData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetClassID(), 150);
    EXPECT_EQ(data->m_Assets.get_memory_label(), kMemDynamicArray);
    Object::DeleteObjectNow(data);
}

TEST(PreloadData, StoresTheNameThenAssetsThenDependencyNames)
{
    EnsureClassRegistry();
    PreloadData* data = NewPreloadData();
    data->SetName("pre");
    data->m_Assets.push_back(PPtr<Object>(12));
    data->m_Assets.push_back(PPtr<Object>(0));
    data->m_Dependencies = {"textures", "ab"};

    TypeTree tree;
    tree.Clear();
    TypeTreeBuildTransfer build(tree, 0);
    data->TransferTypeTreeBuild(build);
    std::vector<std::string> nodes;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        nodes.push_back(std::string(tree.GetNode(i).m_Level, ' ') + it.GetName() + " " + it.GetType());
    }
    const std::vector<std::string> expected = {
        "Base PreloadData",   " m_Name string",        "  Array Array",      "   size int",
        "   data char",       " m_Assets vector",      "  Array Array",      "   size int",
        "   data PPtr<Object>", "    m_FileID int",    "    m_PathID SInt64", " m_Dependencies vector",
        "  Array Array",      "   size int",           "   data string",     "    Array Array",
        "     size int",      "     data char"};
    EXPECT_EQ(nodes, expected);

    dynamic_array<UInt8> bytes = Write(*data);
    PreloadData* copy = NewPreloadData();
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer read(0);
    read.SetupRead(reader, 0, bytes.size());
    copy->TransferBinaryRead(read);
    EXPECT_EQ(read.EndReading(), bytes.size());
    EXPECT_STREQ(copy->GetName(), "pre");
    ASSERT_EQ(copy->m_Assets.size(), 2u);
    EXPECT_EQ(copy->m_Assets[0].GetInstanceID(), 12);
    EXPECT_EQ(copy->m_Assets[1].GetInstanceID(), 0);
    EXPECT_EQ(copy->m_Dependencies, (std::vector<std::string>{"textures", "ab"}));

    // Reference remapping sees the assets and nothing else.
    CollectingFunctor functor;
    PPtrRemapTransfer remap(0, functor, false);
    data->TransferPPtrRemap(remap);
    EXPECT_EQ(functor.seen, (std::vector<SInt32>{12, 0}));

    Object::DeleteObjectNow(data);
    Object::DeleteObjectNow(copy);
}

TEST(PreloadData, ADamagedAssetCountFailsTheReadWithoutAllocatingIt)
{
    EnsureClassRegistry();
    PreloadData* data = NewPreloadData();
    // Empty name, then an asset count far beyond the bytes that follow.
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    for (UInt8 b : {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4})
        bytes.push_back(b);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer read(0);
    read.SetupRead(reader, 0, bytes.size());
    data->TransferBinaryRead(read);
    EXPECT_TRUE(data->m_Assets.empty());
    Object::DeleteObjectNow(data);
}
