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

// One attachment of a framebuffer as its label is read: a texture, a renderbuffer, or neither
// (an empty label). Placeholder colour attachments are left out of the comparison.
struct GLAttachmentLabelSource
{
    GLuint texture = 0;
    GLuint renderbuffer = 0;
    bool placeholder = false;
};
// Gives the framebuffer the label its colour and depth attachments share; any mismatch, or no
// attachment at all, leaves it unlabelled. Answers whether a label was set.
bool LabelFramebufferFromAttachments(GLApiGLES& api, GLuint framebuffer, const GLAttachmentLabelSource* colours,
                                     int colourCount, const GLAttachmentLabelSource* depth);
