#include "Managed/TovraEngine/WWW.h"

#include <string>

#include "Kits/Qorvax/Text.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/TovraException.h"
#include "Managed/TovraEngine/WebTranscoder.h"

namespace TovraEngine
{
void WWW::ctor(qorvax::String* url)
{
    InitWWW(url, nullptr, nullptr);
}

void WWW::ctor(qorvax::String* url, qorvax::Array<uint8_t>* postData)
{
    InitWWW(url, postData, nullptr);
}

void WWW::ctor(qorvax::String* url, qorvax::Array<uint8_t>* postData, Headers* headers)
{
    InitWWW(url, postData, FlattenHeaders(headers));
}

void WWW::ctor(qorvax::String* url, WebForm* form)
{
    // The body first: building it may draw the boundary the headers then name.
    qorvax::Array<uint8_t>* body = form->get_data();
    InitWWW(url, body, FlattenHeaders(form->get_headers()));
}

void WWW::Dispose()
{
    DestroyWWW(true);
}

void WWW::Finalize()
{
    DestroyWWW(false);
}

void WWW::InitWWW(qorvax::String* url, qorvax::Array<uint8_t>* postData, qorvax::Array<qorvax::String*>* headers)
{
    static qorvax::InternalCall<void(WWW*, qorvax::String*, qorvax::Array<uint8_t>*, qorvax::Array<qorvax::String*>*)>
        s_Call("TovraEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])");
    s_Call(this, url, postData, headers);
}

void WWW::DestroyWWW(bool cancel)
{
    static qorvax::InternalCall<void(WWW*, bool)> s_Call("TovraEngine.WWW::DestroyWWW(System.Boolean)");
    s_Call(this, cancel);
}

bool WWW::get_isDone()
{
    static qorvax::InternalCall<bool(WWW*)> s_Call("TovraEngine.WWW::get_isDone()");
    return s_Call(this);
}

qorvax::String* WWW::get_error()
{
    static qorvax::InternalCall<qorvax::String*(WWW*)> s_Call("TovraEngine.WWW::get_error()");
    return s_Call(this);
}

qorvax::String* WWW::get_responseHeadersString()
{
    static qorvax::InternalCall<qorvax::String*(WWW*)> s_Call("TovraEngine.WWW::get_responseHeadersString()");
    return s_Call(this);
}

qorvax::Array<uint8_t>* WWW::get_bytes()
{
    static qorvax::InternalCall<qorvax::Array<uint8_t>*(WWW*)> s_Call("TovraEngine.WWW::get_bytes()");
    return s_Call(this);
}

Texture2D* WWW::GetTexture(bool markNonReadable)
{
    static qorvax::InternalCall<Texture2D*(WWW*, bool)> s_Call("TovraEngine.WWW::GetTexture(System.Boolean)");
    return s_Call(this, markNonReadable);
}

qorvax::Array<qorvax::String*>* WWW::FlattenHeaders(Headers* headers)
{
    if (headers == nullptr) return nullptr;
    auto* flat = qorvax::NewArray<qorvax::String*>(intptr_t(headers->get_Count()) * 2);
    intptr_t i = 0;
    headers->ForEach([&](qorvax::String* key, qorvax::String* value) {
        (*flat)[i++] = key;
        (*flat)[i++] = value;
    });
    return flat;
}
qorvax::String* WWW::get_text()
{
    if (!get_isDone())
        qorvax::Raise(qorvax::New<TovraException>(
            qorvax::StringNew(std::string("The web request has not finished downloading yet: its text cannot be read"))));
    return GetTextEncoding()->GetString(get_bytes());
}

WWW::Headers* WWW::get_responseHeaders()
{
    if (!get_isDone())
        qorvax::Raise(qorvax::New<TovraException>(qorvax::StringNew(
            std::string("The web request has not finished downloading yet: its response headers cannot be read"))));
    return ParseHeaderText(get_responseHeadersString());
}

qorvax::Encoding* WWW::GetTextEncoding()
{
    qorvax::String* contentType = nullptr;
    if (!get_responseHeaders()->TryGetValue(qorvax::StringNew(std::string("CONTENT-TYPE")), contentType))
        return qorvax::Encoding::get_UTF8();
    const std::string type = qorvax::StringToUTF8(contentType);
    std::string lower = type;
    for (char& c : lower)
        c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    const size_t parameter = lower.find("charset");
    const size_t equals = parameter == std::string::npos ? std::string::npos : type.find('=', parameter);
    if (equals == std::string::npos) return qorvax::Encoding::get_UTF8();
    // Cut at the next parameter before trimming: a quoted value followed by one would keep its
    // closing quote otherwise.
    std::string name = type.substr(equals + 1);
    name = name.substr(0, name.find(';'));
    auto trim = [&name](const char* set) {
        const size_t first = name.find_first_not_of(set);
        name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(set) - first + 1);
    };
    trim(" \t");
    trim("'\"");
    trim(" \t");
    try
    {
        return qorvax::Encoding::GetEncoding(qorvax::StringNew(name));
    }
    catch (const qorvax::ManagedException&)
    {
        Debug::Log(qorvax::StringNew("Unsupported character set '" + name + "' in the response: the text is read as UTF-8"));
        return qorvax::Encoding::get_UTF8();
    }
}

WWW::Headers* WWW::ParseHeaderText(qorvax::String* text)
{
    if (text == nullptr) qorvax::RaiseArgument("The header text must not be null.");
    auto* headers = qorvax::New<Headers>();
    headers->ctorWithComparer(qorvax::StringComparer::get_OrdinalIgnoreCase());
    const std::string all = qorvax::StringToUTF8(text);
    size_t start = 0;
    bool first = true;
    while (start < all.size())
    {
        size_t end = all.find_first_of("\r\n", start);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(start, end - start);
        start = end + (all.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (first && line.rfind("HTTP/", 0) == 0)
            headers->set_Item(qorvax::StringNew(std::string("STATUS")), qorvax::StringNew(line));
        else if (const size_t separator = line.find(": "); separator != std::string::npos)
            headers->set_Item(qorvax::StringToUpperInvariant(qorvax::StringNew(line.substr(0, separator))),
                              qorvax::StringNew(line.substr(separator + 2)));
        first = false;
    }
    return headers;
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::WWW);
