#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <cstring>
#include <initializer_list>
#include <mutex>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/GraphicsDevice/OpenGLES/CapsGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DebugGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"

namespace
{
GLApiGLES* gCurrentGLApi = nullptr;

void* LookupInImage(const char* name)
{
    static std::once_flag once;
    static void* image = nullptr;
    std::call_once(once, [] { image = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL); });
    return image != nullptr ? dlsym(image, name) : nullptr;
}

void* LookupThroughEGL(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

// The workaround's forwarding target and the array buffer it re-binds after element-buffer binds.
PFNGLBINDBUFFERPROC gRealBindBuffer = nullptr;
GLuint gRememberedArrayBuffer = 0;

void GL_APIENTRY BindBufferKeepingArrayBuffer(GLenum target, GLuint buffer)
{
    gRealBindBuffer(target, buffer);
    if (target == GL_ARRAY_BUFFER)
        gRememberedArrayBuffer = buffer;
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        gRealBindBuffer(GL_ARRAY_BUFFER, gRememberedArrayBuffer);
}
} // namespace

void* GetGLProcAddress(const char* name)
{
    return LookupInImage(name);
}

const GLProcLookup& GetDefaultGLProcLookup()
{
    static const GLProcLookup lookup = {LookupInImage, LookupThroughEGL};
    return lookup;
}

void ForgetRememberedArrayBuffer()
{
    gRememberedArrayBuffer = 0;
}

GLApiGLES* GetCurrentGLApi()
{
    return gCurrentGLApi;
}

void SetCurrentGLApi(GLApiGLES* api)
{
    gCurrentGLApi = api;
}

GLApiGLES::GLApiGLES(GraphicsCaps& caps)
    : m_OwnedTranslation(std::make_unique<GLTranslationGLES>()),
      m_OwnedDebug(std::make_unique<GLDebugContext>(this)),
      m_Caps(&caps)
{
    translation = m_OwnedTranslation.get();
    debug = m_OwnedDebug.get();
    cache = GLStateCacheGLES();
    for (uint32_t& target : cache.textureTargets)
        target = 0xFFFFFFFFu;
    nativeContext = GetCurrentNativeGLContext();
    thread = std::this_thread::get_id();
}

GLApiGLES::~GLApiGLES() = default;

