#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/Transfer.h"

namespace
{
// The current layout of a stored class.
class StoredThing : public Object
{
public:
    explicit StoredThing(int classID = 49) : Object(kMemBaseObject), m_ClassID(classID) {}
    int GetClassID() const override { return m_ClassID; }
    void Reset() override { ++m_Resets; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Weight, "m_Weight");
        transfer.Transfer(m_Values, "m_Values");
    }
    void TransferBinaryRead(BinaryReadTransfer& transfer) override
    {
        transfer.TransferRoot(*this, "StoredThing");
    }
    void TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer) override
    {
        transfer.TransferRoot(*this, "StoredThing");
    }
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override
    {
        transfer.TransferRoot(*this, "StoredThing");
    }
    void TransferTypeTreeRead(TypeTreeReadTransfer& transfer) override
    {
        transfer.TransferRoot(*this, "StoredThing");
    }

    int m_ClassID;
    SInt32 m_Count = 0;
    float m_Weight = 0;
    std::vector<SInt32> m_Values;
    int m_Resets = 0;
};

// An older layout of the same class: the weight came first and a field was dropped since.
struct OldStoredThing
{
    float m_Weight = 0;
    SInt32 m_Removed = 0;
    SInt32 m_Count = 0;
    std::vector<SInt32> m_Values;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Weight, "m_Weight");
        transfer.Transfer(m_Removed, "m_Removed");
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Values, "m_Values");
    }
};

struct CurrentStoredThing
{
    SInt32 m_Count = 0;
    float m_Weight = 0;
    std::vector<SInt32> m_Values;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Weight, "m_Weight");
        transfer.Transfer(m_Values, "m_Values");
    }
};

template <class T> std::vector<UInt8> Swapped(std::initializer_list<T> values)
{
    std::vector<UInt8> out;
    for (T value : values)
    {
        SwapEndianBytes(value);
        const UInt8* bytes = reinterpret_cast<const UInt8*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }
    return out;
}
} // namespace

class SerializedFileReadObject : public testing::Test
{
protected:
    void SetUp() override { EnsureClassRegistry(); }
};

TEST_F(SerializedFileReadObject, SameLayoutReadsThroughTheBinaryTransfer)
{
    CurrentStoredThing stored;
    stored.m_Count = 3;
    stored.m_Weight = 1.5f;
    stored.m_Values = {7, 8};
    SerializedFileWriter writer(15);
    writer.AddObjectFromTransfer(10, 49, stored, "StoredThing");
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(writer.Write()), 0);

    StoredThing object;
    const TypeTree* tree = nullptr;
    bool usedTypeTree = true;
    ASSERT_TRUE(file->ReadObject(10, 0, true, &tree, &usedTypeTree, object));
    EXPECT_FALSE(usedTypeTree);
    EXPECT_EQ(tree, file->GetTypeTree(10));
    EXPECT_TRUE(object.IsPersistent());
    EXPECT_EQ(object.m_Count, 3);
    EXPECT_EQ(object.m_Weight, 1.5f);
    EXPECT_EQ(object.m_Values, (std::vector<SInt32>{7, 8}));
    EXPECT_EQ(file->GetTypes().at(49).equalState, 0);

    EXPECT_FALSE(file->ReadObject(11, 0, true, &tree, &usedTypeTree, object));
    EXPECT_EQ(tree, nullptr);
}

TEST_F(SerializedFileReadObject, ChangedLayoutReadsThroughTheStoredTypeTreeOnce)
{
    OldStoredThing stored;
    stored.m_Weight = 2.5f;
    stored.m_Removed = 99;
    stored.m_Count = 4;
    stored.m_Values = {5};
    SerializedFileWriter writer(14);
    writer.AddObjectFromTransfer(1, 49, stored, "StoredThing");
    writer.AddObjectFromTransfer(2, 49, stored, "StoredThing");
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(writer.Write()), 0);

    for (SInt64 id : {1, 2})
    {
        StoredThing object;
        bool usedTypeTree = false;
        LogCapture log;
        ASSERT_TRUE(file->ReadObject(id, 1, false, nullptr, &usedTypeTree, object));
        EXPECT_TRUE(usedTypeTree);
        EXPECT_EQ(object.m_Resets, 1);
        EXPECT_EQ(object.m_Count, 4);
        EXPECT_EQ(object.m_Weight, 2.5f);
        EXPECT_EQ(object.m_Values, std::vector<SInt32>{5});
        EXPECT_EQ(log.Count("Mismatched"), 0);
        EXPECT_EQ(file->GetTypes().at(49).equalState, 1);
    }
}

TEST_F(SerializedFileReadObject, BigEndianFilesReadThroughTheSwappedTransfer)
{
    SerializedFileWriter writer(9, true);
    writer.SetWriteTypeTrees(false);
    std::vector<UInt8> bytes = Swapped<SInt32>({6});
    const std::vector<UInt8> weight = Swapped<float>({0.25f});
    const std::vector<UInt8> values = Swapped<SInt32>({1, -3});
    bytes.insert(bytes.end(), weight.begin(), weight.end());
    bytes.insert(bytes.end(), values.begin(), values.end());
    writer.AddObject(1, 49, bytes.data(), bytes.size(), 49);
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(writer.Write(), kTransferBuiltinResourceFile), 0);

    StoredThing object;
    ASSERT_TRUE(file->ReadObject(1, 0, true, nullptr, nullptr, object));
    EXPECT_EQ(object.m_Count, 6);
    EXPECT_EQ(object.m_Weight, 0.25f);
    EXPECT_EQ(object.m_Values, std::vector<SInt32>{-3});
    // Objects of the built-in resources are hidden.
    EXPECT_EQ(object.GetHideFlags(), 0x3F);
}

TEST_F(SerializedFileReadObject, SizeMismatchesAreReportedByKind)
{
    // 4 bytes more than the class reads: count, weight, an empty array and a stray word.
    const UInt8 data[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9};
    SerializedFileWriter writer(15);
    writer.SetWriteTypeTrees(false);
    writer.AddObject(1, 49, data, sizeof(data), 49);
    writer.AddObject(2, 114, data, sizeof(data), 114);
    MemorySerializedFile file;
    ASSERT_EQ(file.Open(writer.Write()), 0);

    LogCapture log;
    StoredThing asset;
    ASSERT_TRUE(file->ReadObject(1, 0, true, nullptr, nullptr, asset));
    EXPECT_EQ(log.Count("Mismatched serialization in the builtin class 'TextAsset'. (Read 12 bytes but "
                        "expected 16 bytes)"),
              1);
    StoredThing behaviour(114);
    ASSERT_TRUE(file->ReadObject(2, 0, true, nullptr, nullptr, behaviour));
    EXPECT_EQ(
        log.Count(
            "A script behaviour (script unknown or not yet loaded) has a different serialization layout "
            "when loading. (Read 12 bytes but expected 16 bytes)\nDid you #ifdef TOVRA_EDITOR a section of "
            "your serialized properties in any of your scripts?"),
        1);
}
