#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "Runtime/Serialize/FieldRenameRegistry.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestClasses.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
// Objects are stored after this many bytes, so alignment is tested at odd absolute positions.
const size_t kPrefix = 3;

template <class New> struct SafeRead
{
    New value;
    size_t consumed = 0;
    size_t stored = 0;
    int corrupt = 0;
};

// Writes old as className with its own layout, then reads it into a New under the stored tree.
template <class New, class Old>
SafeRead<New> ReadWithOldLayout(Old& old, const char* className, New initial = New(), UInt32 flags = 0,
                                const FieldRenameTable* renames = nullptr)
{
    LogCapture log;
    dynamic_array<UInt8> stream = WriteBinary(old, kPrefix);
    TypeTree tree;
    GenerateTypeTree(old, className, tree, 0);
    SafeRead<New> result{std::move(initial)};
    MemoryCacheReader reader(stream);
    TypeTreeReadTransfer transfer(flags);
    transfer.SetRenameTable(renames);
    transfer.SetupRead(reader, tree.Root(), kPrefix, stream.size() - kPrefix);
    transfer.TransferRoot(result.value, className);
    result.consumed = transfer.EndReading() - kPrefix;
    result.stored = stream.size() - kPrefix;
    result.corrupt = log.Count("is corrupted!");
    return result;
}

struct Item
{
    SInt32 id = 0;
    std::string label;
    static const char* GetTypeString() { return "Item"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.TransferString(label, "label");
        transfer.Align();
    }
    bool operator==(const Item&) const = default;
};

// The reference layout most cases start from.
struct OldLayout
{
    UInt8 flag = 1;
    SInt32 count = -7;
    std::string title = "abc";
    std::vector<Item> items = {{1, "one"}, {2, "two2"}, {3, ""}};
    float speed = 2.5f;
    static const char* GetTypeString() { return "Sample"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(count, "count");
        transfer.TransferString(title, "title");
        transfer.Align();
        transfer.TransferArray(items, "items");
        transfer.Transfer(speed, "speed");
    }
};

// Asks after each field whether it was stored: a stored one, then two the stored layout lacks.
struct AbsenceProbe
{
    SInt32 count = 0;
    SInt32 absent = 5;
    std::string missingText = "kept";
    bool countRead = false;
    bool absentRead = true;
    bool textRead = true;
    static const char* GetTypeString() { return "Sample"; }
    void Transfer(TypeTreeReadTransfer& transfer)
    {
        transfer.Transfer(count, "count");
        countRead = transfer.DidReadLastField();
        transfer.Transfer(absent, "absent");
        absentRead = transfer.DidReadLastField();
        transfer.TransferString(missingText, "missingText");
        textRead = transfer.DidReadLastField();
    }
};
} // namespace

TEST(TypeTreeReadTransfer, SameLayoutReadsEverything)
{
    AllValues original = AllValues::Sample();
    SafeRead<AllValues> read = ReadWithOldLayout<AllValues>(original, "AllValues");
    EXPECT_TRUE(read.value == original);
    EXPECT_EQ(read.stored, read.consumed);
    EXPECT_EQ(0, read.corrupt);
}

struct FieldAdded
{
    UInt8 flag = 0;
    SInt32 count = 0;
    SInt32 added = 77;
    std::string title;
    std::vector<Item> items;
    float speed = 0;
    static const char* GetTypeString() { return "Sample"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(count, "count");
        transfer.Transfer(added, "added");
        transfer.TransferString(title, "title");
        transfer.Align();
        transfer.TransferArray(items, "items");
        transfer.Transfer(speed, "speed");
    }
};

struct FieldsRemovedAndReordered
{
    float speed = 0;
    std::vector<Item> items;
    UInt8 flag = 0;
    static const char* GetTypeString() { return "Sample"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(speed, "speed");
        transfer.TransferArray(items, "items");
        transfer.Transfer(flag, "flag");
    }
};

