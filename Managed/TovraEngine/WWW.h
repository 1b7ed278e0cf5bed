#pragma once
// The scripts' web request: it owns one engine request from construction until Dispose (or
// finalisation) and reads its state through internal calls. A coroutine that yields it resumes
// once the download is done.
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Encoding.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/WebForm.h"

namespace TovraEngine
{
// No interface base: the engine reads the native request at the first field's place, which a
// second C++ base would move.
class WWW : public qorvax::Object
{
public:
    typedef qorvax::Dictionary<qorvax::String*, qorvax::String*> Headers;

    qorvax::IntPtr m_Ptr;

    void ctor(qorvax::String* url);
    void ctor(qorvax::String* url, qorvax::Array<uint8_t>* postData);
    void ctor(qorvax::String* url, qorvax::Array<uint8_t>* postData, Headers* headers);
    void ctor(qorvax::String* url, WebForm* form);
    void Dispose();
    void Finalize();

    bool get_isDone();
    // Null without an error.
    qorvax::String* get_error();
    qorvax::String* get_responseHeadersString();
    qorvax::Array<uint8_t>* get_bytes();
    Texture2D* get_texture() { return GetTexture(false); }
    Texture2D* GetTexture(bool markNonReadable);
    // Both raise TovraException until the request is done.
    qorvax::String* get_text();
    Headers* get_responseHeaders();
    // The response's charset, UTF-8 without one or for a name the runtime does not know.
    qorvax::Encoding* GetTextEncoding();
    static qorvax::Encoding* get_defaultEncoding() { return qorvax::Encoding::get_ASCII(); }

    // "Name: value" lines into a dictionary under upper-cased names that compare without regard
    // to case, a later line replacing an earlier one; a first line that is a status line goes
    // under "STATUS".
    static Headers* ParseHeaderText(qorvax::String* text);

    // Keys and values in the dictionary's order, one after the other; null for null.
    static qorvax::Array<qorvax::String*>* FlattenHeaders(Headers* headers);

private:
    void InitWWW(qorvax::String* url, qorvax::Array<uint8_t>* postData, qorvax::Array<qorvax::String*>* headers);
    void DestroyWWW(bool cancel);

public:
    QORVAX_CLASS(WWW, qorvax::Object, "TovraEngine.dll", "TovraEngine", "WWW")
    {
        c.Sealed();
        c.Field("m_Ptr", &WWW::m_Ptr, qorvax::kFieldPrivate);
        c.Method(".ctor", static_cast<void (WWW::*)(qorvax::String*)>(&WWW::ctor));
        c.Method(".ctor", static_cast<void (WWW::*)(qorvax::String*, qorvax::Array<uint8_t>*)>(&WWW::ctor));
        c.Method(".ctor", static_cast<void (WWW::*)(qorvax::String*, qorvax::Array<uint8_t>*, Headers*)>(&WWW::ctor));
        c.Method(".ctor", static_cast<void (WWW::*)(qorvax::String*, WebForm*)>(&WWW::ctor));
        c.Method("Dispose", &WWW::Dispose);
        c.Finalizer(&WWW::Finalize);
        c.Property("isDone", &WWW::get_isDone);
        c.Property("error", &WWW::get_error);
        c.Property("responseHeadersString", &WWW::get_responseHeadersString);
        c.Property("bytes", &WWW::get_bytes);
        c.Property("texture", &WWW::get_texture);
        c.Method("GetTexture", &WWW::GetTexture);
        c.Method("FlattenHeaders", &WWW::FlattenHeaders);
        c.Property("text", &WWW::get_text);
        c.Property("responseHeaders", &WWW::get_responseHeaders);
        c.Method("GetTextEncoding", &WWW::GetTextEncoding);
        c.Method("get_defaultEncoding", &WWW::get_defaultEncoding);
        c.Method("ParseHeaderText", &WWW::ParseHeaderText);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::WWW);
