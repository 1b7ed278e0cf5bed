#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/WebRequest/HeaderMap.h"
#include "Runtime/WebRequest/RequestHead.h"

namespace
{
typedef std::vector<std::pair<std::string, std::string>> Entries;

Entries Parse(const std::string& text)
{
    HeaderMap map;
    ParseHeaderText(map, text.c_str());
    return Entries(map.begin(), map.end());
}
} // namespace

TEST(HeaderText, ThreeLinesGiveTwoEntriesAndFormatBackInOrder)
{
    HeaderMap map;
    ParseHeaderText(map, "Status: HTTP/1.1 200 OK\r\ncontent-type: text/plain\r\nContent-Type: a\r\n");
    EXPECT_EQ(Entries({{"content-type", "a"}, {"Status", "HTTP/1.1 200 OK"}}), Entries(map.begin(), map.end()));
    EXPECT_EQ("content-type: a\r\nStatus: HTTP/1.1 200 OK\r\n", FormatHeaderText(map));
    EXPECT_EQ("", FormatHeaderText(HeaderMap()));
}

TEST(HeaderText, LinesAndTheirEdges)
{
    struct Case
    {
        const char* name;
        const char* text;
        Entries expected;
    };
    const Case cases[] = {
        {"a line ending at its colon", "Empty:\r\nA: b\r\n", {{"A", "b"}, {"Empty", ""}}},
        {"only white space after the colon", "Blank: \t \r\n", {{"Blank", ""}}},
        {"white space does not run into the next line", "A:\r\n B: c", {{" B", "c"}, {"A", ""}}},
        {"a line without a colon is skipped", "NoColon\r\nA: b\r\n", {{"A", "b"}}},
        {"a last line without a colon ends parsing", "A: b\r\nlast", {{"A", "b"}}},
        {"text that ends before any colon", "nothing here", {}},
        {"only white space", " \r\n\t ", {}},
        {"empty", "", {}},
        {"lone LF and CR endings", "A: 1\nB: 2\rC: 3", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        {"the name is not trimmed, the value keeps trailing space", " N : v  \r\n", {{" N ", "v  "}}},
        {"the value keeps later colons", "Location: http://h:80/x\r\n", {{"Location", "http://h:80/x"}}},
        {"a later case variant replaces the value", "X-A: 1\r\nx-a: 2\r\nX-A: 3\r\n", {{"X-A", "3"}}},
        {"an empty name", ": v\r\n", {{"", "v"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Parse(c.text)) << c.name;
    HeaderMap map;
    ParseHeaderText(map, nullptr);
    EXPECT_TRUE(map.empty());
}

TEST(HeaderText, NetworkTextIsReadWithinItsBounds)
{
    // Past the length bound the text is cut: the line that crosses it keeps what came before.
    std::string longText = "A: " + std::string(kMaxHeaderTextLength, 'x') + "\r\nB: 1\r\n";
    Entries parsed = Parse(longText);
    ASSERT_EQ(1u, parsed.size());
    EXPECT_EQ(kMaxHeaderTextLength - 3, parsed[0].second.size());

    std::string many;
    for (size_t i = 0; i < kMaxHeaderEntries + 10; ++i)
        many += "H" + std::to_string(i) + ": v\r\n";
    many += "H0: again\r\n";
    HeaderMap map;
    ParseHeaderText(map, many.c_str());
    EXPECT_EQ(kMaxHeaderEntries, map.size());
    EXPECT_EQ("v", *map.Find("h0")) << "reading stopped at the first name past the bound";
}

TEST(HeaderMap, NamesFoldCaseAndKeepTheirFirstSpelling)
{
    HeaderMap map;
    map.Set("Content-Type", "a");
    map.Set("CONTENT-TYPE", "b");
    map.Set("content", "c");
    map.Set("\xC3x", "d");
    map.Set("zz", "e");
    EXPECT_EQ(Entries({{"content", "c"}, {"Content-Type", "b"}, {"zz", "e"}, {"\xC3x", "d"}}),
              Entries(map.begin(), map.end()))
        << "a prefix sorts first; bytes compare unsigned";
    ASSERT_NE(nullptr, map.Find("content-type"));
    EXPECT_EQ("b", *map.Find("content-type"));
    EXPECT_EQ(nullptr, map.Find("missing"));
}

TEST(RequestHead, MethodTexts)
{
    const std::pair<int, const char*> cases[] = {{0, "GET"},  {1, "POST"},     {2, "PUT"},
                                                 {3, "HEAD"}, {4, "PATCH"},    {5, "unknown"},
                                                 {-1, "unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, GetRequestMethodText(c.first, "PATCH")) << c.first;
}

TEST(RequestHead, RefusesWhatCouldInjectOrOverflow)
{
    struct Case
    {
        const char* name;
        std::string url;
        std::string method;
        WWWHeaders headers;
        bool refused;
    };
    const std::string longURL = "http://h/" + std::string(kMaxRequestURLLength, 'a');
    const Case cases[] = {
        {"plain", "http://h/x?q=1 2", "GET", {{"Accept", "*/*"}, {"X-Empty", ""}}, false},
        {"CR LF in a value", "http://h/", "GET", {{"X-A", "1\r\nHost: evil"}}, true},
        {"LF alone in a value", "http://h/", "GET", {{"X-A", "1\nB: 2"}}, true},
        {"NUL in a value", "http://h/", "GET", {{"X-A", std::string("1\0" "2", 3)}}, true},
        {"CR LF in a name", "http://h/", "GET", {{"X-A\r\nB", "1"}}, true},
        {"a space in a name", "http://h/", "GET", {{"X A", "1"}}, true},
        {"a colon in a name", "http://h/", "GET", {{"X:A", "1"}}, true},
        {"an empty name", "http://h/", "GET", {{"", "1"}}, true},
        {"a custom method that is a token", "http://h/", "PATCH", {}, false},
        {"a method with a space", "http://h/", "GET /x HTTP/1.1\r\n", {}, true},
        {"an empty method", "http://h/", "", {}, true},
        {"CR LF in the URL", "http://h/\r\nX: 1", "GET", {}, true},
        {"a tab in the URL", "http://h/\tx", "GET", {}, true},
        {"an empty URL", "", "GET", {}, true},
        {"a URL past the bound", longURL, "GET", {}, true},
        {"headers past the bound", "http://h/", "GET", {{"X-Big", std::string(kMaxRequestHeaderBytes, 'v')}}, true},
    };
    for (const Case& c : cases)
    {
        const char* refusal = CheckRequestHead(c.url.c_str(), c.method, c.headers);
        EXPECT_EQ(c.refused, refusal != nullptr) << c.name;
        if (refusal != nullptr)
        {
            EXPECT_EQ(std::string::npos, std::string(refusal).find("evil")) << "no value is echoed";
        }
    }
    EXPECT_NE(nullptr, CheckRequestHead(nullptr, "GET", {}));
}
