#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BlitQuadGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ContextMapGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DebugGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/RenderSurfaceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"

namespace
{
GLenum AttachTarget(const GLApiGLES& api)
{
    const uint32_t target = api.GetCaps().framebufferAttachTarget;
    return target != 0 ? target : GL_FRAMEBUFFER;
}

const GLFormatDesc* FormatOf(const GLApiGLES& api, const RenderSurfaceGLES* surface)
{
    if (surface == nullptr || api.translation == nullptr || surface->formatRow <= 0) return nullptr;
    return &api.translation->GetFormatDesc(surface->formatRow);
}

bool RowHasStencil(const GLApiGLES& api, const RenderSurfaceGLES* surface)
{
    const GLFormatDesc* desc = FormatOf(api, surface);
    return desc != nullptr && (desc->flags & kGLFormatStencil) != 0;
}

bool RowHasDepth(const GLApiGLES& api, const RenderSurfaceGLES* surface)
{
    const GLFormatDesc* desc = FormatOf(api, surface);
    return desc != nullptr && (desc->flags & kGLFormatDepth) != 0;
}

const char* AttachmentTypeText(GLint type)
{
    return type == GL_RENDERBUFFER ? "GL_RENDERBUFFER" : type == GL_TEXTURE ? "GL_TEXTURE" : "GL_NONE";
}

void ClearThroughDevice(GLApiGLES& api, bool colour, bool depth, bool stencil, const float colourValue[4],
                        float depthValue, int stencilValue)
{
    if (DeviceStateGLES* state = GetCurrentDeviceStateGLES(); state != nullptr && state->api == &api)
    {
        ClearWithState(*state, colour, depth, stencil, colourValue, depthValue, stencilValue);
        return;
    }
    GLbitfield mask = (colour ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0) |
                      (stencil ? GL_STENCIL_BUFFER_BIT : 0);
    ClearGL(api, mask, colourValue, depthValue, stencilValue);
}
} // namespace

const char* FramebufferStatusText(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
        return "INCOMPLETE_DIMENSIONS";
    case 0x8CDA:
        return "INCOMPLETE_FORMATS";
    case 0x8CDB:
        return "INCOMPLETE_DRAW_BUFFER";
    case 0x8CDC:
        return "INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    default:
        return "unknown error";
    }
}

GLuint GenFramebuffer(GLApiGLES& api)
{
    GLuint name = 0;
    api.glGenFramebuffers(1, &name);
    return name;
}

GLint GetBoundFramebuffer(GLApiGLES& api, int which)
{
    return which == 0 ? api.cache.drawFramebuffer : api.cache.readFramebuffer;
}

void BindFramebuffer(GLApiGLES& api, int which, GLint name)
{
    GLint& cached = which == 0 ? api.cache.drawFramebuffer : api.cache.readFramebuffer;
    // -1 is an unknown binding (after a reset) or a deleted framebuffer: nothing to bind.
    if (cached == name || name < 0) return;
    if (api.GetCaps().hasReadDrawFramebuffer)
    {
        api.glBindFramebuffer(which == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, GLuint(name));
        cached = name;
    }
    else
    {
        api.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(name));
        api.cache.drawFramebuffer = name;
        api.cache.readFramebuffer = name;
    }
}

bool CheckFramebufferStatus(GLApiGLES& api, GLint name, bool report)
{
    const GLint previous = GetBoundFramebuffer(api, 0);
    BindFramebuffer(api, 0, name);
    const GLenum status = api.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE && report)
    {
        std::string text = "OPENGL ERROR, framebuffer fail: ";
        text += FramebufferStatusText(status);
        text += "\nDetailed description:\n";
        auto describe = [&](GLenum attachment, const char* label)
        {
            GLint type = GL_NONE, value = 0;
            api.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                                      GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            if (type == GL_NONE) return;
            api.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                                      GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &value);
            char line[128];
            snprintf(line, sizeof line, "%s Type:%s Value:%d\n", label, AttachmentTypeText(type), value);
            text += line;
        };
        for (int i = 0; i < std::max(1, api.GetCaps().maxMRTs); ++i)
        {
            char label[32];
            snprintf(label, sizeof label, "GL_COLOR_ATTACHMENT%d", i);
            describe(GLenum(GL_COLOR_ATTACHMENT0 + i), label);
        }
        describe(GL_DEPTH_ATTACHMENT, "GL_DEPTH_ATTACHMENT");
        describe(GL_STENCIL_ATTACHMENT, "GL_STENCIL_ATTACHMENT");
        ErrorString(text.c_str());
    }
    BindFramebuffer(api, 0, previous);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

