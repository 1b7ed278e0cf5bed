#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLTable.h"

namespace
{
void Add(const char* name, std::vector<int64_t> args)
{
    GLRecorder::Get().calls.push_back({name, std::move(args)});
}

void GL_APIENTRY Rec_glEnable(GLenum a) { Add("glEnable", {int64_t(a)}); }
void GL_APIENTRY Rec_glDisable(GLenum a) { Add("glDisable", {int64_t(a)}); }
void GL_APIENTRY Rec_glCullFace(GLenum a) { Add("glCullFace", {int64_t(a)}); }
void GL_APIENTRY Rec_glDepthFunc(GLenum a) { Add("glDepthFunc", {int64_t(a)}); }
void GL_APIENTRY Rec_glDepthMask(GLboolean a) { Add("glDepthMask", {int64_t(a)}); }
void GL_APIENTRY Rec_glColorMask(GLboolean a, GLboolean b, GLboolean c, GLboolean d) { Add("glColorMask", {int64_t(a), int64_t(b), int64_t(c), int64_t(d)}); }
void GL_APIENTRY Rec_glBlendFuncSeparate(GLenum a, GLenum b, GLenum c, GLenum d) { Add("glBlendFuncSeparate", {int64_t(a), int64_t(b), int64_t(c), int64_t(d)}); }
void GL_APIENTRY Rec_glBlendEquationSeparate(GLenum a, GLenum b) { Add("glBlendEquationSeparate", {int64_t(a), int64_t(b)}); }
void GL_APIENTRY Rec_glStencilFuncSeparate(GLenum a, GLenum b, GLint c, GLuint d) { Add("glStencilFuncSeparate", {int64_t(a), int64_t(b), int64_t(c), int64_t(d)}); }
void GL_APIENTRY Rec_glStencilOpSeparate(GLenum a, GLenum b, GLenum c, GLenum d) { Add("glStencilOpSeparate", {int64_t(a), int64_t(b), int64_t(c), int64_t(d)}); }
void GL_APIENTRY Rec_glStencilFunc(GLenum a, GLint b, GLuint c) { Add("glStencilFunc", {int64_t(a), int64_t(b), int64_t(c)}); }
void GL_APIENTRY Rec_glStencilOp(GLenum a, GLenum b, GLenum c) { Add("glStencilOp", {int64_t(a), int64_t(b), int64_t(c)}); }
void GL_APIENTRY Rec_glStencilMask(GLuint a) { Add("glStencilMask", {int64_t(a)}); }
void GL_APIENTRY Rec_glFrontFace(GLenum a) { Add("glFrontFace", {int64_t(a)}); }
void GL_APIENTRY Rec_glBlendEquation(GLenum a) { Add("glBlendEquation", {int64_t(a)}); }
// Offsets are recorded as thousandths.
void GL_APIENTRY Rec_glPolygonOffset(GLfloat a, GLfloat b) { Add("glPolygonOffset", {int64_t(a * 1000), int64_t(b * 1000)}); }
void GL_APIENTRY Rec_glViewport(GLint a, GLint b, GLsizei c, GLsizei d) { Add("glViewport", {a, b, c, d}); }
void GL_APIENTRY Rec_glScissor(GLint a, GLint b, GLsizei c, GLsizei d) { Add("glScissor", {a, b, c, d}); }
void GL_APIENTRY Rec_glBlendBarrierKHR() { Add("glBlendBarrierKHR", {}); }
void GL_APIENTRY Rec_glPolygonMode(GLenum a, GLenum b) { Add("glPolygonMode", {int64_t(a), int64_t(b)}); }
void GL_APIENTRY Rec_glBindSampler(GLuint a, GLuint b) { Add("glBindSampler", {int64_t(a), int64_t(b)}); }
void GL_APIENTRY Rec_glBindBuffer(GLenum a, GLuint b) { Add("glBindBuffer", {int64_t(a), int64_t(b)}); }
void GL_APIENTRY Rec_glBindBufferBase(GLenum a, GLuint b, GLuint c) { Add("glBindBufferBase", {int64_t(a), int64_t(b), int64_t(c)}); }
void GL_APIENTRY Rec_glUseProgram(GLuint a) { Add("glUseProgram", {int64_t(a)}); }
void GL_APIENTRY Rec_glActiveTexture(GLenum a) { Add("glActiveTexture", {int64_t(a)}); }
void GL_APIENTRY Rec_glBindTexture(GLenum a, GLuint b) { Add("glBindTexture", {int64_t(a), int64_t(b)}); }
void GL_APIENTRY Rec_glPixelStorei(GLenum a, GLint b) { Add("glPixelStorei", {int64_t(a), int64_t(b)}); }
void GL_APIENTRY Rec_glBindFramebuffer(GLenum a, GLuint b) { Add("glBindFramebuffer", {int64_t(a), int64_t(b)}); }
void GL_APIENTRY Rec_glBindVertexArray(GLuint a) { Add("glBindVertexArray", {int64_t(a)}); }
void GL_APIENTRY Rec_glDisableVertexAttribArray(GLuint a) { Add("glDisableVertexAttribArray", {int64_t(a)}); }
void GL_APIENTRY Rec_glEnableVertexAttribArray(GLuint a) { Add("glEnableVertexAttribArray", {int64_t(a)}); }
void GL_APIENTRY Rec_glDrawArrays(GLenum a, GLint b, GLsizei c) { Add("glDrawArrays", {int64_t(a), int64_t(b), int64_t(c)}); }
void GL_APIENTRY Rec_glDrawArraysInstanced(GLenum a, GLint b, GLsizei c, GLsizei d) { Add("glDrawArraysInstanced", {int64_t(a), int64_t(b), int64_t(c), int64_t(d)}); }
void GL_APIENTRY Rec_glClear(GLbitfield a) { Add("glClear", {int64_t(a)}); }
void GL_APIENTRY Rec_glClearStencil(GLint a) { Add("glClearStencil", {int64_t(a)}); }
void GL_APIENTRY Rec_glPatchParameteri(GLenum a, GLint b) { Add("glPatchParameteri", {int64_t(a), int64_t(b)}); }
void GL_APIENTRY Rec_glTexParameteri(GLenum a, GLenum b, GLint c) { Add("glTexParameteri", {int64_t(a), int64_t(b), int64_t(c)}); }
void GL_APIENTRY Rec_glDeleteTextures(GLsizei a, const GLuint*) { Add("glDeleteTextures", {int64_t(a), int64_t(0)}); }
void GL_APIENTRY Rec_glDeleteFramebuffers(GLsizei a, const GLuint*) { Add("glDeleteFramebuffers", {int64_t(a), int64_t(0)}); }
void GL_APIENTRY Rec_glFramebufferTexture2D(GLenum a, GLenum b, GLenum c, GLuint d, GLint e) { Add("glFramebufferTexture2D", {int64_t(a), int64_t(b), int64_t(c), int64_t(d), int64_t(e)}); }
void GL_APIENTRY Rec_glFlush() { Add("glFlush", {}); }
void GL_APIENTRY Rec_glFinish() { Add("glFinish", {}); }
void GL_APIENTRY Rec_glBeginTransformFeedback(GLenum a) { Add("glBeginTransformFeedback", {int64_t(a)}); }
void GL_APIENTRY Rec_glEndTransformFeedback() { Add("glEndTransformFeedback", {}); }
void GL_APIENTRY Rec_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    Add("glDrawElements", {mode, count, type, int64_t(reinterpret_cast<uintptr_t>(indices))});
}
void GL_APIENTRY Rec_glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei n)
{
    Add("glDrawElementsInstanced", {mode, count, type, int64_t(reinterpret_cast<uintptr_t>(indices)), n});
}
void GL_APIENTRY Rec_glDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base)
{
    Add("glDrawElementsBaseVertex", {mode, count, type, int64_t(reinterpret_cast<uintptr_t>(indices)), base});
}
void GL_APIENTRY Rec_glDrawElementsInstancedBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                                       GLsizei n, GLint base)
{
    Add("glDrawElementsInstancedBaseVertex", {mode, count, type, int64_t(reinterpret_cast<uintptr_t>(indices)), n, base});
}
void GL_APIENTRY Rec_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                           const void* pointer)
{
    Add("glVertexAttribPointer", {index, size, type, normalized, stride, int64_t(reinterpret_cast<uintptr_t>(pointer))});
}
void GL_APIENTRY Rec_glVertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    Add("glVertexAttribIPointer", {index, size, type, stride, int64_t(reinterpret_cast<uintptr_t>(pointer))});
}
void GL_APIENTRY Rec_glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    Add("glClearColor", {int64_t(r * 255), int64_t(g * 255), int64_t(b * 255), int64_t(a * 255)});
}
void GL_APIENTRY Rec_glClearDepthf(GLfloat d) { Add("glClearDepthf", {int64_t(d * 1000)}); }
void GL_APIENTRY Rec_glClearDepth(double d) { Add("glClearDepth", {int64_t(d * 1000)}); }
void GL_APIENTRY Rec_glGenVertexArrays(GLsizei n, GLuint* names)
{
    static GLuint next = 100;
    for (GLsizei i = 0; i < n; ++i)
        names[i] = next++;
    Add("glGenVertexArrays", {n});
}
GLboolean GL_APIENTRY Rec_glIsVertexArray(GLuint name)
{
    Add("glIsVertexArray", {name});
    return name != 0 ? GL_TRUE : GL_FALSE;
}
void GL_APIENTRY Rec_glGenSamplers(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = GLuint(200 + i);
    Add("glGenSamplers", {n});
}
void GL_APIENTRY Rec_glDeleteVertexArrays(GLsizei n, const GLuint*) { Add("glDeleteVertexArrays", {n}); }
void GL_APIENTRY Rec_glGenTextures(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = 7;
    Add("glGenTextures", {n});
}
void GL_APIENTRY Rec_glGenFramebuffers(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = 9;
    Add("glGenFramebuffers", {n});
}
void GL_APIENTRY Rec_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                  GLint, GLenum format, GLenum type, const void*)
{
    Add("glTexImage2D", {target, level, internalFormat, width, height, format, type});
}
void GL_APIENTRY Rec_glTexStorage2D(GLenum target, GLsizei levels, GLenum format, GLsizei width, GLsizei height)
{
    Add("glTexStorage2D", {target, levels, format, width, height});
}
void GL_APIENTRY Rec_glTexStorage3D(GLenum target, GLsizei levels, GLenum format, GLsizei width, GLsizei height,
                                    GLsizei depth)
{
    Add("glTexStorage3D", {target, levels, format, width, height, depth});
}
void GL_APIENTRY Rec_glCompressedTexImage2D(GLenum target, GLint level, GLenum format, GLsizei width, GLsizei height,
                                            GLint, GLsizei size, const void*)
{
    Add("glCompressedTexImage2D", {target, level, format, width, height, size});
}
void GL_APIENTRY Rec_glGenerateMipmap(GLenum target) { Add("glGenerateMipmap", {target}); }
// Textures read as mutable unless a test scripts GL_TEXTURE_IMMUTABLE_FORMAT.
void GL_APIENTRY Rec_glGetTexParameteriv(GLenum target, GLenum name, GLint* value)
{
    Add("glGetTexParameteriv", {target, name});
    const auto& ints = GLRecorder::Get().script.ints;
    const auto found = ints.find(name);
    *value = found != ints.end() ? found->second : 0;
}
GLenum GL_APIENTRY Rec_glCheckFramebufferStatus(GLenum target)
{
    Add("glCheckFramebufferStatus", {target});
    return GLRecorder::Get().script.framebufferStatus;
}
const GLubyte* GL_APIENTRY Rec_glGetString(GLenum name)
{
    GLScript& script = GLRecorder::Get().script;
    static std::string answer;
    switch (name)
    {
    case GL_VENDOR: answer = script.vendor; break;
    case GL_RENDERER: answer = script.renderer; break;
    case GL_VERSION: answer = script.version; break;
    case GL_EXTENSIONS:
        if (!script.joinedExtensions.empty())
            answer = script.joinedExtensions;
        else
        {
            answer.clear();
            for (const std::string& extension : script.extensions)
                answer += (answer.empty() ? "" : " ") + extension;
        }
        break;
    default: return nullptr;
    }
    return reinterpret_cast<const GLubyte*>(answer.c_str());
}
const GLubyte* GL_APIENTRY Rec_glGetStringi(GLenum name, GLuint index)
{
    const GLScript& script = GLRecorder::Get().script;
    if (name != GL_EXTENSIONS || index >= script.extensions.size())
        return nullptr;
    return reinterpret_cast<const GLubyte*>(script.extensions[index].c_str());
}
void GL_APIENTRY Rec_glGetIntegerv(GLenum name, GLint* value)
{
    const GLScript& script = GLRecorder::Get().script;
    if (name == GL_NUM_EXTENSIONS)
    {
        *value = GLint(script.extensions.size());
        return;
    }
    auto found = script.ints.find(name);
    if (found != script.ints.end())
        *value = found->second;
}
void GL_APIENTRY Rec_glGetShaderPrecisionFormat(GLenum, GLenum, GLint* range, GLint* precision)
{
    range[0] = range[1] = 127;
    *precision = 23;
}
void GL_APIENTRY Rec_glLabelObjectEXT(GLenum type, GLuint name, GLsizei length, const GLchar*)
{
    Add("glLabelObjectEXT", {type, name, length});
}
void GL_APIENTRY Rec_glGetObjectLabelEXT(GLenum type, GLuint name, GLsizei, GLsizei*, GLchar*)
{
    Add("glGetObjectLabelEXT", {type, name});
}
void GL_APIENTRY Rec_glDebugMessageInsert(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar*)
{
    Add("glDebugMessageInsert", {source, type, id, severity});
}

