#include "Runtime/GraphicsDevice/TextureIdMap.h"

#include <new>

#include "Runtime/Core/IntegerHash.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
TextureIdMapType* gTextureIdMap = nullptr;
}

size_t TextureIdHash::operator()(int32_t key) const
{
    return HashInteger32(uint32_t(key));
}

TextureIdMapType* GetTextureIdMap()
{
    return gTextureIdMap;
}

void CreateTextureIdMap()
{
    if (gTextureIdMap != nullptr) return;
    void* memory = TOVRA_MALLOC(kMemRenderer, sizeof(TextureIdMapType));
    gTextureIdMap = new (memory) TextureIdMapType(32);
    gTextureIdMap->set_resizing_parameters(0.2f, 0.5f);
    gTextureIdMap->set_empty_key(-1);
    gTextureIdMap->set_deleted_key(-2);
}

void DestroyTextureIdMap()
{
    if (gTextureIdMap == nullptr) return;
    gTextureIdMap->~TextureIdMapType();
    TOVRA_FREE(kMemRenderer, gTextureIdMap);
    gTextureIdMap = nullptr;
}

void* FindNativeTexture(int32_t textureID)
{
    if (gTextureIdMap == nullptr || textureID == -1 || textureID == -2) return nullptr;
    TextureIdMapType::const_iterator it = gTextureIdMap->find(textureID);
    return it != gTextureIdMap->end() ? it->second : nullptr;
}
