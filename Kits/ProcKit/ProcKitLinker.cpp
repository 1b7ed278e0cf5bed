// The linker: graphs of pushed assemblies, renumbered apart, with declared outputs, fixed inputs
// and a selection, written out as linked data.
#include <algorithm>
#include <map>
#include <set>

#include "Kits/ProcKit/ProcKit.h"
#include "Kits/ProcKit/ProcKitGraph.h"

namespace prockit
{
struct LinkerContext
{
    UIDCollisionCallback collision = nullptr;
    void* collisionUserData = nullptr;
};

struct LinkerHandle
{
    LinkerContext* context = nullptr;
    LinkedGraph graph;
    std::set<uint32_t> inputUIDs;
    std::set<uint32_t> outputUIDs;
    std::vector<uint8_t> linked;
};

namespace
{
uint32_t NextFreeUID(const std::set<uint32_t>& used)
{
    uint32_t uid = used.empty() ? 1 : *used.rbegin() + 1;
    while (uid == 0 || used.count(uid) != 0)
        ++uid;
    return uid;
}

// The UID the item keeps, or a fresh one when the link already has it (the callback is told).
uint32_t Claim(LinkerHandle& handle, std::set<uint32_t>& used, uint32_t uid, int kind)
{
    if (used.insert(uid).second) return uid;
    const uint32_t fresh = NextFreeUID(used);
    used.insert(fresh);
    if (handle.context->collision != nullptr)
        handle.context->collision(handle.context->collisionUserData, kind, uid, fresh);
    return fresh;
}

bool IsDeclarableFormat(int format)
{
    return format == kFormatRGBA8 || format == kFormatCompressed1 || format == kFormatCompressed7 ||
           format == kFormatCompressed11 || format == kFormatCompressed17;
}
} // namespace

uint32_t LinkerCreateContext(LinkerContext** context, uint32_t interfaceVersion, int targetEngine)
{
    if (context == nullptr) return kErrInvalidArgument;
    *context = nullptr;
    if (interfaceVersion != kLinkerInterfaceVersion || targetEngine != kTargetEngine) return kErrVersion;
    *context = new LinkerContext();
    return kOk;
}

uint32_t LinkerSetCallback(LinkerContext* context, int slot, UIDCollisionCallback callback, void* userData)
{
    if (context == nullptr || slot != kCallbackUIDCollision) return kErrInvalidArgument;
    context->collision = callback;
    context->collisionUserData = userData;
    return kOk;
}

uint32_t LinkerCreateHandle(LinkerHandle** handle, LinkerContext* context)
{
    if (handle == nullptr || context == nullptr) return kErrInvalidArgument;
    *handle = new LinkerHandle();
    (*handle)->context = context;
    return kOk;
}

uint32_t LinkerReleaseHandle(LinkerHandle* handle)
{
    if (handle == nullptr) return kErrInvalidArgument;
    delete handle;
    return kOk;
}

uint32_t LinkerReleaseContext(LinkerContext* context)
{
    if (context == nullptr) return kErrInvalidArgument;
    delete context;
    return kOk;
}

uint32_t prockitLinkerHandlePushAssemblyMemory(LinkerHandle* handle, const void* bytes, size_t size)
{
    if (handle == nullptr) return kErrInvalidArgument;
    std::vector<Graph> graphs;
    if (!ReadAssembly(bytes, size, graphs)) return kErrBadAssembly;
    for (Graph& graph : graphs)
    {
        std::map<uint32_t, uint32_t> inputRenames;
        for (GraphInput& input : graph.inputs)
        {
            const uint32_t uid = Claim(*handle, handle->inputUIDs, input.uid, 1);
            inputRenames[input.uid] = uid;
            input.uid = uid;
            handle->graph.inputs.push_back(input);
        }
        for (GraphOutput& output : graph.outputs)
        {
            output.uid = Claim(*handle, handle->outputUIDs, output.uid, 0);
            for (FillRule& rule : output.rules)
                if (rule.source == kRuleInput || rule.source == kRuleImage) rule.inputUID = inputRenames.at(rule.inputUID);
            handle->graph.outputs.push_back(output);
        }
    }
    return kOk;
}

uint32_t LinkerDeclareOutput(LinkerHandle* handle, uint32_t* newUID, int format, int mipCount, int option,
                             const ShuffleRecord* shuffle)
{
    if (handle == nullptr || newUID == nullptr || shuffle == nullptr || option != kOutputOption ||
        !IsDeclarableFormat(format) || mipCount < 0 || mipCount > kMaxMipCount)
        return kErrInvalidArgument;
    for (const ChannelShuffle& channel : shuffle->channels)
    {
        if (channel.sourceChannel < 0 || channel.sourceChannel > 3) return kErrInvalidArgument;
        const bool known = std::any_of(handle->graph.outputs.begin(), handle->graph.outputs.end(),
                                       [&](const GraphOutput& o) { return o.uid == channel.sourceUID; });
        if (!known) return kErrUnknownUID;
    }
    DeclaredOutput declared;
    declared.uid = NextFreeUID(handle->outputUIDs);
    handle->outputUIDs.insert(declared.uid);
    declared.format = uint8_t(format);
    declared.mipCount = uint8_t(mipCount);
    declared.shuffle = *shuffle;
    handle->graph.declared.push_back(declared);
    *newUID = declared.uid;
    return kOk;
}

uint32_t LinkerFixInput(LinkerHandle* handle, uint32_t inputUID, const int32_t values[4])
{
    if (handle == nullptr || values == nullptr) return kErrInvalidArgument;
    auto& inputs = handle->graph.inputs;
    auto found = std::find_if(inputs.begin(), inputs.end(), [&](const GraphInput& i) { return i.uid == inputUID; });
    if (found == inputs.end() || found->type == kInputImage) return kErrUnknownUID;
    FixedInput fixed;
    fixed.uid = inputUID;
    for (int i = 0; i < 4; ++i)
        fixed.values[i] = float(values[i]);
    handle->graph.fixed.push_back(fixed);
    inputs.erase(found);
    return kOk;
}

uint32_t prockitLinkerHandleSelectOutputs(LinkerHandle* handle, int mode, uint32_t uid)
{
    if (handle == nullptr) return kErrInvalidArgument;
    std::vector<uint32_t>& selected = handle->graph.selected;
    if (mode == kSelectDeselectAll)
    {
        selected.clear();
        return kOk;
    }
    if (mode != kSelectOne) return kErrInvalidArgument;
    const bool base = std::any_of(handle->graph.outputs.begin(), handle->graph.outputs.end(),
                                  [&](const GraphOutput& o) { return o.uid == uid; });
    const bool declared = std::any_of(handle->graph.declared.begin(), handle->graph.declared.end(),
                                      [&](const DeclaredOutput& o) { return o.uid == uid; });
    if (!base && !declared) return kErrUnknownUID;
    if (std::find(selected.begin(), selected.end(), uid) == selected.end()) selected.push_back(uid);
    return kOk;
}

uint32_t prockitLinkerHandleLink(LinkerHandle* handle, const void** bytes, size_t* size)
{
    if (handle == nullptr || bytes == nullptr || size == nullptr) return kErrInvalidArgument;
    if (handle->graph.selected.empty()) return kErrNothingSelected;
    handle->linked = WriteLinked(handle->graph);
    *bytes = handle->linked.data();
    *size = handle->linked.size();
    return kOk;
}
} // namespace prockit
