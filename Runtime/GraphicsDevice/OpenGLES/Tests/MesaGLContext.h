#pragma once
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Kits/EAGL/EAGLContext.h"
#include "Kits/EAGL/Tests/RequireGLContext.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"

// Mesa's real OpenGL ES (and desktop core) library, headless, for the GL layer's tests.
inline std::vector<std::string>& GLConsoleLines()
{
    static std::vector<std::string> lines;
    return lines;
}

inline int CaptureGLConsole(int, const char* format, va_list args)
{
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, format, args);
    GLConsoleLines().push_back(buffer);
    return 0;
}

inline std::string GLConsoleText()
{
    std::string text;
    for (const std::string& line : GLConsoleLines())
        text += line;
    return text;
}

struct MesaGL
{
    std::unique_ptr<eagl::EAGLContext> context;
    GraphicsCaps caps;
    std::unique_ptr<GLApiGLES> api;
    GLContextLevel level = 0;

    // Null api when the machine cannot make the context.
    MesaGL(eagl::EAGLRenderingAPI contextApi, GLContextLevel requested)
    {
        context = eagl::EAGLContext::initWithAPI(contextApi);
        if (context == nullptr || !eagl::EAGLContext::setCurrentContext(context.get())) return;
        SetConsoleCallback(CaptureGLConsole);
        api = std::make_unique<GLApiGLES>(caps);
        level = requested;
        api->InitGLApi(level);
        SetConsoleCallback(nullptr);
    }
    ~MesaGL()
    {
        api.reset();
        eagl::EAGLContext::setCurrentContext(nullptr);
    }
    GLint Int(GLenum name) const
    {
        GLint value = 0;
        api->glGetIntegerv(name, &value);
        return value;
    }
};

#define REQUIRE_CONTEXT(gl)                                                                                  \
    if ((gl).api == nullptr) SKIP_WITHOUT_GL_CONTEXT() << "no such context on this machine";
