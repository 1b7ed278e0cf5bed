// The escaping, form bodies and response-header reading of the scripts' web API.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/WWW.h"
#include "Managed/TovraEngine/WebForm.h"
#include "Managed/TovraEngine/WebTranscoder.h"

namespace
{
namespace te = TovraEngine;

qorvax::String* FormText(const std::string& utf8)
{
    return qorvax::StringNew(utf8);
}

std::string FormUtf8(qorvax::String* text)
{
    return qorvax::StringToUTF8(text);
}

std::string FormHeader(qorvax::Dictionary<qorvax::String*, qorvax::String*>* headers, const char* name)
{
    qorvax::String* value = nullptr;
    return headers->TryGetValue(FormText(name), value) ? FormUtf8(value) : std::string("<absent>");
}

class ScriptWebForms : public testing::Test
{
protected:
    void SetUp() override { managed_api_tests::EnsureManagedRuntime(); }

    static std::string Body(te::WebForm* form) { return std::string(te::ByteView(form->get_data())); }
    static std::string Boundary(te::WebForm* form) { return std::string(te::ByteView(form->boundary)); }
};
} // namespace

TEST_F(ScriptWebForms, EscapingInTheUrlAndQuotedForms)
{
    const struct
    {
        std::string input, url, quoted;
    } cases[] = {
        {"a b", "a+b", "a_b"},
        {"\xC3", "%c3", "=C3"},
        {"x=1&y?", "x%3d1%26y%3f", "x=3D1=26y=3F"},
        {"A-z.9*_~", "A-z.9*_%7e", "A-z=2E9*=5F=7E"},
        {"\r\n", "%0d%0a", "=0D=0A"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.url, te::WebTranscoder::UrlEscape(c.input)) << c.input;
        EXPECT_EQ(c.quoted, te::WebTranscoder::QuotedEscape(c.input)) << c.input;
    }
    EXPECT_EQ("a_b", FormUtf8(te::WebTranscoder::QuotedEscape(FormText("a b"), qorvax::Encoding::get_UTF8())));
    EXPECT_EQ("%c3%a9", std::string(te::ByteView(te::WebTranscoder::UrlEscape(te::NewByteArray("\xC3\xA9")))));
    EXPECT_TRUE(te::WebTranscoder::IsSevenBitClean(FormText("plain ~"), qorvax::Encoding::get_UTF8()));
    EXPECT_FALSE(te::WebTranscoder::IsSevenBitClean(FormText("tab\there"), qorvax::Encoding::get_UTF8()));
    EXPECT_FALSE(te::WebTranscoder::IsSevenBitClean(FormText("\xC3\xA9"), qorvax::Encoding::get_UTF8()));
}

// Text fields alone make a URL-encoded body; the first binary field switches body and header to
// multipart, framed with the form's boundary.
TEST_F(ScriptWebForms, TextFieldsAreUrlEncodedUntilABinaryFieldMakesItMultipart)
{
    auto* form = qorvax::New<te::WebForm>();
    const std::string boundary = Boundary(form);
    ASSERT_EQ(40u, boundary.size());
    for (char c : boundary)
        EXPECT_TRUE(std::isalnum(uint8_t(c))) << boundary;
    form->AddField(FormText("name"), FormText("Ada L"));
    form->AddField(FormText("x&y"), FormText("1=2"));
    EXPECT_EQ("name=Ada+L&x%26y=1%3d2", Body(form));
    EXPECT_EQ("application/x-www-form-urlencoded", FormHeader(form->get_headers(), "Content-Type"));

    form->AddBinaryData(FormText("blob"), te::NewByteArray("\x01\x02"), nullptr);
    EXPECT_EQ("multipart/form-data; boundary=\"" + boundary + "\"", FormHeader(form->get_headers(), "Content-Type"));
    const std::string expected = "\r\n--" + boundary +
                                 "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"
                                 "Content-Disposition: form-data; name=\"name\"\r\n\r\nAda L"
                                 "\r\n--" + boundary +
                                 "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"
                                 "Content-Disposition: form-data; name=\"x&y\"\r\n\r\n1=2"
                                 "\r\n--" + boundary +
                                 "\r\nContent-Type: application/octet-stream\r\n"
                                 "Content-Disposition: form-data; name=\"blob\"; filename=\"blob.dat\"\r\n\r\n\x01\x02"
                                 "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(expected, Body(form));
    EXPECT_EQ(boundary, Boundary(form)) << "the boundary stays for the form's life";
}

