#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxDevice.h"

// What a draw needs of a mesh: its index buffer, up to four vertex streams and the declaration
// that reads them.
struct MeshBuffers
{
    enum { kMaxStreams = 4 };

    IndexBuffer* indexBuffer = nullptr;
    int vertexStreamCount = 0;
    VertexStreamSource vertexStreams[kMaxStreams] = {};
    VertexDeclaration* vertexDecl = nullptr;

    void Clear() { *this = MeshBuffers(); }
    // False (and nothing added) once four streams are in use.
    bool AddStream(VertexBuffer* buffer, uint32_t stride)
    {
        if (vertexStreamCount >= kMaxStreams)
            return false;
        vertexStreams[vertexStreamCount++] = {buffer, stride};
        return true;
    }
};
