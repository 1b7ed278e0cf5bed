#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"

class GLApiGLES;

// Where the GL call being made comes from; handed to the driver as the callback's user data. A
// build that wraps GL calls may fill it before each call.
struct GLCallSite
{
    const char* file = nullptr;
    int32_t line = 0;
    const char* function = nullptr;
};

class GLDebugContext
{
public:
    explicit GLDebugContext(GLApiGLES* api) : owner(api) {}
    GLApiGLES* owner;
    GLCallSite callSite;
};

void InstallDebugOutput(GLDebugContext& debug, GLApiGLES& api);
void InsertDebugMessage(GLDebugContext& debug, const char* text);
void GL_APIENTRY GLDebugMessageCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                        const GLchar* message, const void* callSite);
// Texts of the callback's line; empty for values outside the tables.
const char* GLDebugSourceText(GLenum source);
const char* GLDebugTypeText(GLenum type);
const char* GLDebugSeverityText(GLenum severity);

// Kinds: 0 buffer, 1 shader, 2 program, 3 vertex array, 4 query, 5 program pipeline, 6 transform
// feedback, 7 sampler, 8 texture, 9 renderbuffer, 10 framebuffer. Nothing without debug labels.
int SetObjectLabel(GLApiGLES& api, int kind, GLuint name, GLsizei length, const char* label);
void GetObjectLabel(GLApiGLES& api, int kind, GLuint name, GLsizei bufferSize, GLsizei* lengthOut, char* label);