struct TypesChanged
{
    float flag = 0;   // UInt8 -> float: no converter, unchanged
    SInt64 count = 0; // int -> SInt64 sign-extends
    std::string title;
    std::vector<Item> items;
    double speed = 0; // float -> double
    static const char* GetTypeString() { return "Sample"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Transfer(count, "count");
        transfer.TransferString(title, "title");
        transfer.TransferArray(items, "items");
        transfer.Transfer(speed, "speed");
    }
};

struct Camera
{
    bool orthographic = false;
    float nearClip = 0;
    static const char* GetTypeString() { return "Camera"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(orthographic, "orthographic");
        transfer.Align();
        transfer.Transfer(nearClip, "near clip plane");
    }
};

struct OldCamera
{
    bool ortho = true;
    float nearClip = 0.25f;
    static const char* GetTypeString() { return "Camera"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(ortho, "is ortho graphic");
        transfer.Align();
        transfer.Transfer(nearClip, "near clip plane");
    }
};

struct OldNarrowInts
{
    UInt8 a = 200;
    SInt16 b = -3;
    SInt64 wide = 5;
    SInt32 asFloat = 7;
    bool flag = true;
    std::vector<SInt32> values = {1, -2, 3};
    static const char* GetTypeString() { return "Numbers"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Align();
        transfer.Transfer(wide, "wide");
        transfer.Transfer(asFloat, "asFloat");
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.TransferArray(values, "values");
    }
};

struct NewWideInts
{
    SInt64 a = 0;
    bool b = false;
    SInt32 wide = 99;
    float asFloat = 0;
    UInt16 flag = 0;
    std::vector<float> values;
    static const char* GetTypeString() { return "Numbers"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(wide, "wide");
        transfer.Transfer(asFloat, "asFloat");
        transfer.Transfer(flag, "flag");
        transfer.TransferArray(values, "values");
    }
};

struct StringsThenValue
{
    std::vector<std::string> names;
    SInt32 after = 0;
    static const char* GetTypeString() { return "Strings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferArray(names, "names");
        transfer.Transfer(after, "after");
    }
};

struct OldStrings
{
    std::string removed = "xy";
    std::vector<std::string> names = {"a", "", "three", "four", "seventeen chars!!"};
    SInt32 after = 31337;
    static const char* GetTypeString() { return "Strings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferString(removed, "removed");
        transfer.Align();
        transfer.TransferArray(names, "names");
        transfer.Transfer(after, "after");
    }
};

// Renames of classes that register none of their own are known from start-up, before any load.
TEST(TypeTreeReadTransfer, EngineRenamesAreKnownFromStartUp)
{
    const FieldRenameTable& renames = GetFieldRenameRegistry();
    EXPECT_TRUE(renames.IsFormerName("PhysicsManager", "m_BounceThreshold", "m_BounceTreshold"));
    EXPECT_TRUE(renames.IsFormerName("Animation", "m_AnimatePhysics", "m_PlayFixedFrameRate"));
    EXPECT_TRUE(renames.IsFormerName("GUISkin", "m_CustomStyles", "customStyles"));
}

