// Texture data comes from asset files: format, sizes, mip count and byte count are the file's
// word. Bytes: format code, width, height, depth, mip count, dimension, caps selector, then the
// texel data, uploaded as a whole chain and as one region. The GL table's upload calls read every
// byte GL would read, so an upload that reaches past the data given is caught.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"

namespace
{
volatile uint8_t g_Sink;

void Touch(const void* data, size_t size)
{
    if (data == nullptr)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum ^= bytes[i];
    g_Sink = sum;
}

size_t PixelBytes(GLenum format, GLenum type)
{
    switch (type)
    {
    case GL_UNSIGNED_SHORT_5_6_5: case GL_UNSIGNED_SHORT_4_4_4_4: case GL_UNSIGNED_SHORT_5_5_5_1: return 2;
    case GL_UNSIGNED_INT_2_10_10_10_REV: case GL_UNSIGNED_INT_24_8: return 4;
    default: break;
    }
    size_t channels = 4;
    if (format == GL_RED || format == GL_ALPHA || format == GL_RED_INTEGER || format == GL_DEPTH_COMPONENT)
        channels = 1;
    else if (format == GL_RG || format == GL_RG_INTEGER)
        channels = 2;
    else if (format == GL_RGB || format == GL_SRGB_EXT)
        channels = 3;
    const size_t component = type == GL_UNSIGNED_BYTE || type == GL_BYTE ? 1
                             : type == GL_HALF_FLOAT || type == GL_HALF_FLOAT_OES || type == GL_UNSIGNED_SHORT ? 2
                                                                                                               : 4;
    return channels * component;
}

void FillTable(GLApiGLES& api)
{
    api.glActiveTexture = [](GLenum) {};
    api.glBindTexture = [](GLenum, GLuint) {};
    api.glGenTextures = [](GLsizei n, GLuint* names) { for (GLsizei i = 0; i < n; ++i) names[i] = GLuint(i + 1); };
    api.glDeleteTextures = [](GLsizei, const GLuint*) {};
    api.glTexParameteri = [](GLenum, GLenum, GLint) {};
    api.glGetTexParameteriv = [](GLenum, GLenum, GLint* value) { *value = 0; };
    api.glGenerateMipmap = [](GLenum) {};
    api.glTexStorage2D = [](GLenum, GLsizei, GLenum, GLsizei, GLsizei) {};
    api.glTexStorage3D = [](GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLsizei) {};
    api.glTexImage2D = [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum format, GLenum type,
                          const void* data) { Touch(data, size_t(w) * size_t(h) * PixelBytes(format, type)); };
    api.glTexImage3D = [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLsizei d, GLint, GLenum format, GLenum type,
                          const void* data) { Touch(data, size_t(w) * size_t(h) * size_t(d) * PixelBytes(format, type)); };
    api.glTexSubImage2D = [](GLenum, GLint, GLint, GLint, GLsizei w, GLsizei h, GLenum format, GLenum type,
                             const void* data) { Touch(data, size_t(w) * size_t(h) * PixelBytes(format, type)); };
    api.glTexSubImage3D = [](GLenum, GLint, GLint, GLint, GLint, GLsizei w, GLsizei h, GLsizei d, GLenum format,
                             GLenum type, const void* data) {
        Touch(data, size_t(w) * size_t(h) * size_t(d) * PixelBytes(format, type));
    };
    api.glCompressedTexImage2D = [](GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei size, const void* data) {
        Touch(data, size_t(size));
    };
    api.glCompressedTexSubImage2D = [](GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei size,
                                       const void* data) { Touch(data, size_t(size)); };
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    const int format = data[0] % 62;
    const int width = data[1] % 64 + 1, height = data[2] % 64 + 1, depth = data[3] % 4 + 1;
    const int mipCount = data[4] % 8 + 1;
    const int dimension = 2 + data[5] % 3;
    const uint8_t selector = data[6];

    GraphicsCaps caps;
    caps.hasTextureStorage = (selector & 1) != 0;
    caps.textureSwizzleMode = (selector >> 1) % 3;
    caps.has3DTexture = true;
    caps.maxTextureUnits = 8;
    for (int f = 0; f < kTextureFormatCount; ++f)
        caps.supportsTextureFormat[f] = ((selector >> 3) & 1) != 0;
    const GLContextLevel level = (selector & 0x40) ? kGLLevelES2 : (selector & 0x80) ? kGLLevelCore41 : kGLLevelES30;
    caps.apiLevel = level;
    GLApiGLES api(caps);
    FillTable(api);
    api.translation->Fill(caps, level);

    // The payload is copied so the allocation ends exactly where the caller's bytes end.
    std::vector<uint8_t> texels(data + 7, data + size);
    UploadTexture(api, 1, dimension, format, texels.data(), int64_t(texels.size()), 0, width, height, depth,
                  mipCount, (selector & 0x20) != 0);
    // The same bytes as one region of level 0 at an offset the input picks.
    UploadTextureSubRegion(api, 1, format, texels.data(), int64_t(texels.size()), 0, depth - 1, mipCount - 1, width,
                           height, (selector & 0x20) != 0);
    return 0;
}
