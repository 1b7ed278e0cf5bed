#include "Runtime/GraphicsDevice/OpenGLES/DebugGLES.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"

const char* GLDebugSourceText(GLenum source)
{
    switch (source)
    {
    case GL_DEBUG_SOURCE_API: return "OpenGL";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "Windows";
    case GL_DEBUG_SOURCE_SHADER_COMPILER: return "Shader Compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY: return "Third Party";
    case GL_DEBUG_SOURCE_APPLICATION: return "Application";
    case GL_DEBUG_SOURCE_OTHER: return "Other";
    default: return "";
    }
}

const char* GLDebugTypeText(GLenum type)
{
    switch (type)
    {
    case GL_DEBUG_TYPE_ERROR: return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "deprecated behavior";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "undefined behavior";
    case GL_DEBUG_TYPE_PORTABILITY: return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE: return "performance";
    case GL_DEBUG_TYPE_OTHER: return "message";
    case GL_DEBUG_TYPE_MARKER: return "marker";
    case GL_DEBUG_TYPE_PUSH_GROUP: return "push group";
    case GL_DEBUG_TYPE_POP_GROUP: return "pop group";
    default: return "";
    }
}

const char* GLDebugSeverityText(GLenum severity)
{
    switch (severity)
    {
    case GL_DEBUG_SEVERITY_HIGH: return "high";
    case GL_DEBUG_SEVERITY_MEDIUM: return "medium";
    case GL_DEBUG_SEVERITY_LOW: return "low";
    case GL_DEBUG_SEVERITY_NOTIFICATION: return "notification";
    default: return "";
    }
}

void GL_APIENTRY GLDebugMessageCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei,
                                        const GLchar* message, const void* userData)
{
    const GLCallSite empty;
    const GLCallSite& site = userData != nullptr ? *static_cast<const GLCallSite*>(userData) : empty;
    // A known, harmless report of Tegra drivers about clears.
    const GLApiGLES* api = GetCurrentGLApi();
    if (id == 131222 && api != nullptr && api->GetCaps().isTegra && site.function != nullptr &&
        strcmp(site.function, "glClear") == 0)
        return;
    ConsolePrintf("OPENGL DEBUG: %s: %s(%s) %d: %s (%s:%ld, %s)\n", GLDebugSourceText(source), GLDebugTypeText(type),
                  GLDebugSeverityText(severity), int(id), message != nullptr ? message : "",
                  site.file != nullptr ? site.file : "", long(site.line), site.function != nullptr ? site.function : "");
}

void InstallDebugOutput(GLDebugContext& debug, GLApiGLES& api)
{
    if (api.glDebugMessageCallback == nullptr || api.glDebugMessageControl == nullptr)
        return;
    const GraphicsCaps& caps = api.GetCaps();
    if (caps.hasDebugKHR)
        EnableCap(api, kCapDebugOutput);
    EnableCap(api, kCapDebugOutputSynchronous);
    debug.callSite = GLCallSite();
    api.glDebugMessageCallback(GLDebugMessageCallback, &debug.callSite);
    api.glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    api.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW, 0, nullptr, GL_FALSE);
    if (caps.hasDebugKHR)
        for (GLenum type : {GLenum(GL_DEBUG_TYPE_OTHER), GLenum(GL_DEBUG_TYPE_MARKER), GLenum(GL_DEBUG_TYPE_PUSH_GROUP)})
            api.glDebugMessageControl(GL_DONT_CARE, type, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
}

void InsertDebugMessage(GLDebugContext& debug, const char* text)
{
    GLApiGLES& api = *debug.owner;
    const GraphicsCaps& caps = api.GetCaps();
    if (!caps.hasDebugOutput || api.glDebugMessageInsert == nullptr || text == nullptr)
        return;
    api.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
                             caps.hasDebugKHR ? GL_DEBUG_SEVERITY_NOTIFICATION : GL_DEBUG_SEVERITY_LOW, -1, text);
}

int SetObjectLabel(GLApiGLES& api, int kind, GLuint name, GLsizei length, const char* label)
{
    const GraphicsCaps& caps = api.GetCaps();
    if (!caps.hasDebugLabel || label == nullptr)
        return 0;
    const GLenum type = api.translation->GetObjectLabelType(kind);
    if (caps.hasDebugKHR)
    {
        if (api.glObjectLabel != nullptr)
            api.glObjectLabel(type, name, length == 0 ? -1 : length, label);
    }
    else if (api.glLabelObjectEXT != nullptr)
        api.glLabelObjectEXT(type, name, length, label);
    return 0;
}

void GetObjectLabel(GLApiGLES& api, int kind, GLuint name, GLsizei bufferSize, GLsizei* lengthOut, char* label)
{
    const GraphicsCaps& caps = api.GetCaps();
    if (lengthOut != nullptr)
        *lengthOut = 0;
    if (label != nullptr && bufferSize > 0)
        label[0] = '\0';
    if (!caps.hasDebugLabel || label == nullptr || bufferSize <= 0)
        return;
    const GLenum type = api.translation->GetObjectLabelType(kind);
    if (caps.hasDebugKHR)
    {
        if (api.glGetObjectLabel != nullptr)
            api.glGetObjectLabel(type, name, bufferSize, lengthOut, label);
    }
    else if (api.glGetObjectLabelEXT != nullptr)
        api.glGetObjectLabelEXT(type, name, bufferSize, lengthOut, label);
}

bool LabelFramebufferFromAttachments(GLApiGLES& api, GLuint framebuffer, const GLAttachmentLabelSource* colours,
                                     int colourCount, const GLAttachmentLabelSource* depth)
{
    if (!api.GetCaps().hasDebugLabel)
        return false;
    auto read = [&](const GLAttachmentLabelSource& source, char (&label)[128]) {
        label[0] = '\0';
        if (source.texture != 0)
            GetObjectLabel(api, 8, source.texture, sizeof label, nullptr, label);
        else if (source.renderbuffer != 0)
            GetObjectLabel(api, 9, source.renderbuffer, sizeof label, nullptr, label);
        label[sizeof label - 1] = '\0';
    };
    char shared[128] = "";
    bool any = false;
    auto agrees = [&](const GLAttachmentLabelSource& source) {
        char label[128];
        read(source, label);
        if (!any)
        {
            memcpy(shared, label, sizeof shared);
            any = true;
            return true;
        }
        return strcmp(shared, label) == 0;
    };
    for (int i = 0; i < colourCount; ++i)
        if (!colours[i].placeholder && !agrees(colours[i]))
            return false;
    if (depth != nullptr && !agrees(*depth))
        return false;
    if (!any)
        return false;
    SetObjectLabel(api, 10, framebuffer, 0, shared);
    return true;
}
