#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureParamsGLES.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/CompressedTextureFallback.h"

namespace
{
void ActivateUnit(GLApiGLES& api, int unit)
{
    if (api.cacheValid && api.cache.activeTextureUnit == unit)
        return;
    api.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    api.cache.activeTextureUnit = unit;
}

int ActiveUnit(const GLApiGLES& api)
{
    const int unit = api.cache.activeTextureUnit;
    return unit >= 0 && unit < kGLMaxTextureUnits ? unit : 0;
}
} // namespace

int32_t GenTexture(GLApiGLES& api)
{
    GLuint name = 0;
    api.glGenTextures(1, &name);
    return int32_t(name);
}

void BindTextureToUnit(GLApiGLES& api, int unit, int32_t texture, int dimension)
{
    ActivateUnit(api, unit);
    BindTexture(api, texture, dimension);
}

void BindTexture(GLApiGLES& api, int32_t texture, int dimension)
{
    const int unit = ActiveUnit(api);
    const uint32_t target = api.translation->GetTextureTarget(dimension);
    if (api.cacheValid && api.cache.textures[unit] == texture && api.cache.textureTargets[unit] == target)
        return;
    api.glBindTexture(target, GLuint(texture));
    api.cache.textures[unit] = texture;
    api.cache.textureTargets[unit] = target;
}

int AllocateTexture(GLApiGLES& api, int32_t texture, int dimension, int row, int mipCount, int width, int height,
                    int depth)
{
    const GraphicsCaps& caps = api.GetCaps();
    const GLFormatDesc& desc = api.translation->GetFormatDesc(row);
    const uint32_t target = api.translation->GetTextureTarget(dimension);
    const int levels = TrimMipCountForRow(row, dimension, mipCount, depth);

    const int unit = ActiveUnit(api);
    const int32_t previous = api.cache.textures[unit];
    const uint32_t previousTarget = api.cache.textureTargets[unit];
    api.glBindTexture(target, GLuint(texture));

    GLint immutable = 0;
    if (caps.hasTextureStorage)
        api.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    if (immutable != 1)
    {
        api.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
        api.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        if (caps.hasMipBaseLevel)
            api.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        if (caps.hasMipMaxLevel)
            api.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);

        const bool compressed = (desc.flags & kGLFormatCompressed) != 0;
        const int faces = dimension == 4 ? 6 : 1;
        auto faceTarget = [&](int face) { return dimension == 4 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : target; };
        if (desc.flags & kGLFormatTextureStorage)
        {
            if (dimension == 3)
                api.glTexStorage3D(target, levels, desc.internalFormat, width, height, depth);
            else
                api.glTexStorage2D(target, levels, desc.internalFormat, width, height);
        }
        else if (compressed)
        {
            // Compressed 3D textures exist only through texture storage.
            if (dimension != 3)
            {
                const int blocksWide = std::max(1, (width + 3) / 4), blocksHigh = std::max(1, (height + 3) / 4);
                for (int face = 0; face < faces; ++face)
                    api.glCompressedTexImage2D(faceTarget(face), 0, desc.internalFormat, width, height, 0,
                                               GLsizei(blocksWide * blocksHigh * desc.bytes), nullptr);
            }
        }
        else
        {
            const GLint internal = GLint(api.GetLevel() == kGLLevelES2 ? desc.externalFormat : desc.internalFormat);
            if (dimension == 3)
                api.glTexImage3D(target, 0, internal, width, height, depth, 0, desc.externalFormat, desc.type, nullptr);
            else
                for (int face = 0; face < faces; ++face)
                    api.glTexImage2D(faceTarget(face), 0, internal, width, height, 0, desc.externalFormat, desc.type,
                                     nullptr);
            if (levels > 1)
                api.glGenerateMipmap(target);
        }
    }

    api.glBindTexture(previousTarget != 0 ? previousTarget : target, GLuint(previous));
    return levels;
}

int32_t CreateTexture(GLApiGLES& api, int dimension, int row, int mipCount, int width, int height, int depth)
{
    const int32_t texture = GenTexture(api);
    AllocateTexture(api, texture, dimension, row, mipCount, width, height, depth);
    return texture;
}

