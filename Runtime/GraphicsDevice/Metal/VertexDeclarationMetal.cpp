#include "Runtime/GraphicsDevice/Metal/VertexDeclarationMetal.h"

#include "Runtime/Memory/MemoryManager.h"

VertexDeclaration* VertexDeclarationCacheMetal::CreateDeclaration(const VertexChannelLayout& layout)
{
    return NewObjectWithLabel<VertexDeclarationMetal>(kMemGfxDevice, layout);
}

void VertexDeclarationCacheMetal::DestroyDeclaration(VertexDeclaration* declaration)
{
    if (m_OnDestroy) m_OnDestroy(declaration);
    DeleteObjectWithLabel(static_cast<VertexDeclarationMetal*>(declaration), kMemGfxDevice);
}