void DeleteFramebuffer(GLApiGLES& api, GLint& name, GLint fallback)
{
    if (name == 0 || name == -1) return;
    if (fallback == name) fallback = 0;
    if (api.cache.drawFramebuffer == name) BindFramebuffer(api, 0, fallback);
    if (api.cache.readFramebuffer == name) BindFramebuffer(api, 1, fallback);
    const GLuint glName = GLuint(name);
    api.glDeleteFramebuffers(1, &glName);
    name = -1;
}

void SetDrawBuffers(GLApiGLES& api, int count, const GLenum* buffers)
{
    if (count > 1 || IsGLESLevel(api.GetLevel()) || api.glDrawBuffer == nullptr)
        api.glDrawBuffers(count, buffers);
    else
        api.glDrawBuffer(buffers[0]);
}

void BlitFramebuffer(GLApiGLES& api, GLint source, int readAttachment, GLint destination, GLint intermediate,
                     const RectT<int>& sourceRect, const RectT<int>& destinationRect, int mask)
{
    const GraphicsCaps& caps = api.GetCaps();
    const GLint previousDraw = GetBoundFramebuffer(api, 0);
    const GLint previousRead = GetBoundFramebuffer(api, 1);
    BindFramebuffer(api, 0, source);
    GLint samples = 0;
    api.glGetIntegerv(GL_SAMPLES, &samples);
    if (caps.amdGL45Flag)
    {
        BindFramebuffer(api, 0, previousDraw);
        BindFramebuffer(api, 1, previousRead);
    }
    const bool sameSize =
        sourceRect.width == destinationRect.width && sourceRect.height == destinationRect.height;
    const bool multisampled = samples > 1;
    const GLenum filter = sameSize ? GL_NEAREST : (multisampled ? GLenum(0x90BA) : GLenum(GL_LINEAR));
    GLint readBuffer = GL_NONE;
    api.glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    BindFramebuffer(api, 1, source);
    const bool setReadBuffer = readAttachment != 1 || source == 0;
    if (setReadBuffer) api.glReadBuffer(source == 0 ? GL_BACK : TranslateReadBuffer(readAttachment));
    const GLbitfield glMask = TranslateBlitMask(mask);
    auto blit = [&](const RectT<int>& from, const RectT<int>& to, GLenum blitFilter)
    {
        api.glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y,
                              to.x + to.width, to.y + to.height, glMask, blitFilter);
    };
    if (sameSize || !multisampled || caps.hasBlitScaled)
    {
        BindFramebuffer(api, 0, destination);
        blit(sourceRect, destinationRect, filter);
    }
    else
    {
        // Without the scaled-resolve extension: resolve at the same size first, then scale.
        BindFramebuffer(api, 0, intermediate);
        blit(sourceRect, sourceRect, GL_NEAREST);
        BindFramebuffer(api, 1, intermediate);
        BindFramebuffer(api, 0, destination);
        blit(sourceRect, destinationRect, GL_LINEAR);
    }
    BindFramebuffer(api, 1, previousRead);
    if (setReadBuffer && previousRead != -1) api.glReadBuffer(GLenum(readBuffer));
    BindFramebuffer(api, 0, previousDraw);
}

void CopyFramebuffer(GLApiGLES& api, GLint source, int readAttachment, GLint destination, int width,
                     int height, int mask)
{
    if (!api.GetCaps().hasBlitFramebuffer) return;
    const RectT<int> rect(0, 0, width, height);
    BlitFramebuffer(api, source, readAttachment, destination, 0, rect, rect, mask);
}

GLuint CreateRenderbuffer(GLApiGLES& api, int samples, int formatRow, int width, int height)
{
    const GraphicsCaps& caps = api.GetCaps();
    GLuint name = 0;
    api.glGenRenderbuffers(1, &name);
    // Storage is always given through the binding: the bind-free entry points are not loaded.
    api.glBindRenderbuffer(GL_RENDERBUFFER, name);
    const GLenum internal =
        api.translation != nullptr ? api.translation->GetFormatDesc(formatRow).internalFormat : 0;
    if (samples > 1 && caps.hasMultiSample)
        api.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, width, height);
    else
        api.glRenderbufferStorage(GL_RENDERBUFFER, internal, width, height);
    api.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return name;
}

void DeleteRenderbuffer(GLApiGLES& api, GLint& name)
{
    if (name == 0 || name == -1) return;
    api.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const GLuint glName = GLuint(name);
    api.glDeleteRenderbuffers(1, &glName);
    name = -1;
}

