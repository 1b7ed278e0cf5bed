#pragma once
// Programs, meshes and frames on the Metal device over the kit, with every draw the kit's GPU
// executes kept as the observer saw it.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalTestShell.h"

// What a test program reads: its inputs (mesh channel -> attribute), its constant buffer and the
// parameters in it.
struct MetalProgramLayout
{
    struct Value
    {
        std::string name;
        int32_t offset;
        int32_t dataType = 0;
        int32_t count = 4;
        bool matrix = false;
    };
    std::vector<std::pair<int, int>> inputs;
    // -1: no constant buffer.
    int32_t constantSize = -1;
    std::vector<Value> values;
    // Built-in matrices ("glstate_matrix_mvp" ...) at their offsets.
    std::vector<std::pair<std::string, int32_t>> builtins;
    // 2D textures by name at their texture index, sampled by the sampler of the same index.
    std::vector<std::pair<std::string, int32_t>> textures;
};

// A program made as the shader code makes one: its parameters and inputs first, then the device's.
struct MetalTestProgram
{
    GpuProgramCreationOutput output;
    GpuProgram* program = nullptr;

    GpuProgram* Make(GfxDevice& device, int32_t type, const std::string& text, const MetalProgramLayout& layout)
    {
        ChannelAssigns& channels = output.GetChannelAssigns();
        for (const auto& [channel, attribute] : layout.inputs) channels.Bind(channel, 12 + attribute);
        GpuProgramParameters& parameters = output.GetParameters();
        if (layout.constantSize >= 0)
        {
            parameters.AddConstantBuffer("$Globals", layout.constantSize, 0);
            for (const MetalProgramLayout::Value& v : layout.values)
            {
                if (v.matrix)
                    parameters.AddMatrixParam(v.name.c_str(), v.offset, 4, 4, v.dataType, 0, nullptr);
                else
                    parameters.AddVectorParam(v.name.c_str(), v.offset, v.dataType, v.count, 0, nullptr);
            }
            for (const auto& [name, offset] : layout.builtins)
                parameters.AddMatrixParam(name.c_str(), offset, 4, 4, 0, 0, nullptr);
            for (const auto& [name, index] : layout.textures)
                parameters.AddTextureParam(name.c_str(), index, index, 2, nullptr);
        }
        parameters.MakeReady();
        output.shaderName = "Test/Shader";
        program = device.CreateGpuProgram(type, text.c_str(), output);
        return program;
    }
    const GpuProgramParameters* Parameters() const { return output.FindParameters(); }
};

// A value stream as the parameters' PrepareValues lays it out: no ungrouped values, the first
// constant buffer's entries, no textures, no buffers.
class MetalValueStream
{
public:
    MetalValueStream() { Word(-1); }
    MetalValueStream& Vector(int32_t position, float x, float y = 0, float z = 0, float w = 0)
    {
        Word(position);
        const float v[4] = {x, y, z, w};
        Append(v, sizeof v);
        return *this;
    }
    MetalValueStream& Matrix(int32_t position, const float (&m)[16])
    {
        Word(position);
        Append(m, sizeof m);
        return *this;
    }
    const uint8_t* Finish()
    {
        Word(-1);
        Word(0);
        Word(-1);
        return m_Bytes.data();
    }

private:
    void Word(int32_t value) { Append(&value, 4); }
    void Append(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }
    std::vector<uint8_t> m_Bytes;
};