// Addresses that stand for entry points a test only compares, never calls.
char gFakeEntries[2][512];
std::map<std::string, int>& FakeIndices()
{
    static std::map<std::string, int> indices;
    return indices;
}

void* LookupImage(const char* name);
void* LookupDriver(const char* name)
{
    return FakeEntry(name, true);
}
} // namespace

GLRecorder& GLRecorder::Get()
{
    static GLRecorder recorder;
    return recorder;
}

void GLRecorder::Reset()
{
    calls.clear();
    script = GLScript();
    FakeImageExports().clear();
}

int GLRecorder::Count(const std::string& name) const
{
    int count = 0;
    for (const GLCall& call : calls)
        count += call.name == name;
    return count;
}

int GLRecorder::Count(const std::string& name, std::vector<int64_t> args) const
{
    int count = 0;
    for (const GLCall& call : calls)
        count += call.name == name && call.args == args;
    return count;
}

std::vector<std::string> GLRecorder::Names() const
{
    std::vector<std::string> names;
    for (const GLCall& call : calls)
        names.push_back(call.name);
    return names;
}

std::vector<std::string>& FakeImageExports()
{
    static std::vector<std::string> exports;
    return exports;
}

void* FakeEntry(const std::string& name, bool throughDriver)
{
    auto& indices = FakeIndices();
    auto found = indices.find(name);
    int index = found != indices.end() ? found->second : int(indices.size());
    indices.emplace(name, index);
    return &gFakeEntries[throughDriver ? 1 : 0][index % 512];
}

