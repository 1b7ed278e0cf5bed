#include "Runtime/GraphicsDevice/Threaded/ThreadedVertexDeclaration.h"

#include "Runtime/Memory/MemoryManager.h"

VertexDeclaration* ThreadedVertexDeclarationCache::CreateDeclaration(const VertexChannelLayout&)
{
    return NewObjectWithLabel<ThreadedVertexDeclaration>(kMemGfxThread);
}

void ThreadedVertexDeclarationCache::DestroyDeclaration(VertexDeclaration* declaration)
{
    DeleteObjectWithLabel(static_cast<ThreadedVertexDeclaration*>(declaration), kMemGfxThread);
}
