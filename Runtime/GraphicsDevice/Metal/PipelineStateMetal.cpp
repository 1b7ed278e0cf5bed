#include "Runtime/GraphicsDevice/Metal/PipelineStateMetal.h"

#include <algorithm>
#include <iterator>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"
#include "Runtime/GraphicsDevice/Metal/VertexDeclarationMetal.h"

namespace
{
constexpr int kAttributeCount = 16;
constexpr int kFirstAttributeComponent = 12;
// Inputs a mesh lacks read four floats from the white buffer, at buffer index 5.
constexpr int kDefaultStream = 4;
const ChannelInfo kDefaultChannel = {kDefaultStream, 0, 0, 4};

bool ReadsAttribute(const PipelineKeyMetal& key, int attribute)
{
    return (key.channelMask & (1u << (kFirstAttributeComponent + attribute))) != 0;
}

// The layout's record for the channel feeding an attribute; null when there is none.
const ChannelInfo* ChannelOf(int8_t channel, const VertexChannelLayout& layout)
{
    if (channel < 0 || channel >= kShaderChannelCount || layout.channels[channel].dimension == 0) return nullptr;
    return &layout.channels[channel];
}

bool IsNeutral(const GfxBlendState& blend)
{
    return blend.srcBlend == 1 && blend.dstBlend == 0 && blend.srcBlendAlpha == 1 && blend.dstBlendAlpha == 0 &&
           blend.blendOp == 0 && blend.blendOpAlpha == 0 && blend.renderTargetWriteMask == 15;
}
} // namespace

void SetPipelineKeyChannels(PipelineKeyMetal& key, const ChannelAssigns& channels, const VertexChannelLayout& layout)
{
    key.channelMask = channels.targetMask;
    for (int i = 0; i < kAttributeCount; ++i)
    {
        key.attributeChannels[i] = int8_t(channels.channels[kFirstAttributeComponent + i]);
        if (ReadsAttribute(key, i) && ChannelOf(key.attributeChannels[i], layout) == nullptr) key.missingInput = 1;
    }
}

mtl::MTLBlendFactor MetalBlendFactor(uint8_t factor)
{
    static const mtl::MTLBlendFactor kFactors[] = {
        mtl::MTLBlendFactorZero,
        mtl::MTLBlendFactorOne,
        mtl::MTLBlendFactorDestinationColor,
        mtl::MTLBlendFactorSourceColor,
        mtl::MTLBlendFactorOneMinusDestinationColor,
        mtl::MTLBlendFactorSourceAlpha,
        mtl::MTLBlendFactorOneMinusSourceColor,
        mtl::MTLBlendFactorDestinationAlpha,
        mtl::MTLBlendFactorOneMinusDestinationAlpha,
        mtl::MTLBlendFactorSourceAlphaSaturated,
        mtl::MTLBlendFactorOneMinusSourceAlpha,
    };
    return factor < std::size(kFactors) ? kFactors[factor] : mtl::MTLBlendFactorZero;
}

mtl::MTLBlendOperation MetalBlendOperation(uint8_t operation)
{
    static const mtl::MTLBlendOperation kOperations[] = {
        mtl::MTLBlendOperationAdd, mtl::MTLBlendOperationSubtract, mtl::MTLBlendOperationReverseSubtract,
        mtl::MTLBlendOperationMin, mtl::MTLBlendOperationMax,
    };
    return operation < std::size(kOperations) ? kOperations[operation] : mtl::MTLBlendOperationAdd;
}

mtl::MTLVertexFormat MetalVertexFormat(uint8_t format, uint8_t dimension)
{
    if (dimension < 1 || dimension > 4) return mtl::MTLVertexFormatInvalid;
    switch (format)
    {
    case 0:
    {
        static const mtl::MTLVertexFormat kFloats[] = {mtl::MTLVertexFormatFloat, mtl::MTLVertexFormatFloat2,
                                                       mtl::MTLVertexFormatFloat3, mtl::MTLVertexFormatFloat4};
        return kFloats[dimension - 1];
    }
    case 1:
    {
        static const mtl::MTLVertexFormat kHalves[] = {mtl::MTLVertexFormatInvalid, mtl::MTLVertexFormatHalf2,
                                                       mtl::MTLVertexFormatHalf3, mtl::MTLVertexFormatHalf4};
        return kHalves[dimension - 1];
    }
    case 2: return mtl::MTLVertexFormatUChar4Normalized;
    case 3:
    {
        static const mtl::MTLVertexFormat kBytes[] = {mtl::MTLVertexFormatInvalid, mtl::MTLVertexFormatUChar2,
                                                      mtl::MTLVertexFormatUChar3, mtl::MTLVertexFormatUChar4};
        return kBytes[dimension - 1];
    }
    default: return mtl::MTLVertexFormatInvalid;
    }
}

const mtl::MTLRenderPipelineStateRef& PipelineCacheMetal::Get(const PipelineKeyMetal& key, int colorCount)
{
    const auto found = m_States.find(key);
    if (found != m_States.end()) return found->second;
    return m_States.emplace(key, Create(key, colorCount)).first->second;
}

