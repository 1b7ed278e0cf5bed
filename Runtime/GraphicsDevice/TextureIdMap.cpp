#include "Runtime/GraphicsDevice/TextureIdMap.h"

#include <new>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
TextureIdMapType* gTextureIdMap = nullptr;
}

size_t TextureIdHash::operator()(int32_t key) const
{
    uint32_t a = uint32_t(key);
    a = (a + 0x7ed55d16) + (a << 12);
    a = (a ^ 0xc761c23c) ^ (a >> 19);
    a = (a + 0x165667b1) + (a << 5);
    a = (a + 0xd3a2646c) ^ (a << 9);
    a = (a + 0xfd7046c5) + (a << 3);
    a = (a ^ 0xb55a4f09) ^ (a >> 16);
    return a;
}

TextureIdMapType* GetTextureIdMap()
{
    return gTextureIdMap;
}

void CreateTextureIdMap()
{
    if (gTextureIdMap != nullptr)
        return;
    void* memory = TOVRA_MALLOC(kMemRenderer, sizeof(TextureIdMapType));
    gTextureIdMap = new (memory) TextureIdMapType(32);
    gTextureIdMap->set_resizing_parameters(0.2f, 0.5f);
    gTextureIdMap->set_empty_key(-1);
    gTextureIdMap->set_deleted_key(-2);
}

void DestroyTextureIdMap()
{
    if (gTextureIdMap == nullptr)
        return;
    gTextureIdMap->~TextureIdMapType();
    TOVRA_FREE(kMemRenderer, gTextureIdMap);
    gTextureIdMap = nullptr;
}

void* FindNativeTexture(int32_t textureID)
{
    if (gTextureIdMap == nullptr || textureID == -1 || textureID == -2)
        return nullptr;
    TextureIdMapType::const_iterator it = gTextureIdMap->find(textureID);
    return it != gTextureIdMap->end() ? it->second : nullptr;
}
