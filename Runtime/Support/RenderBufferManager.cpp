#include "Runtime/Support/RenderBufferManager.h"

static RenderBufferManager* s_RenderBufferManager = nullptr;

void RenderBufferManager::Cleanup()
{
    m_TakenBuffers.clear();
    m_Buffers.clear();
}

RenderBufferManager* GetRenderBufferManager()
{
    return s_RenderBufferManager;
}

void InitializeRenderBufferManager()
{
    // A second start-up without clean-up must not leak the first manager.
    CleanupRenderBufferManager();
    s_RenderBufferManager = new RenderBufferManager();
}

void CleanupRenderBufferManager()
{
    if (s_RenderBufferManager != nullptr)
    {
        s_RenderBufferManager->Cleanup();
        delete s_RenderBufferManager;
    }
    s_RenderBufferManager = nullptr;
}
