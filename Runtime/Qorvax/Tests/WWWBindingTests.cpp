// The scripts' WWW through its internal calls, over the web-request area's scripted transport.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/WWW.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/WebRequest/Tests/ScriptedWWW.h"

using namespace bridge_tests;
using webrequest_tests::LiveScriptedRequests;
using webrequest_tests::ScriptedTransport;
using webrequest_tests::ScriptedWWW;

namespace
{
namespace te = TovraEngine;
typedef te::WWW::Headers StringDictionary;

std::pair<std::string, std::string> RaisedByRequest(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return {e.Get()->GetClass()->GetFullName(), e.Get()->GetMessage()};
    }
    return {};
}

qorvax::Array<uint8_t>* ManagedBytes(const std::vector<uint8_t>& bytes)
{
    auto* array = qorvax::NewArray<uint8_t>(intptr_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Data());
    return array;
}

// A grey PNG of the size, downloaded whole by the scripted request; its bytes, empty when the
// encoder failed.
std::vector<uint8_t> DownloadPng(ScriptedWWW& scripted, int width, int height)
{
    std::vector<uint8_t> rgba(size_t(width * height * 4), 200);
    std::vector<uint8_t> png;
    if (!EncodeImageToPNG(ImageReference(width, height, width * 4, kTexFormatRGBA32, rgba.data()), png))
        return {};
    scripted.Block(png);
    scripted.Complete();
    scripted.WaitIdle();
    return png;
}

std::vector<uint8_t> RequestBytes(qorvax::Array<uint8_t>* array)
{
    return array != nullptr ? std::vector<uint8_t>(array->begin(), array->end()) : std::vector<uint8_t>();
}

class WWWBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineAndInternalCallsForBridgeTests();
        m_Manager = std::make_unique<ReadyManager>(std::vector<std::string>{"TovraEngine.dll"});
        SetGfxDevice(&m_Device);
        m_LiveBefore = LiveScriptedRequests().load();
    }
    void TearDown() override
    {
        for (te::WWW* request : m_Requests)
            request->Dispose();
        for (Object* texture : m_Textures)
            Object::DeleteObjectNow(texture);
        SetScreenReadAllowed(true);
        SetGfxDevice(nullptr);
        m_Manager.reset();
        EXPECT_EQ(m_LiveBefore, LiveScriptedRequests().load()) << "a request was left alive";
    }

    // A managed request and the scripted request it made.
    std::pair<te::WWW*, ScriptedWWW*> Request(const char* url = "http://127.0.0.1/data")
    {
        auto* request = qorvax::New<te::WWW>(qorvax::StringNew(std::string(url)));
        m_Requests.push_back(request);
        return {request, ScriptedTransport::Last()};
    }
    Texture2D* Texture(te::Texture2D* managed)
    {
        auto* native = dynamic_cast<Texture2D*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(managed)));
        if (native != nullptr) m_Textures.push_back(native);
        return native;
    }

    ScriptedTransport m_Transport;
    std::unique_ptr<ReadyManager> m_Manager;
    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    std::vector<te::WWW*> m_Requests;
    std::vector<Object*> m_Textures;
    int m_LiveBefore = 0;
};
} // namespace