void DeleteTexture(GLApiGLES& api, int32_t& texture)
{
    if (texture == 0 || texture == -1)
        return;
    const int active = api.cache.activeTextureUnit;
    const int units = std::min(api.GetCaps().maxTextureUnits, int(kGLMaxTextureUnits));
    bool switched = false;
    for (int unit = 0; unit < units; ++unit)
    {
        if (api.cache.textures[unit] != texture)
            continue;
        api.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        api.cache.activeTextureUnit = unit;
        api.glBindTexture(api.cache.textureTargets[unit], 0);
        api.cache.textures[unit] = 0;
        switched = true;
    }
    if (switched && active >= 0)
    {
        api.glActiveTexture(GLenum(GL_TEXTURE0 + active));
        api.cache.activeTextureUnit = active;
    }
    const GLuint name = GLuint(texture);
    api.glDeleteTextures(1, &name);
    texture = -1;
}

void UploadTextureLevel(GLApiGLES& api, int32_t texture, int dimension, int face, int row, int level, int width,
                        int height, int depth, int dataSize, const void* data)
{
    const GLFormatDesc& desc = api.translation->GetFormatDesc(row);
    const uint32_t bindTarget = api.translation->GetTextureTarget(dimension);
    const GLenum target = face >= 0 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : bindTarget;
    const int unit = ActiveUnit(api);
    const int32_t previous = api.cache.textures[unit];
    const uint32_t previousTarget = api.cache.textureTargets[unit];
    api.glBindTexture(bindTarget, GLuint(texture));
    const bool compressed = (desc.flags & kGLFormatCompressed) != 0;
    if (desc.flags & kGLFormatTextureStorage)
    {
        if (compressed)
            api.glCompressedTexSubImage2D(target, level, 0, 0, width, height, desc.internalFormat, dataSize, data);
        else if (dimension == 3)
            api.glTexSubImage3D(target, level, 0, 0, 0, width, height, depth, desc.externalFormat, desc.type, data);
        else
            api.glTexSubImage2D(target, level, 0, 0, width, height, desc.externalFormat, desc.type, data);
    }
    else if (compressed)
        api.glCompressedTexImage2D(target, level, desc.internalFormat, width, height, 0, dataSize, data);
    else
    {
        const GLint internal = GLint(api.GetLevel() == kGLLevelES2 ? desc.externalFormat : desc.internalFormat);
        if (dimension == 3)
            api.glTexImage3D(target, level, internal, width, height, depth, 0, desc.externalFormat, desc.type, data);
        else
            api.glTexImage2D(target, level, internal, width, height, 0, desc.externalFormat, desc.type, data);
    }
    api.glBindTexture(previousTarget != 0 ? previousTarget : bindTarget, GLuint(previous));
}

void UploadTextureRegion(GLApiGLES& api, int32_t texture, int dimension, int row, int level, int x, int y, int z,
                         int width, int height, int depth, int dataSize, const void* data)
{
    const GLFormatDesc& desc = api.translation->GetFormatDesc(row);
    const uint32_t target = api.translation->GetTextureTarget(dimension);
    const int unit = ActiveUnit(api);
    const int32_t previous = api.cache.textures[unit];
    const uint32_t previousTarget = api.cache.textureTargets[unit];
    api.glBindTexture(target, GLuint(texture));
    if (desc.flags & kGLFormatCompressed)
        api.glCompressedTexSubImage2D(target, level, x, y, width, height, desc.internalFormat, dataSize, data);
    else if (dimension == 3)
        api.glTexSubImage3D(target, level, x, y, z, width, height, depth, desc.externalFormat, desc.type, data);
    else
        api.glTexSubImage2D(target, level, x, y, width, height, desc.externalFormat, desc.type, data);
    api.glBindTexture(previousTarget != 0 ? previousTarget : target, GLuint(previous));
}

void GenerateMipmaps(GLApiGLES& api, int32_t texture, int dimension)
{
    const uint32_t target = api.translation->GetTextureTarget(dimension);
    const int unit = ActiveUnit(api);
    const int32_t previous = api.cache.textures[unit];
    const uint32_t previousTarget = api.cache.textureTargets[unit];
    api.glBindTexture(target, GLuint(texture));
    api.glGenerateMipmap(target);
    api.glBindTexture(previousTarget != 0 ? previousTarget : target, GLuint(previous));
}

