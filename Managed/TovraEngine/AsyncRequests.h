#pragma once
// The asynchronous loads the engine hands to scripts: a resource request keeps the path and type
// it was made for (the engine fills both); bundle requests add nothing to the operation.
#include "Managed/TovraEngine/YieldInstructions.h"

namespace TovraEngine
{
class ResourceRequest : public AsyncOperation
{
public:
    qorvax::String* m_Path;
    qorvax::SystemType* m_Type;

    QORVAX_CLASS(ResourceRequest, AsyncOperation, "TovraEngine.dll", "TovraEngine", "ResourceRequest")
    {
        c.Sealed();
        c.Field("m_Path", &ResourceRequest::m_Path, qorvax::kFieldPrivate);
        c.Field("m_Type", &ResourceRequest::m_Type, qorvax::kFieldPrivate);
    }
};

class AssetBundleCreateRequest : public AsyncOperation
{
public:
    QORVAX_CLASS(AssetBundleCreateRequest, AsyncOperation, "TovraEngine.dll", "TovraEngine",
                 "AssetBundleCreateRequest")
    {
        c.Sealed();
    }
};

class AssetBundleRequest : public AsyncOperation
{
public:
    QORVAX_CLASS(AssetBundleRequest, AsyncOperation, "TovraEngine.dll", "TovraEngine", "AssetBundleRequest")
    {
        c.Sealed();
    }
};
} // namespace TovraEngine
