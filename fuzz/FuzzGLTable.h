#pragma once
// A GL table for the texture-upload fuzz targets: nothing is drawn, but every upload call reads
// each byte GL would read, so an upload reaching past the data it was given is caught.
#include <cstddef>
#include <cstdint>

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"

namespace fuzzgl
{
inline volatile uint8_t g_Sink;

inline void Touch(const void* data, size_t size)
{
    if (data == nullptr)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum ^= bytes[i];
    g_Sink = sum;
}

inline size_t PixelBytes(GLenum format, GLenum type)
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

inline void FillTable(GLApiGLES& api)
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
} // namespace fuzzgl

