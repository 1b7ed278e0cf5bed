#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/PathUtility.h"

namespace
{
struct TwoArgumentCase
{
    const char* a;
    const char* b;
    const char* expected;
};
struct OneArgumentCase
{
    const char* path;
    const char* expected;
};
} // namespace

TEST(PathFunctions, JoinPath)
{
    const TwoArgumentCase cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"},   {"a//", "b", "a//b"}, {"", "b", "b"},      {"a", "", "a"},
        {"", "", ""},        {"a/", "b", "a/b"},  {"a", "/b", "a/b"},   {"a//", "//b", "a///b"},
    };
    for (const TwoArgumentCase& c : cases)
    {
        EXPECT_EQ(JoinPath(c.a, c.b), c.expected) << c.a << " + " << c.b;
        std::string into = "previous";
        JoinPathInto(into, c.a, c.b);
        EXPECT_EQ(into, c.expected);
    }
}

TEST(PathFunctions, Extensions)
{
    EXPECT_EQ(AppendExtension("file", "txt"), "file.txt");
    EXPECT_EQ(AppendExtension("file", ""), "file");

    const OneArgumentCase extension[] = {
        {"a/b.tar.gz", "gz"}, {"dir.old/file", ""}, {"file.", ""}, {"noext", ""}, {".hidden", "hidden"},
    };
    for (const OneArgumentCase& c : extension)
        EXPECT_EQ(GetPathExtension(c.path), c.expected) << c.path;

    const OneArgumentCase removed[] = {
        {"dir.old/file", "dir.old/file"}, {"a/b.tar.gz", "a/b.tar"}, {"file.", "file"}, {"noext", "noext"},
    };
    for (const OneArgumentCase& c : removed)
        EXPECT_EQ(RemoveExtension(c.path), c.expected) << c.path;
}

TEST(PathFunctions, Components)
{
    const OneArgumentCase last[] = {{"a/b/c", "c"}, {"abc", "abc"}, {"a/b/", ""}, {"/x", "x"}};
    for (const OneArgumentCase& c : last)
        EXPECT_EQ(LastPathComponent(c.path), c.expected) << c.path;

    const OneArgumentCase skipFirst[] = {{"a/b/c", "b/c"}, {"abc", ""}, {"/x", "x"}, {"a//b", "/b"}};
    for (const OneArgumentCase& c : skipFirst)
        EXPECT_EQ(SkipFirstPathComponent(c.path), c.expected) << c.path;

    const OneArgumentCase strip[] = {{"/a", "a"}, {"//a", "//a"}, {"/", "/"}, {"a/", "a/"}, {"", ""}};
    for (const OneArgumentCase& c : strip)
        EXPECT_EQ(StripLeadingSlash(c.path), c.expected) << c.path;
}

TEST(PathFunctions, DeleteLastPathComponent)
{
    const OneArgumentCase cases[] = {
        {"a/b/c", "a/b"}, {"a/b/c/", "a/b"}, {"a//b", "a"}, {"/a", "/"}, {"a", ""},
        {"", ""},         {"///", ""},       {"//a//", "/"}, {"/a/b", "/a"},
    };
    for (const OneArgumentCase& c : cases)
        EXPECT_EQ(DeleteLastPathComponent(c.path), c.expected) << c.path;
}

TEST(PathFunctions, SeparatorsAndPrefixes)
{
    char path[] = "C:\\data\\file.txt";
    ConvertSeparatorsToForward(path);
    EXPECT_STREQ(path, "C:/data/file.txt");

    EXPECT_EQ(SkipPathPrefix("res://pack/file", "res:", 4, kSkipPrefixAtStart), "pack/file");
    EXPECT_EQ(SkipPathPrefix("x/res://pack", "res:", 4, kSkipPrefixAtStart), "x/res://pack");
    EXPECT_EQ(SkipPathPrefix("x/res://pack", "res:", 4, kSkipPrefixAnywhere), "pack");
    EXPECT_EQ(SkipPathPrefix("nothing", "res:", 4, kSkipPrefixAnywhere), "nothing");
    // Only prefixLength characters of the prefix count.
    EXPECT_EQ(SkipPathPrefix("abXYZ", "abc", 2, kSkipPrefixAtStart), "XYZ");
}

TEST(PathFunctions, NamesUnderARootNeverEscapeIt)
{
    const struct
    {
        const char* name;
        bool inside;
    } cases[] = {
        {"file", true},      {"a/b.c", true},      {"..file", true},   {"a/..b", true},
        {"", false},         {"/etc/passwd", false}, {"..", false},    {"../x", false},
        {"a/../../x", false}, {"a/..", false},      {"a\\..\\x", false}, {"\\x", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsRelativePathInsideRoot(c.name), c.inside) << c.name;
        std::string out = "untouched";
        EXPECT_EQ(JoinPathUnderRoot(out, "/cache", c.name), c.inside) << c.name;
        if (c.inside)
            EXPECT_EQ(out, JoinPath("/cache", c.name));
        else
            EXPECT_EQ(out, "untouched");
    }
}

TEST(PathFunctions, UnsafeSingleNamesAreTheOnesThatLeaveTheirFolder)
{
    const struct
    {
        const char* name;
        bool unsafe;
    } cases[] = {{"", true},         {".", true},       {"..", true},    {"a/b", true}, {"a\\b", true},
                 {"/abs", true},     {"file.txt", false}, {"..x", false}, {".hidden", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsUnsafePathComponent(c.name), c.unsafe) << c.name;
}
