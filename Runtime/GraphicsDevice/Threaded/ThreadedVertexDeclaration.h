#pragma once
#include "Runtime/GraphicsDevice/VertexDeclaration.h"

// The client's declaration of a layout; the real device's one is filled in by the worker (threaded)
// or at once.
class ThreadedVertexDeclaration final : public VertexDeclaration
{
public:
    VertexDeclaration* real = nullptr;
    bool initialized = false;
};

inline VertexDeclaration* RealDeclarationOf(VertexDeclaration* declaration)
{
    return declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->real : nullptr;
}

// One client declaration per layout, made under "GfxThread".
class ThreadedVertexDeclarationCache final : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override { Clear(); }

protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelLayout& layout) override;
    void DestroyDeclaration(VertexDeclaration* declaration) override;
};
