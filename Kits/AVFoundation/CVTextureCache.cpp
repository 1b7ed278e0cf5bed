#include "Kits/AVFoundation/CVTextureCache.h"

#include <GLES2/gl2ext.h>

#include <cstring>

#include "Kits/EAGL/EAGLContext.h"

namespace avf
{
CVOpenGLESTexture::~CVOpenGLESTexture()
{
    m_Cache->Recycle(m_Name);
}

CVReturn CVOpenGLESTextureCache::Create(eagl::EAGLContext* context, std::shared_ptr<CVOpenGLESTextureCache>& cache)
{
    cache = nullptr;
    if (!context)
        return kCVReturnInvalidArgument;
    cache = std::make_shared<CVOpenGLESTextureCache>();
    cache->m_Context = context;
    return kCVReturnSuccess;
}

CVReturn CVOpenGLESTextureCache::CreateTextureFromImage(const CVImageBufferRef& image, GLenum target, GLint, int width,
                                                       int height, GLenum format, GLenum type, size_t plane,
                                                       CVOpenGLESTextureRef& texture)
{
    texture = nullptr;
    if (!image || target != GL_TEXTURE_2D || plane != 0)
        return kCVReturnInvalidArgument;
    if (format != GL_BGRA_EXT || type != GL_UNSIGNED_BYTE)
        return kCVReturnInvalidPixelFormat;
    if (width != image->width() || height != image->height() || width <= 0 || height <= 0)
        return kCVReturnInvalidSize;
    if (m_BGRAUpload < 0)
    {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        m_BGRAUpload = extensions && strstr(extensions, "GL_EXT_texture_format_BGRA8888") ? 1 : 0;
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (m_BGRAUpload)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     image->baseAddress());
    else
    {
        // Without BGRA uploads the channels are swapped into RGBA first.
        m_Swizzled.resize(size_t(width) * height * 4);
        const uint8_t* from = image->baseAddress();
        for (size_t i = 0; i < m_Swizzled.size(); i += 4)
        {
            m_Swizzled[i] = from[i + 2];
            m_Swizzled[i + 1] = from[i + 1];
            m_Swizzled[i + 2] = from[i];
            m_Swizzled[i + 3] = from[i + 3];
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_Swizzled.data());
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        return kCVReturnInvalidArgument;
    }
    texture = CVOpenGLESTextureRef(new CVOpenGLESTexture(shared_from_this(), name, GL_TEXTURE_2D));
    return kCVReturnSuccess;
}

void CVOpenGLESTextureCache::Recycle(GLuint name)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Released.push_back(name);
}

CVOpenGLESTextureCache::~CVOpenGLESTextureCache()
{
    if (m_Context && eagl::EAGLContext::currentContext() == m_Context)
        Flush();
}

void CVOpenGLESTextureCache::Flush()
{
    std::vector<GLuint> names;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        names.swap(m_Released);
    }
    if (!names.empty())
        glDeleteTextures(GLsizei(names.size()), names.data());
}
} // namespace avf
