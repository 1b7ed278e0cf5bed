#include "Kits/EAGL/EAGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "Kits/UIKit/SystemLog.h"

// Mesa's software driver keeps a few allocations for the life of the process (the display is
// never terminated, so that its library stays loaded and its frames can be named); only leaks
// allocated from inside those libraries are ignored.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libglapi.so\nleak:libgallium\nleak:libLLVM\n";
}

// The address sanitizer's tracking of dynamic TLS guesses a block's bounds from a header older C
// libraries put before it; on this one the guess reads garbage whenever a block happens to start
// 16 bytes into a page, and the leak check then scans wild memory and dies. Only the driver
// libraries opened at run time have dynamic TLS, and their leaks are ignored above.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

namespace eagl
{
// The contexts of one group; the first one is the one new members share with.
class EAGLSharegroup
{
public:
    std::mutex lock;
    EGLContext first = EGL_NO_CONTEXT;
    int members = 0;
    // Which layer each layer-backed renderbuffer shows.
    std::map<GLuint, uikit::CALayer*> layers;
};

namespace
{
struct Display
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLConfig desktopConfig = nullptr;
    bool es3 = false;
};

const Display& GetDisplay()
{
    static Display display = [] {
        Display d;
        // Every machine renders with the same software rasteriser, whatever its GPU.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr)
            d.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, nullptr, nullptr))
        {
            uikit::NSLog("EAGL: no headless EGL display (0x%x)", eglGetError());
            d.display = EGL_NO_DISPLAY;
            return d;
        }
        const EGLint desktopAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                            EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
        EGLint desktopCount = 0;
        if (!eglChooseConfig(d.display, desktopAttributes, &d.desktopConfig, 1, &desktopCount) || desktopCount != 1)
            d.desktopConfig = nullptr;
        eglBindAPI(EGL_OPENGL_ES_API);
        for (EGLint renderable : {EGLint(EGL_OPENGL_ES3_BIT | EGL_OPENGL_ES2_BIT), EGLint(EGL_OPENGL_ES2_BIT)})
        {
            const EGLint attributes[] = {EGL_RENDERABLE_TYPE, renderable, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                         EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
            EGLint count = 0;
            if (eglChooseConfig(d.display, attributes, &d.config, 1, &count) && count == 1)
            {
                d.es3 = (renderable & EGL_OPENGL_ES3_BIT) != 0;
                return d;
            }
        }
        uikit::NSLog("EAGL: no RGBA8 OpenGL ES configuration");
        d.config = nullptr;
        return d;
    }();
    return display;
}

thread_local EAGLContext* tCurrent = nullptr;

EGLenum ClientAPIOf(EAGLRenderingAPI api)
{
    return api == kEAGLRenderingAPIDesktopGLCore ? EGL_OPENGL_API : EGL_OPENGL_ES_API;
}

GLint BoundRenderbuffer()
{
    GLint name = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &name);
    return name;
}
} // namespace

std::unique_ptr<EAGLContext> EAGLContext::initWithAPI(EAGLRenderingAPI api)
{
    return initWithAPI(api, std::make_shared<EAGLSharegroup>());
}

std::unique_ptr<EAGLContext> EAGLContext::initWithAPI(EAGLRenderingAPI api, std::shared_ptr<EAGLSharegroup> sharegroup)
{
    const Display& d = GetDisplay();
    if (d.display == EGL_NO_DISPLAY || d.config == nullptr ||
        (api != kEAGLRenderingAPIOpenGLES2 && api != kEAGLRenderingAPIOpenGLES3 && api != kEAGLRenderingAPIDesktopGLCore))
        return nullptr;
    if (api == kEAGLRenderingAPIDesktopGLCore && d.desktopConfig == nullptr)
        return nullptr;
    if (api == kEAGLRenderingAPIOpenGLES3 && !d.es3)
        return nullptr;
    if (sharegroup == nullptr)
        sharegroup = std::make_shared<EAGLSharegroup>();
    std::lock_guard<std::mutex> lock(sharegroup->lock);
    const EGLint esAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, EGLint(api), EGL_NONE};
    const EGLint desktopAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const bool desktop = api == kEAGLRenderingAPIDesktopGLCore;
    eglBindAPI(ClientAPIOf(api));
    EGLContext context = eglCreateContext(d.display, desktop ? d.desktopConfig : d.config, sharegroup->first,
                                          desktop ? desktopAttributes : esAttributes);
    eglBindAPI(EGL_OPENGL_ES_API);
    if (context == EGL_NO_CONTEXT)
    {
        uikit::NSLog("EAGL: rendering API %d context refused (0x%x)", int(api), eglGetError());
        return nullptr;
    }
    if (sharegroup->first == EGL_NO_CONTEXT)
        sharegroup->first = context;
    ++sharegroup->members;
    return std::unique_ptr<EAGLContext>(new EAGLContext(api, std::move(sharegroup), context));
}

