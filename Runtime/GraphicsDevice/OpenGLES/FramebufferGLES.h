#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/RenderSurfaceGLES.h"
#include "Runtime/Math/Rect.h"

class BlitQuadGLES;
class ImageReference;
class GLApiGLES;
class ContextMapGLES;
struct ContextDataGLES;

// GL-level framebuffer functions; bindings go through the GL layer's cache.
GLuint GenFramebuffer(GLApiGLES& api);
// which: 0 draw, 1 read. Binding a negative name does nothing.
GLint GetBoundFramebuffer(GLApiGLES& api, int which);
void BindFramebuffer(GLApiGLES& api, int which, GLint name);
// With report set, an incomplete framebuffer is written to the log with its attachments.
bool CheckFramebufferStatus(GLApiGLES& api, GLint name, bool report);
// Nothing for 0 or -1; a bound framebuffer is replaced by the fallback first. The name becomes -1.
void DeleteFramebuffer(GLApiGLES& api, GLint& name, GLint fallback);
void SetDrawBuffers(GLApiGLES& api, int count, const GLenum* buffers);
// Rectangles are (x, y, width, height). mask: 0 colour, 1 depth, 2 stencil, 3 colour and depth.
// readAttachment: 1 keeps the read buffer, 2 the back buffer, 3 + k colour attachment k.
void BlitFramebuffer(GLApiGLES& api, GLint source, int readAttachment, GLint destination, GLint intermediate,
                     const RectT<int>& sourceRect, const RectT<int>& destinationRect, int mask);
void CopyFramebuffer(GLApiGLES& api, GLint source, int readAttachment, GLint destination, int width,
                     int height, int mask);
GLuint CreateRenderbuffer(GLApiGLES& api, int samples, int formatRow, int width, int height);
void DeleteRenderbuffer(GLApiGLES& api, GLint& name);

// What SetRenderTargets hands in, with the GLES surfaces.
struct RenderTargetSetupGLES
{
    RenderSurfaceGLES* color[8] = {};
    RenderSurfaceGLES* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    uint8_t flags = 0;
    uint8_t colorLoadAction[8] = {};
    uint8_t depthLoadAction = 0;
};

struct FramebufferKeyGLES
{
    uint32_t colorCount = 0;
    uint32_t colorTexture[8] = {};
    uint32_t colorRenderbuffer[8] = {};
    uint32_t hasDepth = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t depthTexture = 0;
    uint32_t stencilRenderbuffer = 0;
    uint32_t mipLevel = 0;
    uint32_t cubemapFace = 0;

    explicit FramebufferKeyGLES(const RenderTargetSetupGLES& setup);
    bool operator<(const FramebufferKeyGLES& other) const;
    bool operator==(const FramebufferKeyGLES& other) const = default;
    bool UsesTexture(uint32_t textureID) const;
    bool UsesRenderbuffer(uint32_t renderbuffer) const;
};

// The framebuffers of one GL context: a framebuffer object per render-target set-up, created on
// first use; the target in force with its viewport and scissor; the render pass that begins at
// the first draw or clear after a target change, discarding or clearing contents not needed.
class FramebufferGLES
{
public:
    FramebufferGLES(GLApiGLES& api, ContextDataGLES* owner);
    ~FramebufferGLES();
    FramebufferGLES(const FramebufferGLES&) = delete;
    FramebufferGLES& operator=(const FramebufferGLES&) = delete;

    void ActivateBackBuffer(RenderSurfaceGLES** colourOut, RenderSurfaceGLES** depthOut);
    void SetBackBuffer(const RenderSurfaceGLES& colour, const RenderSurfaceGLES& depth, GLint framebuffer);
    void SetBackBufferSurfaces(const RenderSurfaceGLES& colour, const RenderSurfaceGLES& depth);
    void RegisterFramebuffer(const RenderTargetSetupGLES& setup, GLint name);
    GLint GetFramebuffer(const RenderTargetSetupGLES& setup);
    GLint GetColorFramebuffer(RenderSurfaceGLES* surface);
    GLint GetDepthFramebuffer(RenderSurfaceGLES* surface);
    void ApplySetup(const RenderTargetSetupGLES& setup);
    // The set-up ApplySetup would make pending: missing or empty surfaces stand for the back buffer.
    RenderTargetSetupGLES GetEffectiveSetup(const RenderTargetSetupGLES& setup);
    // 0 the back buffer, 1 the pending set-up, 2 keep the current one.
    void SelectTarget(int which);
    void InvalidateTargets(RenderTargetSetupGLES& setup, bool allContents);
    void SetViewport(const RectT<int>& rect);
    void SetScissor(const RectT<int>& rect);
    // Every draw asks; only the first after a change of target has work to do.
    void BeginRenderPass()
    {
        if (m_PassPending) StartPendingPass();
    }
    void Clear(uint32_t flags, const float colour[4], float depth, int stencil);
    void DiscardContents(RenderSurfaceGLES* surface);
    void EndFrame();
    // The context was lost or reset: framebuffers are forgotten (GL deleted them with it).
    void Reset();
    // Forget which framebuffer GL has bound, so that the next pass binds again.
    void InvalidateBinding();