// PNG bytes need more than the 8 signature bytes; a given file name and type are kept.
TEST_F(ScriptWebForms, PngDetectionNeedsMoreThanTheSignature)
{
    const std::string signature = "\x89PNG\r\n\x1A\n";
    const struct
    {
        std::string bytes;
        const char* fileName;
        const char* type;
        std::string expectedName, expectedType;
    } cases[] = {
        {signature + "x", nullptr, nullptr, "pic.png", "image/png"},
        {signature, nullptr, nullptr, "pic.dat", "application/octet-stream"},
        {signature + "x", "shot.bin", "image/x-test", "shot.bin", "image/x-test"},
    };
    for (const auto& c : cases)
    {
        auto* form = qorvax::New<te::WebForm>();
        form->AddBinaryData(FormText("pic"), te::NewByteArray(c.bytes), c.fileName ? FormText(c.fileName) : nullptr,
                            c.type ? FormText(c.type) : nullptr);
        const std::string body = Body(form);
        EXPECT_NE(std::string::npos, body.find("filename=\"" + c.expectedName + "\"")) << body;
        EXPECT_NE(std::string::npos, body.find("Content-Type: " + c.expectedType + "\r\n")) << body;
    }
}

// Names outside plain seven-bit text, or holding what could end their quotes or pass for an
// encoded word, go as RFC 2047 encoded words; a plain name goes as it is.
TEST_F(ScriptWebForms, NamesThatAreNotPlainBecomeEncodedWords)
{
    const struct
    {
        const char* name;
        const char* written;
    } cases[] = {
        {"plain name", "plain name"},
        {"caf\xC3\xA9", "=?utf-8?Q?caf=C3=A9?="},
        {"a\"; filename=\"x", "=?utf-8?Q?a=22=3B_filename=3D=22x?="},
        {"back\\slash", "=?utf-8?Q?back=5Cslash?="},
        {"line\r\nX-Injected: 1", "=?utf-8?Q?line=0D=0AX-Injected=3A_1?="},
        {"=?utf-8?Q?x?=", "=?utf-8?Q?=3D=3Futf-8=3FQ=3Fx=3F=3D?="},
    };
    for (const auto& c : cases)
    {
        auto* form = qorvax::New<te::WebForm>();
        form->AddBinaryData(FormText(c.name), te::NewByteArray("1"), FormText(c.name), nullptr);
        const std::string body = Body(form);
        const std::string written = c.written;
        EXPECT_NE(std::string::npos, body.find("name=\"" + written + "\"; filename=\"" + written + "\"\r\n")) << body;
    }
}

// A part holding the boundary makes the form draw a new one, which its headers then name.
TEST_F(ScriptWebForms, APartHoldingTheBoundaryDrawsANewOne)
{
    auto* form = qorvax::New<te::WebForm>();
    const std::string first = Boundary(form);
    form->AddBinaryData(FormText("trap"), te::NewByteArray("before\r\n--" + first + "--\r\nafter"), nullptr);
    const std::string body = Body(form);
    const std::string drawn = Boundary(form);
    EXPECT_NE(first, drawn);
    EXPECT_EQ(0u, body.find("\r\n--" + drawn + "\r\n"));
    EXPECT_EQ("multipart/form-data; boundary=\"" + drawn + "\"", FormHeader(form->get_headers(), "Content-Type"));
}

// Case variants of a name leave one entry under the upper-cased name with the later value; a
// status line goes under its own key; lines without the separator are skipped. Lookups ignore case.
TEST_F(ScriptWebForms, HeaderTextIsReadUnderUpperCasedNames)
{
    auto* headers = te::WWW::ParseHeaderText(
        FormText("HTTP/1.1 200 OK\r\ncontent-type: text/plain\nContent-Type: text/html; charset=\"utf-8\"\r\nnoise\rX-A: b: c\r\n"));
    EXPECT_EQ(3, headers->get_Count());
    EXPECT_EQ("HTTP/1.1 200 OK", FormHeader(headers, "STATUS"));
    EXPECT_EQ("text/html; charset=\"utf-8\"", FormHeader(headers, "CONTENT-TYPE"));
    EXPECT_EQ("b: c", FormHeader(headers, "X-A"));
    EXPECT_EQ("text/html; charset=\"utf-8\"", FormHeader(headers, "Content-Type")) << "keys compare without case";
    EXPECT_EQ("HTTP/1.1 404 Not Found", FormHeader(te::WWW::ParseHeaderText(FormText("Status: HTTP/1.1 404 Not Found\n")), "STATUS"));
    EXPECT_EQ(0, te::WWW::ParseHeaderText(FormText(""))->get_Count());
    EXPECT_EQ("System.ArgumentException", managed_api_tests::RaisedExceptionClass([] { te::WWW::ParseHeaderText(nullptr); }));
}
