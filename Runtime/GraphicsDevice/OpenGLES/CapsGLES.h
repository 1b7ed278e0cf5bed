#pragma once
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLContextLevel.h"

class GLApiGLES;

// Fills the record from what the driver reports; a desktop level is lowered to what the context
// offers.
void DetectGLESCaps(GLApiGLES& api, GraphicsCaps& caps, GLContextLevel& level);
// Which render-texture formats a framebuffer accepts; needs the translation table filled.
void DetectRenderTextureFormats(GLApiGLES& api, GraphicsCaps& caps);

struct FramebufferBitsGLES
{
    int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
    int samples = 0, sampleBuffers = 0, coverageSamples = 0, coverageBuffers = 0;
};
FramebufferBitsGLES ReadDefaultFramebufferBits(GLApiGLES& api);
// True when a 16x16 texture of the format is complete as the only colour attachment.
bool TestRenderTextureFormat(GLApiGLES& api, int rtFormat);

bool HasMultisampledRenderToTexture(const GLApiGLES& api, bool forceClamped);
bool HasS3TC(const GLApiGLES& api, bool forceClamped);
bool HasTextureRG(const GLApiGLES& api, GLContextLevel level, bool forceClamped);
bool HasTextureStorage(const GLApiGLES& api, GLContextLevel level, bool forceClamped);
bool HasDrawBuffers(const GLApiGLES& api, GLContextLevel level);
