#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VertexDeclaration.h"

class ChannelAssigns;
class GLApiGLES;

// The OpenGL ES device's declaration: a copy of the channel layout it was made for.
class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelLayout& layout) : layout(layout) {}
    VertexChannelLayout layout;
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override { Clear(); }

protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelLayout& layout) override;
    void DestroyDeclaration(VertexDeclaration* declaration) override;
};

// Binds the program's vertex inputs to the streams' data for a draw starting at firstVertex.
// A channel without a stream is fed from the device's default vertex buffer when
// defaultVertexCount is not 0. Attribute locations from 1 up that stay unused are disabled.
void SetupVertexAttributes(GfxDevice& device, GLApiGLES& api, const ChannelAssigns& assigns,
                           const VertexDeclarationGLES& declaration, const VertexStreamSource* streams,
                           int firstVertex, int streamCount, int defaultVertexCount);

// The assignment a program without its own uses: each channel of the mask to its usual input.
ChannelAssigns MakeDefaultChannelAssigns(uint32_t channelMask);
