#pragma once
// The Metal device's draws as the kit's draw observer hands them over, turned into draw records:
// the programs known by their Metal functions, constants read from the stage areas by the
// programs' own parameters, state turned back into the engine's codes by tables of this file.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Kits/Metal/MTLDrawObserver.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GraphicsDevice/Metal/Tests/DrawRecord.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Math/HalfFloat.h"

struct MetalRecordedProgram
{
    const GpuProgramMetal* program = nullptr;
    const GpuProgramParameters* parameters = nullptr;
    // The shader, pass and variant keywords it belongs to (DrawRecord's terms).
    std::string shader;
    int pass = -1;
    std::string keywords;
};
// The programs the draws may use, by their function.
using MetalProgramDirectory = std::map<const mtl::MTLFunction*, MetalRecordedProgram>;

// The vertex buffer index of the device's white buffer, which stands for channels a mesh lacks.
inline constexpr uint32_t kMetalWhiteBufferIndex = 5;

namespace metal_draw_record_detail
{
// The keywords of both stages' variants, each once, in name order.
inline std::string JoinedKeywords(const std::string& a, const std::string& b)
{
    std::set<std::string> names;
    for (const std::string* text : {&a, &b})
    {
        size_t at = 0;
        while (at < text->size())
        {
            const size_t end = std::min(text->find(' ', at), text->size());
            if (end > at) names.insert(text->substr(at, end - at));
            at = end + 1;
        }
    }
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

// Engine blend factor of a Metal factor: the engine's order is Zero, One, DstColor, SrcColor,
// OneMinusDstColor, SrcAlpha, OneMinusSrcColor, DstAlpha, OneMinusDstAlpha, SrcAlphaSaturate,
// OneMinusSrcAlpha.
inline int EngineBlendFactor(mtl::MTLBlendFactor factor)
{
    switch (factor)
    {
    case mtl::MTLBlendFactorZero: return 0;
    case mtl::MTLBlendFactorOne: return 1;
    case mtl::MTLBlendFactorDestinationColor: return 2;
    case mtl::MTLBlendFactorSourceColor: return 3;
    case mtl::MTLBlendFactorOneMinusDestinationColor: return 4;
    case mtl::MTLBlendFactorSourceAlpha: return 5;
    case mtl::MTLBlendFactorOneMinusSourceColor: return 6;
    case mtl::MTLBlendFactorDestinationAlpha: return 7;
    case mtl::MTLBlendFactorOneMinusDestinationAlpha: return 8;
    case mtl::MTLBlendFactorSourceAlphaSaturated: return 9;
    case mtl::MTLBlendFactorOneMinusSourceAlpha: return 10;
    }
    return -1;
}

// Engine compare codes: 1 Never, 2 Less, 3 Equal, 4 LessEqual, 5 Greater, 6 NotEqual,
// 7 GreaterEqual, 8 Always (0, no test, reads as Always too).
inline int EngineCompare(mtl::MTLCompareFunction function)
{
    switch (function)
    {
    case mtl::MTLCompareFunctionNever: return 1;
    case mtl::MTLCompareFunctionLess: return 2;
    case mtl::MTLCompareFunctionEqual: return 3;
    case mtl::MTLCompareFunctionLessEqual: return 4;
    case mtl::MTLCompareFunctionGreater: return 5;
    case mtl::MTLCompareFunctionNotEqual: return 6;
    case mtl::MTLCompareFunctionGreaterEqual: return 7;
    case mtl::MTLCompareFunctionAlways: return 8;
    }
    return -1;
}

inline bool EnginePrimitive(mtl::MTLPrimitiveType type, GfxPrimitiveType& primitive)
{
    switch (type)
    {
    case mtl::MTLPrimitiveTypeTriangle: primitive = kPrimitiveTriangles; return true;
    case mtl::MTLPrimitiveTypeTriangleStrip: primitive = kPrimitiveTriangleStrip; return true;
    case mtl::MTLPrimitiveTypeLine: primitive = kPrimitiveLines; return true;
    case mtl::MTLPrimitiveTypeLineStrip: primitive = kPrimitiveLineStrip; return true;
    case mtl::MTLPrimitiveTypePoint: primitive = kPrimitivePoints; return true;
    }
    return false;
}

// A stage's constants, each by the bytes its parameter's type has in the stage area: 4-byte
// floats and integers, 2-byte halves and shorts, 1-byte booleans; 16 components for matrices and
// arrays, else the parameter's columns.
inline bool ReadConstants(const GpuProgramParameters& parameters, const mtl::MTLDrawBufferBinding* area,
                          std::map<std::string, std::vector<float>>& properties, std::string& fault)
{
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = parameters.GetConstantBuffers();
    if (buffers.empty()) return true;
    if (area == nullptr || area->bytes() == nullptr)
    {
        fault = "no constant buffer bound";
        return false;
    }
    const uint8_t* bytes = area->bytes();
    const size_t length = area->length();
    auto read = [&](const char* name, int32_t offset, int32_t dataType, size_t count) {
        const size_t size = dataType == 2 ? 1 : dataType == 3 || dataType == 4 ? 2 : 4;
        if (offset < 0 || size_t(offset) + count * size > length)
        {
            fault = std::string("constant ") + name + " past its buffer";
            return false;
        }
        std::vector<float> values(count);
        for (size_t i = 0; i < count; ++i)
        {
            const uint8_t* at = bytes + size_t(offset) + i * size;
            switch (dataType)
            {
            case 0: std::memcpy(&values[i], at, 4); break;
            case 1: { int32_t v; std::memcpy(&v, at, 4); values[i] = float(v); break; }
            case 2: values[i] = *at != 0 ? 1.0f : 0.0f; break;
            case 3: { uint16_t h; std::memcpy(&h, at, 2); values[i] = HalfToFloat(h); break; }
            case 4: { int16_t v; std::memcpy(&v, at, 2); values[i] = float(v); break; }
            default: fault = std::string("constant ") + name + " of an unknown type"; return false;
            }
        }
        properties[name] = values;
        return true;
    };
    for (const GpuProgramParameters::ValueParameter& p : buffers[0].valueParams)
    {
        const size_t count = p.isMatrix || p.arraySize > 1 ? 16 : std::min<size_t>(std::max<size_t>(p.colCount, 1), 4);
        if (!read(ShaderPropertyID::GetName(p.name), p.index, p.dataType, count)) return false;
    }
    const BuiltinMatrixParamSlots& slots = parameters.GetBuiltinMatrixSlots();
    for (int entry = 0; entry < kBuiltinObjectMatrixCount; ++entry)
        if (slots.slots[entry].index != -1 && !read(GetBuiltinObjectMatrixName(entry), slots.slots[entry].index, 0, 16))
            return false;
    return true;
}
inline std::string FormatName(uint32_t format)
{
    switch (format)
    {
    case mtl::MTLPixelFormatRGBA8Unorm: case mtl::MTLPixelFormatBGRA8Unorm: return "RGBA8";
    case mtl::MTLPixelFormatRGBA8Unorm_sRGB: case mtl::MTLPixelFormatBGRA8Unorm_sRGB: return "RGBA8 sRGB";
    case mtl::MTLPixelFormatR8Unorm: return "R8";
    case mtl::MTLPixelFormatA8Unorm: return "A8";
    case mtl::MTLPixelFormatB5G6R5Unorm: return "RGB565";
    case mtl::MTLPixelFormatABGR4Unorm: return "RGBA4";
    case mtl::MTLPixelFormatA1BGR5Unorm: return "RGB5A1";
    case mtl::MTLPixelFormatRGBA16Float: return "RGBA16F";
    case mtl::MTLPixelFormatRGBA32Float: return "RGBA32F";
    case mtl::MTLPixelFormatRGB10A2Unorm: return "RGB10A2";
    case mtl::MTLPixelFormatRG11B10Float: return "RG11B10F";
    case mtl::MTLPixelFormatETC2_RGB8: return "ETC2 RGB8";
    case mtl::MTLPixelFormatEAC_RGBA8: return "ETC2 RGBA8";
    }
    return "Metal format " + std::to_string(format);
}

inline int EngineWrap(mtl::MTLSamplerAddressMode mode)
{
    switch (mode)
    {
    case mtl::MTLSamplerAddressModeRepeat: return 0;
    case mtl::MTLSamplerAddressModeClampToEdge: return 1;
    case mtl::MTLSamplerAddressModeMirrorRepeat: return 2;
    case mtl::MTLSamplerAddressModeMirrorClampToEdge: return 3;
    default: return -1;
    }
}

// A sampled texture: level 0 read as RGBA8, its rows in the order texture coordinates address
// them on both devices (row 0 at v = 0), for the 8-bit four-channel formats; any other is left unread and compared by size, format and sampler.
inline DrawRecordTexture ReadTexture(const mtl::MTLTexture& texture, const mtl::MTLSamplerState* sampler)
{
    DrawRecordTexture read;
    read.width = int(texture.levelWidth(0));
    read.height = int(texture.levelHeight(0));
    read.format = FormatName(texture.pixelFormat());
    if (sampler != nullptr)
    {
        const mtl::MTLSamplerDescriptor& d = sampler->descriptor();
        read.filter = d.magFilter == mtl::MTLSamplerMinMagFilterNearest ? 0 : d.mipFilter == mtl::MTLSamplerMipFilterLinear ? 2 : 1;
        read.wrapU = EngineWrap(d.sAddressMode);
        read.wrapV = EngineWrap(d.tAddressMode);
    }
    const uint32_t format = texture.pixelFormat();
    const bool rgba = format == mtl::MTLPixelFormatRGBA8Unorm || format == mtl::MTLPixelFormatRGBA8Unorm_sRGB;
    const bool bgra = format == mtl::MTLPixelFormatBGRA8Unorm || format == mtl::MTLPixelFormatBGRA8Unorm_sRGB;
    if (texture.textureType() != mtl::MTLTextureType2D || (!rgba && !bgra) || read.width <= 0 || read.height <= 0)
        return read;
    read.texels.resize(size_t(read.width) * size_t(read.height) * 4);
    texture.getBytes(read.texels.data(), size_t(read.width) * 4,
                     mtl::MTLRegionMake2D(0, 0, uint32_t(read.width), uint32_t(read.height)), 0);
    if (bgra)
        for (size_t i = 0; i < read.texels.size(); i += 4) std::swap(read.texels[i], read.texels[i + 2]);
    read.texelsRead = true;
    return read;
}

inline bool ReadTextures(const GpuProgramParameters& parameters, const std::map<uint32_t, mtl::MTLTextureRef>& textures,
                         const std::map<uint32_t, mtl::MTLSamplerStateRef>& samplers,
                         std::map<std::string, DrawRecordTexture>& read, std::string& fault)
{
    for (const GpuProgramParameters::TextureParameter& p : parameters.GetTextureParams())
    {
        const auto texture = textures.find(uint32_t(p.index));
        if (texture == textures.end() || texture->second == nullptr)
        {
            fault = std::string("texture ") + ShaderPropertyID::GetName(p.name) + " not bound";
            return false;
        }
        // A texture read without a sampler of its own (-1) is recorded without sampling.
        const auto sampler = p.samplerIndex >= 0 ? samplers.find(uint32_t(p.samplerIndex)) : samplers.end();
        read[ShaderPropertyID::GetName(p.name)] =
            ReadTexture(*texture->second, sampler != samplers.end() ? sampler->second.get() : nullptr);
    }
    return true;
}

inline void ReadStencil(const mtl::MTLDepthStencilDescriptor& d, uint32_t reference, DrawRecord& record)
{
    const mtl::MTLStencilDescriptor* front = d.frontFaceStencil.get();
    const mtl::MTLStencilDescriptor* back = d.backFaceStencil.get();
    if (front == nullptr && back == nullptr) return;
    GfxStencilState& st = record.stencil;
    st.stencilEnable = true;
    const mtl::MTLStencilDescriptor kept;
    if (front == nullptr) front = &kept;
    if (back == nullptr) back = &kept;
    st.readMask = uint8_t(front->readMask);
    st.writeMask = uint8_t(front->writeMask);
    st.stencilFuncFront = uint8_t(EngineCompare(front->stencilCompareFunction));
    st.stencilPassOpFront = uint8_t(front->depthStencilPassOperation);
    st.stencilFailOpFront = uint8_t(front->stencilFailureOperation);
    st.stencilZFailOpFront = uint8_t(front->depthFailureOperation);
    st.stencilFuncBack = uint8_t(EngineCompare(back->stencilCompareFunction));
    st.stencilPassOpBack = uint8_t(back->depthStencilPassOperation);
    st.stencilFailOpBack = uint8_t(back->stencilFailureOperation);
    st.stencilZFailOpBack = uint8_t(back->depthFailureOperation);
    record.stencilRef = int(reference);
    // Faces that always pass and keep every value test nothing: the engine's stencil off, which
    // the device sends as such faces while a target has stencil.
    const bool inert = st.stencilFuncFront == 8 && st.stencilFuncBack == 8 && st.stencilPassOpFront == 0 &&
                       st.stencilFailOpFront == 0 && st.stencilZFailOpFront == 0 && st.stencilPassOpBack == 0 &&
                       st.stencilFailOpBack == 0 && st.stencilZFailOpBack == 0;
    if (inert)
    {
        st = GfxStencilState();
        record.stencilRef = 0;
    }
}
} // namespace metal_draw_record_detail

// The record of one observed draw; isBackBuffer tells the back buffer's textures.
inline DrawRecord MetalDrawRecordOf(const mtl::MTLDrawRecord& draw, const MetalProgramDirectory& programs,
                                    const std::function<bool(const mtl::MTLTexture&)>& isBackBuffer)
{
    using namespace metal_draw_record_detail;
    DrawRecord record;
    std::string& fault = record.decodeFault;
    const mtl::MTLRenderPassColorAttachmentDescriptor* colour =
        draw.pass != nullptr ? draw.pass->colorAttachments[0].get() : nullptr;
    if (colour == nullptr || colour->texture == nullptr || draw.pipeline == nullptr)
    {
        fault = "a draw without a colour target or pipeline";
        return record;
    }
    const mtl::MTLTexture& target = *colour->texture;
    record.targetWidth = int(target.levelWidth(colour->level));
    record.targetHeight = int(target.levelHeight(colour->level));
    record.targetFormat = FormatName(target.pixelFormat());
    record.backBuffer = isBackBuffer(target);
    record.cleared = colour->loadAction == mtl::MTLLoadActionClear;
    if (const mtl::MTLRenderPassDepthAttachmentDescriptor* depth = draw.pass->depthAttachment.get();
        depth != nullptr && depth->texture != nullptr && depth->loadAction == mtl::MTLLoadActionClear)
    {
        record.depthCleared = true;
        record.clearDepth = float(depth->clearDepth);
    }
    if (const mtl::MTLRenderPassStencilAttachmentDescriptor* stencil = draw.pass->stencilAttachment.get();
        stencil != nullptr && stencil->texture != nullptr && stencil->loadAction == mtl::MTLLoadActionClear)
    {
        record.stencilCleared = true;
        record.clearStencil = int(stencil->clearStencil);
    }
    if (record.cleared)
    {
        const mtl::MTLClearColor& c = colour->clearColor;
        const float values[4] = {float(c.red), float(c.green), float(c.blue), float(c.alpha)};
        std::memcpy(record.clearColor, values, sizeof values);
    }
    if (!EnginePrimitive(draw.primitiveType, record.primitive))
    {
        fault = "an unknown primitive type";
        return record;
    }

    const mtl::MTLRenderPipelineDescriptor& pipeline = draw.pipeline->descriptor();
    const auto vertex = programs.find(pipeline.vertexFunction.get());
    const auto fragment = programs.find(pipeline.fragmentFunction.get());
    if (vertex == programs.end() || fragment == programs.end())
    {
        fault = "a pipeline of unknown programs";
        return record;
    }
    record.shader = vertex->second.shader;
    record.pass = vertex->second.pass;
    record.keywords = JoinedKeywords(vertex->second.keywords, fragment->second.keywords);
    const mtl::MTLVertexDescriptor* layout = pipeline.vertexDescriptor.get();
    for (uint32_t attribute : draw.attributes)
    {
        const int channel = vertex->second.program->GetChannelAssigns().GetChannelForSlot(12 + int(attribute));
        const mtl::MTLVertexAttributeDescriptor* fetched =
            layout != nullptr && attribute < mtl::kMTLMaxVertexAttributes ? layout->attributes[attribute].get() : nullptr;
        if (fetched != nullptr && fetched->bufferIndex == kMetalWhiteBufferIndex) record.absentChannels.insert(channel);
        std::vector<float>& values = record.channels[channel];
        for (size_t position = 0; position < draw.vertices.size(); ++position)
        {
            const float* value = draw.Attribute(position, attribute);
            if (value == nullptr)
            {
                fault = "an attribute without values";
                return record;
            }
            values.insert(values.end(), value, value + 4);
        }
    }
    const auto vertexArea = draw.vertexBuffers.find(0);
    const auto fragmentArea = draw.fragmentBuffers.find(0);
    if (!ReadConstants(*vertex->second.parameters, vertexArea != draw.vertexBuffers.end() ? &vertexArea->second : nullptr,
                       record.properties, fault) ||
        !ReadConstants(*fragment->second.parameters,
                       fragmentArea != draw.fragmentBuffers.end() ? &fragmentArea->second : nullptr, record.properties,
                       fault))
        return record;
    if (!ReadTextures(*vertex->second.parameters, draw.vertexTextures, draw.vertexSamplers, record.textures, fault) ||
        !ReadTextures(*fragment->second.parameters, draw.fragmentTextures, draw.fragmentSamplers, record.textures, fault))
        return record;

    if (const auto& blend = pipeline.colorAttachments[0]; blend != nullptr && blend->blendingEnabled)
    {
        record.blendEnabled = true;
        record.blend.srcBlend = uint8_t(EngineBlendFactor(blend->sourceRGBBlendFactor));
        record.blend.dstBlend = uint8_t(EngineBlendFactor(blend->destinationRGBBlendFactor));
        record.blend.srcBlendAlpha = uint8_t(EngineBlendFactor(blend->sourceAlphaBlendFactor));
        record.blend.dstBlendAlpha = uint8_t(EngineBlendFactor(blend->destinationAlphaBlendFactor));
        record.blend.blendOp = uint8_t(blend->rgbBlendOperation);
        record.blend.blendOpAlpha = uint8_t(blend->alphaBlendOperation);
        record.blend.renderTargetWriteMask = blend->writeMask;
    }
    record.depth.depthFunc = 8;
    record.depth.depthWrite = false;
    if (draw.depthStencil != nullptr)
    {
        record.depth.depthFunc = uint8_t(EngineCompare(draw.depthStencil->descriptor().depthCompareFunction));
        record.depth.depthWrite = draw.depthStencil->descriptor().depthWriteEnabled;
        ReadStencil(draw.depthStencil->descriptor(), draw.stencilReference, record);
    }
    record.cull = draw.cullMode == mtl::MTLCullModeFront  ? kCullFront
                  : draw.cullMode == mtl::MTLCullModeBack ? kCullBack
                                                          : kCullOff;
    // As the encoder has them, from the target's first row: the bottom as a render texture's
    // read-back addresses it (its projection is inverted), the top of the screen's surfaces.
    const mtl::MTLViewport& v = draw.viewport;
    record.viewport = RectT<int>(int(v.originX), int(v.originY), int(v.width), int(v.height));
    const mtl::MTLScissorRect& s = draw.scissor;
    record.scissor = RectT<int>(int(s.x), int(s.y), int(s.width), int(s.height));
    return record;
}
