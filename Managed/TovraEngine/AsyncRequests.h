#pragma once
// The asynchronous loads the engine hands to scripts: a resource request keeps the path and type
// it was made for (the engine fills both); bundle requests read what the engine loaded.
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace TovraEngine
{
class ResourceRequest : public AsyncOperation
{
public:
    qorvax::String* m_Path;
    qorvax::SystemType* m_Type;

    // Loads by the request's path and type, synchronously when the request has not finished.
    TovraEngine::Object* get_asset() { return Resources::Load(m_Path, m_Type); }

    QORVAX_CLASS(ResourceRequest, AsyncOperation, "TovraEngine.dll", "TovraEngine", "ResourceRequest")
    {
        c.Sealed();
        c.Field("m_Path", &ResourceRequest::m_Path, qorvax::kFieldPrivate);
        c.Field("m_Type", &ResourceRequest::m_Type, qorvax::kFieldPrivate);
        c.Property("asset", &ResourceRequest::get_asset);
    }
};

// A loaded bundle of assets; its loading members arrive with the bundle API.
class AssetBundle : public Object
{
public:
    QORVAX_CLASS(AssetBundle, Object, "TovraEngine.dll", "TovraEngine", "AssetBundle")
    {
        c.Sealed();
    }
};

class AssetBundleCreateRequest : public AsyncOperation
{
public:
    AssetBundle* get_assetBundle();
    void DisableCompatibilityChecks();

    QORVAX_CLASS(AssetBundleCreateRequest, AsyncOperation, "TovraEngine.dll", "TovraEngine",
                 "AssetBundleCreateRequest")
    {
        c.Sealed();
        c.Property("assetBundle", &AssetBundleCreateRequest::get_assetBundle);
        c.Method("DisableCompatibilityChecks", &AssetBundleCreateRequest::DisableCompatibilityChecks);
    }
};

// Before the request is done it has no asset and an empty list.
class AssetBundleRequest : public AsyncOperation
{
public:
    TovraEngine::Object* get_asset();
    qorvax::Array<TovraEngine::Object*>* get_allAssets();

    QORVAX_CLASS(AssetBundleRequest, AsyncOperation, "TovraEngine.dll", "TovraEngine", "AssetBundleRequest")
    {
        c.Sealed();
        c.Property("asset", &AssetBundleRequest::get_asset);
        c.Property("allAssets", &AssetBundleRequest::get_allAssets);
    }
};

// Text from the built-in resources: the text ends at the first zero byte, the bytes do not.
class TextAsset : public Object
{
public:
    qorvax::String* get_text();
    qorvax::Array<uint8_t>* get_bytes();

    QORVAX_CLASS(TextAsset, Object, "TovraEngine.dll", "TovraEngine", "TextAsset")
    {
        c.Property("text", &TextAsset::get_text);
        c.Property("bytes", &TextAsset::get_bytes);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::ResourceRequest);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AssetBundle);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AssetBundleCreateRequest);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AssetBundleRequest);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::TextAsset);
