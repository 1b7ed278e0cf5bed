#include "Runtime/Loading/PreloadData.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ObjectTransfer.h"

void PreloadData::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(PreloadData, NamedObject, &ProduceHelper<PreloadData>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

namespace
{
void PreloadDataAssets(Object* preloadData, dynamic_array<int>& instanceIDs)
{
    if (PreloadData* data = dynamic_cast<PreloadData*>(preloadData))
        for (const PPtr<Object>& asset : data->m_Assets)
            instanceIDs.push_back(asset.GetInstanceID());
}
} // namespace

void PreloadData::InitializeClass()
{
    SetPreloadDataAssetsFunction(&PreloadDataAssets);
}

void PreloadData::CleanupClass()
{
    SetPreloadDataAssetsFunction(nullptr);
}