void FillRecordingGLTable(GLApiGLES& api)
{
#define TOVRA_REC(name) api.name = Rec_##name;
    TOVRA_REC(glEnable) TOVRA_REC(glDisable) TOVRA_REC(glCullFace) TOVRA_REC(glDepthFunc) TOVRA_REC(glDepthMask)
    TOVRA_REC(glColorMask) TOVRA_REC(glBlendFuncSeparate) TOVRA_REC(glBlendEquationSeparate)
    TOVRA_REC(glStencilFuncSeparate) TOVRA_REC(glStencilOpSeparate) TOVRA_REC(glStencilFunc) TOVRA_REC(glStencilOp)
    TOVRA_REC(glStencilMask) TOVRA_REC(glFrontFace) TOVRA_REC(glPolygonMode) TOVRA_REC(glBindSampler)
    TOVRA_REC(glBindBuffer) TOVRA_REC(glBindBufferBase) TOVRA_REC(glUseProgram) TOVRA_REC(glActiveTexture)
    TOVRA_REC(glBindTexture) TOVRA_REC(glPixelStorei) TOVRA_REC(glBindFramebuffer) TOVRA_REC(glBindVertexArray)
    TOVRA_REC(glDisableVertexAttribArray) TOVRA_REC(glEnableVertexAttribArray) TOVRA_REC(glDrawArrays)
    TOVRA_REC(glDrawArraysInstanced) TOVRA_REC(glClear) TOVRA_REC(glClearStencil) TOVRA_REC(glPatchParameteri)
    TOVRA_REC(glTexParameteri) TOVRA_REC(glDeleteTextures) TOVRA_REC(glDeleteFramebuffers)
    TOVRA_REC(glFramebufferTexture2D) TOVRA_REC(glFlush) TOVRA_REC(glFinish) TOVRA_REC(glBeginTransformFeedback)
    TOVRA_REC(glEndTransformFeedback) TOVRA_REC(glDrawElements) TOVRA_REC(glDrawElementsInstanced)
    TOVRA_REC(glDrawElementsBaseVertex) TOVRA_REC(glDrawElementsInstancedBaseVertex) TOVRA_REC(glVertexAttribPointer)
    TOVRA_REC(glVertexAttribIPointer) TOVRA_REC(glClearColor) TOVRA_REC(glClearDepthf) TOVRA_REC(glClearDepth)
    TOVRA_REC(glGenVertexArrays) TOVRA_REC(glIsVertexArray) TOVRA_REC(glDeleteVertexArrays) TOVRA_REC(glGenTextures)
    TOVRA_REC(glGenFramebuffers) TOVRA_REC(glGenSamplers) TOVRA_REC(glTexImage2D) TOVRA_REC(glTexStorage2D) TOVRA_REC(glTexStorage3D)
    TOVRA_REC(glCompressedTexImage2D) TOVRA_REC(glGenerateMipmap) TOVRA_REC(glGetTexParameteriv)
    TOVRA_REC(glCheckFramebufferStatus) TOVRA_REC(glGetString)
    TOVRA_REC(glGetStringi) TOVRA_REC(glGetIntegerv) TOVRA_REC(glGetShaderPrecisionFormat)
    TOVRA_REC(glBlendEquation) TOVRA_REC(glPolygonOffset) TOVRA_REC(glViewport) TOVRA_REC(glScissor)
    TOVRA_REC(glBlendBarrierKHR) TOVRA_REC(glLabelObjectEXT) TOVRA_REC(glGetObjectLabelEXT) TOVRA_REC(glDebugMessageInsert)
#undef TOVRA_REC
}

namespace
{
void* LookupImage(const char* name)
{
    static GLApiGLES* table = [] {
        static GraphicsCaps caps;
        static GLApiGLES api(caps);
        FillRecordingGLTable(api);
        return &api;
    }();
#define TOVRA_FIND(slot) \
    if (table->slot != nullptr && strcmp(name, #slot) == 0) \
        return reinterpret_cast<void*>(table->slot);
#define TOVRA_FIND_TYPED(slot, type) TOVRA_FIND(slot)
    TOVRA_GLES_FUNCTIONS(TOVRA_FIND, TOVRA_FIND_TYPED, TOVRA_FIND_TYPED)
#undef TOVRA_FIND
#undef TOVRA_FIND_TYPED
    for (const std::string& exported : FakeImageExports())
        if (exported == name)
            return FakeEntry(name, false);
    return nullptr;
}
} // namespace

GLProcLookup RecordingLookup()
{
    return {LookupImage, LookupDriver};
}