EAGLContext::EAGLContext(EAGLRenderingAPI api, std::shared_ptr<EAGLSharegroup> sharegroup, void* context)
    : m_API(api), m_Sharegroup(std::move(sharegroup)), m_Context(context)
{
}

EAGLContext::~EAGLContext()
{
    if (tCurrent == this)
        setCurrentContext(nullptr);
    std::lock_guard<std::mutex> lock(m_Sharegroup->lock);
    // The group's first context stays alive while others still share with it.
    if (--m_Sharegroup->members == 0)
    {
        if (m_Context != m_Sharegroup->first)
            eglDestroyContext(GetDisplay().display, m_Sharegroup->first);
        eglDestroyContext(GetDisplay().display, m_Context);
        m_Sharegroup->first = EGL_NO_CONTEXT;
    }
    else if (m_Context != m_Sharegroup->first)
        eglDestroyContext(GetDisplay().display, m_Context);
}

bool EAGLContext::setCurrentContext(EAGLContext* context)
{
    const Display& d = GetDisplay();
    if (d.display == EGL_NO_DISPLAY)
        return context == nullptr;
    // EGL keeps one current context per client API; the one of the other API is released first
    // so that only one context is ever current on the thread.
    if (tCurrent != nullptr && (context == nullptr || ClientAPIOf(tCurrent->m_API) != ClientAPIOf(context->m_API)))
    {
        eglBindAPI(ClientAPIOf(tCurrent->m_API));
        eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        tCurrent = nullptr;
    }
    if (context == nullptr)
    {
        eglBindAPI(EGL_OPENGL_ES_API);
        return true;
    }
    eglBindAPI(ClientAPIOf(context->m_API));
    bool made = eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGLContext(context->m_Context));
    if (made)
        tCurrent = context;
    return made;
}

EAGLContext* EAGLContext::currentContext()
{
    return tCurrent;
}

bool EAGLContext::renderbufferStorage(GLenum target, uikit::CALayer* layer)
{
    if (tCurrent != this || target != GL_RENDERBUFFER)
        return false;
    GLint name = BoundRenderbuffer();
    if (name == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_Sharegroup->lock);
    if (layer == nullptr)
    {
        m_Sharegroup->layers.erase(GLuint(name));
        return true;
    }
    int width = layer->DrawableWidth(), height = layer->DrawableHeight();
    if (width <= 0 || height <= 0)
        return false;
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glRenderbufferStorage(GL_RENDERBUFFER, 0x8058 /* RGBA8 */, width, height);
    if (glGetError() != GL_NO_ERROR)
        return false;
    m_Sharegroup->layers[GLuint(name)] = layer;
    return true;
}

bool EAGLContext::presentRenderbuffer(GLenum target)
{
    if (tCurrent != this || target != GL_RENDERBUFFER)
        return false;
    GLint name = BoundRenderbuffer();
    uikit::CALayer* layer;
    {
        std::lock_guard<std::mutex> lock(m_Sharegroup->lock);
        auto it = m_Sharegroup->layers.find(GLuint(name));
        if (it == m_Sharegroup->layers.end())
            return false;
        layer = it->second;
    }
    // Reading a whole screen back costs more than drawing a simple frame: only a present that was
    // asked for is copied into the layer; any other one just hands the frame to the driver.
    if (!layer->captureNextPresent)
    {
        glFlush();
        ++layer->presentCount;
        return true;
    }
    layer->captureNextPresent = false;
    GLint width = 0, height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    if (width <= 0 || height <= 0)
        return false;

    // Read through a framebuffer of our own so that the caller's bindings stay as they were.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, GLuint(name));
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (complete)
    {
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    if (!complete)
        return false;

    // GL rows run bottom to top; the layer keeps the top row first, as a screen shows it.
    uikit::LayerImage image;
    image.width = width;
    image.height = height;
    image.rgba.clear();
    image.rgba.reserve(pixels.size());
    const size_t row = size_t(width) * 4;
    for (GLint y = height - 1; y >= 0; --y)
        image.rgba.insert(image.rgba.end(), pixels.begin() + ptrdiff_t(size_t(y) * row),
                          pixels.begin() + ptrdiff_t(size_t(y + 1) * row));
    layer->presented = std::move(image);
    ++layer->presentCount;
    return true;
}

bool SaveLayerImagePNG(const uikit::LayerImage& image, const std::string& path)
{
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
        return false;
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
}
} // namespace eagl
