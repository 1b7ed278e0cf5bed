#include "Kits/Metal/MTLDrawObserver.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "Kits/Metal/MetalValidation.h"

namespace mtl
{
namespace
{
std::mutex gObserverLock;

std::function<void(const MTLDrawRecord&)>& Observer()
{
    static std::function<void(const MTLDrawRecord&)> observer;
    return observer;
}

struct Binding
{
    MTLBufferRef buffer;
    size_t offset = 0;
};

// The encoder's state as the GPU follows its commands.
struct EncoderState : MTLDrawState
{
    Binding vertexBuffers[kMTLMaxBufferArguments];
    Binding fragmentBuffers[kMTLMaxBufferArguments];
};

template <class T> std::shared_ptr<T> ObjectOf(const MTLCommandRecord& command)
{
    return command.objects.empty() ? nullptr : std::dynamic_pointer_cast<T>(command.objects[0]);
}

uint32_t Word(const MTLCommandRecord& command, size_t at)
{
    return at < command.values.size() ? uint32_t(command.values[at]) : 0u;
}

std::string FunctionName(const MTLFunctionRef& function)
{
    return "'" + function->name() + "'";
}

// Each index a function reads from a table the encoder has no binding messages for yet.
void ReportUnbound(const MTLFunctionRef& function, const char* stage)
{
    if (function == nullptr) return;
    for (uint32_t index : function->textures())
        ReportMetalMisuse(std::string("draw: the ") + stage + " function " + FunctionName(function) +
                          " reads texture index " + std::to_string(index) + ", which nothing set");
    for (uint32_t index : function->samplers())
        ReportMetalMisuse(std::string("draw: the ") + stage + " function " + FunctionName(function) +
                          " reads sampler index " + std::to_string(index) + ", which nothing set");
}

void ResolveBuffers(const MTLFunctionRef& function, const char* stage, const Binding* bindings,
                    std::map<uint32_t, MTLDrawBufferBinding>& into)
{
    if (function == nullptr) return;
    for (uint32_t index : function->buffers())
    {
        const Binding& binding = bindings[index];
        if (binding.buffer == nullptr)
            ReportMetalMisuse(std::string("draw: the ") + stage + " function " + FunctionName(function) +
                              " reads buffer index " + std::to_string(index) + ", which nothing set");
        else
            into[index] = MTLDrawBufferBinding{binding.buffer, binding.offset};
    }
}

// The vertices an indexed draw reads; false (reported) when the indices reach past the buffer.
bool ReadIndices(const MTLDrawRecord& draw, std::vector<uint32_t>& vertices)
{
    const size_t size = draw.indexType == MTLIndexTypeUInt32 ? 4 : 2;
    const MTLBuffer* buffer = draw.indexBuffer.buffer.get();
    if (buffer == nullptr || draw.indexBuffer.offset > buffer->length() ||
        draw.indexCount > (buffer->length() - draw.indexBuffer.offset) / size)
    {
        ReportMetalMisuse("draw: the indices reach past the end of the index buffer");
        return false;
    }
    const uint8_t* at = buffer->contents() + draw.indexBuffer.offset;
    vertices.resize(draw.indexCount);
    for (size_t i = 0; i < draw.indexCount; ++i)
    {
        uint32_t index = 0;
        if (size == 4)
            std::memcpy(&index, at + 4 * i, 4);
        else
        {
            uint16_t narrow;
            std::memcpy(&narrow, at + 2 * i, 2);
            index = narrow;
        }
        vertices[i] = index;
    }
    return true;
}

// Each attribute's element for each vertex; an element past its buffer's end is misuse and reads 0.
void ResolveAttributes(const MTLRenderPipelineDescriptor& pipeline, const EncoderState& state, MTLDrawRecord& draw,
                       bool observed)
{
    const MTLFunctionRef& function = pipeline.vertexFunction;
    draw.attributes = function->attributes();
    if (observed) draw.attributeValues.assign(draw.vertices.size() * draw.attributes.size() * 4, 0.0f);
    for (size_t k = 0; k < draw.attributes.size(); ++k)
    {
        const uint32_t index = draw.attributes[k];
        // The pipeline was checked when it was made: the attribute and its layout exist.
        const MTLVertexAttributeDescriptor& attribute = *pipeline.vertexDescriptor->attributes[index];
        const MTLVertexBufferLayoutDescriptor& layout = *pipeline.vertexDescriptor->layouts[attribute.bufferIndex];
        const Binding& binding = state.vertexBuffers[attribute.bufferIndex];
        const std::string name = "draw: vertex attribute " + std::to_string(index) + " reads buffer index " +
                                 std::to_string(attribute.bufferIndex);
        if (binding.buffer == nullptr)
        {
            ReportMetalMisuse(name + ", which nothing set");
            continue;
        }
        draw.vertexBuffers[attribute.bufferIndex] = MTLDrawBufferBinding{binding.buffer, binding.offset};
        const size_t size = MTLVertexFormatSize(attribute.format);
        const size_t stride = layout.stepFunction == MTLVertexStepFunctionPerVertex ? layout.stride : 0;
        bool reported = false;
        for (size_t v = 0; v < draw.vertices.size(); ++v)
        {
            const uint64_t at = uint64_t(binding.offset) + attribute.offset + uint64_t(draw.vertices[v]) * stride;
            if (at + size > binding.buffer->length())
            {
                if (!reported) ReportMetalMisuse(name + " past the buffer's end");
                reported = true;
                continue;
            }
            if (observed)
                DecodeMTLVertex(attribute.format, binding.buffer->contents() + at,
                                &draw.attributeValues[(v * draw.attributes.size() + k) * 4]);
        }
    }
}

void Draw(const MTLRenderPassDescriptor& pass, const EncoderState& state, const MTLCommandRecord& command, bool indexed,
          const std::function<void(const MTLDrawRecord&)>& observer)
{
    if (state.pipeline == nullptr)
    {
        ReportMetalMisuse("draw: no render pipeline state is set");
        return;
    }
    MTLDrawRecord draw;
    static_cast<MTLDrawState&>(draw) = state;
    draw.pass = &pass;
    draw.primitiveType = MTLPrimitiveType(Word(command, 0));
    draw.indexed = indexed;
    if (indexed)
    {
        draw.indexCount = Word(command, 1);
        draw.indexType = MTLIndexType(Word(command, 2));
        draw.indexBuffer = MTLDrawBufferBinding{ObjectOf<MTLBuffer>(command), Word(command, 3)};
        if (!ReadIndices(draw, draw.vertices)) return;
    }
    else
    {
        draw.vertexStart = Word(command, 1);
        draw.vertexCount = Word(command, 2);
        draw.vertices.resize(draw.vertexCount);
        for (size_t v = 0; v < draw.vertexCount; ++v) draw.vertices[v] = uint32_t(draw.vertexStart + v);
    }
    const MTLRenderPipelineDescriptor& pipeline = state.pipeline->descriptor();
    ResolveBuffers(pipeline.vertexFunction, "vertex", state.vertexBuffers, draw.vertexBuffers);
    ResolveBuffers(pipeline.fragmentFunction, "fragment", state.fragmentBuffers, draw.fragmentBuffers);
    ReportUnbound(pipeline.vertexFunction, "vertex");
    ReportUnbound(pipeline.fragmentFunction, "fragment");
    ResolveAttributes(pipeline, state, draw, bool(observer));
    if (observer) observer(draw);
}
} // namespace

const uint8_t* MTLDrawBufferBinding::bytes() const
{
    return buffer != nullptr && offset < buffer->length() ? buffer->contents() + offset : nullptr;
}

size_t MTLDrawBufferBinding::length() const
{
    return buffer != nullptr && offset < buffer->length() ? buffer->length() - offset : 0;
}

const float* MTLDrawRecord::Attribute(size_t position, uint32_t attribute) const
{
    const auto found = std::find(attributes.begin(), attributes.end(), attribute);
    if (found == attributes.end() || position >= vertices.size() || attributeValues.empty()) return nullptr;
    return &attributeValues[(position * attributes.size() + size_t(found - attributes.begin())) * 4];
}

void SetMTLDrawObserver(std::function<void(const MTLDrawRecord&)> observer)
{
    const std::lock_guard<std::mutex> hold(gObserverLock);
    Observer() = std::move(observer);
}

void ExecuteRenderDraws(const MTLRenderCommandEncoder& encoder)
{
    std::function<void(const MTLDrawRecord&)> observer;
    {
        const std::lock_guard<std::mutex> hold(gObserverLock);
        observer = Observer();
    }
    EncoderState state;
    state.viewport = MTLViewport{0, 0, double(encoder.targetWidth()), double(encoder.targetHeight()), 0, 1};
    state.scissor = MTLScissorRect{0, 0, encoder.targetWidth(), encoder.targetHeight()};
    for (const MTLCommandRecord& command : encoder.commands())
    {
        const std::string& s = command.selector;
        const auto value = [&](size_t at) { return at < command.values.size() ? command.values[at] : 0.0; };
        if (s == "setRenderPipelineState:")
            state.pipeline = ObjectOf<MTLRenderPipelineState>(command);
        else if (s == "setDepthStencilState:")
            state.depthStencil = ObjectOf<MTLDepthStencilState>(command);
        else if (s == "setStencilReferenceValue:")
            state.stencilReference = Word(command, 0);
        else if (s == "setCullMode:")
            state.cullMode = MTLCullMode(Word(command, 0));
        else if (s == "setFrontFacingWinding:")
            state.winding = MTLWinding(Word(command, 0));
        else if (s == "setDepthBias:slopeScale:clamp:")
        {
            state.depthBias = float(value(0));
            state.slopeScale = float(value(1));
            state.depthBiasClamp = float(value(2));
        }
        else if (s == "setTriangleFillMode:")
            state.fillMode = MTLTriangleFillMode(Word(command, 0));
        else if (s == "setViewport:")
            state.viewport = MTLViewport{value(0), value(1), value(2), value(3), value(4), value(5)};
        else if (s == "setScissorRect:")
            state.scissor = MTLScissorRect{Word(command, 0), Word(command, 1), Word(command, 2), Word(command, 3)};
        else if (s == "setVertexBuffer:offset:atIndex:" || s == "setFragmentBuffer:offset:atIndex:")
        {
            const uint32_t index = Word(command, 1);
            if (index >= kMTLMaxBufferArguments) continue;
            Binding* table = s[3] == 'V' ? state.vertexBuffers : state.fragmentBuffers;
            table[index] = Binding{ObjectOf<MTLBuffer>(command), size_t(value(0))};
        }
        else if (s == "drawPrimitives:vertexStart:vertexCount:")
            Draw(encoder.pass(), state, command, false, observer);
        else if (s == "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:")
            Draw(encoder.pass(), state, command, true, observer);
    }
}
} // namespace mtl
