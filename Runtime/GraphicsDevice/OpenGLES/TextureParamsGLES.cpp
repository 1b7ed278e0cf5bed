#include "Runtime/GraphicsDevice/OpenGLES/TextureParamsGLES.h"

#include <algorithm>

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"

namespace
{
// Desktop core only; the ES headers lack it.
constexpr GLenum kGLTextureLodBias = 0x8501;

GLint WrapMode(int wrap)
{
    return wrap == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

GLint MagFilter(int filter)
{
    return filter == 0 ? GL_NEAREST : GL_LINEAR;
}

GLint MinFilter(int filter, bool hasMips)
{
    if (!hasMips) return filter == 0 ? GL_NEAREST : GL_LINEAR;
    return filter == 0   ? GL_NEAREST_MIPMAP_NEAREST
           : filter == 1 ? GL_LINEAR_MIPMAP_NEAREST
                         : GL_LINEAR_MIPMAP_LINEAR;
}

int ClampedAnisotropy(const GraphicsCaps& caps, int anisotropy)
{
    return std::clamp(anisotropy, 1, std::max(caps.maxAnisoLevel, 1));
}
} // namespace

void SetTextureParams(GLApiGLES& api, int32_t texture, int dimension, int filter, int wrap, int anisotropy,
                      float mipBias, bool hasMips, int compareMode, int srgbMode)
{
    const GraphicsCaps& caps = api.GetCaps();
    const GLenum target = api.translation->GetTextureTarget(dimension);
    if (target == 0) return;
    BindTexture(api, texture, dimension);
    const GLint wrapMode = WrapMode(wrap);
    api.glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    api.glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (caps.has3DTexture) api.glTexParameteri(target, GL_TEXTURE_WRAP_R, wrapMode);
    api.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, MagFilter(filter));
    api.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, MinFilter(filter, hasMips));
    if (anisotropy > 0 && caps.hasAnisoFilter)
        api.glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                            float(ClampedAnisotropy(caps, anisotropy)));
    if (caps.hasMipLevelBias) api.glTexParameterf(target, kGLTextureLodBias, mipBias);
    if (caps.hasNativeShadowMap)
    {
        if (compareMode == 0)
        {
            api.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            api.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        else if (compareMode == 1)
            api.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    if (caps.hasSRGBDecode && (srgbMode == 0 || srgbMode == 1))
        api.glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT,
                            srgbMode == 1 ? GL_SKIP_DECODE_EXT : GL_DECODE_EXT);
}

void SetTextureSwizzle(GLApiGLES& api, int dimension, int pattern)
{
    const GLenum target = api.translation->GetTextureTarget(dimension);
    if (target == 0 || pattern < 0 || pattern >= kGLSwizzlePatternCount) return;
    const uint32_t* sources = GetGLSwizzlePattern(pattern);
    const GLenum names[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                             GL_TEXTURE_SWIZZLE_A};
    for (int i = 0; i < 4; ++i)
        api.glTexParameteri(target, names[i], GLint(sources[i]));
}

int32_t CreateSampler(GLApiGLES& api, int filter, int wrap, int anisotropy)
{
    const GraphicsCaps& caps = api.GetCaps();
    GLuint sampler = 0;
    api.glGenSamplers(1, &sampler);
    const GLint wrapMode = WrapMode(wrap);
    api.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrapMode);
    api.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrapMode);
    if (caps.has3DTexture) api.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, wrapMode);
    api.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, MagFilter(filter));
    api.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, MinFilter(filter, false));
    if (anisotropy > 0 && caps.hasAnisoFilter)
        api.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, ClampedAnisotropy(caps, anisotropy));
    return int32_t(sampler);
}

void DeleteSampler(GLApiGLES& api, int32_t& sampler)
{
    if (sampler == 0 || sampler == -1) return;
    for (int32_t& bound : api.cache.samplers)
        if (bound == sampler) bound = 0;
    const GLuint name = GLuint(sampler);
    api.glDeleteSamplers(1, &name);
    sampler = -1;
}
