// The engine: handles on linked data, input values, and outputs computed texel by texel from their
// fill rules, level by level, into memory from the context's allocation hook.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "Kits/ProcKit/ProcKit.h"
#include "Kits/ProcKit/ProcKitGraph.h"

namespace prockit
{
constexpr size_t kHardResourcesSize = 88;
constexpr size_t kProcessorCodesOffset = 4;
constexpr size_t kProcessorCodeCount = 32;
constexpr size_t kMemoryBudgetOffset = 68;
constexpr uint8_t kProcessorUse = 9;
constexpr uint8_t kProcessorKeepOff = 1;

struct EngineContext
{
    MallocHook allocate = nullptr;
    OutputCompletedCallback completed = nullptr;
    void* userData = nullptr;
};

struct EngineHandle
{
    EngineContext* context = nullptr;
    LinkedGraph graph;
    // Current values by input UID (fixed inputs included); inputs start at their defaults.
    std::map<uint32_t, std::array<float, 4>> values;
    // Pushed images by input UID, copied: the caller's pixels need not outlive the push.
    struct PushedImage
    {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
    };
    std::map<uint32_t, PushedImage> images;
    std::vector<uint32_t> pending;
    bool resourcesPending = false;
    uint32_t pendingBudget = 0, pendingProcessors = 0;
    uint32_t budget = 0, processors = kProcessorCodeCount;
};

namespace
{
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

uint8_t ToByte(float v)
{
    return uint8_t(Clamp01(v) * 255.0f + 0.5f);
}

const GraphOutput* FindBase(const EngineHandle& handle, uint32_t uid)
{
    for (const GraphOutput& output : handle.graph.outputs)
        if (output.uid == uid) return &output;
    return nullptr;
}

const DeclaredOutput* FindDeclared(const EngineHandle& handle, uint32_t uid)
{
    for (const DeclaredOutput& output : handle.graph.declared)
        if (output.uid == uid) return &output;
    return nullptr;
}

float Evaluate(const EngineHandle& handle, const FillRule& rule, float u, float v)
{
    float source = 0.0f;
    switch (rule.source)
    {
    case kRuleInput: source = handle.values.at(rule.inputUID)[rule.component]; break;
    case kRuleTexelU: source = u; break;
    case kRuleTexelV: source = v; break;
    case kRuleImage:
    {
        // Nearest texel; image rows run top to bottom while v grows upwards. No image reads 0.
        auto image = handle.images.find(rule.inputUID);
        if (image == handle.images.end() || image->second.pixels.empty()) break;
        const int w = image->second.width, h = image->second.height;
        const int x = std::min(int(u * float(w)), w - 1);
        const int y = h - 1 - std::min(int(v * float(h)), h - 1);
        source = float(image->second.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + rule.component]) / 255.0f;
        break;
    }
    default: break;
    }
    return Clamp01(rule.bias + rule.scale * source);
}

// What one output needs to be computed: its size, levels and the value of each channel.
struct OutputPlan
{
    const GraphOutput* base = nullptr;
    const DeclaredOutput* declared = nullptr;
    int width = 1, height = 1, mipCount = 1;
    uint8_t format = kFormatRGBA8;

