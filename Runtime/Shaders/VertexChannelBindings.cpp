#include "Runtime/Shaders/VertexChannelBindings.h"

#include "Runtime/Core/StringUtility.h"

namespace
{
void MarkSource(uint32_t& mask, int source)
{
    if (source >= 0 && source < 32) mask |= 1u << source;
}
} // namespace

int ShaderChannelFromName(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return GetShaderChannelFromName(upper.c_str());
}

VertexChannelBindings::VertexChannelBindings()
{
    for (int32_t& channel : channels) channel = -1;
}

bool ValidateChannelBinding(int source, int target, ShaderErrors* errors)
{
    const bool accepted = (source == 0 && target == kVertexCompVertex) || target == -1 ||
                          (target >= kVertexCompAttrib0 && target <= kVertexCompAttrib15) ||
                          (source == 1 && target == kVertexCompNormal) || (source == 2 && target == kVertexCompColor) ||
                          (source >= 3 && source <= 7 && target >= kVertexCompTexCoord && target <= kVertexCompTexCoord7);
    if (!accepted && errors != nullptr)
        errors->push_back({FormatString("Invalid channel binding (%d to %d)", source, target), 0, false});
    return accepted;
}

void VertexChannelBindings::Bind(int source, int target, bool validate, ShaderErrors* errors)
{
    if (validate && !ValidateChannelBinding(source, target, errors)) return;
    // Outside data may name any number: only real components are stored.
    if (target >= 0 && target < kVertexCompCount)
    {
        channels[target] = source;
        targetMask |= 1u << target;
    }
    MarkSource(sourceMask, source);
}

void VertexChannelBindings::Merge(const VertexChannelBindings& from)
{
    for (int component = 0; component < kVertexCompCount; ++component)
    {
        if (from.channels[component] == -1) continue;
        channels[component] = from.channels[component];
        targetMask |= 1u << component;
        MarkSource(sourceMask, from.channels[component]);
    }
}

ChannelAssigns VertexChannelBindings::ToChannelAssigns() const
{
    ChannelAssigns input;
    for (int component = 0; component < kVertexCompCount; ++component)
        input.channels[component] = uint8_t(channels[component]);
    input.targetMask = targetMask;
    input.sourceMask = sourceMask;
    return input;
}
