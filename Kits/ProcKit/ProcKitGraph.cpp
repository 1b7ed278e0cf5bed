#include "Kits/ProcKit/ProcKitGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace prockit
{
namespace
{
class Writer
{
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void Text(const std::string& text)
    {
        const size_t length = std::min<size_t>(text.size(), 255);
        U8(uint8_t(length));
        Raw(text.data(), length);
    }
    void Raw(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    std::vector<uint8_t> bytes;
};

// Every read past the end fails and leaves the reader failed.
class Reader
{
public:
    Reader(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size) {}
    bool Raw(void* out, size_t size)
    {
        if (!m_Ok || size > m_Size - m_Position) return m_Ok = false;
        std::memcpy(out, m_Data + m_Position, size);
        m_Position += size;
        return true;
    }
    uint8_t U8()
    {
        uint8_t v = 0;
        Raw(&v, 1);
        return v;
    }
    uint16_t U16()
    {
        uint16_t v = 0;
        Raw(&v, 2);
        return v;
    }
    uint32_t U32()
    {
        uint32_t v = 0;
        Raw(&v, 4);
        return v;
    }
    float F32()
    {
        float v = 0;
        Raw(&v, 4);
        if (!std::isfinite(v)) m_Ok = false;
        return v;
    }
    std::string Text()
    {
        const uint8_t length = U8();
        std::string text(length, '\0');
        if (length != 0) Raw(text.data(), length);
        return m_Ok ? text : std::string();
    }
    // A count of records of at least `minimumRecord` bytes each, refused past `limit` or the bytes left.
    size_t Count(size_t limit, size_t minimumRecord)
    {
        const size_t count = U16();
        if (count > limit || count * minimumRecord > m_Size - m_Position) m_Ok = false;
        return m_Ok ? count : 0;
    }
    bool Ok() const { return m_Ok; }
    void Fail() { m_Ok = false; }
    size_t Position() const { return m_Position; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_Ok = true;
};

bool KnownInputType(uint32_t type)
{
    return type <= kInputImage || (type >= kInputInteger2 && type <= kInputInteger4);
}

bool KnownFormat(uint32_t format)
{
    return format == kFormatRGBA8 || format == kFormatCompressed1 || format == kFormatCompressed7 ||
           format == kFormatCompressed11 || format == kFormatCompressed17;
}

void WriteInput(Writer& w, const GraphInput& input)
{
    w.U32(input.uid);
    w.U8(uint8_t(input.type));
    w.Text(input.identifier);
    for (float v : input.defaults)
        w.F32(v);
}

bool ReadInput(Reader& r, GraphInput& input)
{
    input.uid = r.U32();
    input.type = r.U8();
    input.identifier = r.Text();
    for (float& v : input.defaults)
        v = r.F32();
    return r.Ok() && KnownInputType(input.type);
}

void WriteOutput(Writer& w, const GraphOutput& output)
{
    w.U32(output.uid);
    w.U16(output.width);
    w.U16(output.height);
    w.U8(output.mipCount);
    for (const FillRule& rule : output.rules)
    {
        w.U8(rule.source);
        w.U32(rule.inputUID);
        w.U8(rule.component);
        w.F32(rule.scale);
        w.F32(rule.bias);
    }
}

bool ReadOutput(Reader& r, GraphOutput& output)
{
    output.uid = r.U32();
    output.width = r.U16();
    output.height = r.U16();
    output.mipCount = r.U8();
    for (FillRule& rule : output.rules)
    {
        rule.source = r.U8();
        rule.inputUID = r.U32();
        rule.component = r.U8();
        rule.scale = r.F32();
        rule.bias = r.F32();
        if (rule.source > kRuleImage || rule.component > 3) r.Fail();
    }
    return r.Ok() && output.width >= 1 && output.height >= 1 && output.width <= kMaxOutputSize &&
           output.height <= kMaxOutputSize && output.mipCount <= FullMipCount(output.width, output.height);
}

// Input rules name a value input, image rules an image input; UIDs are unique among inputs and
// among outputs.
bool RulesResolve(const std::vector<GraphOutput>& outputs, const std::set<uint32_t>& values,
                  const std::set<uint32_t>& images)
{
    for (const GraphOutput& output : outputs)
        for (const FillRule& rule : output.rules)
        {
            if (rule.source == kRuleInput && values.count(rule.inputUID) == 0) return false;
            if (rule.source == kRuleImage && images.count(rule.inputUID) == 0) return false;
        }
    return true;
}

template <class T> bool UniqueUIDs(const std::vector<T>& items, std::set<uint32_t>& seen)
{
    for (const T& item : items)
        if (!seen.insert(item.uid).second) return false;
    return true;
}

std::set<uint32_t> InputUIDs(const std::vector<GraphInput>& inputs, bool images)
{
    std::set<uint32_t> uids;
    for (const GraphInput& input : inputs)
        if ((input.type == kInputImage) == images) uids.insert(input.uid);
    return uids;
}
} // namespace

int InputScalarCount(uint32_t type)
{
    if (type <= kInputFloat4) return int(type) + 1;
    if (type == kInputInteger1) return 1;
    if (type >= kInputInteger2 && type <= kInputInteger4) return int(type) - 6;
    return 0;
}

bool IsIntegerInput(uint32_t type)
{
    return type == kInputInteger1 || (type >= kInputInteger2 && type <= kInputInteger4);
}

int FullMipCount(int width, int height)
{
    int count = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++count;
    return count;
}

size_t MipChainBytes(int width, int height, int mipCount)
{
    size_t total = 0;
    for (int level = 0; level < mipCount; ++level)
        total += size_t(std::max(width >> level, 1)) * size_t(std::max(height >> level, 1)) * 4;
    return total;
}

std::vector<uint8_t> WriteAssembly(const std::vector<Graph>& graphs)
{
    Writer w;
    w.U32(kAssemblyMagic);
    w.U32(uint32_t(graphs.size()));
    for (const Graph& graph : graphs)
    {
        w.Text(graph.prototype);
        w.U16(uint16_t(graph.inputs.size()));
        for (const GraphInput& input : graph.inputs)
            WriteInput(w, input);
        w.U16(uint16_t(graph.outputs.size()));
        for (const GraphOutput& output : graph.outputs)
            WriteOutput(w, output);
    }
    return w.bytes;
}

bool ReadAssembly(const void* bytes, size_t size, std::vector<Graph>& graphs)
{
    graphs.clear();
    if (bytes == nullptr) return false;
    Reader r(bytes, size);
    const uint32_t count = r.U32() == kAssemblyMagic ? r.U32() : 0;
    if (!r.Ok() || count == 0 || count > kMaxGraphs) return false;
    std::vector<Graph> read(count);
    for (Graph& graph : read)
    {
        graph.prototype = r.Text();
        graph.inputs.resize(r.Count(kMaxInputs, 22));
        for (GraphInput& input : graph.inputs)
            if (!ReadInput(r, input)) return false;
        graph.outputs.resize(r.Count(kMaxOutputs, 49));
        for (GraphOutput& output : graph.outputs)
            if (!ReadOutput(r, output)) return false;
        std::set<uint32_t> inputUIDs, outputUIDs;
        if (!r.Ok() || !UniqueUIDs(graph.inputs, inputUIDs) || !UniqueUIDs(graph.outputs, outputUIDs) ||
            !RulesResolve(graph.outputs, InputUIDs(graph.inputs, false), InputUIDs(graph.inputs, true)))
            return false;
    }
    if (r.Position() != size) return false;
    graphs = std::move(read);
    return true;
}

std::vector<uint8_t> WriteLinked(const LinkedGraph& linked)
{
    Writer w;
    w.U32(kLinkedMagic);
    w.U32(0);
    w.U16(uint16_t(linked.inputs.size()));
    for (const GraphInput& input : linked.inputs)
        WriteInput(w, input);
    w.U16(uint16_t(linked.fixed.size()));
    for (const FixedInput& fixed : linked.fixed)
    {
        w.U32(fixed.uid);
        for (float v : fixed.values)
            w.F32(v);
    }
    w.U16(uint16_t(linked.outputs.size()));
    for (const GraphOutput& output : linked.outputs)
        WriteOutput(w, output);
    w.U16(uint16_t(linked.declared.size()));
    for (const DeclaredOutput& declared : linked.declared)
    {
        w.U32(declared.uid);
        w.U8(declared.format);
        w.U8(declared.mipCount);
        for (const ChannelShuffle& channel : declared.shuffle.channels)
        {
            w.U32(channel.sourceUID);
            w.U32(uint32_t(channel.sourceChannel));
            w.F32(channel.levelAt0);
            w.F32(channel.levelAt1);
        }
        w.U32(declared.shuffle.levelsApply);
    }
    w.U16(uint16_t(linked.selected.size()));
    for (uint32_t uid : linked.selected)
        w.U32(uid);
    const uint32_t total = uint32_t(w.bytes.size());
    std::memcpy(w.bytes.data() + 4, &total, 4);
    return w.bytes;
}

bool ReadLinked(const void* bytes, size_t size, LinkedGraph& linked)
{
    if (bytes == nullptr) return false;
    if (size == 0)
    {
        uint32_t header[2];
        std::memcpy(header, bytes, sizeof header);
        size = header[1];
    }
    Reader r(bytes, size);
    if (r.U32() != kLinkedMagic || r.U32() != size) return false;
    LinkedGraph read;
    read.inputs.resize(r.Count(kMaxInputs * kMaxGraphs, 22));
    for (GraphInput& input : read.inputs)
        if (!ReadInput(r, input)) return false;
    read.fixed.resize(r.Count(kMaxInputs * kMaxGraphs, 20));
    for (FixedInput& fixed : read.fixed)
    {
        fixed.uid = r.U32();
        for (float& v : fixed.values)
            v = r.F32();
    }
    read.outputs.resize(r.Count(kMaxOutputs * kMaxGraphs, 49));
    for (GraphOutput& output : read.outputs)
        if (!ReadOutput(r, output)) return false;
    read.declared.resize(r.Count(kMaxOutputs * kMaxGraphs, 74));
    for (DeclaredOutput& declared : read.declared)
    {
        declared.uid = r.U32();
        declared.format = r.U8();
        declared.mipCount = r.U8();
        for (ChannelShuffle& channel : declared.shuffle.channels)
        {
            channel.sourceUID = r.U32();
            channel.sourceChannel = int32_t(r.U32());
            channel.levelAt0 = r.F32();
            channel.levelAt1 = r.F32();
            if (channel.sourceChannel < 0 || channel.sourceChannel > 3) r.Fail();
        }
        declared.shuffle.levelsApply = r.U32();
        if (!KnownFormat(declared.format) || declared.mipCount > kMaxMipCount) r.Fail();
    }
    read.selected.resize(r.Count(kMaxOutputs * kMaxGraphs, 4));
    for (uint32_t& uid : read.selected)
        uid = r.U32();
    if (!r.Ok() || r.Position() != size) return false;

    std::set<uint32_t> inputUIDs, outputUIDs;
    if (!UniqueUIDs(read.inputs, inputUIDs) || !UniqueUIDs(read.fixed, inputUIDs) ||
        !UniqueUIDs(read.outputs, outputUIDs) || !UniqueUIDs(read.declared, outputUIDs))
        return false;
    std::set<uint32_t> values = InputUIDs(read.inputs, false);
    for (const FixedInput& fixed : read.fixed)
        values.insert(fixed.uid);
    if (!RulesResolve(read.outputs, values, InputUIDs(read.inputs, true))) return false;
    std::set<uint32_t> baseOutputs;
    for (const GraphOutput& output : read.outputs)
        baseOutputs.insert(output.uid);
    for (const DeclaredOutput& declared : read.declared)
        for (const ChannelShuffle& channel : declared.shuffle.channels)
            if (baseOutputs.count(channel.sourceUID) == 0) return false;
    for (uint32_t uid : read.selected)
        if (outputUIDs.count(uid) == 0) return false;
    linked = std::move(read);
    return true;
}
} // namespace prockit