FramebufferKeyGLES::FramebufferKeyGLES(const RenderTargetSetupGLES& setup)
{
    colorCount = uint32_t(setup.colorCount);
    for (int i = 0; i < std::min(setup.colorCount, 8); ++i)
        if (const RenderSurfaceGLES* surface = setup.color[i])
        {
            colorTexture[i] = uint32_t(surface->textureID);
            colorRenderbuffer[i] = surface->renderbuffer;
        }
    hasDepth = setup.depth != nullptr;
    if (setup.depth != nullptr)
    {
        depthRenderbuffer = setup.depth->renderbuffer;
        depthTexture = uint32_t(setup.depth->textureID);
        stencilRenderbuffer = setup.depth->stencilRenderbuffer;
    }
    mipLevel = uint32_t(setup.mipLevel);
    cubemapFace = uint32_t(setup.cubemapFace);
}

bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& o) const
{
    if (colorCount != o.colorCount) return colorCount < o.colorCount;
    for (uint32_t i = 0; i < std::min(colorCount, 8u); ++i)
    {
        if (colorTexture[i] != o.colorTexture[i]) return colorTexture[i] < o.colorTexture[i];
        if (colorRenderbuffer[i] != o.colorRenderbuffer[i])
            return colorRenderbuffer[i] < o.colorRenderbuffer[i];
    }
    auto tail = [](const FramebufferKeyGLES& k)
    {
        return std::make_tuple(k.hasDepth, k.depthRenderbuffer, k.depthTexture, k.stencilRenderbuffer,
                               k.mipLevel, k.cubemapFace);
    };
    return tail(*this) < tail(o);
}

bool FramebufferKeyGLES::UsesTexture(uint32_t texture) const
{
    if (texture == 0) return false;
    for (uint32_t i = 0; i < std::min(colorCount, 8u); ++i)
        if (colorTexture[i] == texture) return true;
    return hasDepth && depthTexture == texture;
}

bool FramebufferKeyGLES::UsesRenderbuffer(uint32_t renderbuffer) const
{
    if (renderbuffer == 0) return false;
    for (uint32_t i = 0; i < std::min(colorCount, 8u); ++i)
        if (colorRenderbuffer[i] == renderbuffer) return true;
    return hasDepth && (depthRenderbuffer == renderbuffer || stencilRenderbuffer == renderbuffer);
}

FramebufferGLES::FramebufferGLES(GLApiGLES& api, ContextDataGLES* owner) : m_Api(api), m_Owner(owner)
{
    RebuildDefaultSetup();
    m_Current = m_Default;
    m_Pending = m_Default;
}

FramebufferGLES::~FramebufferGLES() = default;

void FramebufferGLES::RebuildDefaultSetup()
{
    m_Default = RenderTargetSetupGLES();
    m_Default.color[0] = &m_BackColor;
    m_Default.depth = &m_BackDepth;
    m_Default.colorCount = 1;
}

void FramebufferGLES::ActivateBackBuffer(RenderSurfaceGLES** colourOut, RenderSurfaceGLES** depthOut)
{
    // The context's own buffers, described as the shell describes its back buffer, at the shell's
    // surface size so that a whole-target viewport covers it.
    RenderSurfaceSizeGLES size;
    size.width = m_Owner != nullptr ? m_Owner->width : 0;
    size.height = m_Owner != nullptr ? m_Owner->height : 0;
    size.backBuffer = true;
    MakeRenderSurfaceFromInternalFormat(m_Api, &m_BackColor, true, 2, 0, 0, GL_RGBA8, 0, size);
    MakeRenderSurfaceFromInternalFormat(m_Api, &m_BackDepth, false, 2, 0, 0, GL_DEPTH24_STENCIL8, 0, size);
    RebuildDefaultSetup();
    m_DefaultFramebuffer = m_Owner != nullptr ? GLint(m_Owner->defaultFramebuffer) : 0;
    if (m_DefaultFramebuffer == -1) m_DefaultFramebuffer = CreateFramebuffer(m_Default);
    m_DefaultKey = FramebufferKeyGLES(m_Default);
    m_Framebuffers[*m_DefaultKey] = m_DefaultFramebuffer;
    if (colourOut != nullptr) *colourOut = &m_BackColor;
    if (depthOut != nullptr) *depthOut = &m_BackDepth;
    m_PassPending = true;
    m_Bound = GetBoundFramebuffer(m_Api, 0);
    m_AppliedViewport = RectT<int>();
    m_AppliedScissor = RectT<int>();
    if (m_PendingValid)
    {
        // The pending set-up may name the back buffer of a context made current for the first
        // time: its framebuffer and whole-surface viewport are known only now.
        m_PendingFramebuffer = GetFramebuffer(m_Pending);
        if (m_RequestedViewport.width == 0 && m_Pending.color[0] != nullptr)
        {
            m_RequestedViewport = RectT<int>(0, 0, m_Pending.color[0]->width, m_Pending.color[0]->height);
            m_RequestedScissor = m_RequestedViewport;
        }
    }
    if (m_CurrentValid && m_PendingValid)
        SelectTarget(2);
    else if (m_PendingValid)
        SelectTarget(1);
    else
    {
        SelectTarget(0);
        ApplySetup(m_Default);
    }
    if (!m_QueuedTextures.empty() || !m_QueuedRenderbuffers.empty())
    {
        RemoveFramebuffersWhere(
            [&](const FramebufferKeyGLES& key, GLint name)
            {
                for (uint32_t texture : m_QueuedTextures)
                    if (key.UsesTexture(texture)) return true;
                for (uint32_t renderbuffer : m_QueuedRenderbuffers)
                    if (name != 0 && key.UsesRenderbuffer(renderbuffer)) return true;
                return false;
            });
        m_QueuedTextures.clear();
        m_QueuedRenderbuffers.clear();
    }
}