int GetUploadFormat(const GraphicsCaps& caps, int f)
{
    if (IsCompressedFormatUnsupported(f))
        return kTexFormatRGBA32;
    auto supports = [&](int format) { return format >= 0 && format < kTextureFormatCount && caps.supportsTextureFormat[format]; };
    switch (f)
    {
    case kTexFormatAlpha8:
        return IsDesktopGLLevel(caps.apiLevel) && caps.textureSwizzleMode != 2 ? kTexFormatRGBA32 : f;
    case kTexFormatARGB4444: return kTexFormatRGBA4444;
    case kTexFormatARGB32: return kTexFormatRGBA32;
    case 6:
        return supports(f) ? f : supports(kTexFormatRGBAFloat) ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    case 8: return kTexFormatRGB24;
    case kTexFormatBGRA32: return supports(f) ? f : kTexFormatRGBA32;
    default: return f;
    }
}

int64_t UploadTexture(GLApiGLES& api, int32_t texture, int dimension, int textureFormat, const void* data,
                      int64_t dataSize, int64_t faceStride, int width, int height, int depth, int mipCount, bool srgb)
{
    const GraphicsCaps& caps = api.GetCaps();
    const int faces = dimension == 4 ? 6 : 1;
    depth = dimension == 3 ? std::max(depth, 1) : 1;
    if (data == nullptr || width <= 0 || height <= 0 || mipCount <= 0 || !IsValidTextureFormat(textureFormat))
    {
        ErrorString("Texture upload with no data, no size or an unknown format");
        return 0;
    }

    // The chain the caller describes must lie inside the bytes it gives.
    int64_t chainBytes = 0;
    for (int level = 0; level < mipCount; ++level)
        chainBytes += ComputeImageSize(std::max(1, width >> level), std::max(1, height >> level), textureFormat) *
                      std::max(1, depth >> level);
    const int64_t stride = faces > 1 ? std::max(faceStride, chainBytes) : chainBytes;
    if (chainBytes <= 0 || stride * (faces - 1) + chainBytes > dataSize)
    {
        const std::string message = "Texture data is " + std::to_string(dataSize) + " bytes; its mip chain needs " +
                                    std::to_string(stride * (faces - 1) + chainBytes);
        ErrorString(message.c_str());
        return 0;
    }

    const int uploadFormat = GetUploadFormat(caps, textureFormat);
    const int row = api.translation->GetTextureFormatRow(uploadFormat, srgb);
    if (row <= 0)
    {
        const std::string message = "Texture format " + std::to_string(textureFormat) + " has no GL form";
        ErrorString(message.c_str());
        return 0;
    }
    BindTextureToUnit(api, 0, texture, dimension);
    const bool decompress = IsCompressedFormatUnsupported(textureFormat);
    const bool convert = !decompress && uploadFormat != textureFormat;
    if (caps.textureSwizzleMode == 2 && (textureFormat == kTexFormatAlpha8 || textureFormat == 8 ||
                                         textureFormat == 9 || textureFormat == kTexFormatBGRA32))
    {
        SetTextureSwizzle(api, dimension, int(api.translation->GetFormatDesc(row).swizzle));
    }
    if (decompress)
        WarnUnsupportedCompressedFormat(textureFormat);

    if (api.translation->GetFormatDesc(row).flags & kGLFormatTextureStorage)
        mipCount = std::min(mipCount, AllocateTexture(api, texture, dimension, row, mipCount, width, height, depth));

    std::vector<uint8_t> scratch;
    if (decompress || convert)
    {
        const int side = std::max(GetMinimumMipSizeForFormat(uploadFormat), 1);
        scratch.resize(size_t(ComputeImageSize(std::max(width, side), std::max(height, side), uploadFormat) * depth));
    }

    int64_t uploaded = 0;
    for (int face = 0; face < faces; ++face)
    {
        const uint8_t* source = static_cast<const uint8_t*>(data) + face * stride;
        for (int level = 0; level < mipCount; ++level)
        {
            const int w = std::max(1, width >> level), h = std::max(1, height >> level);
            const int d = std::max(1, depth >> level);
            const int64_t sourceSize = ComputeImageSize(w, h, textureFormat);
            const void* levelData = source;
            int64_t levelSize = sourceSize * d;
            if (decompress)
            {
                std::fill(scratch.begin(), scratch.end(), uint8_t(0));
                if (!DecompressNativeTextureFormat(textureFormat, w, h, source, size_t(sourceSize), w, h, scratch.data()))
                {
                    const std::string message = "No decoder for texture format " + std::to_string(textureFormat) +
                                                "; the level is uploaded blank";
                    WriteLogMessageOnce(message, kLogModeError, 0);
                }
                levelData = scratch.data();
                levelSize = ComputeImageSize(w, h, uploadFormat);
            }
            else if (convert)
            {
                const int64_t uploadSize = ComputeImageSize(w, h, uploadFormat);
                for (int slice = 0; slice < d; ++slice)
                {
                    ImageReference from(w, h, GetRowBytesFromWidthAndFormat(w, textureFormat), textureFormat,
                                        const_cast<uint8_t*>(source + slice * sourceSize));
                    ImageReference to(w, h, GetRowBytesFromWidthAndFormat(w, uploadFormat), uploadFormat,
                                      scratch.data() + slice * uploadSize);
                    BlitImage(from, to, kImageBlitCopy);
                }
                levelData = scratch.data();
                levelSize = uploadSize * d;
            }
            UploadTextureLevel(api, texture, dimension, faces > 1 ? face : -1, row, level, w, h, d, int(levelSize / d),
                               levelData);
            uploaded += levelSize;
            source += sourceSize * d;
        }
    }
    return uploaded;
}

