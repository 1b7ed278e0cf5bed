#pragma once
#include <cstdint>

#include <sparsehash/dense_hash_map>

// Bob Jenkins' 32-bit integer mix: texture IDs are sequential, so the low bits alone would cluster.
struct TextureIdHash
{
    size_t operator()(int32_t key) const;
};

// Texture ID -> the device's native texture record. -1 and -2 are the map's empty and deleted keys.
typedef google::dense_hash_map<int32_t, void*, TextureIdHash> TextureIdMapType;

// The process-wide map, created by device creation; null before.
TextureIdMapType* GetTextureIdMap();
void CreateTextureIdMap();
void DestroyTextureIdMap();

// Null when the ID is not registered (or no map exists).
void* FindNativeTexture(int32_t textureID);
