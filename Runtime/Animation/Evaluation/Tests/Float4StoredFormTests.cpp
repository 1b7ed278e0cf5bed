// float4 values through the stored forms: the binary writer puts a pair down as eight words in
// order, and older data holding other field types is converted on reading, in either byte order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Evaluation/Float4.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
struct Float4Pairs
{
    std::vector<std::pair<float4, float4>> pairs;
    static const char* GetTypeString() { return "Float4Pairs"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (auto& pair : pairs)
        {
            transfer.Transfer(pair.first, "first");
            transfer.Transfer(pair.second, "second");
        }
    }
};

// A float4 as older data stored it: x as a double, y as an int.
struct OlderFloat4
{
    double x = 0;
    SInt32 y = 0;
    float z = 0;
    float w = 0;
    static const char* GetTypeString() { return "float4"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

template <class T>
dynamic_array<UInt8> WriteStoredValue(T& value)
{
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(value, T::GetTypeString());
    transfer.CompleteWriting();
    return bytes;
}

uint32_t WordAt(const dynamic_array<UInt8>& bytes, size_t index)
{
    uint32_t word;
    std::memcpy(&word, bytes.data() + 4 * index, 4);
    return word;
}
} // namespace

TEST(Float4StoredForm, PairsAreEightWordsInOrderAndReadBack)
{
    // Enough pairs to grow the stream past its first block several times.
    Float4Pairs written;
    for (int i = 0; i < 500; ++i)
        written.pairs.push_back({{float(i), 1.5f, -2.0f, 0.25f}, {3.0f, float(-i), 8.0f, 1.0f}});
    dynamic_array<UInt8> bytes = WriteStoredValue(written);
    ASSERT_EQ(bytes.size(), 500u * 32u);
    const float expected[] = {7.0f, 1.5f, -2.0f, 0.25f, 3.0f, -7.0f, 8.0f, 1.0f};
    for (size_t k = 0; k < 8; ++k)
    {
        uint32_t bits;
        std::memcpy(&bits, &expected[k], 4);
        EXPECT_EQ(WordAt(bytes, 7 * 8 + k), bits) << "word " << k;
    }
    Float4Pairs read;
    read.pairs.resize(500);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    transfer.TransferRoot(read, "Float4Pairs");
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_EQ(std::memcmp(read.pairs.data(), written.pairs.data(), 500 * sizeof(written.pairs[0])), 0);
}

TEST(Float4StoredForm, FieldsOfOtherTypesInOlderDataAreConverted)
{
    const bool registered = FindTypeConverter("double", "float") != nullptr;
    if (!registered) RegisterBuiltinTypeConverters();
    OlderFloat4 older;
    older.x = 2.5;
    older.y = -3;
    older.z = 0.75f;
    older.w = 1.0f;
    TypeTree tree;
    GenerateTypeTree(older, "float4", tree, 0);
    for (bool swap : {false, true})
    {
        // Data of the other byte order: each stored field's bytes reversed.
        OlderFloat4 stored = older;
        if (swap)
        {
            SwapEndianBytes(stored.x);
            SwapEndianBytes(stored.y);
            SwapEndianBytes(stored.z);
            SwapEndianBytes(stored.w);
        }
        const UInt32 flags = swap ? UInt32(kTransferSwapBytes) : 0u;
        dynamic_array<UInt8> bytes = WriteStoredValue(stored);
        MemoryCacheReader reader(bytes);
        TypeTreeReadTransfer transfer(flags);
        transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
        float4 value = {9, 9, 9, 9};
        transfer.TransferRoot(value, "float4");
        EXPECT_EQ(transfer.EndReading(), bytes.size()) << swap;
        EXPECT_EQ(value.x, 2.5f) << swap;
        EXPECT_EQ(value.y, -3.0f) << swap;
        EXPECT_EQ(value.z, 0.75f) << swap;
        EXPECT_EQ(value.w, 1.0f) << swap;
    }
    if (!registered) ClearTypeConverters();
}