void GLApiGLES::LoadGLEntryPoints(GLContextLevel level, const GLProcLookup& lookup)
{
    auto fromImage = [&](auto& slot, const char* name) {
        if (slot == nullptr)
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(lookup.image(name));
    };
    // A suffixed name: exported by the image, else the driver's own entry when the extension is
    // advertised (only then is its answer more than a stub). Never replaces a found entry.
    auto fromExtension = [&](auto& slot, const char* name, std::initializer_list<const char*> extensions) {
        if (slot != nullptr)
            return;
        fromImage(slot, name);
        if (slot != nullptr)
            return;
        for (const char* extension : extensions)
            if (HasGLExtension(extension))
            {
                slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(lookup.extension(name));
                return;
            }
    };

    // 1. Every core name once, whatever the level.
#define TOVRA_GL_LOAD(name) fromImage(name, #name);
#define TOVRA_GL_LOAD_TYPED(name, type) fromImage(name, #name);
#define TOVRA_GL_SKIP(name, type)
    TOVRA_GLES_FUNCTIONS(TOVRA_GL_LOAD, TOVRA_GL_LOAD_TYPED, TOVRA_GL_SKIP)
#undef TOVRA_GL_LOAD
#undef TOVRA_GL_LOAD_TYPED
#undef TOVRA_GL_SKIP
    fromExtension(glPatchParameteri, "glPatchParameteriOES", {"GL_OES_tessellation_shader"});
    fromExtension(glPatchParameteri, "glPatchParameteriEXT", {"GL_EXT_tessellation_shader"});
    fromExtension(glPatchParameterfv, "glPatchParameterfvOES", {"GL_OES_tessellation_shader"});
    fromExtension(glPatchParameterfv, "glPatchParameterfvEXT", {"GL_EXT_tessellation_shader"});

    // 2. Buffer storage.
    fromImage(glBufferStorage, "glBufferStorage");
    fromExtension(glBufferStorage, "glBufferStorageEXT", {"GL_EXT_buffer_storage"});

    // 3. Multisampling: the render-to-texture EXT form replaces the core one when present.
    {
        decltype(glRenderbufferStorageMultisample) ext = nullptr;
        fromExtension(ext, "glRenderbufferStorageMultisampleEXT", {"GL_EXT_multisampled_render_to_texture"});
        if (ext != nullptr)
            glRenderbufferStorageMultisample = ext;
    }
    fromExtension(glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleEXT",
                  {"GL_EXT_multisampled_render_to_texture"});
    fromExtension(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG",
                  {"GL_IMG_multisampled_render_to_texture"});
    fromExtension(glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleIMG",
                  {"GL_IMG_multisampled_render_to_texture"});
    fromExtension(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE",
                  {"GL_APPLE_framebuffer_multisample"});
    fromExtension(glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE",
                  {"GL_APPLE_framebuffer_multisample"});
    fromExtension(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV",
                  {"GL_NV_framebuffer_multisample"});
    // The shell's OpenGL ES 2 surfaces drop their buffers with it; ES 3 has the core invalidation.
    fromExtension(glDiscardFramebufferEXT, "glDiscardFramebufferEXT", {"GL_EXT_discard_framebuffer"});

    // 4. Debug output, labels and markers.
    if (IsGLESLevel(level))
    {
        fromExtension(glDebugMessageControl, "glDebugMessageControlKHR", {"GL_KHR_debug"});
        fromExtension(glDebugMessageCallback, "glDebugMessageCallbackKHR", {"GL_KHR_debug"});
        fromExtension(glDebugMessageInsert, "glDebugMessageInsertKHR", {"GL_KHR_debug"});
        fromExtension(glObjectLabel, "glObjectLabelKHR", {"GL_KHR_debug"});
        fromExtension(glGetObjectLabel, "glGetObjectLabelKHR", {"GL_KHR_debug"});
        fromExtension(glPushDebugGroup, "glPushDebugGroupKHR", {"GL_KHR_debug"});
        fromExtension(glPopDebugGroup, "glPopDebugGroupKHR", {"GL_KHR_debug"});
    }
    else if (IsDesktopGLLevel(level))
    {
        fromImage(glDebugMessageControl, "glDebugMessageControl");
        fromImage(glDebugMessageCallback, "glDebugMessageCallback");
        fromImage(glDebugMessageInsert, "glDebugMessageInsert");
        fromImage(glObjectLabel, "glObjectLabel");
        fromImage(glGetObjectLabel, "glGetObjectLabel");
        fromImage(glPushDebugGroup, "glPushDebugGroup");
        fromImage(glPopDebugGroup, "glPopDebugGroup");
    }
    fromExtension(glDebugMessageControl, "glDebugMessageControlARB", {"GL_ARB_debug_output"});
    fromExtension(glDebugMessageCallback, "glDebugMessageCallbackARB", {"GL_ARB_debug_output"});
    fromExtension(glDebugMessageInsert, "glDebugMessageInsertARB", {"GL_ARB_debug_output"});
    fromExtension(glPushGroupMarkerEXT, "glPushGroupMarkerEXT", {"GL_EXT_debug_marker"});
    fromExtension(glPopGroupMarkerEXT, "glPopGroupMarkerEXT", {"GL_EXT_debug_marker"});
    fromExtension(glLabelObjectEXT, "glLabelObjectEXT", {"GL_EXT_debug_label"});
    fromExtension(glGetObjectLabelEXT, "glGetObjectLabelEXT", {"GL_EXT_debug_label"});

    // 5. Queries.
    const auto queryExtensions = {"GL_EXT_disjoint_timer_query", "GL_EXT_occlusion_query_boolean"};
    fromExtension(glGenQueries, "glGenQueriesEXT", queryExtensions);
    fromExtension(glDeleteQueries, "glDeleteQueriesEXT", queryExtensions);
    fromExtension(glBeginQuery, "glBeginQueryEXT", queryExtensions);
    fromExtension(glEndQuery, "glEndQueryEXT", queryExtensions);
    fromExtension(glQueryCounter, "glQueryCounterEXT", {"GL_EXT_disjoint_timer_query"});
    fromExtension(glGetQueryObjectui64v, "glGetQueryObjectui64vEXT", {"GL_EXT_disjoint_timer_query"});
    fromExtension(glGetQueryObjectuiv, "glGetQueryObjectuivEXT", queryExtensions);
    fromExtension(glQueryCounter, "glQueryCounterNV", {"GL_NV_timer_query"});
    fromExtension(glGetQueryObjectui64v, "glGetQueryObjectui64vNV", {"GL_NV_timer_query"});

    // 6. Extension-gated fallbacks: each only with its extension advertised.
    auto gated = [&](auto& slot, const char* name, const char* extension) {
        if (slot == nullptr && HasGLExtension(extension))
            fromExtension(slot, name, {extension});
    };
    gated(glTexImage3D, "glTexImage3DOES", "GL_OES_texture_3D");
    gated(glTexSubImage3D, "glTexSubImage3DOES", "GL_OES_texture_3D");
    gated(glBindVertexArray, "glBindVertexArrayOES", "GL_OES_vertex_array_object");
    gated(glDeleteVertexArrays, "glDeleteVertexArraysOES", "GL_OES_vertex_array_object");
    gated(glGenVertexArrays, "glGenVertexArraysOES", "GL_OES_vertex_array_object");
    gated(glGenQueries, "glGenQueriesEXT", "GL_EXT_disjoint_timer_query");
    if (HasGLExtension("GL_EXT_draw_buffers"))
        gated(glDrawBuffers, "glDrawBuffersEXT", "GL_EXT_draw_buffers");
    else
        gated(glDrawBuffers, "glDrawBuffersNV", "GL_NV_draw_buffers");
    gated(glReadBuffer, "glReadBufferNV", "GL_NV_read_buffer");
    gated(glBlitFramebuffer, "glBlitFramebufferNV", "GL_NV_framebuffer_blit");
    gated(glInvalidateFramebuffer, "glDiscardFramebufferEXT", "GL_EXT_discard_framebuffer");
    if (HasGLExtension("GL_EXT_map_buffer_range"))
    {
        gated(glMapBufferRange, "glMapBufferRangeEXT", "GL_EXT_map_buffer_range");
        gated(glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT", "GL_EXT_map_buffer_range");
        gated(glUnmapBuffer, "glUnmapBufferOES", "GL_EXT_map_buffer_range");
        gated(glUnmapBuffer, "glUnmapBufferEXT", "GL_EXT_map_buffer_range");
    }
    gated(glMapBufferOES, "glMapBufferOES", "GL_OES_mapbuffer");
    gated(glUnmapBuffer, "glUnmapBufferOES", "GL_OES_mapbuffer");
    gated(glGetProgramBinary, "glGetProgramBinaryOES", "GL_OES_get_program_binary");
    gated(glProgramBinary, "glProgramBinaryOES", "GL_OES_get_program_binary");
    if (HasGLExtension("GL_OES_draw_elements_base_vertex"))
    {
        gated(glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES", "GL_OES_draw_elements_base_vertex");
        gated(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES",
              "GL_OES_draw_elements_base_vertex");
    }
    else
    {
        gated(glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT", "GL_EXT_draw_elements_base_vertex");
        gated(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT",
              "GL_EXT_draw_elements_base_vertex");
    }
    if (HasGLExtension("GL_ARB_sparse_texture"))
        gated(glTexPageCommitmentARB, "glTexPageCommitmentARB", "GL_ARB_sparse_texture");
    else
        gated(glTexPageCommitmentARB, "glTexPageCommitmentEXT", "GL_EXT_sparse_texture");
    gated(glTexStorage2D, "glTexStorage2DEXT", "GL_EXT_texture_storage");
    gated(glTexStorage3D, "glTexStorage3DEXT", "GL_EXT_texture_storage");
    if (HasGLExtension("GL_KHR_blend_equation_advanced"))
        gated(glBlendBarrierKHR, "glBlendBarrierKHR", "GL_KHR_blend_equation_advanced");
    else
        gated(glBlendBarrierKHR, "glBlendBarrierNV", "GL_NV_blend_equation_advanced");
}

bool GLApiGLES::HasGLExtension(const char* name) const
{
    if (name == nullptr || *name == '\0' || HasCommandLineArgument("no-extensions"))
        return false;
    if (GetLevel() == kGLLevelES2)
    {
        const char* all = glGetString != nullptr ? reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)) : nullptr;
        if (all == nullptr)
            return false;
        // Only the first occurrence counts: a longer name that starts with this one hides it.
        const char* hit = strstr(all, name);
        if (hit == nullptr)
            return false;
        char after = hit[strlen(name)];
        return after == '\0' || after == ' ';
    }
    if (glGetIntegerv == nullptr || glGetStringi == nullptr)
        return false;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension != nullptr && strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

std::string GLApiGLES::GetGLExtensionsString() const
{
    if (GetLevel() == kGLLevelES2)
        return GetGLString(3);
    std::string all;
    if (glGetIntegerv == nullptr || glGetStringi == nullptr)
        return all;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        all += ' ';
        if (extension != nullptr)
            all += extension;
    }
    return all;
}

std::string GLApiGLES::GetGLString(int which) const
{
    if (glGetString == nullptr || which < 0 || which > 3)
        return std::string();
    const char* text = reinterpret_cast<const char*>(glGetString(GLenum(GL_VENDOR + which)));
    return text != nullptr ? std::string(text) : std::string();
}

void GLApiGLES::FlushOrFinish(int kind)
{
    if (kind == 0)
        glFlush();
    else if (kind == 1)
        glFinish();
}

void GLApiGLES::InitGLApi(GLContextLevel& level, const GLProcLookup& lookup)
{
    nativeContext = GetCurrentNativeGLContext();
    SetCurrentGLApi(this);
    m_Caps->apiLevel = level;
    LoadGLEntryPoints(level, lookup);
    DetectGLESCaps(*this, *m_Caps, level);
    translation->Fill(*m_Caps, level);
    gRememberedArrayBuffer = 0;
    if (m_Caps->bindBufferWorkaround && glBindBuffer != nullptr && glBindBuffer != BindBufferKeepingArrayBuffer)
    {
        gRealBindBuffer = glBindBuffer;
        glBindBuffer = BindBufferKeepingArrayBuffer;
    }
    DetectRenderTextureFormats(*this, *m_Caps);
    if (m_Caps->hasDebugOutput)
        InstallDebugOutput(*debug, *this);
}
