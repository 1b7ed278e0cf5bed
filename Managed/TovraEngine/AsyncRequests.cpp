#include "Managed/TovraEngine/AsyncRequests.h"

namespace TovraEngine
{
void AsyncOperation::InternalDestroy()
{
    static qorvax::InternalCall<void(AsyncOperation*)> s_Call("TovraEngine.AsyncOperation::InternalDestroy()");
    s_Call(this);
}

bool AsyncOperation::get_isDone()
{
    static qorvax::InternalCall<bool(AsyncOperation*)> s_Call("TovraEngine.AsyncOperation::get_isDone()");
    return s_Call(this);
}

float AsyncOperation::get_progress()
{
    static qorvax::InternalCall<float(AsyncOperation*)> s_Call("TovraEngine.AsyncOperation::get_progress()");
    return s_Call(this);
}

int32_t AsyncOperation::get_priority()
{
    static qorvax::InternalCall<int32_t(AsyncOperation*)> s_Call("TovraEngine.AsyncOperation::get_priority()");
    return s_Call(this);
}

void AsyncOperation::set_priority(int32_t value)
{
    static qorvax::InternalCall<void(AsyncOperation*, int32_t)> s_Call(
        "TovraEngine.AsyncOperation::set_priority(System.Int32)");
    s_Call(this, value);
}

bool AsyncOperation::get_allowSceneActivation()
{
    static qorvax::InternalCall<bool(AsyncOperation*)> s_Call(
        "TovraEngine.AsyncOperation::get_allowSceneActivation()");
    return s_Call(this);
}

void AsyncOperation::set_allowSceneActivation(bool value)
{
    static qorvax::InternalCall<void(AsyncOperation*, bool)> s_Call(
        "TovraEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)");
    s_Call(this, value);
}

AssetBundle* AssetBundleCreateRequest::get_assetBundle()
{
    static qorvax::InternalCall<qorvax::Object*(AssetBundleCreateRequest*)> s_Call(
        "TovraEngine.AssetBundleCreateRequest::get_assetBundle()");
    return AssumeResult<AssetBundle>(s_Call(this));
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    static qorvax::InternalCall<void(AssetBundleCreateRequest*)> s_Call(
        "TovraEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()");
    s_Call(this);
}

Object* AssetBundleRequest::get_asset()
{
    static qorvax::InternalCall<TovraEngine::Object*(AssetBundleRequest*)> s_Call("TovraEngine.AssetBundleRequest::get_asset()");
    return s_Call(this);
}

qorvax::Array<Object*>* AssetBundleRequest::get_allAssets()
{
    static qorvax::InternalCall<qorvax::Array<TovraEngine::Object*>*(AssetBundleRequest*)> s_Call(
        "TovraEngine.AssetBundleRequest::get_allAssets()");
    return s_Call(this);
}

qorvax::String* TextAsset::get_text()
{
    static qorvax::InternalCall<qorvax::String*(TextAsset*)> s_Call("TovraEngine.TextAsset::get_text()");
    return s_Call(this);
}

qorvax::Array<uint8_t>* TextAsset::get_bytes()
{
    static qorvax::InternalCall<qorvax::Array<uint8_t>*(TextAsset*)> s_Call("TovraEngine.TextAsset::get_bytes()");
    return s_Call(this);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::ResourceRequest);
QORVAX_DESCRIBE_CLASS(TovraEngine::AssetBundle);
QORVAX_DESCRIBE_CLASS(TovraEngine::AssetBundleCreateRequest);
QORVAX_DESCRIBE_CLASS(TovraEngine::AssetBundleRequest);
QORVAX_DESCRIBE_CLASS(TovraEngine::TextAsset);