    float Channel(const EngineHandle& handle, int channel, float u, float v) const
    {
        if (base != nullptr) return Evaluate(handle, base->rules[channel], u, v);
        const ChannelShuffle& shuffle = declared->shuffle.channels[channel];
        const GraphOutput* source = FindBase(handle, shuffle.sourceUID);
        const float value = Evaluate(handle, source->rules[shuffle.sourceChannel], u, v);
        if (declared->shuffle.levelsApply == 0) return value;
        return Clamp01(shuffle.levelAt0 + (shuffle.levelAt1 - shuffle.levelAt0) * value);
    }
};

bool PlanOutput(const EngineHandle& handle, uint32_t uid, OutputPlan& plan)
{
    plan.base = FindBase(handle, uid);
    plan.declared = plan.base == nullptr ? FindDeclared(handle, uid) : nullptr;
    const GraphOutput* sized = plan.base;
    int mipCount = 0;
    if (plan.base != nullptr)
        mipCount = plan.base->mipCount;
    else if (plan.declared != nullptr)
    {
        sized = FindBase(handle, plan.declared->shuffle.channels[0].sourceUID);
        mipCount = plan.declared->mipCount;
        plan.format = plan.declared->format;
    }
    if (sized == nullptr) return false;
    plan.width = sized->width;
    plan.height = sized->height;
    const int full = FullMipCount(plan.width, plan.height);
    plan.mipCount = mipCount == 0 ? full : std::min(mipCount, full);
    return true;
}

uint32_t Compute(EngineHandle& handle, uint32_t uid)
{
    OutputPlan plan;
    if (!PlanOutput(handle, uid, plan)) return kErrUnknownUID;
    if (plan.format != kFormatRGBA8) return kErrUnsupportedFormat;
    const size_t bytes = MipChainBytes(plan.width, plan.height, plan.mipCount);
    uint8_t* pixels = static_cast<uint8_t*>(handle.context->allocate(bytes, 16));
    if (pixels == nullptr) return kErrOutOfMemory;
    uint8_t* out = pixels;
    for (int level = 0; level < plan.mipCount; ++level)
    {
        const int w = std::max(plan.width >> level, 1), h = std::max(plan.height >> level, 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float u = (float(x) + 0.5f) / float(w), v = (float(y) + 0.5f) / float(h);
                for (int c = 0; c < 4; ++c)
                    *out++ = ToByte(plan.Channel(handle, c, u, v));
            }
    }
    OutputResult result;
    result.pixels = pixels;
    result.width = uint16_t(plan.width);
    result.height = uint16_t(plan.height);
    result.format = kFormatRGBA8;
    result.channelOrder = 0;
    result.mipCount = uint8_t(plan.mipCount);
    result.reserved = 0;
    handle.context->completed(handle.context->userData, uid, result);
    return kOk;
}
} // namespace

uint32_t EngineCreateContext(EngineContext** context, MallocHook allocate, OutputCompletedCallback completed,
                             void* userData)
{
    if (context == nullptr || allocate == nullptr || completed == nullptr) return kErrInvalidArgument;
    *context = new EngineContext{allocate, completed, userData};
    return kOk;
}

uint32_t EngineReleaseContext(EngineContext* context)
{
    if (context == nullptr) return kErrInvalidArgument;
    delete context;
    return kOk;
}

uint32_t prockitHandleInit(EngineHandle** handle, EngineContext* context, const void* linked, size_t size, void*)
{
    if (handle == nullptr || context == nullptr || linked == nullptr) return kErrInvalidArgument;
    *handle = nullptr;
    LinkedGraph graph;
    if (!ReadLinked(linked, size, graph)) return kErrBadLinkedData;
    auto* created = new EngineHandle();
    created->context = context;
    created->graph = std::move(graph);
    for (const GraphInput& input : created->graph.inputs)
        std::copy(input.defaults, input.defaults + 4, created->values[input.uid].begin());
    for (const FixedInput& fixed : created->graph.fixed)
        std::copy(fixed.values, fixed.values + 4, created->values[fixed.uid].begin());
    *handle = created;
    return kOk;
}

uint32_t EngineReleaseHandle(EngineHandle* handle)
{
    if (handle == nullptr) return kErrInvalidArgument;
    delete handle;
    return kOk;
}

uint32_t EngineGetInputDescription(EngineHandle* handle, uint32_t index, InputDescription* description)
{
    if (handle == nullptr || description == nullptr) return kErrInvalidArgument;
    if (index >= handle->graph.inputs.size()) return kErrIndexOutOfRange;
    const GraphInput& input = handle->graph.inputs[index];
    *description = {input.uid, input.type, input.identifier.c_str()};
    return kOk;
}

