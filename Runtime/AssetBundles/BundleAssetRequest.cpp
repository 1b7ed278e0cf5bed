#include "Runtime/AssetBundles/BundleAssetRequest.h"

#include "Runtime/Loading/ResourceScriptingInterface.h"

BundleAssetRequest::BundleAssetRequest(AssetBundle& bundle, ScriptingClassPtr type,
                                       AssetBundle::AssetMap::const_iterator first,
                                       AssetBundle::AssetMap::const_iterator end)
    : m_Bundle(bundle.GetInstanceID()), m_Type(type), m_First(first), m_End(end), m_MainAsset(false)
{
}

BundleAssetRequest::BundleAssetRequest(AssetBundle& bundle, ScriptingClassPtr type)
    : m_Bundle(bundle.GetInstanceID()), m_Type(type), m_First(bundle.m_Container.end()),
      m_End(bundle.m_Container.end()), m_MainAsset(true)
{
}

void BundleAssetRequest::CollectMatches(dynamic_array<Object*>& out, bool firstOnly)
{
    out.clear();
    if (!IsDone()) return;
    AssetBundle* bundle = dynamic_cast<AssetBundle*>(PPtrToObject(m_Bundle));
    // The range belongs to the bundle; once it is unloaded the range is gone with it.
    if (bundle == nullptr) return;
    if (m_MainAsset)
    {
        out.push_back(PPtrToObject(bundle->m_MainAsset.asset.GetInstanceID()));
        return;
    }
    ResourceScriptingInterface* scripting = GetResourceScriptingInterface();
    if (scripting == nullptr) return;
    for (AssetBundle::AssetMap::const_iterator it = m_First; it != m_End; ++it)
    {
        Object* object = PPtrToObject(it->second.asset.GetInstanceID());
        if (object == nullptr) continue;
        ScriptingObjectPtr wrapper = scripting->GetOrCreateScriptingWrapper(*object);
        if (wrapper == nullptr) continue;
        if (!scripting->ScriptingClassIsSubclassOf(scripting->ScriptingObjectGetClass(wrapper), m_Type))
            continue;
        out.push_back(object);
        if (firstOnly) return;
    }
}

Object* BundleAssetRequest::FirstMatch()
{
    dynamic_array<Object*> matches(kMemTempAlloc);
    CollectMatches(matches, true);
    return matches.empty() ? nullptr : matches[0];
}

void BundleAssetRequest::AllMatches(dynamic_array<Object*>& out)
{
    CollectMatches(out, false);
}