// Header pairs are read two by two (a trailing one ignored, a repeated key taking the later
// value); a null body is a GET without one; "http" URLs carry the engine's version.
TEST_F(WWWBindings, InitWWWReadsHeaderPairsAndTheBody)
{
    auto strings = [](std::vector<std::string> texts) {
        auto* array = qorvax::NewArray<qorvax::String*>(intptr_t(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i)
            (*array)[intptr_t(i)] = qorvax::StringNew(texts[i]);
        return array;
    };
    const struct
    {
        const char* name;
        const char* url;
        std::vector<std::string> pairs;
        std::vector<uint8_t> body;
        bool withBody;
        WWWHeaders sent;
    } cases[] = {
        {"three strings", "file:///tmp/x", {"A", "1", "B"}, {}, false, {{"A", "1"}}},
        {"a repeated key", "file:///tmp/x", {"A", "1", "A", "2"}, {}, false, {{"A", "2"}}},
        {"one string", "file:///tmp/x", {"A"}, {}, false, {}},
        {"an http URL and a body", "http://h/", {}, {1, 2, 3}, true, {{"X-Tovra-Version", "5.3.5f1"}}},
    };
    for (const auto& c : cases)
    {
        // Allocated without its constructor: the call under test is the one it would make.
        auto* request = static_cast<te::WWW*>(qorvax::ObjectNew(qorvax::ClassOf<te::WWW>()));
        m_Requests.push_back(request);
        static qorvax::InternalCall<void(te::WWW*, qorvax::String*, qorvax::Array<uint8_t>*, qorvax::Array<qorvax::String*>*)>
            s_Init("TovraEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])");
        s_Init(request, qorvax::StringNew(std::string(c.url)), c.withBody ? ManagedBytes(c.body) : nullptr,
               strings(c.pairs));
        ScriptedWWW* sent = ScriptedTransport::Last();
        ASSERT_NE(nullptr, sent) << c.name;
        EXPECT_EQ(c.sent, sent->GetSentHeaders()) << c.name;
        EXPECT_EQ(c.body, sent->GetSentBody()) << c.name;
    }
}

// A dictionary's headers go as flattened pairs in its order; null flattens to null.
TEST_F(WWWBindings, DictionaryHeadersAreFlattenedInOrder)
{
    EXPECT_EQ(nullptr, te::WWW::FlattenHeaders(nullptr));
    auto* headers = qorvax::New<StringDictionary>();
    headers->Add(qorvax::StringNew(std::string("Accept")), qorvax::StringNew(std::string("text/plain")));
    headers->Add(qorvax::StringNew(std::string("X-Mode")), qorvax::StringNew(std::string("fast")));
    qorvax::Array<qorvax::String*>* flat = te::WWW::FlattenHeaders(headers);
    ASSERT_EQ(4, flat->Length());
    EXPECT_EQ("Accept", qorvax::StringToUTF8((*flat)[0]));
    EXPECT_EQ("text/plain", qorvax::StringToUTF8((*flat)[1]));
    EXPECT_EQ("X-Mode", qorvax::StringToUTF8((*flat)[2]));
    EXPECT_EQ("fast", qorvax::StringToUTF8((*flat)[3]));

    auto* request = qorvax::New<te::WWW>(qorvax::StringNew(std::string("http://h/")), ManagedBytes({7}), headers);
    m_Requests.push_back(request);
    EXPECT_EQ((WWWHeaders{{"Accept", "text/plain"}, {"X-Mode", "fast"}, {"X-Tovra-Version", "5.3.5f1"}}),
              ScriptedTransport::Last()->GetSentHeaders());
}

// Bytes are empty (not null) while downloading and the body once it finished; an error brings
// what arrived once the transfer ended; headers and the error read as text.
TEST_F(WWWBindings, BytesErrorAndHeadersFollowTheDownload)
{
    auto [request, scripted] = Request();
    scripted->Respond(404, "Status: HTTP/1.1 404 Not Found\nContent-Type: text/plain\n");
    scripted->Block({'g', 'o'});
    scripted->WaitIdle();
    EXPECT_FALSE(request->get_isDone());
    ASSERT_NE(nullptr, request->get_bytes());
    EXPECT_EQ(0, request->get_bytes()->Length());
    EXPECT_EQ(nullptr, request->get_error());
    scripted->Fail(404, "Not Found");
    scripted->Block({'n', 'e'});
    scripted->Complete();
    scripted->WaitIdle();
    EXPECT_TRUE(request->get_isDone());
    EXPECT_EQ("Not Found", qorvax::StringToUTF8(request->get_error()));
    EXPECT_EQ((std::vector<uint8_t>{'g', 'o', 'n', 'e'}), RequestBytes(request->get_bytes()));
    const std::string headers = qorvax::StringToUTF8(request->get_responseHeadersString());
    EXPECT_NE(std::string::npos, headers.find("Content-Type: text/plain\r\n")) << headers;
}

// The texture is the 8x8 placeholder while downloading and the image after a PNG download.
TEST_F(WWWBindings, TheTextureIsThePlaceholderUntilTheImageArrived)
{
    auto [request, scripted] = Request("http://127.0.0.1/image.png");
    Texture2D* placeholder = Texture(request->get_texture());
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ(8, placeholder->GetDataWidth());
    EXPECT_EQ(8, placeholder->GetDataHeight());

    ASSERT_FALSE(DownloadPng(*scripted, 3, 5).empty());
    Texture2D* image = Texture(request->GetTexture(true));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(3, image->GetDataWidth());
    EXPECT_EQ(5, image->GetDataHeight());
    EXPECT_TRUE(IsScreenReadAllowed());
}

// A cached request's data is an asset bundle's only: bytes and textures log the error and give
// null, finished or not.
TEST_F(WWWBindings, ACachedRequestRefusesBytesAndTexturesWithTheError)
{
    auto [request, scripted] = Request();
    scripted->SetRequestKind(2);
    for (bool finished : {false, true})
    {
        SCOPED_TRACE(finished ? "finished" : "downloading");
        if (finished)
        {
            scripted->Block({'d', 'a', 't', 'a'});
            scripted->Complete();
            scripted->WaitIdle();
        }
        LogCapture log;
        EXPECT_EQ(nullptr, request->get_bytes());
        EXPECT_EQ(nullptr, request->get_texture());
        EXPECT_EQ(nullptr, request->GetTexture(true));
        EXPECT_EQ(3,
                  log.CountContaining("WWWCached data can only be accessed using the assetBundle property!"));
    }
}

// Without a cross-domain policy the bytes raise the security error, and the texture, image and
// all, comes back unreadable and makes the screen unreadable to scripts too.
TEST_F(WWWBindings, WithoutACrossDomainPolicyBytesRaiseAndTexturesAreUnreadable)
{
    const auto made = Request("http://127.0.0.1/image.png");
    te::WWW* request = made.first;
    ScriptedWWW* scripted = made.second;
    scripted->SetCrossDomainPermission(false);
    const std::vector<uint8_t> png = DownloadPng(*scripted, 2, 2);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(std::make_pair(std::string("System.Security.SecurityException"),
                             std::string("No valid crossdomain policy available to allow access")),
              RaisedByRequest([&] { request->get_bytes(); }));
    ASSERT_TRUE(IsScreenReadAllowed());
    Texture2D* texture = Texture(request->GetTexture(false));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(2, texture->GetDataWidth());
    EXPECT_FALSE(texture->GetReadAllowed());
    EXPECT_FALSE(IsScreenReadAllowed());

    // With the policy the same download reads.
    SetScreenReadAllowed(true);
    scripted->SetCrossDomainPermission(true);
    EXPECT_EQ(png, RequestBytes(request->get_bytes()));
    Texture2D* readable = Texture(request->GetTexture(false));
    ASSERT_NE(nullptr, readable);
    EXPECT_TRUE(readable->GetReadAllowed());
    EXPECT_TRUE(IsScreenReadAllowed());
}

// After disposal every reading call raises the disposed error; a second dispose releases nothing.
TEST_F(WWWBindings, ADisposedRequestRaisesAndReleasesOnce)
{
    const auto made = Request();
    te::WWW* request = made.first;
    ScriptedWWW* scripted = made.second;
    scripted->Retain();
    EXPECT_EQ(2, scripted->GetReferenceCount());
    request->Dispose();
    request->Dispose();
    EXPECT_EQ(1, scripted->GetReferenceCount());
    const std::pair<std::string, std::string> disposed = {"System.NullReferenceException",
                                                          "WWW class has already been disposed."};
    const std::function<void()> calls[] = {
        [&] { request->get_isDone(); },
        [&] { request->get_error(); },
        [&] { request->get_responseHeadersString(); },
        [&] { request->get_bytes(); },
        [&] { request->get_texture(); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(disposed, RaisedByRequest(call));
    scripted->Release();
}

// Text and headers raise until the request is done; the text then decodes with the response's
// charset (quotes and blanks around it ignored), UTF-8 without one, and UTF-8 after one log line
// for a name the runtime does not know.
TEST_F(WWWBindings, TextDecodesWithTheResponsesCharset)
{
    {
        auto made = Request();
        EXPECT_EQ("TovraEngine.TovraException", RaisedByRequest([&] { made.first->get_text(); }).first);
        EXPECT_EQ("TovraEngine.TovraException", RaisedByRequest([&] { made.first->get_responseHeaders(); }).first);
    }
    const struct
    {
        const char* contentType;
        std::vector<uint8_t> body;
        std::u16string text;
        int logLines;
    } cases[] = {
        {"text/plain; Charset = \"ISO-8859-1\" ; format=flowed", {'c', 'a', 'f', 0xE9}, u"caf\u00E9", 0},
        {"text/plain", {'c', 'a', 'f', 0xC3, 0xA9}, u"caf\u00E9", 0},
        {"text/plain;charset='us-ascii'", {'c', 'a', 'f', 0xC3}, u"caf?", 0},
        {nullptr, {'o', 'k'}, u"ok", 0},
        {"text/plain; charset=klingon-8", {'c', 'a', 'f', 0xC3, 0xA9}, u"caf\u00E9", 1},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        auto made = Request();
        std::string headers = "Status: HTTP/1.1 200 OK\n";
        if (c.contentType != nullptr) headers += std::string("Content-Type: ") + c.contentType + "\n";
        made.second->Respond(200, headers);
        made.second->Block(c.body);
        made.second->Complete();
        made.second->WaitIdle();
        EXPECT_EQ(c.text, std::u16string(made.first->get_text()->View())) << (c.contentType ? c.contentType : "none");
        EXPECT_EQ(c.logLines, log.CountContaining("klingon-8")) << (c.contentType ? c.contentType : "none");
        EXPECT_EQ(c.contentType != nullptr ? 2 : 1, made.first->get_responseHeaders()->get_Count());
    }
}
