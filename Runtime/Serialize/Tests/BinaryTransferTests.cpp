#include <gtest/gtest.h>

#include <map>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestClasses.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

TEST(BinaryTransfer, EveryValueTypeRoundTripsAtAnyAbsoluteOffset)
{
    AllValues original = AllValues::Sample();
    size_t previousSize = 0;
    for (size_t prefix = 0; prefix < 6; ++prefix)
    {
        SCOPED_TRACE(prefix);
        dynamic_array<UInt8> stream = WriteBinary(original, prefix);
        // Padding follows absolute positions, so the stored size depends on where the object starts,
        // but the stream end is always aligned after the trailing string.
        EXPECT_EQ(0u, stream.size() % 4);
        if (prefix == 4)
        {
            EXPECT_EQ(previousSize + 4, stream.size());
        }
        if (prefix == 0) previousSize = stream.size();
        AllValues copy;
        EXPECT_EQ(stream.size(), ReadBinary(stream, copy, prefix));
        EXPECT_TRUE(copy == original);
    }
}

enum class Mode : SInt32
{
    kOff = 0,
    kOn = 0x11223344,
};

struct ByteThenAligned
{
    UInt8 flag = 0;
    Mode value = Mode::kOff;
    std::vector<Mode> modes;
    static const char* GetTypeString() { return "ByteThenAligned"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(value, "value");
        transfer.TransferArray(modes, "modes");
    }
};

TEST(BinaryTransfer, AlignPadsToTheAbsolutePositionNotTheObjectStart)
{
    ByteThenAligned object;
    object.flag = 0xAB;
    object.value = Mode::kOn;
    dynamic_array<UInt8> stream = WriteBinary(object, 13);
    ASSERT_EQ(24u, stream.size());
    EXPECT_EQ(0xAB, stream[13]);
    EXPECT_EQ(0, stream[14] | stream[15]);
    EXPECT_EQ(0x44, stream[16]);
    ByteThenAligned copy;
    EXPECT_EQ(24u, ReadBinary(stream, copy, 13));
    EXPECT_EQ(Mode::kOn, copy.value);
    TypeTree tree;
    GenerateTypeTree(object, "ByteThenAligned", tree, 0);
    EXPECT_STREQ("int", tree.Root().FindByPath("modes.Array.data").GetType());
    object.modes = {Mode::kOn, Mode::kOff};
    dynamic_array<UInt8> withModes = WriteBinary(object);
    MemoryCacheReader reader(withModes);
    TypeTreeReadTransfer safe;
    safe.SetupRead(reader, tree.Root(), 0, withModes.size());
    ByteThenAligned safeCopy;
    safe.TransferRoot(safeCopy, "ByteThenAligned");
    EXPECT_EQ(object.modes, safeCopy.modes);
}

struct OneString
{
    std::string text;
    static const char* GetTypeString() { return "OneString"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferString(text, "text");
        transfer.Align();
    }
};

TEST(BinaryTransfer, EmptyStringIsFourZeroBytes)
{
    OneString object;
    dynamic_array<UInt8> stream = WriteBinary(object);
    ASSERT_EQ(4u, stream.size());
    EXPECT_EQ(0, stream[0] | stream[1] | stream[2] | stream[3]);
    OneString copy;
    copy.text = "stale";
    EXPECT_EQ(4u, ReadBinary(stream, copy));
    EXPECT_TRUE(copy.text.empty());
}

struct Blob
{
    std::vector<UInt8> data;
    SInt32 after = 0;
    bool skip = false;
    static const char* GetTypeString() { return "Blob"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        UInt32 size = UInt32(data.size());
        transfer.TransferTypelessData(size, "data");
        if (transfer.IsReading() && !skip) data.resize(size);
        transfer.TransferTypelessDataBytes(size, skip ? nullptr : data.data());
        transfer.Transfer(after, "after");
    }
};

TEST(BinaryTransfer, TypelessBytesSkippedWithoutBufferStillAlign)
{
    Blob object;
    object.data = {1, 2, 3, 4, 5};
    object.after = 77;
    dynamic_array<UInt8> stream = WriteBinary(object);
    ASSERT_EQ(16u, stream.size());
    Blob skipped;
    skipped.skip = true;
    EXPECT_EQ(16u, ReadBinary(stream, skipped));
    EXPECT_EQ(77, skipped.after);
    EXPECT_TRUE(skipped.data.empty());
}

struct References
{
    ObjectRef single;
    std::vector<ShaderRef> list;
    static const char* GetTypeString() { return "References"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(single, "single");
        transfer.TransferArray(list, "list");
    }
};

