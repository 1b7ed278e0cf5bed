#pragma once
// A sample script that talks to the web server at its serialized `url` from a coroutine: it fetches
// "page" and logs the body's length, first line and content type, fetches "image.png" and logs the
// texture's size, then posts a form with a text field and those PNG bytes to "form" and logs the
// reply, and quits. Each request is waited for by yielding it, however long the network takes.
#include <string>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/WWW.h"
#include "Managed/TovraEngine/WebForm.h"

namespace SampleScripts
{
namespace web_fetcher
{
inline std::string Utf8(qorvax::String* text)
{
    return text != nullptr ? qorvax::StringToUTF8(text) : std::string("(null)");
}

class FetchRoutine : public qorvax::Iterator
{
public:
    qorvax::String* m_Url;
    TovraEngine::WWW* m_Request;
    qorvax::Array<uint8_t>* m_Image;

    bool MoveNext() override
    {
        namespace te = TovraEngine;
        switch (state)
        {
        case 0:
            return Yield(Fetch("page"), 1);
        case 1:
        {
            if (Failed()) return false;
            const std::string text = Utf8(m_Request->get_text());
            qorvax::String* type = nullptr;
            m_Request->get_responseHeaders()->TryGetValue(qorvax::StringNew(std::string("CONTENT-TYPE")), type);
            ScriptLog("WebFetcher", "page: %d bytes, first line '%s', type %s", m_Request->get_bytes()->Length(),
                      text.substr(0, text.find('\n')).c_str(), Utf8(type).c_str());
            m_Request->Dispose();
            return Yield(Fetch("image.png"), 2);
        }
        case 2:
        {
            if (Failed()) return false;
            te::Texture2D* texture = m_Request->get_texture();
            ScriptLog("WebFetcher", "image: %dx%d", texture->get_width(), texture->get_height());
            m_Image = m_Request->get_bytes();
            m_Request->Dispose();
            auto* form = qorvax::New<te::WebForm>();
            form->AddField(qorvax::StringNew(std::string("greeting")), qorvax::StringNew(std::string("hello web")));
            form->AddBinaryData(qorvax::StringNew(std::string("picture")), m_Image, nullptr);
            return Yield(qorvax::New<te::WWW>(Join("form"), form), 3);
        }
        case 3:
            if (Failed()) return false;
            ScriptLog("WebFetcher", "reply: %s", Utf8(m_Request->get_text()).c_str());
            m_Request->Dispose();
            te::Application::Quit();
            state = -1;
            return false;
        default:
            return false;
        }
    }

    QORVAX_CLASS(FetchRoutine, qorvax::Iterator, "SampleScripts.dll", "SampleScripts", "WebFetchRoutine")
    {
        c.Field("m_Url", &FetchRoutine::m_Url, qorvax::kFieldPrivate);
        c.Field("m_Request", &FetchRoutine::m_Request, qorvax::kFieldPrivate);
        c.Field("m_Image", &FetchRoutine::m_Image, qorvax::kFieldPrivate);
        c.VirtualMethod("MoveNext", &FetchRoutine::MoveNext);
    }

private:
    qorvax::String* Join(const char* path) { return qorvax::StringNew(Utf8(m_Url) + path); }
    TovraEngine::WWW* Fetch(const char* path) { return qorvax::New<TovraEngine::WWW>(Join(path)); }
    bool Yield(TovraEngine::WWW* request, int next)
    {
        m_Request = request;
        current = request;
        state = next;
        return true;
    }
    // A failed request ends the run with its error.
    bool Failed()
    {
        qorvax::String* error = m_Request->get_error();
        if (error == nullptr) return false;
        ScriptLog("WebFetcher", "request failed: %s", Utf8(error).c_str());
        TovraEngine::Application::Quit();
        state = -1;
        return true;
    }
};
} // namespace web_fetcher

class WebFetcher : public TovraEngine::QorvaxBehaviour
{
public:
    // The server's base URL, ending in '/'.
    qorvax::String* url;

    void Start()
    {
        auto* routine = qorvax::New<web_fetcher::FetchRoutine>();
        routine->m_Url = url;
        StartCoroutine_Auto(routine);
    }

    QORVAX_CLASS(WebFetcher, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "WebFetcher")
    {
        c.Field("url", &WebFetcher::url);
        c.Method("Start", &WebFetcher::Start);
    }
};
} // namespace SampleScripts
