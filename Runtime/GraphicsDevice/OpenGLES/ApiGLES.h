#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLContextLevel.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLFunctionsGLES.h"

class GLTranslationGLES;
class GLDebugContext;
struct DeviceStencilState;

// Where entry points come from: the names the running process exports, and the driver's own
// lookup, which is asked for suffixed names only when their extension is advertised (it answers
// a stub for any name).
struct GLProcLookup
{
    void* (*image)(const char* name);
    void* (*extension)(const char* name);
};

// The real lookups: the process image (opened once) and EGL.
void* GetGLProcAddress(const char* name);
const GLProcLookup& GetDefaultGLProcLookup();

enum
{
    kGLBufferTargetCount = 10,
    kGLMaxUniformBufferBindings = 64,
    kGLMaxTransformFeedbackBuffers = 4,
    kGLMaxStorageBufferBindings = 24,
    kGLMaxAtomicCounterBufferBindings = 8,
    kGLCachedVertexAttributes = 11,
    kGLMaxTextureUnits = 32,
};

// A vertex attribute set-up as GL last received it; compared as a whole.
struct GLVertexAttributeRecord
{
    uint32_t offset = 0;
    int32_t stride = 0;
    int32_t buffer = 0;
    uint8_t formatKey = 0;
    uint8_t padding[3] = {};
    bool operator==(const GLVertexAttributeRecord&) const = default;
};

// The GL state last set through the layer. -1 means unknown, forcing the next set.
struct GLStateCacheGLES
{
    int32_t program = 0;
    bool programHasTessellation = false;
    int32_t drawFramebuffer = -1;
    int32_t readFramebuffer = -1;
    int32_t buffers[kGLBufferTargetCount] = {};
    int32_t uniformBuffers[kGLMaxUniformBufferBindings] = {};
    int32_t transformFeedbackBuffers[kGLMaxTransformFeedbackBuffers] = {};
    int32_t storageBuffers[kGLMaxStorageBufferBindings] = {};
    int32_t atomicCounterBuffers[kGLMaxAtomicCounterBufferBindings] = {};
    GLVertexAttributeRecord attributes[kGLCachedVertexAttributes];
    int32_t defaultVertexArray = 0;
    int32_t vertexArray = -1;
    uint32_t enabledAttributes = 0;
    int32_t cullMode = -1;
    int32_t patchVertices = -1;
    const DeviceStencilState* stencilState = nullptr;
    int32_t stencilRef = -1;
    uint64_t enabledCaps = 0;
    int32_t wireframe = -1;
    int32_t activeTextureUnit = -1;
    int32_t textures[kGLMaxTextureUnits] = {};
    uint32_t textureTargets[kGLMaxTextureUnits] = {};
    int32_t samplers[kGLMaxTextureUnits] = {};
};

// The GL entry points, translation table, debug context and state cache of one OpenGL ES device.
// Never calls GL except through its own table, so a test can fill the table with recorders.
class GLApiGLES : public GLFunctionsGLES
{
public:
    // caps: the record detection fills and every GL function reads (the process-wide one but in
    // tests).
    explicit GLApiGLES(GraphicsCaps& caps = GetGraphicsCaps());
    ~GLApiGLES();
    GLApiGLES(const GLApiGLES&) = delete;
    GLApiGLES& operator=(const GLApiGLES&) = delete;

    // The device's start-up: entry points, detection (which may lower the level), translations,
    // render-texture formats, debug output.
    void InitGLApi(GLContextLevel& level, const GLProcLookup& lookup = GetDefaultGLProcLookup());
    void LoadGLEntryPoints(GLContextLevel level, const GLProcLookup& lookup = GetDefaultGLProcLookup());

    // Never true under "-no-extensions".
    bool HasGLExtension(const char* name) const;
    std::string GetGLExtensionsString() const;
    // 0 vendor, 1 renderer, 2 version, 3 extensions; empty when the driver answers null.
    std::string GetGLString(int which) const;
    // 0 glFlush, 1 glFinish, anything else nothing.
    void FlushOrFinish(int kind);

    GraphicsCaps& GetCaps() const { return *m_Caps; }
    GLContextLevel GetLevel() const { return m_Caps->apiLevel; }

    GLTranslationGLES* translation;
    GLDebugContext* debug;
    GLStateCacheGLES cache;
    // Counts every change of the cached attribute records and enabled arrays, resets included: a
    // set-up remembered with the count it left is still in force while the count holds.
    uint32_t attributeStamp = 0;
    const void* nativeContext = nullptr;
    std::thread::id thread;
    bool cacheValid = false;

private:
    std::unique_ptr<GLTranslationGLES> m_OwnedTranslation;
    std::unique_ptr<GLDebugContext> m_OwnedDebug;
    GraphicsCaps* m_Caps;
};

// The GL API in use; set by InitGLApi and by the device, never cleared.
GLApiGLES* GetCurrentGLApi();
void SetCurrentGLApi(GLApiGLES* api);