int64_t UploadTextureSubRegion(GLApiGLES& api, int32_t texture, int textureFormat, const void* data,
                               int64_t dataSize, int level, int x, int y, int width, int height, bool srgb)
{
    if (data == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 || level < 0 ||
        !IsValidTextureFormat(textureFormat))
    {
        ErrorString("Texture region upload with no data, no size or an unknown format");
        return 0;
    }
    const int64_t sourceSize = ComputeImageSize(width, height, textureFormat);
    if (sourceSize <= 0 || sourceSize > dataSize)
    {
        const std::string message = "Texture region data is " + std::to_string(dataSize) + " bytes; the region needs " +
                                    std::to_string(sourceSize);
        ErrorString(message.c_str());
        return 0;
    }
    const int uploadFormat = GetUploadFormat(api.GetCaps(), textureFormat);
    const int row = api.translation->GetTextureFormatRow(uploadFormat, srgb);
    if (row <= 0)
    {
        const std::string message = "Texture format " + std::to_string(textureFormat) + " has no GL form";
        ErrorString(message.c_str());
        return 0;
    }
    const void* uploadData = data;
    int64_t uploadSize = sourceSize;
    std::vector<uint8_t> scratch;
    if (uploadFormat != textureFormat)
    {
        uploadSize = ComputeImageSize(width, height, uploadFormat);
        scratch.assign(size_t(uploadSize), 0);
        if (IsCompressedFormatUnsupported(textureFormat))
        {
            WarnUnsupportedCompressedFormat(textureFormat);
            if (!DecompressNativeTextureFormat(textureFormat, width, height, data, size_t(sourceSize), width, height,
                                               scratch.data()))
            {
                const std::string message = "No decoder for texture format " + std::to_string(textureFormat) +
                                            "; the region is uploaded blank";
                WriteLogMessageOnce(message, kLogModeError, 0);
            }
        }
        else
        {
            ImageReference from(width, height, GetRowBytesFromWidthAndFormat(width, textureFormat), textureFormat,
                                const_cast<void*>(data));
            ImageReference to(width, height, GetRowBytesFromWidthAndFormat(width, uploadFormat), uploadFormat,
                              scratch.data());
            BlitImage(from, to, kImageBlitCopy);
        }
        uploadData = scratch.data();
    }
    UploadTextureRegion(api, texture, 2, row, level, x, y, 0, width, height, 1, int(uploadSize), uploadData);
    return uploadSize;
}
