#include "Runtime/Rendering/Lights/CameraShadowMapCache.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/RenderBufferManager.h"

CameraShadowMapCache* CameraShadowMapCache::Create()
{
    return NewObjectWithLabel<CameraShadowMapCache>(kMemShadow);
}

void CameraShadowMapCache::Destroy(CameraShadowMapCache* cache)
{
    DeleteObjectWithLabel(cache, kMemShadow);
}

CachedShadowMap* CameraShadowMapCache::Find(int lightInstanceID)
{
    auto it = m_Entries.find(lightInstanceID);
    return it != m_Entries.end() ? &it->second : nullptr;
}

void CameraShadowMapCache::Insert(int lightInstanceID, const CachedShadowMap& shadowMap)
{
    m_Entries.emplace(lightInstanceID, shadowMap);
}

void CameraShadowMapCache::Clear()
{
    RenderBufferManager* pool = GetRenderBufferManager();
    for (auto& [lightInstanceID, entry] : m_Entries)
        if (entry.shadowMap != nullptr && pool != nullptr) pool->ReleaseTempBuffer(entry.shadowMap);
    m_Entries.clear();
}