void FramebufferGLES::SetBackBuffer(const RenderSurfaceGLES& colour, const RenderSurfaceGLES& depth,
                                    GLint framebuffer)
{
    m_BackColor = colour;
    m_BackDepth = depth;
    RebuildDefaultSetup();
    RegisterFramebuffer(m_Default, framebuffer);
    m_DefaultFramebuffer = framebuffer;
    m_DefaultKey = FramebufferKeyGLES(m_Default);
    RetargetPendingBackBuffer();
}

void FramebufferGLES::RetargetPendingBackBuffer()
{
    // A pending set-up naming the back buffer keeps naming it while its surfaces change: it must
    // bind the back buffer's framebuffer of now at the next pass.
    if (m_PendingValid && SetupUses(m_Pending, m_BackColor))
    {
        m_PendingFramebuffer = m_DefaultFramebuffer;
        m_RequestedViewport = RectT<int>(0, 0, m_BackColor.width, m_BackColor.height);
        m_RequestedScissor = m_RequestedViewport;
        m_PassPending = true;
    }
}

void FramebufferGLES::SetBackBufferSurfaces(const RenderSurfaceGLES& colour, const RenderSurfaceGLES& depth)
{
    m_BackColor = colour;
    m_BackDepth = depth;
    RebuildDefaultSetup();
    // A framebuffer already known for the pair (the shell's, or one made earlier) is reused: made
    // again each frame, the old one would be lost.
    const FramebufferKeyGLES key(m_Default);
    if (m_DefaultKey != key)
    {
        m_DefaultFramebuffer = GetFramebuffer(m_Default);
        m_DefaultKey = key;
    }
    RetargetPendingBackBuffer();
}

void FramebufferGLES::RegisterFramebuffer(const RenderTargetSetupGLES& setup, GLint name)
{
    m_DefaultKey.reset();
    m_Framebuffers[FramebufferKeyGLES(setup)] = name;
}

GLint FramebufferGLES::GetFramebuffer(const RenderTargetSetupGLES& setup)
{
    const FramebufferKeyGLES key(setup);
    auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end()) return found->second;
    const GLint name = CreateFramebuffer(setup);
    m_Framebuffers.emplace(key, name);
    return name;
}

