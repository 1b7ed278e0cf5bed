#include "Platform/iOS/ShellGLES.h"

#include <GLES3/gl3.h>

#include <memory>

#include "Kits/EAGL/EAGLContext.h"
#include "Runtime/Capture/ScreenshotCapture.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Rendering/Camera/RenderManager.h"

namespace
{
struct MainDisplay
{
    std::unique_ptr<eagl::EAGLContext> context;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depthStencil = 0;
    eagl::EAGLContext* displayContext = nullptr;
    void (*present)() = nullptr;
};

MainDisplay& Main()
{
    static MainDisplay display;
    return display;
}

bool CreateMainFramebuffer(MainDisplay& display)
{
    glGenRenderbuffers(1, &display.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, display.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kMainSurfaceWidth, kMainSurfaceHeight);
    glGenRenderbuffers(1, &display.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, display.depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kMainSurfaceWidth, kMainSurfaceHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &display.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, display.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, display.colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, display.depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, display.depthStencil);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
} // namespace

namespace
{
int gChosenRenderingAPI = 0;
}

int GetSelectedRenderingAPI()
{
    if (gChosenRenderingAPI != 0)
        return gChosenRenderingAPI;
    static const int selected = [] {
        if (auto probe = eagl::EAGLContext::initWithAPI(eagl::kEAGLRenderingAPIOpenGLES3))
            return 3;
        if (auto probe = eagl::EAGLContext::initWithAPI(eagl::kEAGLRenderingAPIOpenGLES2))
            return 2;
        return 0;
    }();
    return selected;
}

void SetSelectedRenderingAPI(int api)
{
    gChosenRenderingAPI = api;
}

const void* GetCurrentNativeGLContext()
{
    return eagl::EAGLContext::currentContext();
}

bool InitShellRendering(int)
{
    MainDisplay& display = Main();
    if (display.context == nullptr)
    {
        // Codes 4 and 5 (ES 3.1, with or without the extension pack) run in an ES 3 context too.
        int api = GetSelectedRenderingAPI();
        if (api == 0)
            return false;
        eagl::EAGLRenderingAPI wanted = HasCommandLineArgument("force-desktop-glcontext")
                                            ? eagl::kEAGLRenderingAPIDesktopGLCore
                                            : eagl::EAGLRenderingAPI(api >= 3 && api <= 5 ? 3 : api);
        display.context = eagl::EAGLContext::initWithAPI(wanted);
        if (display.context == nullptr || !eagl::EAGLContext::setCurrentContext(display.context.get()) ||
            !CreateMainFramebuffer(display))
        {
            ShutdownShellRendering();
            return false;
        }
    }
    MakeMainGLContextCurrent();
    NotifyCamerasScreenSizeChanged();
    return true;
}

bool IsShellGfxStateValid()
{
    return true;
}

bool QueryShellGfxReset(bool* resetNeeded)
{
    if (resetNeeded != nullptr)
        *resetNeeded = false;
    return true;
}

bool MakeMainGLContextCurrent()
{
    MainDisplay& display = Main();
    if (display.displayContext != nullptr)
        return eagl::EAGLContext::setCurrentContext(display.displayContext);
    if (display.context == nullptr)
        return false;
    eagl::EAGLContext::setCurrentContext(display.context.get());
    glBindFramebuffer(GL_FRAMEBUFFER, display.framebuffer);
    return true;
}

void ClearCurrentGLContext()
{
    eagl::EAGLContext::setCurrentContext(nullptr);
}

uint32_t GetMainGLFramebuffer()
{
    return Main().framebuffer;
}

uint32_t GetDefaultGLFramebufferOf(const void* nativeContext)
{
    const MainDisplay& display = Main();
    return nativeContext != nullptr && nativeContext == display.context.get() ? display.framebuffer : 0;
}

eagl::EAGLContext* GetMasterGLContext()
{
    return Main().context.get();
}

void SetMainDisplayGLContext(eagl::EAGLContext* context, void (*present)())
{
    Main().displayContext = context;
    Main().present = present;
}

void PresentGLFrame()
{
    if (Main().present != nullptr)
    {
        Main().present();
        return;
    }
    if (Main().context == nullptr)
        return;
    if (IsScreenshotPending())
    {
        MakeMainGLContextCurrent();
        CapturePendingScreenshot();
    }
    // The off-screen surface has no window to swap to: presenting hands the frame to the driver.
    glFlush();
}

void ShutdownShellRendering()
{
    MainDisplay& display = Main();
    if (display.context == nullptr)
        return;
    if (eagl::EAGLContext::setCurrentContext(display.context.get()))
    {
        glDeleteFramebuffers(1, &display.framebuffer);
        glDeleteRenderbuffers(1, &display.colour);
        glDeleteRenderbuffers(1, &display.depthStencil);
    }
    eagl::EAGLContext::setCurrentContext(nullptr);
    display = MainDisplay();
}
