#pragma once
#include <functional>

#include "Runtime/GraphicsDevice/VertexDeclaration.h"

// The Metal device's vertex declaration: the channel layout it was made from (stream, offset,
// format and dimension of each of the eight channels), turned into a vertex descriptor when a
// pipeline is made for it (PipelineStateMetal).
class VertexDeclarationMetal : public VertexDeclaration
{
public:
    explicit VertexDeclarationMetal(const VertexChannelLayout& layout) : m_Layout(layout) {}
    const VertexChannelLayout& GetLayout() const { return m_Layout; }

private:
    VertexChannelLayout m_Layout;
};

// One declaration per layout, allocated under the device label. Before a declaration is freed the
// device is told, so that nothing keyed on its address outlives it.
class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
public:
    explicit VertexDeclarationCacheMetal(std::function<void(const VertexDeclaration*)> onDestroy)
        : m_OnDestroy(std::move(onDestroy))
    {
    }
    ~VertexDeclarationCacheMetal() override { Clear(); }

protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelLayout& layout) override;
    void DestroyDeclaration(VertexDeclaration* declaration) override;

private:
    std::function<void(const VertexDeclaration*)> m_OnDestroy;
};
