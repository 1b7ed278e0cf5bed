#pragma once
#include <cstdint>
#include <map>
#include <memory>

class GLApiGLES;
class FramebufferGLES;
struct RenderSurfaceGLES;

// What one native GL context keeps apart from the others: the framebuffer its shell surface
// renders to (the shell names it, with its size), its default vertex array (0 without vertex
// array objects) and its framebuffer manager.
struct ContextDataGLES
{
    ContextDataGLES();
    ~ContextDataGLES();
    uint32_t defaultFramebuffer = 0;
    uint32_t defaultVertexArray = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<FramebufferGLES> framebuffer;
};

// One record per native context key (compared by address). Key 1 stands for the master context,
// the first one ever made current.
class ContextMapGLES
{
public:
    static constexpr uintptr_t kMasterKey = 1;

    ContextMapGLES() = default;
    ~ContextMapGLES();
    ContextMapGLES(const ContextMapGLES&) = delete;
    ContextMapGLES& operator=(const ContextMapGLES&) = delete;

    // Finds or creates the key's record, makes it current and fully resets the GL state cache.
    ContextDataGLES& MakeCurrent(GLApiGLES& api, const void* key);
    uint32_t GetDefaultFramebuffer() const;
    // Re-creates the vertex array when GL no longer knows it (a lost context).
    uint32_t GetDefaultVertexArray(GLApiGLES& api);
    size_t GetContextCount() const { return m_Contexts.size(); }
    // The current context's framebuffer manager; null before any context was made current.
    FramebufferGLES* GetCurrentFramebuffer() const;
    // Every other context drops the surface's framebuffers when it next becomes current.
    void ForgetRenderSurface(const RenderSurfaceGLES& surface);
    // A reset: every context forgets its framebuffers; no context is current afterwards.
    void InvalidateAll();
    GLApiGLES* GetApi() const { return m_Api; }
    // The native context the current record belongs to (null before any).
    const void* GetCurrentKey() const { return m_CurrentKey; }

private:
    std::map<const void*, std::unique_ptr<ContextDataGLES>> m_Contexts;
    GLApiGLES* m_Api = nullptr;
    const void* m_CurrentKey = nullptr;
    ContextDataGLES* m_Current = nullptr;
    const void* m_MasterKey = nullptr;
    ContextDataGLES* m_Master = nullptr;
};
