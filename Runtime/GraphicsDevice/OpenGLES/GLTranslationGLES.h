#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLContextLevel.h"

// One GL format: what glTexImage2D takes for it.
struct GLFormatDesc
{
    uint32_t internalFormat = 0;
    uint32_t externalFormat = 0;
    uint32_t type = 0;
};

enum { kGLObjectLabelKindCount = 11 };

// Engine codes to GL values, settled once after capability detection. Holds the render-texture
// format forms and the object-label types the GL layer needs so far.
class GLTranslationGLES
{
public:
    void Fill(const GraphicsCaps& caps, GLContextLevel level);

    // The GL form of a render-texture format; internal format 0 for formats without one.
    const GLFormatDesc& GetRenderTextureFormatDesc(int rtFormat) const;
    // Object kinds 0 buffer .. 10 framebuffer; 0 outside the table.
    uint32_t GetObjectLabelType(int kind) const;

private:
    GLFormatDesc m_RenderTextureFormats[kRenderTextureFormatCount] = {};
    uint32_t m_LabelTypes[kGLObjectLabelKindCount] = {};
};
