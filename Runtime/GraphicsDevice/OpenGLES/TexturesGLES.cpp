#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"

#include <algorithm>

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"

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
