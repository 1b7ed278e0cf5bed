#include "Managed/TovraEngine/WWW.h"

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
} // namespace TovraEngine