void PipelineCacheMetal::Forget(const void* object)
{
    for (auto entry = m_States.begin(); entry != m_States.end();)
    {
        const PipelineKeyMetal& key = entry->first;
        if (key.vertexProgram == object || key.fragmentProgram == object || key.declaration == object)
            entry = m_States.erase(entry);
        else
            ++entry;
    }
}

mtl::MTLRenderPipelineStateRef PipelineCacheMetal::Create(const PipelineKeyMetal& key, int colorCount) const
{
    const std::shared_ptr<mtl::MTLRenderPipelineDescriptor> descriptor =
        NewMetalObject<mtl::MTLRenderPipelineDescriptor>(kMetalRenderPipelineDescriptor);
    const mtl::MTLDeviceRef& device = GetMetalDeviceState().device;
    if (descriptor == nullptr || device == nullptr) return nullptr;
    descriptor->depthAttachmentPixelFormat = key.depthFormat;
    descriptor->stencilAttachmentPixelFormat = key.stencilFormat;
    descriptor->sampleCount = int(key.sampleCount);

    for (int i = 0; i < std::clamp(colorCount, 0, int(std::size(key.colorFormats))); ++i)
    {
        auto attachment = NewMetalObject<mtl::MTLRenderPipelineColorAttachmentDescriptor>(
            kMetalRenderPipelineColorAttachmentDescriptor);
        if (attachment == nullptr) continue;
        attachment->pixelFormat = key.colorFormats[i];
        if (key.blendState != nullptr && key.colorFormats[i] != 0 && !IsNeutral(key.blendState->sourceState))
        {
            // A write mask alone enables blending too: with neutral factors only the mask applies.
            const GfxBlendState& blend = key.blendState->sourceState;
            attachment->blendingEnabled = true;
            attachment->rgbBlendOperation = MetalBlendOperation(blend.blendOp);
            attachment->alphaBlendOperation = MetalBlendOperation(blend.blendOpAlpha);
            attachment->sourceRGBBlendFactor = MetalBlendFactor(blend.srcBlend);
            attachment->destinationRGBBlendFactor = MetalBlendFactor(blend.dstBlend);
            attachment->sourceAlphaBlendFactor = MetalBlendFactor(blend.srcBlendAlpha);
            attachment->destinationAlphaBlendFactor = MetalBlendFactor(blend.dstBlendAlpha);
            attachment->writeMask = blend.renderTargetWriteMask & 15;
        }
        descriptor->colorAttachments[i] = attachment;
    }

    if (key.vertexProgram != nullptr) descriptor->vertexFunction = key.vertexProgram->GetFunction();
    if (key.fragmentProgram != nullptr)
    {
        descriptor->fragmentFunction = key.fragmentProgram->GetFunction();
        if (!key.fragmentProgram->GetName().empty()) descriptor->label = key.fragmentProgram->GetName();
    }

    const std::shared_ptr<mtl::MTLVertexDescriptor> vertices = NewMetalObject<mtl::MTLVertexDescriptor>(kMetalVertexDescriptor);
    if (vertices != nullptr)
    {
        bool streamUsed[kDefaultStream + 1] = {};
        for (int i = 0; i < kAttributeCount; ++i)
        {
            if (!ReadsAttribute(key, i)) continue;
            const ChannelInfo* record = key.declaration != nullptr
                                            ? ChannelOf(key.attributeChannels[i], key.declaration->GetLayout())
                                            : nullptr;
            const ChannelInfo& channel = record != nullptr ? *record : kDefaultChannel;
            auto attribute = NewMetalObject<mtl::MTLVertexAttributeDescriptor>(kMetalVertexAttributeDescriptor);
            if (attribute == nullptr) continue;
            attribute->format = MetalVertexFormat(channel.format, channel.dimension);
            attribute->offset = channel.offset;
            attribute->bufferIndex = uint32_t(channel.stream) + 1;
            vertices->attributes[i] = attribute;
            if (channel.stream <= kDefaultStream) streamUsed[channel.stream] = true;
        }
        // Buffer index 0 stays free for the constants.
        for (int stream = 0; stream <= kDefaultStream; ++stream)
        {
            const bool isDefault = stream == kDefaultStream;
            if (!streamUsed[stream] || (!isDefault && key.strides[stream] == 0)) continue;
            auto layout = NewMetalObject<mtl::MTLVertexBufferLayoutDescriptor>(kMetalVertexBufferLayoutDescriptor);
            if (layout == nullptr) continue;
            layout->stride = isDefault ? 16 : key.strides[stream];
            layout->stepFunction = isDefault ? mtl::MTLVertexStepFunctionConstant : mtl::MTLVertexStepFunctionPerVertex;
            layout->stepRate = isDefault ? 0 : 1;
            vertices->layouts[stream + 1] = layout;
        }
        descriptor->vertexDescriptor = vertices;
    }

    mtl::NSErrorRef error;
    mtl::MTLRenderPipelineStateRef state = device->newRenderPipelineStateWithDescriptor(*descriptor, &error);
    if (error != nullptr)
        ErrorString(FormatString("Metal: Error creating pipeline state: %s\n%s", error->localizedDescription().c_str(),
                                 error->localizedFailureReason().c_str()));
    return state;
}
