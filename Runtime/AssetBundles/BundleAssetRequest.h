#pragma once
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Objects/ScriptingObjectInterface.h"

// The native side of the scripts' request for assets of a bundle: the entries of a range of the
// bundle's container (or its main asset) whose managed class derives from the requested type.
// Nothing is left to load, so it has no loading-thread work; it reports done once the preload
// queue has completed it (or once the caller marks it so).
class BundleAssetRequest : public PreloadManagerOperation
{
public:
    // The range must be one of the bundle's container, which stays unchanged while the bundle
    // lives; the bundle is held by instance ID, so an unloaded bundle yields nothing.
    BundleAssetRequest(AssetBundle& bundle, ScriptingClassPtr type,
                       AssetBundle::AssetMap::const_iterator first,
                       AssetBundle::AssetMap::const_iterator end);
    // A request for the bundle's main asset.
    BundleAssetRequest(AssetBundle& bundle, ScriptingClassPtr type);

    void Perform() override {}

    void CollectMatches(dynamic_array<Object*>& out, bool firstOnly);
    Object* FirstMatch();
    void AllMatches(dynamic_array<Object*>& out);

private:
    int m_Bundle;
    ScriptingClassPtr m_Type;
    AssetBundle::AssetMap::const_iterator m_First;
    AssetBundle::AssetMap::const_iterator m_End;
    bool m_MainAsset;
};