GLint FramebufferGLES::CreateFramebuffer(const RenderTargetSetupGLES& setup)
{
    GLApiGLES& api = m_Api;
    const GraphicsCaps& caps = api.GetCaps();
    const GLenum target = AttachTarget(api);
    const GLint previous = GetBoundFramebuffer(api, 0);
    const GLint name = GLint(GenFramebuffer(api));
    BindFramebuffer(api, 0, name);

    GLAttachmentLabelSource labels[8];
    for (int i = 0; i < std::min(setup.colorCount, 8); ++i)
    {
        const RenderSurfaceGLES* surface = setup.color[i];
        const GLenum attachment = GLenum(GL_COLOR_ATTACHMENT0 + i);
        if (IsPlaceholder(surface))
        {
            labels[i].placeholder = true;
            continue;
        }
        if (surface->glTexture != 0 && surface->formatRow > 0)
        {
            labels[i].texture = surface->glTexture;
            if (surface->dim == 4)
            {
                const int face = std::clamp(setup.cubemapFace, 0, 5);
                api.glFramebufferTexture2D(target, attachment, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face),
                                           surface->glTexture, setup.mipLevel);
            }
            else if (surface->samples > 1 && caps.hasMultiSampleAutoResolve &&
                     api.glFramebufferTexture2DMultisampleEXT != nullptr)
                api.glFramebufferTexture2DMultisampleEXT(
                    target, attachment, GL_TEXTURE_2D, surface->glTexture, setup.mipLevel, surface->samples);
            else
                api.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, surface->glTexture,
                                           setup.mipLevel);
        }
        else
        {
            labels[i].renderbuffer = surface->renderbuffer;
            api.glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, surface->renderbuffer);
        }
    }

    GLAttachmentLabelSource depthLabel;
    const RenderSurfaceGLES* depth = setup.depth;
    if (!IsPlaceholder(depth))
    {
        const bool rowStencil = RowHasStencil(api, depth);
        if (depth->glTexture != 0)
        {
            depthLabel.texture = depth->glTexture;
            api.glFramebufferTexture2D(target, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth->glTexture, 0);
            if (caps.hasStencil && rowStencil && caps.hasRenderTargetStencil)
            {
                if (depth->stencilRenderbuffer != 0)
                    api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                  depth->stencilRenderbuffer);
                else
                    api.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth->glTexture,
                                               0);
            }
            else
                api.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        }
        else
        {
            depthLabel.renderbuffer = depth->renderbuffer;
            api.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            const GLuint stencil =
                rowStencil && caps.hasStencil
                    ? (depth->stencilRenderbuffer != 0 ? depth->stencilRenderbuffer : depth->renderbuffer)
                    : 0;
            api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        }
    }

    if (setup.colorCount > 0 && caps.hasDrawBuffers)
    {
        GLenum buffers[8];
        for (int i = 0; i < std::min(setup.colorCount, 8); ++i)
            buffers[i] = IsPlaceholder(setup.color[i]) ? GLenum(GL_NONE) : GLenum(GL_COLOR_ATTACHMENT0 + i);
        SetDrawBuffers(api, std::min(setup.colorCount, 8), buffers);
    }
    else if (setup.colorCount == 0 && caps.depthOnlyNeedsDrawBufferNone)
    {
        const GLenum none = GL_NONE;
        SetDrawBuffers(api, 1, &none);
    }
    if (caps.hasDebugLabel)
        LabelFramebufferFromAttachments(api, GLuint(name), labels, std::min(setup.colorCount, 8),
                                        IsPlaceholder(depth) ? nullptr : &depthLabel);
    BindFramebuffer(api, 0, previous);
    return name;
}

GLint FramebufferGLES::GetColorFramebuffer(RenderSurfaceGLES* surface)
{
    RenderTargetSetupGLES setup;
    setup.color[0] = surface;
    setup.colorCount = surface != nullptr ? 1 : 0;
    return GetFramebuffer(setup);
}

GLint FramebufferGLES::GetDepthFramebuffer(RenderSurfaceGLES* surface)
{
    RenderTargetSetupGLES setup;
    setup.depth = surface;
    return GetFramebuffer(setup);
}

RenderTargetSetupGLES FramebufferGLES::GetEffectiveSetup(const RenderTargetSetupGLES& setup)
{
    RenderTargetSetupGLES effective = setup;
    if (effective.color[0] == nullptr || effective.color[0]->width == 0 || effective.color[0]->height == 0)
    {
        if (effective.color[0] == nullptr || !effective.color[0]->backBuffer)
            effective.color[0] = &m_BackColor;
    }
    if (effective.depth == nullptr || effective.depth->width == 0 || effective.depth->height == 0)
        effective.depth = &m_BackDepth;
    if (effective.color[0] == &m_BackColor)
    {
        // The shell's surface is only ever rendered whole: any set-up naming it is the default
        // one, whatever level or face it asks for.
        const RenderTargetSetupGLES requested = effective;
        effective = m_Default;
        effective.flags = requested.flags;
        std::copy(requested.colorLoadAction, requested.colorLoadAction + 8, effective.colorLoadAction);
        effective.depthLoadAction = requested.depthLoadAction;
    }
    return effective;
}

void FramebufferGLES::ApplySetup(const RenderTargetSetupGLES& setup)
{
    FlushInvalidateNow();
    m_Pending = GetEffectiveSetup(setup);
    m_PendingValid = true;
    m_PassPending = true;
    m_RequestedViewport = RectT<int>(0, 0, m_Pending.color[0]->width, m_Pending.color[0]->height);
    m_RequestedScissor = m_RequestedViewport;
    m_PendingFramebuffer = GetFramebuffer(m_Pending);
}

