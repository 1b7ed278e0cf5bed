#include "Runtime/GI/GIKit/GIAtlasTextures.h"

#include <cstring>

#include "Kits/GIKit/RGBXTexture.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GI/GIKit/AtlasedSystem.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/GITextures.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
constexpr int kBytesPerTexel = 4;
const char* const kRGBMTextureName = "Tovra GI SystemTex RGBM";
const char* const kDirectionalityTextureName = "Tovra GI SystemTex Directionality";

Texture2D* LiveTexture(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<Texture2D*>(FindInstanceIDInMap(instanceID)) : nullptr;
}

// The record's texture of the slot, made (zero-filled, marked for upload) when it does not exist;
// a texture destroyed from outside is made again.
Texture2D* EnsureTexture(GIAtlasTextureRecord& record, int slot, int atlasSize, GITextureKind kind,
                         const char* name)
{
    if (Texture2D* texture = LiveTexture(record.textures[slot])) return texture;
    Texture2D* texture = CreateGITexture(atlasSize, atlasSize, kind, name);
    record.textures[slot] = texture != nullptr ? texture->GetInstanceID() : 0;
    if (texture != nullptr) record.dirty[slot] = true;
    return texture;
}

// The system's directionality image at its place in the atlas's directionality texture.
void CopyDirectionality(Texture2D& texture, const gikit::RGBXTexture* image, const GIKitSystemInformation& system,
                        int atlasSize)
{
    if (image == nullptr || image->GetPixels() == nullptr) return;
    const int width = image->GetWidth(), height = image->GetHeight();
    if (int64_t(system.atlasOffsetX) + width > atlasSize || int64_t(system.atlasOffsetY) + height > atlasSize)
    {
        ErrorString(FormatString("The directionality image (%dx%d) of GI system %s does not fit its atlas of %d at "
                                 "(%d, %d); it is not copied.",
                                 width, height, Hash128ToHexString(system.inputSystemHash).c_str(), atlasSize,
                                 system.atlasOffsetX, system.atlasOffsetY));
        return;
    }
    uint8_t* pixels = texture.GetWriteImageData(0);
    if (pixels == nullptr) return;
    const size_t rowBytes = size_t(GetRowBytesFromWidthAndFormat(atlasSize, kTexFormatRGBA32));
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + rowBytes * size_t(system.atlasOffsetY + y) + size_t(system.atlasOffsetX) * kBytesPerTexel,
                    image->GetPixels() + size_t(y) * size_t(width) * kBytesPerTexel, size_t(width) * kBytesPerTexel);
}

const GIKitSceneMapping* CurrentSceneMapping()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? &settings->GetSceneMapping() : nullptr;
}
} // namespace

void GIAtlasTextureRecord::BeginKitWrite()
{
    std::lock_guard<std::mutex> hold(writeLock);
    ++writers;
}

void GIAtlasTextureRecord::EndKitWrite()
{
    std::lock_guard<std::mutex> hold(writeLock);
    --writers;
}

bool ReleaseAtlasRecord(GIAtlasTextureRecord& record)
{
    if (record.useCount.load() > 0)
    {
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
        return false;
    }
    for (int32_t& texture : record.textures)
    {
        if (Object* object = FindInstanceIDInMap(texture)) Object::DeleteObjectNow(object);
        texture = 0;
    }
    return true;
}

void UploadDirtyAtlasTextures(GIAtlasTextureRecord& record)
{
    std::lock_guard<std::mutex> hold(record.writeLock);
    if (record.writers > 0) return;
    for (int slot = 0; slot < GIAtlasTextureRecord::kTextureCount; ++slot)
    {
        if (!record.dirty[slot].exchange(false)) continue;
        if (Texture2D* texture = LiveTexture(record.textures[slot])) texture->Apply(false, false);
    }
}

