#pragma once
#include <GLES2/gl2.h>

#include <memory>
#include <mutex>
#include <vector>

#include "Kits/AVFoundation/CoreMedia.h"

namespace eagl
{
class EAGLContext;
}

// Textures made from pixel buffers for a GL context. A texture's GL name is given back to the
// cache when the texture is released and deleted at the next flush, on the cache's context.
namespace avf
{
enum CVReturn : int32_t
{
    kCVReturnSuccess = 0,
    kCVReturnInvalidArgument = -6661,
    kCVReturnInvalidSize = -6681,
    kCVReturnInvalidPixelFormat = -6680,
};

class CVOpenGLESTextureCache;

class CVOpenGLESTexture
{
public:
    ~CVOpenGLESTexture();
    GLuint name() const { return m_Name; }
    GLenum target() const { return m_Target; }

private:
    friend class CVOpenGLESTextureCache;
    CVOpenGLESTexture(std::shared_ptr<CVOpenGLESTextureCache> cache, GLuint name, GLenum target)
        : m_Cache(std::move(cache)), m_Name(name), m_Target(target) {}
    std::shared_ptr<CVOpenGLESTextureCache> m_Cache;
    GLuint m_Name;
    GLenum m_Target;
};
using CVOpenGLESTextureRef = std::shared_ptr<CVOpenGLESTexture>;

class CVOpenGLESTextureCache : public std::enable_shared_from_this<CVOpenGLESTextureCache>
{
public:
    // Null context: kCVReturnInvalidArgument.
    static CVReturn Create(eagl::EAGLContext* context, std::shared_ptr<CVOpenGLESTextureCache>& cache);
    // Uploads the buffer into a new texture on the cache's context, which must be current. Format
    // BGRA with type unsigned byte is what the kit reads; the size must be the buffer's.
    CVReturn CreateTextureFromImage(const CVImageBufferRef& image, GLenum target, GLint internalFormat, int width,
                                    int height, GLenum format, GLenum type, size_t plane, CVOpenGLESTextureRef& texture);
    void Flush();
    eagl::EAGLContext* context() const { return m_Context; }
    // Deletes the names still held when the cache's context is current.
    ~CVOpenGLESTextureCache();

private:
    friend class CVOpenGLESTexture;
    void Recycle(GLuint name);
    eagl::EAGLContext* m_Context = nullptr;
    std::mutex m_Lock;
    std::vector<GLuint> m_Released;
    std::vector<uint8_t> m_Swizzled;
    int m_BGRAUpload = -1; // -1 not asked yet
};
using CVOpenGLESTextureCacheRef = std::shared_ptr<CVOpenGLESTextureCache>;
} // namespace avf
