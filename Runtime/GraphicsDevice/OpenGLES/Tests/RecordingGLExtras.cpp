#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLExtras.h"

#include <string>

#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLTable.h"

namespace
{
void AddExtraCall(const char* name, std::vector<int64_t> args)
{
    GLRecorder::Get().calls.push_back({name, std::move(args)});
}

void GL_APIENTRY Rec_glGenBuffers(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = RecordedGLExtras::Get().nextName++;
    AddExtraCall("glGenBuffers", {n});
}
void GL_APIENTRY Rec_glDeleteBuffers(GLsizei n, const GLuint* names)
{
    AddExtraCall("glDeleteBuffers", {n, n > 0 ? int64_t(names[0]) : 0});
}
void GL_APIENTRY Rec_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    AddExtraCall("glBufferData", {target, int64_t(size), data != nullptr, usage});
}
void GL_APIENTRY Rec_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void*)
{
    AddExtraCall("glBufferSubData", {target, int64_t(offset), int64_t(size)});
}
void* GL_APIENTRY Rec_glMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    AddExtraCall("glMapBufferRange", {target, int64_t(offset), int64_t(length), access});
    auto& mapped = RecordedGLExtras::Get().mapped;
    mapped.assign(size_t(length), 0xAA);
    return mapped.data();
}
GLboolean GL_APIENTRY Rec_glUnmapBuffer(GLenum target)
{
    AddExtraCall("glUnmapBuffer", {target});
    return GL_TRUE;
}
void GL_APIENTRY Rec_glFlushMappedBufferRange(GLenum target, GLintptr offset, GLsizeiptr length)
{
    AddExtraCall("glFlushMappedBufferRange", {target, int64_t(offset), int64_t(length)});
}
void GL_APIENTRY Rec_glCopyBufferSubData(GLenum read, GLenum write, GLintptr readOffset, GLintptr writeOffset,
                                         GLsizeiptr size)
{
    AddExtraCall("glCopyBufferSubData", {read, write, int64_t(readOffset), int64_t(writeOffset), int64_t(size)});
}
void GL_APIENTRY Rec_glClearBufferData(GLenum target, GLenum internal, GLenum format, GLenum type,
                                       const void*)
{
    AddExtraCall("glClearBufferData", {target, internal, format, type});
}
void GL_APIENTRY Rec_glClearBufferSubData(GLenum target, GLenum internal, GLintptr offset, GLsizeiptr size,
                                          GLenum format, GLenum type, const void*)
{
    AddExtraCall("glClearBufferSubData", {target, internal, int64_t(offset), int64_t(size), format, type});
}
GLsync GL_APIENTRY Rec_glFenceSync(GLenum condition, GLbitfield flags)
{
    AddExtraCall("glFenceSync", {condition, flags});
    return reinterpret_cast<GLsync>(uintptr_t(++RecordedGLExtras::Get().fencesMade));
}
GLenum GL_APIENTRY Rec_glClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout)
{
    const size_t index = size_t(reinterpret_cast<uintptr_t>(sync)) - 1;
    AddExtraCall("glClientWaitSync", {int64_t(index), flags, int64_t(timeout)});
    const auto& answers = RecordedGLExtras::Get().fenceAnswers;
    return index < answers.size() ? answers[index] : GLenum(GL_TIMEOUT_EXPIRED);
}
void GL_APIENTRY Rec_glDeleteSync(GLsync sync)
{
    AddExtraCall("glDeleteSync", {int64_t(reinterpret_cast<uintptr_t>(sync)) - 1});
    ++RecordedGLExtras::Get().fencesDeleted;
}
void GL_APIENTRY Rec_glSamplerParameteri(GLuint sampler, GLenum name, GLint value)
{
    AddExtraCall("glSamplerParameteri", {sampler, name, value});
}
void GL_APIENTRY Rec_glDeleteSamplers(GLsizei n, const GLuint* names)
{
    AddExtraCall("glDeleteSamplers", {n, n > 0 ? int64_t(names[0]) : 0});
}
void GL_APIENTRY Rec_glTexParameterf(GLenum target, GLenum name, GLfloat value)
{
    AddExtraCall("glTexParameterf", {target, name, int64_t(value * 100)});
}
void GL_APIENTRY Rec_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                                     GLsizei height, GLenum format, GLenum type, const void*)
{
    AddExtraCall("glTexSubImage2D", {target, level, x, y, width, height, format, type});
}
void GL_APIENTRY Rec_glTexSubImage3D(GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei width,
                                     GLsizei height, GLsizei depth, GLenum format, GLenum type, const void*)
{
    AddExtraCall("glTexSubImage3D", {target, level, x, y, z, width, height, depth, format, type});
}
void GL_APIENTRY Rec_glCompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                                               GLsizei height, GLenum format, GLsizei size, const void*)
{
    AddExtraCall("glCompressedTexSubImage2D", {target, level, x, y, width, height, format, size});
}
void GL_APIENTRY Rec_glGetInternalformativ(GLenum target, GLenum format, GLenum name, GLsizei, GLint* values)
{
    AddExtraCall("glGetInternalformativ", {target, format, name});
    const auto& ints = GLRecorder::Get().script.ints;
    const auto found = ints.find(name);
    values[0] = found != ints.end() ? found->second : 0;
}
void GL_APIENTRY Rec_glTexPageCommitmentARB(GLenum target, GLint level, GLint x, GLint y, GLint z,
                                            GLsizei width, GLsizei height, GLsizei depth, GLboolean commit)
{
    AddExtraCall("glTexPageCommitmentARB", {target, level, x, y, z, width, height, depth, commit});
}
GLuint GL_APIENTRY Rec_glCreateShader(GLenum type)
{
    AddExtraCall("glCreateShader", {type});
    return RecordedGLExtras::Get().nextShader++;
}
void GL_APIENTRY Rec_glShaderSource(GLuint shader, GLsizei count, const GLchar* const*, const GLint*)
{
    AddExtraCall("glShaderSource", {shader, count});
}
void GL_APIENTRY Rec_glCompileShader(GLuint shader)
{
    AddExtraCall("glCompileShader", {shader});
}
void GL_APIENTRY Rec_glGetShaderiv(GLuint, GLenum name, GLint* value)
{
    *value = name == GL_COMPILE_STATUS ? RecordedGLExtras::Get().compileStatus : 0;
}
void GL_APIENTRY Rec_glDeleteShader(GLuint shader)
{
    AddExtraCall("glDeleteShader", {shader});
}
GLuint GL_APIENTRY Rec_glCreateProgram()
{
    AddExtraCall("glCreateProgram", {});
    return 40;
}
void GL_APIENTRY Rec_glAttachShader(GLuint program, GLuint shader)
{
    AddExtraCall("glAttachShader", {program, shader});
}
void GL_APIENTRY Rec_glBindAttribLocation(GLuint program, GLuint index, const GLchar*)
{
    AddExtraCall("glBindAttribLocation", {program, index});
}
void GL_APIENTRY Rec_glLinkProgram(GLuint program)
{
    AddExtraCall("glLinkProgram", {program});
}
void GL_APIENTRY Rec_glGetProgramiv(GLuint, GLenum name, GLint* value)
{
    *value = name == GL_LINK_STATUS ? RecordedGLExtras::Get().linkStatus : 0;
}
void GL_APIENTRY Rec_glDeleteProgram(GLuint program)
{
    AddExtraCall("glDeleteProgram", {program});
}
GLint GL_APIENTRY Rec_glGetUniformLocation(GLuint, const GLchar* name)
{
    return std::string(name) == "tex" ? 3 : 5;
}
void GL_APIENTRY Rec_glUniform1i(GLint location, GLint value)
{
    AddExtraCall("glUniform1i", {location, value});
}
void GL_APIENTRY Rec_glUniform4fv(GLint location, GLsizei count, const GLfloat* v)
{
    AddExtraCall("glUniform4fv", {location, count, int64_t(v[0] * 100), int64_t(v[1] * 100), int64_t(v[2] * 100),
                         int64_t(v[3] * 100)});
}
} // namespace

