#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"

#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"

void GLTranslationGLES::Fill(const GraphicsCaps& caps, GLContextLevel level)
{
    // ES 2 takes unsized internal formats (the external format) and its own half-float type.
    const bool sized = level != kGLLevelES2 || caps.hasTextureStorage;
    const uint32_t half = level == kGLLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    auto set = [&](int code, uint32_t sizedFormat, uint32_t format, uint32_t type) {
        m_RenderTextureFormats[code] = {sized ? sizedFormat : format, format, type};
    };
    for (GLFormatDesc& desc : m_RenderTextureFormats)
        desc = {};
    set(0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    set(2, GL_RGBA16F, GL_RGBA, half);
    set(4, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    set(5, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    set(6, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    set(8, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
    set(11, GL_RGBA32F, GL_RGBA, GL_FLOAT);
    set(12, GL_RG32F, GL_RG, GL_FLOAT);
    set(13, GL_RG16F, GL_RG, half);
    set(14, GL_R32F, GL_RED, GL_FLOAT);
    set(15, GL_R16F, GL_RED, half);
    set(16, GL_R8, GL_RED, GL_UNSIGNED_BYTE);
    m_RenderTextureFormats[17] = {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT};
    m_RenderTextureFormats[18] = {GL_RG32I, GL_RG_INTEGER, GL_INT};
    m_RenderTextureFormats[19] = {GL_R32I, GL_RED_INTEGER, GL_INT};
    set(20, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);

    const bool khr = caps.hasDebugKHR;
    const uint32_t labels[kGLObjectLabelKindCount] = {
        khr ? uint32_t(GL_BUFFER) : uint32_t(GL_BUFFER_OBJECT_EXT),
        khr ? uint32_t(GL_SHADER) : uint32_t(GL_SHADER_OBJECT_EXT),
        khr ? uint32_t(GL_PROGRAM) : uint32_t(GL_PROGRAM_OBJECT_EXT),
        khr ? uint32_t(GL_VERTEX_ARRAY) : uint32_t(GL_VERTEX_ARRAY_OBJECT_EXT),
        khr ? uint32_t(GL_QUERY) : uint32_t(GL_QUERY_OBJECT_EXT),
        khr ? uint32_t(GL_PROGRAM_PIPELINE) : uint32_t(GL_PROGRAM_PIPELINE_OBJECT_EXT),
        GL_TRANSFORM_FEEDBACK,
        GL_SAMPLER,
        GL_TEXTURE,
        GL_RENDERBUFFER,
        GL_FRAMEBUFFER,
    };
    for (int kind = 0; kind < kGLObjectLabelKindCount; ++kind)
        m_LabelTypes[kind] = labels[kind];
}

const GLFormatDesc& GLTranslationGLES::GetRenderTextureFormatDesc(int rtFormat) const
{
    static const GLFormatDesc none;
    return rtFormat >= 0 && rtFormat < kRenderTextureFormatCount ? m_RenderTextureFormats[rtFormat] : none;
}

uint32_t GLTranslationGLES::GetObjectLabelType(int kind) const
{
    return kind >= 0 && kind < kGLObjectLabelKindCount ? m_LabelTypes[kind] : 0;
}
