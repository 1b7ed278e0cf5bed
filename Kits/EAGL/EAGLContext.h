#pragma once
#include <GLES3/gl3.h>

#include <memory>
#include <string>

#include "Kits/UIKit/Views.h"

// Rendering contexts of OpenGL ES 2 or 3 (or desktop 4.5 core) over Mesa's software rasteriser through EGL, headless.
// Contexts of one share group share textures, buffers and renderbuffers; the current context is
// per thread. Layer-backed renderbuffers take their size from the layer, and presenting one
// copies its image into the layer when the layer asks for it, where tests read it (and may save it
// as PNG).
namespace eagl
{
enum EAGLRenderingAPI
{
    kEAGLRenderingAPIOpenGLES2 = 2,
    kEAGLRenderingAPIOpenGLES3 = 3,
    // Not an EAGL API: a desktop OpenGL 4.5 core context, for players started with
    // "-force-desktop-glcontext".
    kEAGLRenderingAPIDesktopGLCore = 45,
};

class EAGLSharegroup;

class EAGLContext
{
public:
    // Null when the API cannot be made on this machine.
    static std::unique_ptr<EAGLContext> initWithAPI(EAGLRenderingAPI api);
    static std::unique_ptr<EAGLContext> initWithAPI(EAGLRenderingAPI api, std::shared_ptr<EAGLSharegroup> sharegroup);
    ~EAGLContext();

    EAGLRenderingAPI API() const { return m_API; }
    const std::shared_ptr<EAGLSharegroup>& sharegroup() const { return m_Sharegroup; }

    // Makes the context current on the calling thread (null: none); false when EGL refuses.
    static bool setCurrentContext(EAGLContext* context);
    static EAGLContext* currentContext();

    // Gives the renderbuffer bound to `target` colour storage of the layer's drawable size (a
    // null layer releases the storage). The context must be current.
    bool renderbufferStorage(GLenum target, uikit::CALayer* layer);
    // Shows the bound renderbuffer: its pixels go to the layer it was made from when the layer asks
    // for them (CALayer::captureNextPresent).
    bool presentRenderbuffer(GLenum target);

private:
    EAGLContext(EAGLRenderingAPI api, std::shared_ptr<EAGLSharegroup> sharegroup, void* context);
    EAGLRenderingAPI m_API;
    std::shared_ptr<EAGLSharegroup> m_Sharegroup;
    void* m_Context;
};

// Writes an image as an 8-bit RGBA PNG; false when the file cannot be written.
bool SaveLayerImagePNG(const uikit::LayerImage& image, const std::string& path);
} // namespace eagl
