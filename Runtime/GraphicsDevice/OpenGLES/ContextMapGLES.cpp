#include "Runtime/GraphicsDevice/OpenGLES/ContextMapGLES.h"

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/FramebufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"

namespace
{
bool SupportsVertexArrays(const GLApiGLES& api)
{
    return api.GetCaps().hasVertexArrayObject && api.glGenVertexArrays != nullptr && api.glBindVertexArray != nullptr;
}

// A generated name becomes a vertex array only once bound; binding at once keeps the
// still-exists test of GetDefaultVertexArray meaningful.
uint32_t CreateBoundVertexArray(GLApiGLES& api)
{
    GLuint name = 0;
    api.glGenVertexArrays(1, &name);
    api.glBindVertexArray(name);
    return name;
}
} // namespace

ContextDataGLES::ContextDataGLES() = default;
ContextDataGLES::~ContextDataGLES() = default;

ContextMapGLES::~ContextMapGLES()
{
    // Vertex arrays are not shared between contexts: only the current context's can be deleted.
    if (m_Api != nullptr && m_Current != nullptr && m_Current->defaultVertexArray != 0 && SupportsVertexArrays(*m_Api) &&
        m_Api->glDeleteVertexArrays != nullptr)
        m_Api->glDeleteVertexArrays(1, &m_Current->defaultVertexArray);
}

ContextDataGLES& ContextMapGLES::MakeCurrent(GLApiGLES& api, const void* key)
{
    m_Api = &api;
    if (key == reinterpret_cast<const void*>(kMasterKey) && !m_Contexts.empty())
    {
        m_CurrentKey = m_MasterKey;
        m_Current = m_Master;
    }
    else if (m_Current == nullptr || key != m_CurrentKey)
    {
        // The first request names the master context by its key: the context current now.
        if (key == reinterpret_cast<const void*>(kMasterKey) && GetCurrentNativeGLContext() != nullptr)
            key = GetCurrentNativeGLContext();
        auto found = m_Contexts.find(key);
        if (found == m_Contexts.end())
        {
            auto data = std::make_unique<ContextDataGLES>();
            data->defaultFramebuffer = GetDefaultGLFramebufferOf(key);
            if (data->defaultFramebuffer != 0 && data->defaultFramebuffer == GetMainGLFramebuffer())
            {
                data->width = kMainSurfaceWidth;
                data->height = kMainSurfaceHeight;
            }
            data->framebuffer = std::make_unique<FramebufferGLES>(api, data.get());
            if (SupportsVertexArrays(api))
                data->defaultVertexArray = CreateBoundVertexArray(api);
            const bool first = m_Contexts.empty();
            found = m_Contexts.emplace(key, std::move(data)).first;
            if (first)
            {
                m_MasterKey = key;
                m_Master = found->second.get();
            }
        }
        m_CurrentKey = key;
        m_Current = found->second.get();
    }
    ResetGLState(api, *this);
    return *m_Current;
}

uint32_t ContextMapGLES::GetDefaultFramebuffer() const
{
    return m_Current != nullptr ? m_Current->defaultFramebuffer : 0;
}

uint32_t ContextMapGLES::GetDefaultVertexArray(GLApiGLES& api)
{
    if (m_Current == nullptr)
        return 0;
    if (SupportsVertexArrays(api) && api.glIsVertexArray != nullptr &&
        !api.glIsVertexArray(m_Current->defaultVertexArray))
        m_Current->defaultVertexArray = CreateBoundVertexArray(api);
    return m_Current->defaultVertexArray;
}

FramebufferGLES* ContextMapGLES::GetCurrentFramebuffer() const
{
    return m_Current != nullptr ? m_Current->framebuffer.get() : nullptr;
}

void ContextMapGLES::ForgetRenderSurface(const RenderSurfaceGLES& surface)
{
    for (auto& [key, data] : m_Contexts)
        if (data.get() != m_Current)
            data->framebuffer->QueueSurfaceRemoval(surface);
}

void ContextMapGLES::InvalidateAll()
{
    for (auto& [key, data] : m_Contexts)
    {
        data->framebuffer->Reset();
        if (m_Api != nullptr && SupportsVertexArrays(*m_Api))
            m_Api->glBindVertexArray(data->defaultVertexArray);
    }
    m_Current = nullptr;
    m_CurrentKey = nullptr;
}