void FramebufferGLES::SelectTarget(int which)
{
    if (which == 0)
        m_Current = m_Default;
    else if (which == 1)
        m_Current = m_Pending;
    const GLint name = which == 1 ? m_PendingFramebuffer : GetFramebuffer(m_Current);
    BindFramebuffer(m_Api, 0, name);
    m_Bound = name;
    m_CurrentValid = true;
    ApplyViewportAndScissor();
}

void FramebufferGLES::ApplyViewportAndScissor()
{
    const RectT<int>& v = m_RequestedViewport;
    if (!(v == m_AppliedViewport))
    {
        m_Api.glViewport(v.x, v.y, v.width, v.height);
        m_AppliedViewport = v;
    }
    const RectT<int>& s = m_RequestedScissor;
    if (!(s == m_AppliedScissor))
    {
        m_Api.glScissor(s.x, s.y, s.width, s.height);
        m_AppliedScissor = s;
    }
}

void FramebufferGLES::InvalidateTargets(RenderTargetSetupGLES& setup, bool allContents)
{
    if (allContents)
    {
        std::fill(setup.colorLoadAction, setup.colorLoadAction + 8, uint8_t(kSurfaceLoadDontCare));
        setup.depthLoadAction = kSurfaceLoadDontCare;
    }
    ApplySetup(setup);
}

void FramebufferGLES::SetViewport(const RectT<int>& rect)
{
    m_RequestedViewport = rect;
    if (!m_PassPending) ApplyViewportAndScissor();
}

void FramebufferGLES::SetScissor(const RectT<int>& rect)
{
    m_RequestedScissor = rect;
    if (!m_PassPending) ApplyViewportAndScissor();
}

void FramebufferGLES::StartPendingPass()
{
    SelectTarget(1);
    if (DeviceStateGLES* state = GetCurrentDeviceStateGLES(); state != nullptr && state->api == &m_Api)
    {
        for (RenderSurfaceGLES* surface : state->mipGenerationList)
            if (const GLuint texture = GetGLTextureName(surface->textureID); texture != 0 && m_Api.translation != nullptr)
                GenerateMipmaps(m_Api, int32_t(texture), surface->dim != 0 ? surface->dim : 2);
        state->mipGenerationList.clear();
    }
    bool colourMarks[8] = {};
    for (int i = 0; i < std::min(m_Current.colorCount, 8); ++i)
        if (RenderSurfaceGLES* surface = m_Current.color[i])
        {
            colourMarks[i] = surface->loadAction == kSurfaceLoadDontCare ||
                             m_Current.colorLoadAction[i] == kSurfaceLoadDontCare;
            surface->loadAction = kSurfaceLoadKeep;
            if ((surface->flags & kSurfaceMipMaps) != 0 && (surface->flags & kSurfaceAutoGenerateMips) != 0)
                if (DeviceStateGLES* state = GetCurrentDeviceStateGLES();
                    state != nullptr && state->api == &m_Api)
                    state->mipGenerationList.push_back(surface);
        }
    bool depthMark = false;
    if (m_Current.depth != nullptr)
    {
        depthMark = m_Current.depth->loadAction == kSurfaceLoadDontCare ||
                    m_Current.depthLoadAction == kSurfaceLoadDontCare;
        m_Current.depth->loadAction = kSurfaceLoadKeep;
    }
    std::fill(m_Current.colorLoadAction, m_Current.colorLoadAction + 8, uint8_t(kSurfaceLoadKeep));
    m_Current.depthLoadAction = kSurfaceLoadKeep;
    const GraphicsCaps& caps = m_Api.GetCaps();
    if (caps.discardByInvalidate) InvalidateAttachments(colourMarks, depthMark);
    if (caps.discardByClear && (colourMarks[0] || depthMark))
    {
        const float black[4] = {0, 0, 0, 1};
        ClearThroughDevice(m_Api, colourMarks[0] && !IsPlaceholder(m_Current.color[0]),
                           depthMark && !IsPlaceholder(m_Current.depth),
                           depthMark && !IsPlaceholder(m_Current.depth), black, 1.0f, 0);
    }
    m_PassPending = false;
}