uint32_t EnginePushInput(EngineHandle* handle, uint32_t flags, uint32_t index, uint32_t type, const void* value,
                         void*)
{
    if (handle == nullptr) return kErrInvalidArgument;
    if (index >= handle->graph.inputs.size()) return kErrIndexOutOfRange;
    const GraphInput& input = handle->graph.inputs[index];
    if (type != input.type) return kErrUnsupportedInputType;
    if ((flags & kPushHint) != 0) return kOk;
    if (value == nullptr) return kErrInvalidArgument;
    if (type == kInputImage)
    {
        const ImageInputValue& image = *static_cast<const ImageInputValue*>(value);
        const bool empty = image.width == 0 || image.height == 0;
        if (empty != (image.pixels == nullptr)) return kErrInvalidArgument;
        EngineHandle::PushedImage& stored = handle->images[input.uid];
        stored.width = image.width;
        stored.height = image.height;
        stored.pixels.assign(image.pixels, image.pixels + size_t(image.width) * size_t(image.height) * 4);
        return kOk;
    }
    std::array<float, 4>& current = handle->values[input.uid];
    const int count = InputScalarCount(type);
    for (int i = 0; i < count; ++i)
    {
        if (IsIntegerInput(type))
        {
            int32_t scalar;
            std::memcpy(&scalar, static_cast<const uint8_t*>(value) + 4 * i, 4);
            current[size_t(i)] = float(scalar);
        }
        else
            std::memcpy(&current[size_t(i)], static_cast<const uint8_t*>(value) + 4 * i, 4);
    }
    return kOk;
}

uint32_t EnginePushOutputs(EngineHandle* handle, uint32_t flags, const uint32_t* uids, uint32_t count, void*)
{
    if (handle == nullptr || (count != 0 && uids == nullptr) || (flags & kPushOutputUIDs) == 0)
        return kErrInvalidArgument;
    if ((flags & kPushHint) != 0) return kOk;
    const std::vector<uint32_t>& selected = handle->graph.selected;
    auto isSelected = [&](uint32_t uid) { return std::find(selected.begin(), selected.end(), uid) != selected.end(); };
    // A declared output comes with the outputs it is built from: selecting them keeps it.
    auto derivedFromSelected = [&](uint32_t uid)
    {
        for (const DeclaredOutput& declared : handle->graph.declared)
            if (declared.uid == uid)
                return std::all_of(std::begin(declared.shuffle.channels), std::end(declared.shuffle.channels),
                                   [&](const ChannelShuffle& channel) { return isSelected(channel.sourceUID); });
        return false;
    };
    for (uint32_t i = 0; i < count; ++i)
        if (!isSelected(uids[i]) && !derivedFromSelected(uids[i])) return kErrUnknownUID;
    for (uint32_t i = 0; i < count; ++i)
        if (std::find(handle->pending.begin(), handle->pending.end(), uids[i]) == handle->pending.end())
            handle->pending.push_back(uids[i]);
    return kOk;
}

uint32_t EngineStart(EngineHandle* handle, uint32_t)
{
    if (handle == nullptr) return kErrInvalidArgument;
    if (handle->resourcesPending)
    {
        handle->budget = handle->pendingBudget;
        handle->processors = handle->pendingProcessors;
        handle->resourcesPending = false;
    }
    std::vector<uint32_t> pending;
    pending.swap(handle->pending);
    for (uint32_t uid : pending)
        if (const uint32_t error = Compute(*handle, uid)) return error;
    return kOk;
}

uint32_t EngineFlush(EngineHandle* handle)
{
    if (handle == nullptr) return kErrInvalidArgument;
    handle->pending.clear();
    return kOk;
}

uint32_t EngineSetHardResources(EngineHandle* handle, int, const void* description, void*, int)
{
    if (handle == nullptr || description == nullptr) return kErrInvalidArgument;
    uint8_t bytes[kHardResourcesSize];
    std::memcpy(bytes, description, sizeof bytes);
    uint32_t processors = 0;
    for (size_t i = 0; i < kProcessorCodeCount; ++i)
    {
        const uint8_t code = bytes[kProcessorCodesOffset + i];
        if (code != kProcessorUse && code != kProcessorKeepOff) return kErrBadResources;
        processors += code == kProcessorUse ? 1u : 0u;
    }
    if (processors == 0) return kErrBadResources;
    std::memcpy(&handle->pendingBudget, bytes + kMemoryBudgetOffset, 4);
    handle->pendingProcessors = processors;
    handle->resourcesPending = true;
    return kOk;
}

uint32_t EngineGetHardResources(EngineHandle* handle, uint32_t* memoryBudget, uint32_t* processorCount)
{
    if (handle == nullptr || memoryBudget == nullptr || processorCount == nullptr) return kErrInvalidArgument;
    *memoryBudget = handle->budget;
    *processorCount = handle->processors;
    return kOk;
}
} // namespace prockit
