#pragma once
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLContextLevel.h"

class GLTranslationGLES;

// Colour channels of a format row as its external format gives them; known is false for formats
// without a known layout (compressed, stencil, packed oddities).
struct ChannelLayoutGLES
{
    bool known = false;
    int channels = 0;
    bool alpha = false;
};
ChannelLayoutGLES GetChannelLayout(const GLTranslationGLES& translation, int row);
// Whether every channel the destination keeps comes from the source.
bool SourceCoversDestination(const GLTranslationGLES& translation, int sourceRow, int destinationRow);

// Whether copying from a source needs a resolve first. backBufferSamples is what the current
// framebuffer reports for GL_SAMPLES when the source is the back buffer; destinationRow 0 means
// no destination.
bool NeedsResolve(const GraphicsCaps& caps, const GLTranslationGLES& translation, int sourceRow, int sourceSamples,
                  bool sourceIsBackBuffer, int backBufferSamples, int destinationRow);

// How a rectangle of the current target reaches a render texture.
enum GrabPathGLES
{
    kGrabResolveStraight, // resolve the multisampled source straight into the destination
    kGrabCopy,            // glCopyTexSubImage2D
    kGrabBlit,            // framebuffer colour blit
    kGrabReadAndUpload,   // read RGBA bytes and upload them as level 0
    kGrabDrawQuad,        // draw the source texture with the copy program
    kGrabUnsupported,
};

struct GrabSourceGLES
{
    int row = 0;
    bool hasTexture = false;
    bool needsResolve = false;
    // The rectangle starts at (0, 0) and covers the whole source.
    bool wholeSource = false;
};

// needsResolve without a straight resolve means a temporary texture of the destination's row
// becomes the source, so the choice continues from that.
GrabPathGLES ChooseGrabPath(const GraphicsCaps& caps, GLContextLevel level, const GLTranslationGLES& translation,
                            const GrabSourceGLES& source, int destinationRow);

// How a read-back of w pixels per row reaches an image of a texture format.
struct ReadbackPlanGLES
{
    bool supported = false;
    int pixelBytes = 0;
    // Read straight into the image with its own GL format and type; otherwise read into a buffer
    // of bufferFormat (RGBA32 bytes or RGBA float) and convert with the image blitter.
    bool direct = false;
    uint32_t glFormat = 0, glType = 0;
    int bufferFormat = 0;
};
// readFormat and readType: what the driver reads best (GL_RGBA and GL_UNSIGNED_BYTE, a half-float
// type for float images, or the implementation's colour-read pair).
ReadbackPlanGLES PlanReadback(GLContextLevel level, const GLTranslationGLES& translation, int imageFormat,
                              int imageWidth, int readWidth, uint32_t readFormat, uint32_t readType);