void FramebufferGLES::Clear(uint32_t flags, const float colour[4], float depth, int stencil)
{
    if (m_Api.GetCaps().discardByClear && m_PassPending && m_Pending.color[0] != nullptr &&
        m_RequestedViewport.x == 0 && m_RequestedViewport.y == 0 &&
        m_RequestedViewport.width == m_Pending.color[0]->width &&
        m_RequestedViewport.height == m_Pending.color[0]->height)
    {
        // This clear covers the whole target: the pass need not clear it on load as well.
        m_Pending.color[0]->loadAction = kSurfaceLoadKeep;
        m_Pending.colorLoadAction[0] = kSurfaceLoadKeep;
        if (m_Pending.depth != nullptr) m_Pending.depth->loadAction = kSurfaceLoadKeep;
        m_Pending.depthLoadAction = kSurfaceLoadKeep;
    }
    BeginRenderPass();
    const bool clearColour = (flags & 1) != 0 && !IsPlaceholder(m_Current.color[0]);
    const bool clearDepth = (flags & 2) != 0 && !IsPlaceholder(m_Current.depth);
    const bool clearStencil = (flags & 4) != 0 && !IsPlaceholder(m_Current.depth) &&
                              (m_Current.depth->backBuffer || RowHasStencil(m_Api, m_Current.depth));
    if (clearColour || clearDepth || clearStencil)
        ClearThroughDevice(m_Api, clearColour, clearDepth, clearStencil, colour, depth, stencil);
}

void FramebufferGLES::InvalidateAttachments(const bool colourMarks[8], bool depthToo)
{
    const GraphicsCaps& caps = m_Api.GetCaps();
    if (!caps.hasInvalidateFramebuffer || m_Api.glInvalidateFramebuffer == nullptr) return;
    GLenum list[10];
    int count = 0;
    const bool windowSystem = m_Bound == 0;
    for (int j = 0; j < 8; ++j)
        if (colourMarks[j])
            list[count++] = windowSystem ? GLenum(GL_COLOR) : GLenum(GL_COLOR_ATTACHMENT0 + j);
    if (depthToo && (!windowSystem || RowHasDepth(m_Api, m_Current.depth)))
    {
        list[count++] = windowSystem ? GLenum(GL_DEPTH) : GLenum(GL_DEPTH_ATTACHMENT);
        list[count++] = windowSystem ? GLenum(GL_STENCIL) : GLenum(GL_STENCIL_ATTACHMENT);
    }
    if (count > 0) m_Api.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, list);
}

void FramebufferGLES::FlushInvalidateNow()
{
    bool marks[8] = {};
    bool any = false;
    for (int i = 0; i < std::min(m_Current.colorCount, 8); ++i)
        if (RenderSurfaceGLES* surface = m_Current.color[i]; surface != nullptr && surface->invalidateNow)
        {
            marks[i] = any = true;
            surface->invalidateNow = false;
        }
    bool depth = false;
    if (m_Current.depth != nullptr && m_Current.depth->invalidateNow)
    {
        depth = any = true;
        m_Current.depth->invalidateNow = false;
    }
    if (any) InvalidateAttachments(marks, depth);
}

void FramebufferGLES::DiscardContents(RenderSurfaceGLES* surface)
{
    if (surface == nullptr) return;
    surface->loadAction = kSurfaceLoadDontCare;
    if (!m_Api.GetCaps().hasInvalidateFramebuffer) return;
    bool pendingUses = m_Pending.depth == surface;
    for (int i = 0; i < std::min(m_Pending.colorCount, 8); ++i)
        pendingUses |= m_Pending.color[i] == surface;
    if (pendingUses) surface->invalidateNow = true;
}

void FramebufferGLES::EndFrame()
{
    if (!m_Api.GetCaps().hasInvalidateFramebuffer || m_Bound != m_DefaultFramebuffer) return;
    const bool none[8] = {};
    InvalidateAttachments(none, true);
}

BlitQuadGLES* FramebufferGLES::GetBlitQuad()
{
    DeviceStateGLES* state = GetCurrentDeviceStateGLES();
    if (m_BlitQuad == nullptr && state != nullptr && state->api == &m_Api && state->realDevice != nullptr)
        m_BlitQuad = std::make_unique<BlitQuadGLES>(m_Api, *state->realDevice);
    return m_BlitQuad.get();
}

void FramebufferGLES::Reset()
{
    m_DefaultKey.reset();
    m_Framebuffers.clear();
    if (m_BlitQuad != nullptr) m_BlitQuad->Release();
    InvalidateBinding();
}

void FramebufferGLES::InvalidateBinding()
{
    m_Bound = -1;
    m_PassPending = true;
    m_AppliedViewport = RectT<int>(-1, -1, -1, -1);
    m_AppliedScissor = RectT<int>(-1, -1, -1, -1);
}