    // Surface destruction in this (current) context; see DestroyRenderSurfaceGLES. Framebuffers
    // that belong to someone else (the shell's, for which keepName answers true) are only forgotten.
    void RemoveFramebuffersOf(const RenderSurfaceGLES& surface, bool (*keepName)(GLint) = nullptr);
    // The set-ups in force stop naming the surface: the pending one falls back to the back buffer,
    // the current one to the pending one (or the back buffer too when both named it).
    void StopTargeting(const RenderSurfaceGLES& surface);
    // Another context destroyed the surface: its framebuffers go when this context is next current.
    void QueueSurfaceRemoval(const RenderSurfaceGLES& surface);
    void FlushInvalidateNow();

    // Pixels between surfaces and memory (FramebufferReadbackGLES.cpp).
    // Resolves the multisampled source into the single-sampled destination (nothing when the GL
    // resolves by itself or has no multisampling).
    void Resolve(RenderSurfaceGLES* destination, RenderSurfaceGLES* source);
    bool NeedsResolve(const RenderSurfaceGLES& source, const RenderSurfaceGLES* destination);
    // Copies depth of the current target into the surface's depth texture (needs framebuffer blits).
    void ResolveDepthIntoTexture(RenderSurfaceGLES* surface);
    // Copies a rectangle of the current target into level 0 of the destination, at (0, 0).
    void GrabIntoRenderTexture(RenderSurfaceGLES* destination, int x, int y, int width, int height);
    // Reads a rectangle of the pending target into the image at (destX, destY). False for image
    // formats it cannot convert into and for a rectangle that does not fit the image there.
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY);
    // A rectangle of the default framebuffer as RGBA bytes; a multisampled one is resolved first.
    void ReadDefaultFramebuffer(int x, int y, int width, int height, uint8_t* rgba);

    RenderTargetSetupGLES& GetDefaultSetup() { return m_Default; }
    const RenderTargetSetupGLES& GetCurrentSetup() const { return m_Current; }
    const RenderTargetSetupGLES& GetPendingSetup() const { return m_Pending; }
    GLint GetCurrentFramebufferName() const { return m_Bound; }
    GLint GetDefaultFramebufferName() const { return m_DefaultFramebuffer; }
    GLint GetPendingFramebufferName() const { return m_PendingFramebuffer; }
    bool IsRenderPassPending() const { return m_PassPending; }
    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }
    RectT<int> GetRequestedViewport() const { return m_RequestedViewport; }
    RenderSurfaceGLES& GetBackBufferColor() { return m_BackColor; }
    RenderSurfaceGLES& GetBackBufferDepth() { return m_BackDepth; }
    // The full-screen copy program of this context; null before a device exists.
    BlitQuadGLES* GetBlitQuad();
    // The value GfxDevice::GetContextState reports.
    int GetContextState() const { return m_ContextState; }

private:
    void StartPendingPass();
    RenderSurfaceGLES* MakeTemporarySurface(int width, int height, int row);
    void DestroyTemporarySurface(RenderSurfaceGLES* surface);
    int SourceRow(const RenderSurfaceGLES& surface) const;
    GLint CreateFramebuffer(const RenderTargetSetupGLES& setup);
    bool SetupUses(const RenderTargetSetupGLES& setup, const RenderSurfaceGLES& surface) const;
    bool SetupUsesQueued(const RenderTargetSetupGLES& setup) const;
    template <class Predicate> void RemoveFramebuffersWhere(Predicate predicate, bool (*keepName)(GLint) = nullptr);
    void ApplyViewportAndScissor();
    void InvalidateAttachments(const bool colourMarks[8], bool depthToo);
    void RebuildDefaultSetup();
    void RetargetPendingBackBuffer();

    GLApiGLES& m_Api;
    ContextDataGLES* m_Owner;
    std::map<FramebufferKeyGLES, GLint> m_Framebuffers;
    RenderTargetSetupGLES m_Default;
    RenderTargetSetupGLES m_Current;
    GLint m_Bound = 0;
    RectT<int> m_AppliedViewport;
    RectT<int> m_AppliedScissor;
    bool m_CurrentValid = true;
    RenderTargetSetupGLES m_Pending;
    GLint m_PendingFramebuffer = 0;
    bool m_PendingValid = true;
    RectT<int> m_RequestedViewport;
    RectT<int> m_RequestedScissor;
    bool m_PassPending = false;
    GLint m_DefaultFramebuffer = 0;
    // The key m_DefaultFramebuffer stands under in m_Framebuffers, while that entry stands: the
    // shell sets the back buffer every frame, nearly always to the same surfaces, and the map's
    // search would find the same name again.
    std::optional<FramebufferKeyGLES> m_DefaultKey;
    RenderSurfaceGLES m_BackColor = {};
    RenderSurfaceGLES m_BackDepth = {};
    std::vector<uint32_t> m_QueuedTextures;
    std::vector<uint32_t> m_QueuedRenderbuffers;
    std::unique_ptr<BlitQuadGLES> m_BlitQuad;
    int m_ContextState = 0;
};

// Destroys a render surface's framebuffers in every context (the others when next current), warns
// when it was the active target, and deletes its GL storage.
void DestroyRenderSurfaceGLES(FramebufferGLES& framebuffers, RenderSurfaceGLES& surface,
                              ContextMapGLES& contextMap);

// Text of a framebuffer status for the failure report.
const char* FramebufferStatusText(GLenum status);
