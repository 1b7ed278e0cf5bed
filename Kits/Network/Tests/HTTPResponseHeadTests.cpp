#include <gtest/gtest.h>

#include <string>

#include "Kits/Network/HTTPResponseHead.h"
#include "Kits/Network/NSURL.h"
#include "Kits/Network/URLLoading.h"

TEST(HTTPResponseHead, ParsesStatusAndFieldsAndRefusesDamagedHeads)
{
    struct Case
    {
        std::string text;
        bool ok;
        int status;
        const char* reason;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", true, 200, "OK"},
        {"HTTP/1.0 404 Not Found\nServer: x\n", true, 404, "Not Found"},
        {"HTTP/2 204\r\n\r\n", true, 204, ""},
        {"HTTP/1.1 301 Moved\r\nLocation:   /there  \r\n\r\n", true, 301, "Moved"},
        {"", false, 0, ""},
        {"HTTP/1.1 20 OK\r\n\r\n", false, 0, ""},
        {"HTTP/1.1 2000 OK\r\n\r\n", false, 0, ""},
        {"HTTX/1.1 200 OK\r\n\r\n", false, 0, ""},
        {"HTTP/1.1 099 Odd\r\n\r\n", false, 0, ""},
        {"HTTP/1.1 200 OK\r\nNo colon here\r\n\r\n", false, 0, ""},
        {"HTTP/1.1 200 OK\r\n: empty name\r\n\r\n", false, 0, ""},
        {"HTTP/1.1 200 OK\r\nBad Name: x\r\n\r\n", false, 0, ""},
        {std::string("HTTP/1.1 200 OK\r\nX: a\0b\r\n\r\n", 27), false, 0, ""},
        {"HTTP/1.1 200 OK\r\nX: unterminated", false, 0, ""},
        {"HTTP/1.1 200 OK\r\n\r\nX: after the end\r\n", false, 0, ""},
    };
    for (const Case& c : cases)
    {
        network::HTTPResponseHead head;
        std::string error;
        EXPECT_EQ(network::ParseHTTPResponseHead(c.text.data(), c.text.size(), head, error), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(head.statusCode, c.status) << c.text;
            EXPECT_EQ(head.reason, c.reason) << c.text;
        }
        else
            EXPECT_FALSE(error.empty()) << c.text;
    }
}

TEST(HTTPResponseHead, RepeatedFieldsJoinAndValuesAreTrimmed)
{
    const std::string text = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie:b=2 \r\nLocation:  /x\t\r\n\r\n";
    network::HTTPResponseHead head;
    std::string error;
    ASSERT_TRUE(network::ParseHTTPResponseHead(text.data(), text.size(), head, error)) << error;
    EXPECT_EQ(head.fields.at("Set-Cookie"), "a=1, b=2");
    EXPECT_EQ(head.fields.at("Location"), "/x");
}

TEST(HTTPResponseHead, LocalizedStatusTexts)
{
    EXPECT_EQ(network::LocalizedStringForStatusCode(200), "no error");
    EXPECT_EQ(network::LocalizedStringForStatusCode(404), "not found");
    EXPECT_EQ(network::LocalizedStringForStatusCode(418), "client error");
    EXPECT_EQ(network::LocalizedStringForStatusCode(999), "unknown");
}

TEST(NSURL, SplitsAndResolves)
{
    auto url = network::NSURL::URLWithString("https://me:p%40ss@example.org:8443/a/b?x=1&y=2#frag");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_TRUE(url->hasUser());
    EXPECT_EQ(url->user(), "me");
    EXPECT_EQ(url->password(), "p@ss");
    EXPECT_EQ(url->host(), "example.org");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a/b");
    EXPECT_EQ(url->query(), "x=1&y=2");
    EXPECT_EQ(url->fragment(), "frag");

    auto plain = network::NSURL::URLWithString("http://example.org/");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->hasUser());
    EXPECT_EQ(plain->port(), -1);
    EXPECT_FALSE(plain->hasQuery());
    EXPECT_FALSE(plain->hasFragment());

    auto resolved = url->URLByResolving("../c?z");
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->path(), "/c");
    EXPECT_EQ(resolved->query(), "z");
    EXPECT_EQ(resolved->host(), "example.org");

    EXPECT_EQ(network::NSURL::URLWithString("not a url"), nullptr);
    EXPECT_EQ(network::NSURL::URLWithString(""), nullptr);
}

TEST(NSMutableURLRequest, HeaderNamesIgnoreCaseAndValidationRefusesInjection)
{
    network::NSMutableURLRequest request;
    request.setValueForHTTPHeaderField("1", "Content-Length");
    request.setValueForHTTPHeaderField("2", "content-length");
    ASSERT_EQ(request.headerFields.size(), 1u);
    EXPECT_EQ(*request.valueForHTTPHeaderField("CONTENT-LENGTH"), "2");
    std::string error;
    EXPECT_TRUE(network::IsValidHTTPRequest(request, error));
    request.HTTPMethod = "";
    EXPECT_FALSE(network::IsValidHTTPRequest(request, error));
    request.HTTPMethod = "PATCH";
    request.setValueForHTTPHeaderField("a\rb", "X");
    EXPECT_FALSE(network::IsValidHTTPRequest(request, error));
}