TEST(TypeTreeReadTransfer, LayoutChangesWrittenOldReadNew)
{
    RegisterBuiltinTypeConverters();
    RegisterEngineFieldRenames();
    const std::vector<Item> items = {{1, "one"}, {2, "two2"}, {3, ""}};
    struct Case
    {
        const char* change;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"field added keeps its default",
         [&]
         {
             OldLayout old;
             auto read = ReadWithOldLayout<FieldAdded>(old, "Sample");
             EXPECT_EQ(77, read.value.added);
             EXPECT_EQ(-7, read.value.count);
             EXPECT_EQ("abc", read.value.title);
             EXPECT_EQ(items, read.value.items);
             EXPECT_EQ(2.5f, read.value.speed);
             EXPECT_EQ(read.stored, read.consumed);
             EXPECT_EQ(0, read.corrupt);
         }},
        {"a field the stored layout lacks reads as absent after one it holds",
         [&]
         {
             OldLayout old;
             auto read = ReadWithOldLayout<AbsenceProbe>(old, "Sample");
             EXPECT_EQ(-7, read.value.count);
             EXPECT_TRUE(read.value.countRead);
             EXPECT_FALSE(read.value.absentRead);
             EXPECT_FALSE(read.value.textRead);
             EXPECT_EQ(5, read.value.absent);
             EXPECT_EQ("kept", read.value.missingText);
         }},
        {"fields removed and reordered are stepped over",
         [&]
         {
             OldLayout old;
             auto read = ReadWithOldLayout<FieldsRemovedAndReordered>(old, "Sample");
             EXPECT_EQ(2.5f, read.value.speed);
             EXPECT_EQ(items, read.value.items);
             EXPECT_EQ(1, read.value.flag);
             EXPECT_EQ(read.stored, read.consumed);
             EXPECT_EQ(0, read.corrupt);
         }},
        {"types changed with and without a converter",
         [&]
         {
             OldLayout old;
             TypesChanged initial;
             initial.flag = 9.5f;
             auto read = ReadWithOldLayout<TypesChanged>(old, "Sample", initial);
             EXPECT_EQ(9.5f, read.value.flag);
             EXPECT_EQ(-7, read.value.count);
             EXPECT_EQ(2.5, read.value.speed);
             EXPECT_EQ(items, read.value.items);
             EXPECT_EQ(read.stored, read.consumed);
         }},
        {"integer widths, bool and int to float",
         [&]
         {
             OldNarrowInts old;
             auto read = ReadWithOldLayout<NewWideInts>(old, "Numbers");
             EXPECT_EQ(200, read.value.a);                                 // unsigned widens with zeros
             EXPECT_TRUE(read.value.b);                                    // non-zero to bool
             EXPECT_EQ(99, read.value.wide);                               // SInt64 to int has no converter
             EXPECT_EQ(7.0f, read.value.asFloat);                          // int to float
             EXPECT_EQ(1, read.value.flag);                                // bool source
             EXPECT_EQ((std::vector<float>{1, -2, 3}), read.value.values); // element by element
             EXPECT_EQ(read.stored, read.consumed);
         }},
        {"renamed through the engine's rename table",
         [&]
         {
             OldCamera old;
             auto read = ReadWithOldLayout<Camera>(old, "Camera");
             EXPECT_TRUE(read.value.orthographic);
             EXPECT_EQ(0.25f, read.value.nearClip);
         }},
        {"renamed through a per-transfer table",
         [&]
         {
             OldLayout old;
             FieldRenameTable renames(true);
             {
                 std::string former = "count", className = "Sample";
                 renames.Add(className.c_str(), former.c_str(), "added");
             }
             auto read = ReadWithOldLayout<FieldAdded>(old, "Sample", FieldAdded(), 0, &renames);
             EXPECT_EQ(-7, read.value.added);
             EXPECT_EQ(-7, read.value.count);
         }},
        {"array of strings after a removed string",
         [&]
         {
             OldStrings old;
             auto read = ReadWithOldLayout<StringsThenValue>(old, "Strings");
             EXPECT_EQ(old.names, read.value.names);
             EXPECT_EQ(31337, read.value.after);
             EXPECT_EQ(read.stored, read.consumed);
             EXPECT_EQ(0, read.corrupt);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        c.check();
    }
}

TEST(TypeTreeReadTransfer, BigEndianArraySizeIsSwappedBeforeUse)
{
    RegisterBuiltinTypeConverters();
    OldStrings layout;
    TypeTree tree;
    GenerateTypeTree(layout, "Strings", tree, 0);
    dynamic_array<UInt8> stream = Bytes({0,    0,    0,    1,   'z', 0,   0,   0, // removed = "z"
                                         0,    0,    0,    2,                     // two names
                                         0,    0,    0,    2,   'h', 'i', 0,   0, // "hi"
                                         0,    0,    0,    5,   'w', 'o', 'r', 'l', 'd', 0, 0, 0, // "world"
                                         0x12, 0x34, 0x56, 0x78});                                // after
    MemoryCacheReader reader(stream);
    TypeTreeReadTransfer transfer(kTransferSwapBytes);
    transfer.SetupRead(reader, tree.Root(), 0, stream.size());
    StringsThenValue value;
    transfer.TransferRoot(value, "Strings");
    EXPECT_EQ(stream.size(), transfer.EndReading());
    EXPECT_EQ((std::vector<std::string>{"hi", "world"}), value.names);
    EXPECT_EQ(0x12345678, value.after);
}

struct Pair
{
    Item first;
    Item second;
    static const char* GetTypeString() { return "Pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct SecondOnly
{
    Item second;
    static const char* GetTypeString() { return "Pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(second, "second");
    }
};

TEST(TypeTreeReadTransfer, SameFieldNamesUnderDifferentParentsStayApart)
{
    Pair old;
    old.first = {1, "first"};
    old.second = {2, "second"};
    auto read = ReadWithOldLayout<SecondOnly>(old, "Pair");
    EXPECT_EQ(2, read.value.second.id);
    EXPECT_EQ("second", read.value.second.label);
}

// An element that aligns inside itself: 12 bytes from a start that is a multiple of 4, but 9
// from one that is 3 past it.
struct Padded
{
    UInt8 flag = 0;
    SInt32 id = 0;
    UInt8 tail = 0;
    static const char* GetTypeString() { return "Padded"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(id, "id");
        transfer.Transfer(tail, "tail");
        transfer.Align();
    }
};

// The same element read without its first stored field.
struct PaddedWithoutFlag
{
    SInt32 id = -1;
    UInt8 tail = 0;
    static const char* GetTypeString() { return "Padded"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(tail, "tail");
    }
};

// With a head, the elements start at a multiple of 4 (the stream's prefix is 3 bytes); without
// one they start 3 past it.
template <class Element, bool kHead> struct PaddedRun
{
    UInt8 head = 0;
    std::vector<Element> items;
    SInt32 after = 0;
    static const char* GetTypeString() { return "Run"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if (kHead)
        {
            transfer.Transfer(head, "head");
            transfer.Align();
        }
        transfer.TransferArray(items, "items");
        transfer.Transfer(after, "after");
    }
};

template <bool kHead> PaddedRun<Padded, kHead> FivePadded()
{
    PaddedRun<Padded, kHead> run;
    run.head = 7;
    for (int k = 0; k < 5; ++k)
        run.items.push_back({UInt8(k + 1), 100 + k, UInt8(200 + k)});
    run.after = 0x5A5A;
    return run;
}

template <class Element, bool kHead> void ExpectFivePaddedRead(bool flagRead)
{
    PaddedRun<Padded, kHead> old = FivePadded<kHead>();
    auto read = ReadWithOldLayout<PaddedRun<Element, kHead>>(old, "Run");
    ASSERT_EQ(5u, read.value.items.size());
    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(k);
        if constexpr (std::is_same_v<Element, Padded>)
        {
            EXPECT_EQ(flagRead ? k + 1 : 0, read.value.items[k].flag);
        }
        EXPECT_EQ(100 + k, read.value.items[k].id);
        EXPECT_EQ(200 + k, read.value.items[k].tail);
    }
    EXPECT_EQ(0x5A5A, read.value.after);
    EXPECT_EQ(read.stored, read.consumed);
    EXPECT_EQ(0, read.corrupt);
}

// Elements whose size depends only on where they start are placed by multiplication when every
// one takes the same bytes, and walked when the first differs from the rest; stepping over the
// array to the field after it and to the object's end agrees with both.
TEST(TypeTreeReadTransfer, ElementsThatAlignInsideAreFoundWhereverTheRunStarts)
{
    {
        SCOPED_TRACE("elements at a multiple of 4, every field");
        ExpectFivePaddedRead<Padded, true>(true);
    }
    {
        SCOPED_TRACE("elements at a multiple of 4, the first field not asked for");
        ExpectFivePaddedRead<PaddedWithoutFlag, true>(false);
    }
    {
        SCOPED_TRACE("elements 3 past a multiple of 4, every field");
        ExpectFivePaddedRead<Padded, false>(true);
    }
    {
        SCOPED_TRACE("elements 3 past a multiple of 4, the first field not asked for");
        ExpectFivePaddedRead<PaddedWithoutFlag, false>(false);
    }
}

TEST(TypeTreeReadTransfer, ElementsPlacedByMultiplicationStopAtACut)
{
    PaddedRun<Padded, true> old = FivePadded<true>();
    TypeTree tree;
    GenerateTypeTree(old, "Run", tree, 0);
    const dynamic_array<UInt8> whole = WriteBinary(old, kPrefix);
    // head at 3, the count at 4, elements of 12 bytes from 8: the stream ends inside element 2's id.
    dynamic_array<UInt8> stream;
    stream.assign(whole.begin(), whole.begin() + 38);
    LogCapture log;
    MemoryCacheReader reader(stream);
    TypeTreeReadTransfer transfer;
    transfer.SetupRead(reader, tree.Root(), kPrefix, stream.size() - kPrefix);
    PaddedRun<Padded, true> value;
    transfer.TransferRoot(value, "Run");
    transfer.EndReading();
    EXPECT_EQ(1, log.Count("is corrupted!"));
    ASSERT_EQ(5u, value.items.size());
    const int flags[] = {1, 2, 3, 0, 0};
    const int ids[] = {100, 101, 0, 0, 0};
    const int tails[] = {200, 201, 0, 0, 0};
    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(flags[k], value.items[k].flag);
        EXPECT_EQ(ids[k], value.items[k].id);
        EXPECT_EQ(tails[k], value.items[k].tail);
    }
    EXPECT_EQ(0, value.after);
}

struct Versioned
{
    SInt32 value = 0;
    int storedVersion = 0;
    bool current = false;
    int version;
    explicit Versioned(int v = 1) : version(v) {}
    static const char* GetTypeString() { return "Versioned"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        current = transfer.IsCurrentVersion();
        storedVersion = transfer.IsStoredVersionAtMost(1) ? 1 : transfer.IsStoredVersion(2) ? 2 : 3;
        transfer.Transfer(value, "value");
    }
};

TEST(TypeTreeReadTransfer, VersionQueriesAnswerForTheStoredLayout)
{
    Versioned old(1);
    auto read = ReadWithOldLayout<Versioned>(old, "Versioned", Versioned(2));
    EXPECT_FALSE(read.value.current);
    EXPECT_EQ(1, read.value.storedVersion);
    Versioned same(2);
    auto again = ReadWithOldLayout<Versioned>(same, "Versioned", Versioned(2));
    EXPECT_TRUE(again.value.current);
    EXPECT_EQ(2, again.value.storedVersion);
}

TEST(TypeTreeReadTransfer, WrongRootNameIsLoggedAndIgnored)
{
    OldLayout old;
    TypeTree tree;
    GenerateTypeTree(old, "Sample", tree, 0);
    tree.GetNode(0).m_NameStrOffset = tree.AddString("Other");
    dynamic_array<UInt8> stream = WriteBinary(old);
    LogCapture log;
    MemoryCacheReader reader(stream);
    TypeTreeReadTransfer transfer;
    transfer.SetupRead(reader, tree.Root(), 0, stream.size());
    FieldAdded value;
    transfer.TransferRoot(value, "Sample");
    EXPECT_EQ(1, log.Count("name != m_OldBaseType.Name ()"));
    EXPECT_EQ(2.5f, value.speed);
}

struct Subset
{
    std::vector<UInt8> blob;
    ObjectRef ref;
    StreamingInfo stream;
    static const char* GetTypeString() { return "AllValues"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        UInt32 size = 0;
        transfer.TransferTypelessData(size, "blob");
        blob.resize(size);
        transfer.TransferTypelessDataBytes(size, blob.data());
        transfer.TransferPPtr(ref, "ref");
        transfer.TransferStreamingInfo(stream, "stream");
    }
};

TEST(TypeTreeReadTransfer, TypelessDataAndReferences)
{
    AllValues original = AllValues::Sample();
    auto read = ReadWithOldLayout<Subset>(original, "AllValues");
    EXPECT_EQ(original.blob, read.value.blob);
    EXPECT_EQ(42, read.value.ref.GetInstanceID());
    EXPECT_EQ(original.stream.path, read.value.stream.path);
    EXPECT_EQ(1024u, read.value.stream.size);
}

struct HostileTarget
{
    std::vector<Item, CountingAllocator<Item>> items;
    std::vector<SInt32, CountingAllocator<SInt32>> ints;
    SInt32 after = 0;
    static const char* GetTypeString() { return "Hostile"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferArray(items, "items");
        transfer.TransferArray(ints, "ints");
        transfer.Transfer(after, "after");
    }
};

TEST(TypeTreeReadTransfer, ACutObjectIsReportedOnceAndItsValuesPastTheEndKeepWhatTheyHold)
{
    OldLayout old;
    TypeTree tree;
    GenerateTypeTree(old, "Sample", tree, 0);
    const dynamic_array<UInt8> whole = WriteBinary(old, kPrefix);
    struct Case
    {
        size_t kept; // stored bytes left after the prefix
        const char* field;
        bool countRead;
    };
    const Case cases[] = {
        {0, "flag", false},
        {3, "count", false}, // flag and half of count (the prefix leaves no padding)
        {whole.size() - kPrefix - 2, "speed", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        dynamic_array<UInt8> stream;
        stream.assign(whole.begin(), whole.begin() + long(kPrefix + c.kept));
        LogCapture log;
        MemoryCacheReader reader(stream);
        TypeTreeReadTransfer transfer;
        transfer.SetupRead(reader, tree.Root(), kPrefix, c.kept);
        OldLayout value;
        value.flag = 9;
        value.count = 99;
        value.speed = 9.0f;
        transfer.TransferRoot(value, "Sample");
        transfer.EndReading();
        EXPECT_EQ(log.Count("is corrupted!"), 1);
        EXPECT_EQ(log.Count("The stored 'Sample' in '"), 1);
        EXPECT_EQ(log.Count(std::string("is cut short inside its field '") + c.field + "'"), 1);
        EXPECT_EQ(value.flag, c.kept > 0 ? 1 : 9);
        EXPECT_EQ(value.count, c.countRead ? -7 : 99);
        EXPECT_EQ(value.speed, 9.0f);
    }
}

TEST(TypeTreeReadTransfer, HostileCountsFailWithoutAllocating)
{
    HostileTarget layout;
    TypeTree tree;
    GenerateTypeTree(layout, "Hostile", tree, 0);
    struct Case
    {
        const char* what;
        dynamic_array<UInt8> stream;
    };
    Case cases[] = {
        {"negative item count", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"item count beyond the data", Bytes({0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"int count beyond the data", Bytes({0, 0, 0, 0, 0x40, 0, 0, 0, 1, 0, 0, 0})},
        {"negative int count", Bytes({0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0})},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        CountingAllocator<Item>::largest = 0;
        CountingAllocator<SInt32>::largest = 0;
        MemoryCacheReader reader(c.stream);
        TypeTreeReadTransfer transfer;
        transfer.SetupRead(reader, tree.Root(), 0, c.stream.size());
        HostileTarget value;
        transfer.TransferRoot(value, "Hostile");
        transfer.EndReading();
        EXPECT_GE(log.Count("is corrupted!"), 1);
        EXPECT_LE(CountingAllocator<Item>::largest + CountingAllocator<SInt32>::largest, 64u);
    }
}
