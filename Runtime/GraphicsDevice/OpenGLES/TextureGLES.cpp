#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"

#include <vector>

#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Memory/MemoryManager.h"

TextureGLES* FindTextureGLES(int32_t textureID)
{
    return static_cast<TextureGLES*>(FindNativeTexture(textureID));
}

TextureGLES* GetOrCreateTextureGLES(int32_t textureID)
{
    if (textureID == -1 || textureID == -2) return nullptr;
    if (TextureGLES* found = FindTextureGLES(textureID)) return found;
    if (GetTextureIdMap() == nullptr) CreateTextureIdMap();
    TextureIdMapType& map = *GetTextureIdMap();
    TextureGLES* record = NewObjectWithLabel<TextureGLES>(kMemGfxDevice);
    map.resize(map.size() + 1);
    map.insert(std::make_pair(textureID, static_cast<void*>(record)));
    return record;
}

void RemoveTextureGLES(int32_t textureID)
{
    TextureIdMapType* map = GetTextureIdMap();
    TextureGLES* record = FindTextureGLES(textureID);
    if (map == nullptr || record == nullptr) return;
    map->erase(textureID);
    DeleteObjectWithLabel(record, kMemGfxDevice);
}

void FreeAllTexturesGLES()
{
    TextureIdMapType* map = GetTextureIdMap();
    if (map == nullptr) return;
    std::vector<int32_t> ids;
    for (const auto& entry : *map)
        ids.push_back(entry.first);
    for (int32_t id : ids)
        RemoveTextureGLES(id);
}

GLuint GetGLTextureName(int32_t textureID)
{
    const TextureGLES* record = FindTextureGLES(textureID);
    return record != nullptr ? record->texture : 0;
}