// The console's lines while alive (compile messages and the text go there).
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        Text().clear();
        SetConsoleCallback(&Print);
    }
    ~ConsoleCapture() { SetConsoleCallback(nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    const std::string& Get() const { return Text(); }

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static int Print(int, const char* format, va_list args)
    {
        char line[4096];
        std::vsnprintf(line, sizeof line, format, args);
        Text() += line;
        return 0;
    }
};

// Every draw the kit executes, as its observer saw it.
class MetalDrawLog
{
public:
    MetalDrawLog()
    {
        mtl::SetMTLDrawObserver([this](const mtl::MTLDrawRecord& draw) { draws.push_back(draw); });
    }
    ~MetalDrawLog() { mtl::SetMTLDrawObserver(nullptr); }
    MetalDrawLog(const MetalDrawLog&) = delete;
    MetalDrawLog& operator=(const MetalDrawLog&) = delete;

    std::vector<mtl::MTLDrawRecord> draws;
};

// The commands of a selector the frame's render encoders recorded, in order.
inline std::vector<mtl::MTLCommandRecord> EncodedCommands(const mtl::MTLCommandBufferRef& buffer, const std::string& selector)
{
    std::vector<mtl::MTLCommandRecord> found;
    if (buffer == nullptr) return found;
    for (const auto& encoder : buffer->encoders())
        for (const mtl::MTLCommandRecord& command : encoder->commands())
            if (command.selector == selector) found.push_back(command);
    return found;
}

inline std::vector<std::string> EncodedSelectors(const mtl::MTLCommandBufferRef& buffer)
{
    std::vector<std::string> found;
    if (buffer == nullptr) return found;
    for (const auto& encoder : buffer->encoders())
        for (const mtl::MTLCommandRecord& command : encoder->commands()) found.push_back(command.selector);
    return found;
}

// A float of a buffer's bytes.
inline float FloatAt(const uint8_t* bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

// Position (channel 0) in attribute 0, colour (channel 2) in attribute 2.
inline const char kLitVertexText[] = "struct In { float4 p [[attribute(0)]]; float4 c [[attribute(2)]]; };\n"
                              "struct U { float4x4 mvp; float4x4 world; };\n"
                              "vertex float4 xlatMtlMain(In i [[stage_in]], constant U& u [[buffer(0)]]) { return u.mvp * i.p; }\n";
inline const char kColorFragmentText[] = "fragment half4 xlatMtlMain(constant float4& c [[buffer(0)]]) { return half4(c); }\n";

inline const char kSelectorVertexBuffer[] = "setVertexBuffer:offset:atIndex:";
inline const char kSelectorDrawIndexed[] = "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:";

inline Matrix4x4f MetalTestTranslation(float x, float y, float z)
{
    return Matrix4x4f::MakeTranslation(Vector3f(x, y, z));
}

class MetalDrawFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Device = &m_Shell.Device();
        MetalProgramLayout vertex;
        vertex.inputs = {{kShaderChannelVertex, 0}, {kShaderChannelColor, 2}};
        vertex.constantSize = 128;
        vertex.builtins = {{"glstate_matrix_mvp", 0}, {"_Object2World", 64}};
        ASSERT_TRUE(m_Vertex.Make(*m_Device, 23, kLitVertexText, vertex)->IsSupported());
        MetalProgramLayout fragment;
        fragment.constantSize = 16;
        fragment.values = {{"_Color", 0, 0, 4}};
        ASSERT_TRUE(m_Fragment.Make(*m_Device, 24, kColorFragmentText, fragment)->IsSupported());
        // Four corners of a unit quad at z 0.5, then the same four moved by (10, 0, 0).
        const float positions[8][3] = {{0, 0, 0.5f},  {1, 0, 0.5f},  {1, 1, 0.5f},  {0, 1, 0.5f},
                                       {10, 0, 0.5f}, {11, 0, 0.5f}, {11, 1, 0.5f}, {10, 1, 0.5f}};
        m_Positions = m_Device->CreateVertexBuffer();
        m_Device->UpdateBuffer(m_Positions, 0, 0, sizeof positions, positions, 0);
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        m_Indices = m_Device->CreateIndexBuffer();
        m_Device->UpdateBuffer(m_Indices, 0, 0, sizeof indices, indices, 0);
        VertexChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        m_Declaration = m_Device->GetVertexDeclaration(layout);
        m_Blend = m_Device->CreateBlendState(GfxBlendState());
        m_Depth = m_Device->CreateDepthState(GfxDepthState());
        m_Raster = m_Device->CreateRasterState(GfxRasterState());
    }
    void TearDown() override
    {
        if (MetalCurrentCommandBuffer() != nullptr) m_Shell.EndFrame();
        m_Device->DeleteBuffer(m_Positions);
        m_Device->DeleteBuffer(m_Indices);
        for (MetalTestProgram* made : {&m_Vertex, &m_Fragment})
            if (made->program != nullptr) m_Device->DestroyGpuProgram(made->program);
    }

    // The fixture's programs (or others) bound with the fragment's colour.
    void Bind(GpuProgram* vertex = nullptr, GpuProgram* fragment = nullptr, const GpuProgramParameters* vertexParameters = nullptr,
              const GpuProgramParameters* fragmentParameters = nullptr)
    {
        GpuProgram* programs[kShaderStageCount] = {vertex != nullptr ? vertex : m_Vertex.program,
                                                   fragment != nullptr ? fragment : m_Fragment.program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {
            vertexParameters != nullptr ? vertexParameters : m_Vertex.Parameters(),
            fragmentParameters != nullptr ? fragmentParameters : m_Fragment.Parameters()};
        MetalValueStream colour;
        colour.Vector(0, 0.25f, 0.5f, 0.75f, 1.0f);
        const uint8_t* values[kShaderStageCount] = {nullptr, colour.Finish()};
        m_Device->SetShadersThreadable(programs, parameters, values);
    }
    void SetStates()
    {
        m_Device->SetBlendState(m_Blend);
        m_Device->SetDepthState(m_Depth);
        m_Device->SetRasterState(m_Raster);
    }
    // The quad, as ranges of its six indices at the base vertices given.
    void DrawQuad(std::vector<uint32_t> baseVertices = {0}, VertexDeclaration* declaration = nullptr, int streamCount = 1)
    {
        std::vector<DrawBuffersRange> ranges;
        for (uint32_t base : baseVertices)
        {
            DrawBuffersRange range;
            range.indexCount = 6;
            range.baseVertex = base;
            range.vertexCount = 4;
            ranges.push_back(range);
        }
        const VertexStreamSource streams[2] = {{m_Positions, 12}, {m_Positions, 8}};
        m_Device->DrawBuffers(m_Indices, streams, streamCount, ranges.data(), int(ranges.size()),
                              declaration != nullptr ? declaration : m_Declaration, 1);
    }
    // Ends the frame: its buffer, committed (the draws executed and observed).
    mtl::MTLCommandBufferRef EndFrame() { return m_Shell.EndFrame(); }

    MetalTestShell m_Shell;
    GfxDeviceMetal* m_Device = nullptr;
    MetalTestProgram m_Vertex, m_Fragment;
    VertexBuffer* m_Positions = nullptr;
    IndexBuffer* m_Indices = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
};
