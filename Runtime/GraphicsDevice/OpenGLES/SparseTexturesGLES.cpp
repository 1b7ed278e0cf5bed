#include "Runtime/GraphicsDevice/OpenGLES/SparseTexturesGLES.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "Runtime/Image/TextureFormat.h"

bool CreateSparseTexture(GLApiGLES& api, int32_t texture, int dimension, int row, int mipCount, int width,
                         int height, int& tileWidth, int& tileHeight, int& sparseLevels)
{
    const GLFormatDesc& desc = api.translation->GetFormatDesc(row);
    const uint32_t target = api.translation->GetTextureTarget(dimension);
    GLint pageX = 0, pageY = 0;
    api.glGetInternalformativ(target, desc.internalFormat, GL_VIRTUAL_PAGE_SIZE_X_EXT, 1, &pageX);
    api.glGetInternalformativ(target, desc.internalFormat, GL_VIRTUAL_PAGE_SIZE_Y_EXT, 1, &pageY);
    tileWidth = pageX;
    tileHeight = pageY;
    sparseLevels = 0;
    if (pageX <= 0 || pageY <= 0 || width <= 0 || height <= 0 || width % pageX != 0 || height % pageY != 0)
    {
        char message[256];
        snprintf(message, sizeof message,
                 "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is "
                 "%ix%i; trying "
                 "to create texture of size %ix%i",
                 pageX, pageY, width, height);
        ErrorString(static_cast<const char*>(message));
        return false;
    }
    mipCount = std::max(mipCount, 1);

    const int unit = std::clamp(api.cache.activeTextureUnit, 0, int(kGLMaxTextureUnits) - 1);
    const int32_t previous = api.cache.textures[unit];
    const uint32_t previousTarget = api.cache.textureTargets[unit];
    api.glBindTexture(target, GLuint(texture));
    api.glTexParameteri(target, GL_TEXTURE_SPARSE_EXT, GL_TRUE);
    api.glTexStorage2D(target, mipCount, desc.internalFormat, width, height);
    GLint levels = 0;
    api.glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_EXT, &levels);
    sparseLevels = levels;
    if (levels < mipCount && api.glTexPageCommitmentARB != nullptr)
        api.glTexPageCommitmentARB(target, levels, 0, 0, 0, std::max(1, width >> levels),
                                   std::max(1, height >> levels), 1, GL_TRUE);
    api.glBindTexture(previousTarget != 0 ? previousTarget : target, GLuint(previous));
    return true;
}

std::map<int32_t, SparseTexturesGLES::Entry>& SparseTexturesGLES::Entries()
{
    static std::map<int32_t, Entry> entries;
    return entries;
}

SparseTextureInfo SparseTexturesGLES::Create(int32_t textureID, int width, int height, int textureFormat,
                                             int mipCount)
{
    Remove(textureID);
    GLApiGLES* api = GetCurrentGLApi();
    if (api == nullptr || !IsValidTextureFormat(textureFormat)) return {0, 0};
    const int row = api->translation->GetTextureFormatRow(textureFormat, false);
    if (row <= 0) return {0, 0};
    int32_t texture = GenTexture(*api);
    Entry entry = {texture, width, height, 0, 0, 0, textureFormat};
    if (!CreateSparseTexture(*api, texture, 2, row, mipCount, width, height, entry.tileWidth,
                             entry.tileHeight, entry.sparseLevels))
    {
        DeleteTexture(*api, texture);
        return {0, 0};
    }
    Entries()[textureID] = entry;
    // The registry forgets its textures with the engine.
    if (!GetGlobalCallbacks().shutdown.IsRegistered(&SparseTexturesGLES::Clear))
        GetGlobalCallbacks().shutdown.Register(&SparseTexturesGLES::Clear);
    return {entry.tileWidth, entry.tileHeight};
}

void SparseTexturesGLES::UpdateTile(int32_t textureID, int tileX, int tileY, int mip, const void* data,
                                    size_t dataSize)
{
    const auto found = Entries().find(textureID);
    GLApiGLES* api = GetCurrentGLApi();
    if (found == Entries().end() || api == nullptr) return;
    const Entry& entry = found->second;
    if (mip < 0 || mip >= entry.sparseLevels || tileX < 0 || tileY < 0) return;
    const int mipWidth = std::max(1, entry.width >> mip), mipHeight = std::max(1, entry.height >> mip);
    const int x = tileX * entry.tileWidth, y = tileY * entry.tileHeight;
    if (x >= mipWidth || y >= mipHeight) return;
    const int width = std::min(entry.tileWidth, mipWidth - x),
              height = std::min(entry.tileHeight, mipHeight - y);
    const uint32_t target = api->translation->GetTextureTarget(2);
    const int row = api->translation->GetTextureFormatRow(entry.textureFormat, false);

    const int unit = std::clamp(api->cache.activeTextureUnit, 0, int(kGLMaxTextureUnits) - 1);
    const int32_t previous = api->cache.textures[unit];
    const uint32_t previousTarget = api->cache.textureTargets[unit];
    api->glBindTexture(target, GLuint(entry.texture));
    if (api->glTexPageCommitmentARB != nullptr)
        api->glTexPageCommitmentARB(target, mip, x, y, 0, width, height, 1,
                                    data != nullptr ? GL_TRUE : GL_FALSE);
    api->glBindTexture(previousTarget != 0 ? previousTarget : target, GLuint(previous));
    if (data == nullptr) return;

    const int64_t tileBytes = ComputeImageSize(entry.tileWidth, entry.tileHeight, entry.textureFormat);
    if (tileBytes <= 0 || int64_t(dataSize) < tileBytes)
    {
        ErrorString("Sparse texture tile data is shorter than a tile");
        return;
    }
    // A clipped tile keeps only the rows and columns inside the mip.
    const uint8_t* source = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> clipped;
    if (width != entry.tileWidth || height != entry.tileHeight)
    {
        const int block = std::max(GetTextureSizeAlignment(entry.textureFormat), 1);
        const int sourceRowBytes = int(tileBytes / ((entry.tileHeight + block - 1) / block));
        const int rows = (height + block - 1) / block;
        const int rowBytes = int(ComputeImageSize(width, block, entry.textureFormat));
        clipped.resize(size_t(rows) * size_t(rowBytes));
        for (int r = 0; r < rows; ++r)
            std::memcpy(clipped.data() + size_t(r) * rowBytes, source + size_t(r) * sourceRowBytes,
                        size_t(rowBytes));
        source = clipped.data();
    }
    UploadTextureRegion(*api, entry.texture, 2, row, mip, x, y, 0, width, height, 1,
                        int(ComputeImageSize(width, height, entry.textureFormat)), source);
}

void SparseTexturesGLES::Remove(int32_t textureID)
{
    const auto found = Entries().find(textureID);
    if (found == Entries().end()) return;
    int32_t texture = found->second.texture;
    Entries().erase(found);
    if (GLApiGLES* api = GetCurrentGLApi()) DeleteTexture(*api, texture);
}

void SparseTexturesGLES::Clear()
{
    Entries().clear();
}

int32_t SparseTexturesGLES::GetTexture(int32_t textureID)
{
    const auto found = Entries().find(textureID);
    return found != Entries().end() ? found->second.texture : 0;
}
