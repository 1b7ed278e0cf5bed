// Internal calls of TovraEngine.WWW. The managed request holds one reference to its native request
// in its first field; disposing clears the field before dropping the reference, so a second
// dispose releases nothing and later calls raise the disposed error.
#include <cstring>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Textures/CreateTexture2D.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
const char* const kCachedDataError = "WWWCached data can only be accessed using the assetBundle property!";
constexpr int kCachedRequestKind = 2;

WWW& RequestOrRaise(ScriptingObjectPtr self)
{
    WWW* request = self != nullptr ? static_cast<WWW*>(ScriptingObjectGetNativeRecord(self)) : nullptr;
    if (request == nullptr) RaiseNullReferenceException("WWW class has already been disposed.");
    return *request;
}

ScriptingArrayPtr NewByteArray(const uint8_t* bytes, size_t length)
{
    const ScriptingManager* manager = GetScriptingManager();
    ScriptingClassPtr byteClass = manager != nullptr ? manager->GetCommonClasses().byte : nullptr;
    if (byteClass == nullptr) byteClass = ScriptingClassFromName(ScriptingGetCorlibImage(), "System", "Byte");
    ScriptingArrayPtr array = ScriptingArrayNew(byteClass, 1, length);
    if (length != 0) std::memcpy(ScriptingArrayElementAddress(array, 0, 1), bytes, length);
    return array;
}
} // namespace

// internal call: TovraEngine.WWW::InitWWW
void WWW_CUSTOM_InitWWW(ScriptingObjectPtr self, ScriptingStringPtr url, ScriptingArrayPtr postData, ScriptingArrayPtr headerPairs)
{
    if (self == nullptr) RaiseNullReferenceException("WWW class has already been disposed.");
    const std::string urlText = ScriptingStringToUTF8(url);
    WWWHeaders headers;
    const size_t count = ScriptingArrayLength(headerPairs);
    for (size_t i = 0; i + 1 < count; i += 2)
    {
        const std::string key = ScriptingStringToUTF8(ScriptingArrayGetRef(headerPairs, i));
        headers[key] = ScriptingStringToUTF8(ScriptingArrayGetRef(headerPairs, i + 1));
    }
    const uint8_t* body = nullptr;
    int bodyLength = -1;
    if (postData != nullptr)
    {
        bodyLength = int(ScriptingArrayLength(postData));
        if (bodyLength != 0) body = static_cast<const uint8_t*>(ScriptingArrayElementAddress(postData, 0, 1));
    }
    // A second Init gives up the first request rather than leaking it.
    if (WWW* previous = static_cast<WWW*>(ScriptingObjectGetNativeRecord(self))) previous->Release();
    ScriptingObjectSetNativeRecord(self, CreateWWW(urlText.c_str(), body, bodyLength, headers));
}

// internal call: TovraEngine.WWW::DestroyWWW
void WWW_CUSTOM_DestroyWWW(ScriptingObjectPtr self, bool cancel)
{
    WWW* request = self != nullptr ? static_cast<WWW*>(ScriptingObjectGetNativeRecord(self)) : nullptr;
    if (request == nullptr) return;
    ScriptingObjectSetNativeRecord(self, nullptr);
    if (cancel) request->Cancel();
    request->Release();
}

// internal call: TovraEngine.WWW::get_isDone
bool WWW_Get_Custom_PropIsDone(ScriptingObjectPtr self)
{
    return RequestOrRaise(self).IsDone();
}

// internal call: TovraEngine.WWW::get_error
ScriptingStringPtr WWW_Get_Custom_PropError(ScriptingObjectPtr self)
{
    const char* error = RequestOrRaise(self).GetError();
    return error != nullptr && error[0] != '\0' ? ScriptingStringNew(error) : nullptr;
}

// internal call: TovraEngine.WWW::get_responseHeadersString
ScriptingStringPtr WWW_Get_Custom_PropResponseHeadersString(ScriptingObjectPtr self)
{
    return ScriptingStringNew(RequestOrRaise(self).GetResponseHeaders().c_str());
}

// internal call: TovraEngine.WWW::get_bytes
ScriptingArrayPtr WWW_Get_Custom_PropBytes(ScriptingObjectPtr self)
{
    WWW& request = RequestOrRaise(self);
    if (request.GetRequestKind() == kCachedRequestKind)
    {
        ErrorString(kCachedDataError);
        return nullptr;
    }
    if (!request.HasCrossDomainPermission())
        RaiseSecurityException("No valid crossdomain policy available to allow access");
    // The bytes are read only once the connection thread stopped writing them: an error status
    // comes before its body does.
    const bool settled = request.IsDownloadFinished() || (request.GetError() != nullptr && request.IsTransferDone());
    if (!settled) return NewByteArray(nullptr, 0);
    const uint8_t* data = request.GetData();
    return NewByteArray(data, data != nullptr ? request.GetSize() : 0);
}

// internal call: TovraEngine.WWW::GetTexture
ScriptingObjectPtr WWW_CUSTOM_GetTexture(ScriptingObjectPtr self, bool markNonReadable)
{
    WWW& request = RequestOrRaise(self);
    if (request.GetRequestKind() == kCachedRequestKind)
    {
        ErrorString(kCachedDataError);
        return nullptr;
    }
    Texture2D* texture = CreateTexture2D(4, kMemBaseObject);
    texture->InitTexture(2, 2, kTexFormatARGB32, kTextureCreateMipChain, 1, -1, nullptr);
    // No data turns the texture into the placeholder image.
    if (request.IsDownloadFinished())
        texture->LoadImage(request.GetData(), request.GetSize(), 0, markNonReadable);
    else
        texture->LoadImage(nullptr, 0, 0, markNonReadable);
    if (!request.HasCrossDomainPermission())
    {
        texture->SetReadAllowed(false);
        SetScreenReadAllowed(false);
    }
    return GetOrCreateScriptingWrapper(texture);
}