class MapResolver : public PersistentManagerInterface
{
public:
    FileReference InstanceIDToFileReference(SInt32 instanceID, UInt32) override
    {
        auto it = homes.find(instanceID);
        return it == homes.end() ? FileReference() : it->second;
    }
    SInt32 FileReferenceToInstanceID(const FileReference& reference, UInt32) override
    {
        for (auto& [id, home] : homes)
            if (home.fileID == reference.fileID && home.pathID == reference.pathID) return id;
        return 0;
    }
    std::map<SInt32, FileReference> homes;
};

TEST(BinaryTransfer, ReferencesAsInstanceIDsOrFileReferences)
{
    References object;
    object.single.SetInstanceID(-8);
    object.list.resize(2);
    object.list[0].SetInstanceID(10);
    object.list[1].SetInstanceID(12);

    dynamic_array<UInt8> plain = WriteBinary(object);
    ASSERT_EQ(12u + 4 + 24, plain.size());
    EXPECT_EQ(0xF8, plain[0]);
    for (int k = 4; k < 12; ++k)
        EXPECT_EQ(0, plain[k]);
    References copy;
    EXPECT_EQ(plain.size(), ReadBinary(plain, copy));
    EXPECT_EQ(-8, copy.single.GetInstanceID());
    EXPECT_EQ(12, copy.list[1].GetInstanceID());

    MapResolver resolver;
    resolver.homes[10] = {2, 0x100000002ll};
    SetPersistentManagerInterface(&resolver);
    dynamic_array<UInt8> stored = WriteBinary(object, 0, kTransferFileReferences);
    // -8 has no home: (0, 0). 10 lives in external file 2, path 0x100000002 low word first.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(0, stored[k]);
    EXPECT_EQ(2, stored[16]);
    EXPECT_EQ(2, stored[20]);
    EXPECT_EQ(1, stored[24]);
    References fromFile;
    fromFile.single.SetInstanceID(99);
    EXPECT_EQ(stored.size(), ReadBinary(stored, fromFile, 0, kTransferFileReferences));
    EXPECT_EQ(0, fromFile.single.GetInstanceID());
    EXPECT_EQ(10, fromFile.list[0].GetInstanceID());
    EXPECT_EQ(0, fromFile.list[1].GetInstanceID());
    SetPersistentManagerInterface(nullptr);
}

struct BigEndianFields
{
    SInt16 s16 = 0;
    SInt32 i = 0;
    float f = 0;
    double d = 0;
    UInt64 u64 = 0;
    std::vector<SInt32> ints;
    std::string text;
    ObjectRef ref;
    static const char* GetTypeString() { return "BigEndianFields"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(s16, "s16");
        transfer.Align();
        transfer.Transfer(i, "i");
        transfer.Transfer(f, "f");
        transfer.Transfer(d, "d");
        transfer.Transfer(u64, "u64");
        transfer.TransferArray(ints, "ints");
        transfer.TransferString(text, "text");
        transfer.Align();
        transfer.TransferPPtr(ref, "ref");
    }
};

TEST(SwappedBinaryReadTransfer, ReadsBigEndianData)
{
    dynamic_array<UInt8> stream =
        Bytes({0xFF, 0xFE, 0,    0,                                              // s16 = -2, padding
               0x01, 0x02, 0x03, 0x04,                                           // i
               0x3F, 0xC0, 0,    0,                                              // f = 1.5
               0xC0, 0x02, 0,    0,    0,   0,   0,   0,                         // d = -2.25
               0x01, 2,    3,    4,    5,   6,   7,   8,                         // u64
               0,    0,    0,    2,    0,   0,   0,   7, 0xFF, 0xFF, 0xFF, 0xF9, // ints {7, -7}
               0,    0,    0,    3,    'a', 'b', 'c', 0,                         // text, aligned
               0,    0,    0,    9,    0,   0,   0,   0, 0,    0,    0,    0});  // ref 9
    BigEndianFields object;
    EXPECT_EQ(stream.size(), ReadBinary<SwappedBinaryReadTransfer>(stream, object));
    EXPECT_EQ(-2, object.s16);
    EXPECT_EQ(0x01020304, object.i);
    EXPECT_EQ(1.5f, object.f);
    EXPECT_EQ(-2.25, object.d);
    EXPECT_EQ(0x0102030405060708ull, object.u64);
    EXPECT_EQ((std::vector<SInt32>{7, -7}), object.ints);
    EXPECT_EQ("abc", object.text);
    EXPECT_EQ(9, object.ref.GetInstanceID());
}

struct HostileArrays
{
    std::vector<Vector3f, CountingAllocator<Vector3f>> points;
    std::vector<SInt32, CountingAllocator<SInt32>> ints;
    std::basic_string<char, std::char_traits<char>, CountingAllocator<char>> text;
    static const char* GetTypeString() { return "HostileArrays"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferArray(points, "points");
        transfer.TransferArray(ints, "ints");
        transfer.TransferString(text, "text");
    }
};

