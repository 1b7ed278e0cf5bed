#pragma once
// Writes command streams in the format RenderingCommandBuffer::Execute reads: each command at a
// 4-byte boundary, its number, its record, and for draws the flat property block.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"

class RenderCommandStreamBuilder
{
public:
    std::vector<uint8_t> bytes;

    RenderCommandStreamBuilder& Command(int32_t number)
    {
        Align();
        Int(number);
        return *this;
    }
    RenderCommandStreamBuilder& Int(int32_t v) { return Raw(&v, 4); }
    RenderCommandStreamBuilder& Short(int16_t v) { return Raw(&v, 2); }
    RenderCommandStreamBuilder& Float(float v) { return Raw(&v, 4); }
    RenderCommandStreamBuilder& Matrix(const Matrix4x4f& m) { return Raw(m.m_Data, 64); }
    RenderCommandStreamBuilder& Target(const RenderTargetRef& ref) { return Raw(&ref, 12); }
    RenderCommandStreamBuilder& Raw(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
    void Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    // The block size word, then the block (padded to 4); null for none.
    RenderCommandStreamBuilder& Block(const ShaderPropertySheet* sheet)
    {
        if (sheet == nullptr)
            return Int(0);
        std::vector<uint8_t> flat(sheet->GetSerializedSize());
        sheet->SerializeTo(flat.data());
        Int(int32_t(flat.size()));
        Align();
        Raw(flat.data(), flat.size());
        Align();
        return *this;
    }

    static RenderTargetRef Builtin(int type) { return RenderTargetRef{0, type, -1}; }
    static RenderTargetRef Object(int32_t instanceID) { return RenderTargetRef{instanceID, 0, -1}; }
    static RenderTargetRef Temporary(int32_t nameID) { return RenderTargetRef{0, 0, nameID}; }

    RenderCommandStreamBuilder& DrawRenderer(int32_t renderer, int32_t material, int16_t subMesh, int16_t pass)
    {
        return Command(kRenderCommandDrawRenderer).Int(renderer).Int(material).Short(subMesh).Short(pass);
    }
    RenderCommandStreamBuilder& DrawMesh(const Matrix4x4f& matrix, int32_t mesh, int32_t material, int16_t subMesh,
                                         int16_t pass, const ShaderPropertySheet* block = nullptr)
    {
        return Command(kRenderCommandDrawMesh).Matrix(matrix).Int(mesh).Int(material).Short(subMesh).Short(pass).Block(
            block);
    }
    RenderCommandStreamBuilder& DrawProcedural(const Matrix4x4f& matrix, int32_t material, int32_t pass,
                                               int32_t topology, int32_t vertices, int32_t instances,
                                               const ShaderPropertySheet* block = nullptr)
    {
        return Command(kRenderCommandDrawProcedural)
            .Matrix(matrix)
            .Int(material)
            .Int(pass)
            .Int(topology)
            .Int(vertices)
            .Int(instances)
            .Block(block);
    }
    RenderCommandStreamBuilder& SetRenderTarget(const RenderTargetRef& target, int32_t mip = 0, int32_t face = -1)
    {
        return Command(kRenderCommandSetRenderTarget).Target(target).Int(mip).Int(face);
    }
    RenderCommandStreamBuilder& SetRenderTargetBuffers(const std::vector<RenderTargetRef>& colors,
                                                       const RenderTargetRef& depth, int32_t mip = 0,
                                                       int32_t face = -1)
    {
        Command(kRenderCommandSetRenderTargetBuffers).Int(int32_t(colors.size()));
        for (int field = 0; field < 3; ++field)
            for (size_t i = 0; i < 8; ++i)
            {
                const RenderTargetRef ref = i < colors.size() ? colors[i] : RenderTargetRef{0, 0, -1};
                Int(field == 0 ? ref.instanceID : field == 1 ? ref.builtinType : ref.nameID);
            }
        return Target(depth).Int(mip).Int(face);
    }
    RenderCommandStreamBuilder& Blit(const RenderTargetRef& source, const RenderTargetRef& destination,
                                     int32_t material = 0, int16_t pass = -1)
    {
        return Command(kRenderCommandBlit).Target(source).Target(destination).Int(material).Short(pass).Short(0);
    }
    RenderCommandStreamBuilder& Clear(const ColorRGBAf& color, int32_t flags, float depth, int32_t stencil)
    {
        return Command(kRenderCommandClearRenderTarget)
            .Float(color.r)
            .Float(color.g)
            .Float(color.b)
            .Float(color.a)
            .Int(flags)
            .Float(depth)
            .Int(stencil);
    }
    RenderCommandStreamBuilder& GetTemporary(int32_t nameID, int32_t width, int32_t height, int32_t format = 0,
                                             int32_t depthBits = 0, int32_t filter = 1)
    {
        return Command(kRenderCommandGetTemporaryRenderTexture)
            .Int(nameID)
            .Int(width)
            .Int(height)
            .Int(format)
            .Int(depthBits)
            .Int(filter)
            .Int(0)
            .Int(1);
    }
    RenderCommandStreamBuilder& ReleaseTemporary(int32_t nameID)
    {
        return Command(kRenderCommandReleaseTemporaryRenderTexture).Int(nameID);
    }
    RenderCommandStreamBuilder& SetGlobalFloat(int32_t nameID, float value)
    {
        return Command(kRenderCommandSetGlobalFloat).Int(nameID).Float(value);
    }
    RenderCommandStreamBuilder& SetGlobalVector(int32_t nameID, const Vector4f& v)
    {
        return Command(kRenderCommandSetGlobalVector).Int(nameID).Float(v.x).Float(v.y).Float(v.z).Float(v.w);
    }
    RenderCommandStreamBuilder& SetGlobalMatrix(int32_t nameID, const Matrix4x4f& m)
    {
        return Command(kRenderCommandSetGlobalMatrix).Int(nameID).Matrix(m);
    }
    RenderCommandStreamBuilder& SetGlobalTexture(int32_t nameID, const RenderTargetRef& texture)
    {
        return Command(kRenderCommandSetGlobalTexture).Int(nameID).Target(texture);
    }
    RenderCommandStreamBuilder& SetShadowmapCompareMode(const RenderTargetRef& shadowMap, int32_t mode)
    {
        return Command(kRenderCommandSetShadowmapCompareMode).Target(shadowMap).Int(mode);
    }
    RenderCommandStreamBuilder& InvokeCallback(int32_t index, int32_t eventID)
    {
        return Command(kRenderCommandInvokeExternalCallback).Int(index).Int(eventID);
    }

    // A new buffer holding the stream (reference count 1).
    RenderingCommandBuffer* MakeBuffer(const char* name) const
    {
        RenderingCommandBuffer* buffer = new RenderingCommandBuffer(name);
        if (!bytes.empty())
            buffer->AppendBytes(bytes.data(), bytes.size());
        return buffer;
    }
};