bool FramebufferGLES::SetupUses(const RenderTargetSetupGLES& setup, const RenderSurfaceGLES& surface) const
{
    if (setup.depth == &surface) return true;
    for (int i = 0; i < std::min(setup.colorCount, 8); ++i)
        if (setup.color[i] == &surface) return true;
    return false;
}

template <class Predicate> void FramebufferGLES::RemoveFramebuffersWhere(Predicate predicate, bool (*keepName)(GLint))
{
    GLApiGLES& api = m_Api;
    const GLenum target = AttachTarget(api);
    const GLint previous = GetBoundFramebuffer(api, 0);
    bool previousDeleted = false;
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (!predicate(it->first, it->second))
        {
            ++it;
            continue;
        }
        GLint name = it->second;
        if (name != 0 && name != -1 && name != m_DefaultFramebuffer && (keepName == nullptr || !keepName(name)))
        {
            BindFramebuffer(api, 0, name);
            for (uint32_t i = 0; i < std::min(it->first.colorCount, 8u); ++i)
                api.glFramebufferTexture2D(target, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, 0, 0);
            if (it->first.hasDepth)
            {
                api.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
                api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            }
            previousDeleted |= name == previous;
            DeleteFramebuffer(api, name, m_DefaultFramebuffer);
        }
        if (m_DefaultKey == it->first) m_DefaultKey.reset();
        it = m_Framebuffers.erase(it);
    }
    if (!previousDeleted) BindFramebuffer(api, 0, previous);
    m_Bound = GetBoundFramebuffer(api, 0);
}

void FramebufferGLES::RemoveFramebuffersOf(const RenderSurfaceGLES& surface, bool (*keepName)(GLint))
{
    const uint32_t texture = uint32_t(surface.textureID);
    RemoveFramebuffersWhere(
        [&](const FramebufferKeyGLES& key, GLint)
        {
            return key.UsesTexture(texture) || key.UsesRenderbuffer(surface.renderbuffer) ||
                   key.UsesRenderbuffer(surface.stencilRenderbuffer);
        },
        keepName);
    if (SetupUses(m_Pending, surface))
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
    StopTargeting(surface);
}

void FramebufferGLES::StopTargeting(const RenderSurfaceGLES& surface)
{
    const bool pending = SetupUses(m_Pending, surface);
    const bool current = SetupUses(m_Current, surface);
    if (current && !pending)
        SelectTarget(1);
    else if (current && pending)
    {
        SelectTarget(0);
        ApplySetup(m_Default);
    }
    else if (pending)
        ApplySetup(m_Default);
}

void FramebufferGLES::QueueSurfaceRemoval(const RenderSurfaceGLES& surface)
{
    if (surface.textureID != 0) m_QueuedTextures.push_back(uint32_t(surface.textureID));
    if (surface.renderbuffer != 0) m_QueuedRenderbuffers.push_back(surface.renderbuffer);
    if (surface.stencilRenderbuffer != 0) m_QueuedRenderbuffers.push_back(surface.stencilRenderbuffer);
    m_CurrentValid = !SetupUses(m_Current, surface) && m_CurrentValid;
    m_PendingValid = !SetupUses(m_Pending, surface) && m_PendingValid;
}

void DestroyRenderSurfaceGLES(FramebufferGLES& framebuffers, RenderSurfaceGLES& surface,
                              ContextMapGLES& contextMap)
{
    contextMap.ForgetRenderSurface(surface);
    if (DeviceStateGLES* state = GetCurrentDeviceStateGLES()) std::erase(state->mipGenerationList, &surface);
    framebuffers.RemoveFramebuffersOf(surface);
    GLApiGLES* api = contextMap.GetApi();
    if (api == nullptr) return;
    if (surface.glTexture != 0)
    {
        int32_t texture = int32_t(surface.glTexture);
        if (DeviceStateGLES* state = GetCurrentDeviceStateGLES()) ForgetTextureUnitsGLES(*state, texture);
        if (HasGLTexture(surface) && GetGLTextureName(surface.textureID) == surface.glTexture)
            RemoveTextureGLES(surface.textureID);
        DeleteTexture(*api, texture);
        surface.glTexture = 0;
    }
    for (uint32_t* renderbuffer : {&surface.renderbuffer, &surface.stencilRenderbuffer})
        if (*renderbuffer != 0)
        {
            GLint name = GLint(*renderbuffer);
            DeleteRenderbuffer(*api, name);
            *renderbuffer = 0;
        }
}