TEST(BinaryTransfer, HostileCountsFailWithoutAllocating)
{
    struct Case
    {
        const char* what;
        dynamic_array<UInt8> stream;
    };
    Case cases[] = {
        {"negative point count", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 5, 0, 0, 0})},
        {"point count larger than what remains", Bytes({0, 0, 0, 0x10, 1, 0, 0, 0, 5, 0, 0, 0})},
        {"int count one too many", Bytes({0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0})},
        {"string longer than the stream", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F})},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        CountingAllocator<char>::largest = 0;
        CountingAllocator<SInt32>::largest = 0;
        CountingAllocator<Vector3f>::largest = 0;
        HostileArrays object;
        ReadBinary(c.stream, object);
        EXPECT_EQ(1, log.Count("is corrupted!"));
        EXPECT_LE(CountingAllocator<Vector3f>::largest + CountingAllocator<SInt32>::largest +
                      CountingAllocator<char>::largest,
                  64u);
        EXPECT_TRUE(object.points.empty());
    }
}

class RecordingFunctor : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        return instanceID + 1000;
    }
    std::vector<std::pair<SInt32, UInt32>> seen;
};

struct Holder
{
    ObjectRef owner;
    AllValues values;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(owner, "owner", 0x10041);
        transfer.Transfer(values, "values", 0x100);
    }
};

TEST(PPtrRemapTransfer, VisitsEveryReferenceWithItsMetaFlagsAndWritesBackOnRequest)
{
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack);
        Holder holder;
        holder.owner.SetInstanceID(5);
        holder.values = AllValues::Sample();
        RecordingFunctor functor;
        PPtrRemapTransfer transfer(0, functor, writeBack);
        transfer.TransferRoot(holder, "Holder");
        const std::vector<std::pair<SInt32, UInt32>> expected = {
            {5, 0x10041}, {42, 0x100}, {100, 0x140}, {101, 0x140}, {102, 0x140}};
        EXPECT_EQ(expected, functor.seen);
        EXPECT_EQ(0u, transfer.GetCurrentMetaFlags());
        EXPECT_EQ(writeBack ? 1005 : 5, holder.owner.GetInstanceID());
        EXPECT_EQ(writeBack ? 1042 : 42, holder.values.ref.GetInstanceID());
        EXPECT_EQ(writeBack ? 1102 : 102, holder.values.refs[2].GetInstanceID());
    }
}

struct MathHolder
{
    AnimationCurve curve;
    ColorRGBA32 color;
    static const char* GetTypeString() { return "MathHolder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(color, "color");
    }
};

TEST(BinaryTransfer, MathValueTypesGoThroughEveryReadingKind)
{
    MathHolder holder;
    const Keyframe keys[] = {Keyframe(0, 1), Keyframe(0.5f, 3), Keyframe(2, -1)};
    holder.curve.AssignKeys(keys, keys + 3);
    holder.curve.SetPostInfinity(2);
    holder.color = ColorRGBA32(10, 20, 30, 40);
    dynamic_array<UInt8> stream = WriteBinary(holder, 1);
    // Keyframes are 16 bytes; the color word keeps its bytes in r, g, b, a order.
    EXPECT_EQ(1u + 4 + 48 + 12 + 4, stream.size());
    EXPECT_EQ(10, stream[stream.size() - 4]);

    MathHolder copy;
    EXPECT_EQ(stream.size(), ReadBinary(stream, copy, 1));
    EXPECT_EQ(3u, copy.curve.GetKeys().size());
    EXPECT_EQ(3.0f, copy.curve.GetKeys()[1].value);
    EXPECT_EQ(holder.color, copy.color);

    TypeTree tree;
    GenerateTypeTree(holder, "MathHolder", tree, 0);
    EXPECT_STREQ("Keyframe", tree.Root().FindByPath("curve.m_Curve.Array.data").GetType());
    EXPECT_EQ(2, tree.Root().FindByPath("color").GetNode().m_Version);
    MemoryCacheReader reader(stream);
    TypeTreeReadTransfer safe;
    safe.SetupRead(reader, tree.Root(), 1, stream.size() - 1);
    MathHolder safeCopy;
    safe.TransferRoot(safeCopy, "MathHolder");
    EXPECT_EQ(stream.size(), safe.EndReading());
    EXPECT_EQ(-1.0f, safeCopy.curve.GetKeys()[2].value);
    EXPECT_EQ(holder.color, safeCopy.color);

    // In data of the other byte order the color's bytes still come in r, g, b, a order.
    dynamic_array<UInt8> swapped = Bytes({10, 20, 30, 40});
    ColorRGBA32 color;
    MemoryCacheReader swappedReader(swapped);
    SwappedBinaryReadTransfer swappedTransfer;
    swappedTransfer.SetupRead(swappedReader, 0, 4);
    swappedTransfer.TransferRoot(color, "ColorRGBA");
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), color);
}
