#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/VertexDeclaration.h"

class GLApiGLES;

// The inputs of the last attribute set-up made with a declaration, and the GL layer's attribute
// stamp it left. While the stamp holds, the same inputs would find every cached setter's record
// already in force, so a draw repeating them (a run of one mesh) skips the walk over the program's
// inputs. Set-ups that read the device's default buffer or warn are not remembered.
struct VertexSetupMemo
{
    enum { kStreams = 4 };
    const GLApiGLES* api = nullptr;
    uint32_t stamp = 0;
    ChannelAssigns assigns;
    int firstVertex = 0;
    int streamCount = 0;
    int maxAttributes = 0;
    int32_t buffers[kStreams] = {};
    uint32_t strides[kStreams] = {};
};

// The OpenGL ES device's declaration: a copy of the channel layout it was made for.
class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelLayout& layout) : layout(layout) {}
    VertexChannelLayout layout;
    // GL thread only, like every set-up.
    mutable VertexSetupMemo lastSetup;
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
