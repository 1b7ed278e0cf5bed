#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/SharedString.h"

namespace
{
// The common-string table is made by the start-up pass, as at engine launch.
class SharedStringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RunInitCallbacks();
        ASSERT_NE(GetCommonStringTable(), nullptr);
    }
};
}

TEST(CommonStrings, OffsetsAreFrozen)
{
    struct Case
    {
        const char* name;
        int offset;
    };
    // Type trees address these names by offset: a change here breaks every serialized file.
    const Case cases[] = {
        {"AABB", 0},         {"AnimationClip", 5},  {"Base", 55},           {"GameObject", 172},
        {"int", 224},        {"m_Enabled", 355},    {"m_GameObject", 380},  {"m_Name", 433},
        {"Object", 542},     {"PPtr<Object>", 643}, {"second", 788},        {"size", 805},
        {"string", 850},     {"Transform", 894},    {"UInt8", 938},         {"unsigned int", 944},
        {"vector", 991},     {"Vector4f", 1016},    {"m_ScriptingClassIdentifier", 1025},
        {"", 1052},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(kCommonStringBuffer + c.offset, c.name) << c.offset;
    EXPECT_EQ(GetEmptyCommonString(), kCommonStringBuffer + 1052);

    int strings = 0;
    const char* text = kCommonStringBuffer;
    while (text < kCommonStringBuffer + kCommonStringEmptyOffset)
    {
        ++strings;
        text += std::strlen(text) + 1;
    }
    EXPECT_EQ(strings, 99);
    EXPECT_EQ(text, kCommonStringBuffer + 1052);
    EXPECT_EQ(sizeof(kCommonStringBuffer), 1053u);
    EXPECT_EQ(kCommonStringBuffer[1052], 0);
}

TEST(CommonStrings, ElfHashTakesBytesAsSignedChars)
{
    struct Case
    {
        const char* text;
        uint32_t hash;
    };
    const Case cases[] = {
        {"", 0x0},         {"a", 0x61},       {"int", 0x7054},    {"m_Name", 0x7344835},
        {"m_ScriptingClassIdentifier", 0x3761a22}, {"\xff", 0xfffff0f}, {"\xe9t\xe9", 0xfff2fd9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonStringHash(c.text), c.hash) << c.text;
}

TEST_F(SharedStringTest, TableFindsEveryCommonStringAndNothingElse)
{
    const CommonStringTable& table = *GetCommonStringTable();
    size_t entries = 0;
    for (int i = 0; i < CommonStringTable::kBucketCount; ++i)
    {
        entries += table.GetBucket(i).size();
        EXPECT_EQ(table.GetBucket(i).capacity(), table.GetBucket(i).size());
        EXPECT_EQ(table.GetBucket(i).get_memory_label(), kMemString);
    }
    EXPECT_EQ(entries, 100u);

    for (const char* text = kCommonStringBuffer; text < kCommonStringBuffer + kCommonStringBufferSize;
         text += std::strlen(text) + 1)
    {
        const std::string copy = text;
        EXPECT_EQ(table.Find(copy.c_str()), text) << copy;
    }
    EXPECT_EQ(table.Find(""), GetEmptyCommonString());
    // A pointer into the buffer comes back as it is, even mid-string.
    EXPECT_EQ(table.Find(kCommonStringBuffer + 10), kCommonStringBuffer + 10);
    EXPECT_EQ(table.Find("m_name"), nullptr);
    EXPECT_EQ(table.Find("MyComponent"), nullptr);
    EXPECT_EQ(table.Find(nullptr), nullptr);
}

TEST_F(SharedStringTest, CommonNamesPointIntoTheBuffer)
{
    SharedString empty;
    EXPECT_EQ(empty.c_str(), GetEmptyCommonString());
    EXPECT_TRUE(empty.empty());

    SharedString name;
    name.AssignText(std::string("m_Name").c_str());
    EXPECT_EQ(name.c_str(), kCommonStringBuffer + 433);
    EXPECT_TRUE(name.IsCommonString());
    EXPECT_EQ(name.GetRefCount(), 0);

    SharedString copy(name);
    EXPECT_EQ(copy.c_str(), name.c_str());
    name.AssignText("");
    EXPECT_EQ(name.c_str(), GetEmptyCommonString());
}

TEST_F(SharedStringTest, HeapCopyCountsHoldersAndKeepsItsLabel)
{
    SharedString a;
    a.AssignText("Player Ship", kMemTexture);
    EXPECT_FALSE(a.IsCommonString());
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(a.GetLabel(), kMemTexture);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.c_str()) % 16, 4u); // header word in front, block aligned 16

    {
        SharedString b(a);
        SharedString c;
        c.Assign(b);
        EXPECT_EQ(a.GetRefCount(), 3);
        EXPECT_EQ(c.c_str(), a.c_str());
        const SharedString& itself = c;
        c = itself; // self-assignment keeps text and count
        EXPECT_EQ(a.GetRefCount(), 3);
        EXPECT_EQ(c, "Player Ship");
    }
    EXPECT_EQ(a.GetRefCount(), 1);

    SharedString moved(std::move(a));
    EXPECT_EQ(moved.GetRefCount(), 1);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(moved.GetLabel(), kMemTexture);
}