RecordedGLExtras& RecordedGLExtras::Get()
{
    static RecordedGLExtras state;
    return state;
}

void RecordedGLExtras::Reset()
{
    *this = RecordedGLExtras();
}

void FillRecordingGLExtras(GLApiGLES& api)
{
#define TOVRA_REC(name) api.name = Rec_##name;
    TOVRA_REC(glGenBuffers)
    TOVRA_REC(glDeleteBuffers) TOVRA_REC(glBufferData) TOVRA_REC(glBufferSubData) TOVRA_REC(glMapBufferRange)
        TOVRA_REC(glUnmapBuffer) TOVRA_REC(glFlushMappedBufferRange) TOVRA_REC(glCopyBufferSubData)
            TOVRA_REC(glClearBufferData) TOVRA_REC(glClearBufferSubData) TOVRA_REC(glFenceSync)
                TOVRA_REC(glClientWaitSync) TOVRA_REC(glDeleteSync) TOVRA_REC(glSamplerParameteri)
                    TOVRA_REC(glDeleteSamplers) TOVRA_REC(glTexParameterf) TOVRA_REC(glTexSubImage2D)
                        TOVRA_REC(glTexSubImage3D) TOVRA_REC(glCompressedTexSubImage2D)
                            TOVRA_REC(glGetInternalformativ) TOVRA_REC(glTexPageCommitmentARB)
                                TOVRA_REC(glCreateShader) TOVRA_REC(glShaderSource) TOVRA_REC(glCompileShader)
                                    TOVRA_REC(glGetShaderiv) TOVRA_REC(glDeleteShader)
                                        TOVRA_REC(glCreateProgram) TOVRA_REC(glAttachShader)
                                            TOVRA_REC(glBindAttribLocation) TOVRA_REC(glLinkProgram)
                                                TOVRA_REC(glGetProgramiv) TOVRA_REC(glDeleteProgram)
                                                    TOVRA_REC(glGetUniformLocation) TOVRA_REC(glUniform1i)
                                                        TOVRA_REC(glUniform4fv)
#undef TOVRA_REC
}
