#pragma once
#include <map>

#include "Runtime/Meshes/VertexData.h"

// A device's description of one vertex layout, made and owned by its declaration cache.
class VertexDeclaration
{
public:
    VertexDeclaration() = default;
    virtual ~VertexDeclaration() = default;
    VertexDeclaration(const VertexDeclaration&) = delete;
    VertexDeclaration& operator=(const VertexDeclaration&) = delete;
};

// One declaration per distinct 32-byte channel layout; devices supply how declarations are made
// and destroyed. Not thread-safe: the device asks from its own thread.
class VertexDeclarationCache
{
public:
    VertexDeclarationCache() = default;
    virtual ~VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    // Made through CreateDeclaration on first use; null when the device makes none.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout);
    size_t GetCount() const { return m_Declarations.size(); }
    // Derived caches call this from their destructor, while DestroyDeclaration still reaches them.
    void Clear();

protected:
    virtual VertexDeclaration* CreateDeclaration(const VertexChannelLayout& layout) = 0;
    virtual void DestroyDeclaration(VertexDeclaration* declaration) = 0;

private:
    std::map<VertexChannelLayout, VertexDeclaration*> m_Declarations;
};