TEST_F(SharedStringTest, AssigningItsOwnTextIsSafe)
{
    SharedString s;
    s.AssignText("only holder");
    s.AssignText(s.c_str()); // the old block must outlive the copy
    EXPECT_EQ(s, "only holder");
    EXPECT_EQ(s.GetRefCount(), 1);
}

TEST_F(SharedStringTest, HolderBeyond65535GetsAFreshCopy)
{
    SharedString source;
    source.AssignText("crowded name", kMemAnimation);
    std::vector<SharedString> holders(SharedString::kMaxHolders - 1, source);
    EXPECT_EQ(source.GetRefCount(), 65535);
    EXPECT_EQ(source.GetLabel(), kMemAnimation);

    SharedString extra(source);
    EXPECT_NE(extra.c_str(), source.c_str());
    EXPECT_EQ(extra, "crowded name");
    EXPECT_EQ(extra.GetRefCount(), 1);
    EXPECT_EQ(extra.GetLabel(), kMemAnimation);
    EXPECT_EQ(source.GetRefCount(), 65535); // the label bits are untouched
    EXPECT_EQ(source.GetLabel(), kMemAnimation);

    const SharedString& itself = source;
    source = itself; // self-assignment at the limit
    EXPECT_EQ(source, "crowded name");
    EXPECT_EQ(holders[0].GetRefCount(), 65534);
    EXPECT_EQ(source.GetRefCount(), 1);

    holders.clear();
    EXPECT_EQ(extra.GetRefCount(), 1);
}

TEST_F(SharedStringTest, EqualityComparesText)
{
    SharedString name;
    name.AssignText("Base");
    SharedString other;
    other.AssignText("Base");
    EXPECT_EQ(name, other);
    EXPECT_NE(name, SharedString("Bas"));
}


TEST(SharedStringConcurrency, FourThreadsCopyAssignAndRelease)
{
    RunInitCallbacks();
    SharedString source;
    source.AssignText("shared between threads", kMemManager);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&source] {
            SharedString slots[8];
            for (int i = 0; i < 20000; ++i)
            {
                slots[i % 8] = source;
                slots[(i + 3) % 8] = slots[(i + 5) % 8];
                if (i % 7 == 0)
                    slots[i % 8].Clear();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(source.GetRefCount(), 1);
    EXPECT_EQ(source.GetLabel(), kMemManager);
}

TEST(SharedStringConcurrency, LastHoldersReleasedTogetherFreeTheBlockOnce)
{
    RunInitCallbacks();
    const int kStrings = 2000;
    std::vector<SharedString> perThread[4];
    {
        std::vector<SharedString> originals(kStrings);
        for (int i = 0; i < kStrings; ++i)
            originals[i].AssignText(("name " + std::to_string(i)).c_str(), kMemUtility);
        for (auto& list : perThread)
            list = originals;
        EXPECT_EQ(originals[0].GetRefCount(), 5);
    }
    EXPECT_EQ(perThread[0][0].GetRefCount(), 4);
    std::vector<std::thread> threads;
    for (auto& list : perThread)
        threads.emplace_back([&list] { list.clear(); });
    for (std::thread& thread : threads)
        thread.join();
    // A double free or a leak is reported by the sanitizer run.
}