uint8_t* GetSystemOutputMemory(GIKitRuntimeManager& manager, const Hash128& identifier, int width, int height,
                               GIAtlasTextureRecord*& record, int outputIndex)
{
    record = nullptr;
    const std::string name = Hash128ToHexString(identifier);
    if (outputIndex != 0 && outputIndex != 1)
    {
        ErrorString(FormatString("GI system %s asked for output %d, which has no texture.", name.c_str(), outputIndex));
        return nullptr;
    }
    const GIKitSceneMapping* mapping = CurrentSceneMapping();
    const GIKitSystemInformation* system = mapping != nullptr ? mapping->FindSystemByInputHash(identifier) : nullptr;
    const GIKitSystemAtlasInformation* atlas = system != nullptr ? mapping->GetSystemAtlas(*system) : nullptr;
    if (atlas == nullptr)
    {
        ErrorString(FormatString("GI system %s is not in the scene mapping: its output %d gets no texture.", name.c_str(),
                                 outputIndex));
        return nullptr;
    }
    // The kit writes width x height texels from the offset on: they must lie inside the atlas.
    const int size = atlas->atlasSize;
    if (size < 1 || size > kMaxTextureDimension || width < 0 || height < 0 || system->atlasOffsetX < 0 ||
        system->atlasOffsetY < 0 || int64_t(system->atlasOffsetX) + width > size ||
        int64_t(system->atlasOffsetY) + height > size)
    {
        ErrorString(FormatString("GI system %s (%dx%d texels at (%d, %d)) does not fit its atlas of %d: its output %d "
                                 "gets no texture.",
                                 name.c_str(), width, height, system->atlasOffsetX, system->atlasOffsetY, size,
                                 outputIndex));
        return nullptr;
    }

    std::map<Hash128, GIAtlasTextureRecord*, GIHashOrder>& records = manager.GetAtlasTextures();
    GIAtlasTextureRecord* found = nullptr;
    const auto existing = records.find(atlas->atlasHash);
    if (existing == records.end())
    {
        found = NewObjectWithLabel<GIAtlasTextureRecord>(kMemGI);
        found->constructionCount = 1;
        records[atlas->atlasHash] = found;
    }
    else
    {
        found = existing->second;
        found->useCount.fetch_add(1);
    }

    const int slot = outputIndex;
    Texture2D* texture = EnsureTexture(*found, slot, size, kGITextureRGBM, kRGBMTextureName);
    if (texture != nullptr && outputIndex == 1)
    {
        if (Texture2D* directionality =
                EnsureTexture(*found, 2, size, kGITextureDirectionality, kDirectionalityTextureName))
        {
            const RadiosityData* data = manager.GetDataCache().GetSystemEntry(system->radiositySystemHash);
            CopyDirectionality(*directionality, data != nullptr ? data->directionalityImage : nullptr, *system, size);
            found->dirty[2] = true;
        }
    }
    uint8_t* pixels = texture != nullptr ? texture->GetWriteImageData(0) : nullptr;
    if (found->constructionCount.load() > 0) found->constructionCount.fetch_sub(1);
    if (pixels == nullptr)
    {
        // The request is not counted; a record left unused goes with the next frame's release.
        found->useCount.fetch_sub(1);
        ErrorString(FormatString("No %dx%d texture could be made for output %d of GI system %s.", size, size,
                                 outputIndex, name.c_str()));
        return nullptr;
    }
    record = found;
    const size_t rowBytes = size_t(GetRowBytesFromWidthAndFormat(size, kTexFormatRGBA32));
    return pixels + rowBytes * size_t(system->atlasOffsetY) + size_t(system->atlasOffsetX) * kBytesPerTexel;
}

int GetSystemOutputRowBytes(const Hash128& identifier)
{
    const GIKitSceneMapping* mapping = CurrentSceneMapping();
    const GIKitSystemAtlasInformation* atlas = mapping != nullptr ? mapping->FindSystemAtlasByInputHash(identifier) : nullptr;
    return atlas != nullptr ? GetRowBytesFromWidthAndFormat(atlas->atlasSize, kTexFormatRGBA32) : 0;
}

Texture2D* FindSystemTexture(GIKitRuntimeManager& manager, const Hash128& radiositySystemHash, int index)
{
    if (index < 0 || index >= GIAtlasTextureRecord::kTextureCount) return nullptr;
    const GIDataRecord* loaded = manager.GetLoadedSystems().Find(radiositySystemHash);
    if (loaded == nullptr) return nullptr;
    const auto system = manager.GetSystems().find(loaded->identifier);
    if (system == manager.GetSystems().end()) return nullptr;
    const AtlasedSystem* atlased = dynamic_cast<const AtlasedSystem*>(system->second);
    const GIAtlasTextureRecord* record = atlased != nullptr ? atlased->GetAtlasRecord() : nullptr;
    return record != nullptr ? LiveTexture(record->textures[index]) : nullptr;
}
