#pragma once
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"

// Entry points that only desktop core GL has; the ES headers do not declare them.
namespace gldesktop
{
using PolygonMode = void(GL_APIENTRYP)(GLenum face, GLenum mode);
using DrawBuffer = void(GL_APIENTRYP)(GLenum buffer);
using ClearDepth = void(GL_APIENTRYP)(double depth);
using PatchParameterfv = void(GL_APIENTRYP)(GLenum name, const GLfloat* values);
using ClearBufferData = void(GL_APIENTRYP)(GLenum target, GLenum internalFormat, GLenum format, GLenum type, const void* data);
using ClearBufferSubData = void(GL_APIENTRYP)(GLenum target, GLenum internalFormat, GLintptr offset, GLsizeiptr size,
                                               GLenum format, GLenum type, const void* data);
} // namespace gldesktop

// Every GL entry point the engine uses, in declared order. C: a core name the ES headers declare;
// D: a core name of desktop GL only (with its type); S: a slot known only by a suffixed name,
// filled by the fallback steps of the loader.
#define TOVRA_GLES_FUNCTIONS(C, D, S)                                                                                  \
    C(glBindAttribLocation) C(glBlendEquation) C(glBlendEquationSeparate) C(glBlendFuncSeparate) C(glColorMask)         \
    C(glDepthFunc) C(glDepthMask) C(glFinish) C(glFlush) C(glFramebufferRenderbuffer) C(glFramebufferTexture2D)         \
    C(glFrontFace) C(glGetActiveAttrib) C(glGetActiveUniform) C(glGetAttribLocation) C(glGetError) C(glGetIntegerv)     \
    C(glGetProgramiv) C(glGetTexParameteriv) C(glGetUniformiv) C(glGetUniformLocation) C(glGetVertexAttribfv)           \
    C(glGetVertexAttribiv) C(glGetVertexAttribPointerv) C(glPolygonOffset) C(glReadPixels) C(glScissor)                 \
    C(glUniform1fv) C(glUniform1i) C(glUniform1iv) C(glUniform2fv) C(glUniform2iv) C(glUniform3fv) C(glUniform3iv)     \
    C(glUniform4fv) C(glUniform4iv) C(glUniformMatrix3fv) C(glUniformMatrix4fv) C(glVertexAttrib4f) C(glViewport)       \
    C(glTexImage2D) C(glTexParameteri) C(glCompressedTexImage2D) C(glCopyTexImage2D) C(glCopyTexSubImage2D)             \
    C(glReadBuffer) C(glGenQueries) C(glDeleteQueries) C(glBeginQuery) C(glEndQuery) C(glGetQueryObjectuiv)             \
    C(glTransformFeedbackVaryings) C(glGetActiveUniformsiv) C(glGetUniformBlockIndex) C(glGetActiveUniformBlockiv)      \
    C(glGetActiveUniformBlockName) C(glUniformBlockBinding) C(glGetProgramBinary) C(glProgramBinary)                    \
    C(glProgramParameteri) C(glInvalidateFramebuffer) C(glDispatchCompute) C(glMemoryBarrier) C(glBindImageTexture)     \
    C(glGetProgramInterfaceiv) C(glGetProgramResourceName) C(glGetProgramResourceiv) C(glProgramUniform1fv)             \
    C(glProgramUniform1iv) C(glProgramUniform2fv) C(glProgramUniform2iv) C(glProgramUniform3fv) C(glProgramUniform3iv)  \
    C(glProgramUniform4fv) C(glProgramUniform4iv) C(glProgramUniformMatrix2fv) C(glProgramUniformMatrix3fv)             \
    C(glProgramUniformMatrix4fv) C(glProgramUniformMatrix2x3fv) C(glProgramUniformMatrix3x2fv)                          \
    C(glProgramUniformMatrix2x4fv) C(glProgramUniformMatrix4x2fv) C(glProgramUniformMatrix3x4fv)                        \
    C(glProgramUniformMatrix4x3fv) C(glProgramUniform1uiv) C(glProgramUniform2uiv) C(glProgramUniform3uiv)              \
    C(glProgramUniform4uiv) C(glFenceSync) C(glClientWaitSync) C(glDeleteSync) C(glGetShaderPrecisionFormat)            \
    S(glFramebufferTexture2DMultisampleEXT, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC)                                \
    S(glResolveMultisampleFramebufferAPPLE, PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC)                                \
    S(glDiscardFramebufferEXT, PFNGLDISCARDFRAMEBUFFEREXTPROC)                                                          \
    D(glGetQueryObjectui64v, PFNGLGETQUERYOBJECTUI64VEXTPROC) D(glQueryCounter, PFNGLQUERYCOUNTEREXTPROC)               \
    S(glBlendBarrierKHR, PFNGLBLENDBARRIERKHRPROC) C(glObjectLabel) C(glGetObjectLabel) C(glPushDebugGroup)             \
    C(glPopDebugGroup) S(glLabelObjectEXT, PFNGLLABELOBJECTEXTPROC) S(glGetObjectLabelEXT, PFNGLGETOBJECTLABELEXTPROC)  \
    S(glPushGroupMarkerEXT, PFNGLPUSHGROUPMARKEREXTPROC) S(glPopGroupMarkerEXT, PFNGLPOPGROUPMARKEREXTPROC)             \
    C(glDebugMessageControl) C(glDebugMessageCallback) C(glDebugMessageInsert) C(glDrawArrays)                          \
    C(glDrawArraysInstanced) C(glDrawArraysIndirect) C(glDrawElements) C(glDrawElementsBaseVertex)                      \
    C(glDrawElementsInstanced) C(glDrawElementsInstancedBaseVertex) C(glClear) C(glClearColor) C(glClearDepthf)         \
    C(glClearStencil) C(glCreateShader) C(glShaderSource) C(glCompileShader) C(glDeleteShader) C(glGetShaderiv)         \
    C(glGetShaderInfoLog) C(glGetShaderSource) C(glCreateProgram) C(glDeleteProgram) C(glUseProgram) C(glLinkProgram)   \
    C(glAttachShader) C(glGetProgramInfoLog) C(glValidateProgram) C(glGenFramebuffers) C(glDeleteFramebuffers)          \
    C(glBindFramebuffer) C(glBlitFramebuffer) C(glCheckFramebufferStatus) C(glGetFramebufferAttachmentParameteriv)      \
    D(glDrawBuffer, gldesktop::DrawBuffer) C(glDrawBuffers) D(glClearDepth, gldesktop::ClearDepth) C(glTexImage3D)      \
    C(glTexSubImage2D) C(glTexSubImage3D) C(glTexStorage2D) C(glTexStorage2DMultisample) C(glTexStorage3D)              \
    C(glCompressedTexSubImage2D) C(glTexParameteriv) C(glTexParameterf) C(glGenerateMipmap) C(glGenRenderbuffers)       \
    C(glDeleteRenderbuffers) C(glBindRenderbuffer) C(glRenderbufferStorage) C(glRenderbufferStorageMultisample)         \
    C(glGenBuffers) C(glDeleteBuffers) C(glBindBuffer) C(glBindBufferBase) C(glBufferData) C(glBufferSubData)           \
    S(glMapBufferOES, PFNGLMAPBUFFEROESPROC) C(glMapBufferRange) C(glUnmapBuffer) C(glFlushMappedBufferRange)           \
    C(glGetIntegeri_v) C(glCopyBufferSubData) D(glClearBufferData, gldesktop::ClearBufferData)                          \
    D(glClearBufferSubData, gldesktop::ClearBufferSubData) D(glBufferStorage, PFNGLBUFFERSTORAGEEXTPROC)                \
    C(glBindVertexArray) C(glIsVertexArray) C(glVertexAttribPointer) C(glVertexAttribIPointer)                          \
    C(glDisableVertexAttribArray) C(glEnableVertexAttribArray) C(glDeleteVertexArrays) C(glGenVertexArrays)             \
    C(glBindTransformFeedback) C(glDeleteTransformFeedbacks) C(glGenTransformFeedbacks) C(glBeginTransformFeedback)     \
    C(glEndTransformFeedback) C(glCullFace) C(glPatchParameteri) D(glPatchParameterfv, gldesktop::PatchParameterfv)     \
    C(glStencilFunc) C(glStencilFuncSeparate) C(glStencilMask) C(glStencilOp) C(glStencilOpSeparate) C(glIsEnabled)     \
    C(glEnable) C(glDisable) C(glPixelStorei) D(glPolygonMode, gldesktop::PolygonMode) C(glGenTextures)                 \
    C(glActiveTexture) C(glBindTexture) C(glDeleteTextures) S(glTexPageCommitmentARB, PFNGLTEXPAGECOMMITMENTEXTPROC)    \
    C(glGenSamplers) C(glDeleteSamplers) C(glBindSampler) C(glSamplerParameteri) C(glGetStringi) C(glGetString)         \
    C(glGetInternalformativ)

// The function table: one pointer per entry point, null when the driver has none.
struct GLFunctionsGLES
{
#define TOVRA_GL_CORE_SLOT(name) decltype(&::name) name = nullptr;
#define TOVRA_GL_TYPED_SLOT(name, type) type name = nullptr;
    TOVRA_GLES_FUNCTIONS(TOVRA_GL_CORE_SLOT, TOVRA_GL_TYPED_SLOT, TOVRA_GL_TYPED_SLOT)
#undef TOVRA_GL_CORE_SLOT
#undef TOVRA_GL_TYPED_SLOT
};
