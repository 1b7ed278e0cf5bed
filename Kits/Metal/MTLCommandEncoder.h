#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Metal/MTLBuffer.h"
#include "Kits/Metal/MTLDepthStencil.h"
#include "Kits/Metal/MTLRenderPass.h"
#include "Kits/Metal/MTLRenderPipeline.h"
#include "Kits/Metal/MTLTexture.h"
#include "Kits/Metal/NSObject.h"

// Encoders record every command in order; the GPU carries out what changes bytes (a render pass's
// loads and stores, a blit's mipmaps) when it executes the committed command buffer, and hands
// each draw to the draw observer (MTLDrawObserver.h). Commands after endEncoding are misuse and
// are dropped.
namespace mtl
{
enum MTLPrimitiveType : uint32_t
{
    MTLPrimitiveTypePoint = 0,
    MTLPrimitiveTypeLine = 1,
    MTLPrimitiveTypeLineStrip = 2,
    MTLPrimitiveTypeTriangle = 3,
    MTLPrimitiveTypeTriangleStrip = 4,
};

enum MTLIndexType : uint32_t
{
    MTLIndexTypeUInt16 = 0,
    MTLIndexTypeUInt32 = 1,
};

enum MTLCullMode : uint32_t
{
    MTLCullModeNone = 0,
    MTLCullModeFront = 1,
    MTLCullModeBack = 2,
};

enum MTLWinding : uint32_t
{
    MTLWindingClockwise = 0,
    MTLWindingCounterClockwise = 1,
};

enum MTLTriangleFillMode : uint32_t
{
    MTLTriangleFillModeFill = 0,
    MTLTriangleFillModeLines = 1,
};

struct MTLViewport
{
    double originX, originY, width, height, znear, zfar;
};

struct MTLScissorRect
{
    uint32_t x, y, width, height;
};

// One recorded command: its selector, its numbers in argument order, the objects it names.
struct MTLCommandRecord
{
    std::string selector;
    std::vector<double> values;
    std::vector<std::shared_ptr<NSObject>> objects;
};

class MTLCommandEncoder : public NSObject
{
public:
    void endEncoding();
    bool ended() const { return m_Ended; }
    const std::vector<MTLCommandRecord>& commands() const { return m_Commands; }
    std::string label;

protected:
    friend class MTLCommandBuffer;
    explicit MTLCommandEncoder(const char* kind) : m_Kind(kind) {}
    // Its command buffer was committed: the GPU may be reading the commands, nothing more is added.
    void Seal() { m_Sealed = true; }
    // False, and reported, once the encoder has ended.
    bool Record(MTLCommandRecord record);
    const char* Kind() const { return m_Kind; }

private:
    const char* m_Kind;
    std::vector<MTLCommandRecord> m_Commands;
    bool m_Ended = false;
    bool m_Sealed = false;
};

class MTLRenderCommandEncoder : public MTLCommandEncoder
{
public:
    explicit MTLRenderCommandEncoder(MTLRenderPassDescriptor pass);
    // The pass as described when the encoder was made.
    const MTLRenderPassDescriptor& pass() const { return m_Pass; }
    // The attachments' size at their level (0 when the pass has none).
    uint32_t targetWidth() const { return m_TargetWidth; }
    uint32_t targetHeight() const { return m_TargetHeight; }

    void setViewport(const MTLViewport& viewport);
    // A rectangle reaching outside the attachments is misuse.
    void setScissorRect(const MTLScissorRect& rect);
    // Indices 0 to 30; an offset past the buffer's end is misuse.
    void setVertexBuffer(const MTLBufferRef& buffer, size_t offset, uint32_t index);
    void setFragmentBuffer(const MTLBufferRef& buffer, size_t offset, uint32_t index);
    void setRenderPipelineState(const MTLRenderPipelineStateRef& state);
    void setDepthStencilState(const MTLDepthStencilStateRef& state);
    void setStencilReferenceValue(uint32_t value);
    void setCullMode(MTLCullMode mode);
    void setFrontFacingWinding(MTLWinding winding);
    void setDepthBias(float depthBias, float slopeScale, float clamp);
    void setTriangleFillMode(MTLTriangleFillMode mode);
    // A draw before any pipeline state, or without an index buffer, or whose indices reach past
    // the index buffer's end, is misuse (and is not drawn).
    void drawPrimitives(MTLPrimitiveType type, size_t vertexStart, size_t vertexCount);
    void drawIndexedPrimitives(MTLPrimitiveType type, size_t indexCount, MTLIndexType indexType,
                               const MTLBufferRef& indexBuffer, size_t indexBufferOffset);

private:
    void SetBuffer(const char* selector, const MTLBufferRef& buffer, size_t offset, uint32_t index);
    bool CheckDraw(const char* selector);

    MTLRenderPassDescriptor m_Pass;
    bool m_HasPipeline = false;
    uint32_t m_TargetWidth = 0;
    uint32_t m_TargetHeight = 0;
};
using MTLRenderCommandEncoderRef = std::shared_ptr<MTLRenderCommandEncoder>;

class MTLBlitCommandEncoder : public MTLCommandEncoder
{
public:
    MTLBlitCommandEncoder() : MTLCommandEncoder("blit encoder") {}
    // Levels 1 and up of every slice made from the level above; a multisampled or compressed
    // texture is misuse.
    void generateMipmapsForTexture(const MTLTextureRef& texture);
};
using MTLBlitCommandEncoderRef = std::shared_ptr<MTLBlitCommandEncoder>;
} // namespace mtl
