#include "Runtime/Audio/mixer/AudioMixerConstant.h"

#include <cstring>

namespace
{
constexpr uint32_t kConstantMagic = 0x43584d54; // "TMXC"
constexpr uint32_t kConstantVersion = 1;

bool Within(int32_t index, size_t count)
{
    return index >= 0 && size_t(index) < count;
}

bool NoneOrWithin(int32_t index, size_t count)
{
    return index == -1 || Within(index, count);
}

bool KnownEffectType(int32_t type, size_t pluginCount)
{
    if (type >= AudioMixerConstant::kDuckVolume && type <= AudioMixerConstant::kEmbeddedFader) return true;
    if (type >= AudioMixerConstant::kFirstKitEffect && type <= AudioMixerConstant::kLastKitEffect) return true;
    return type >= AudioMixerConstant::kFirstPluginEffect &&
           size_t(type - AudioMixerConstant::kFirstPluginEffect) < pluginCount;
}

class ConstantWriter
{
public:
    void U8(uint8_t value) { m_Bytes.push_back(value); }
    void U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            m_Bytes.push_back(uint8_t(value >> shift));
    }
    void I32(int32_t value) { U32(uint32_t(value)); }
    void F32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    void Names(const std::vector<std::string>& names)
    {
        size_t size = 0;
        for (const std::string& name : names)
            size += name.size() + 1;
        U32(uint32_t(size));
        for (const std::string& name : names)
            m_Bytes.insert(m_Bytes.end(), name.c_str(), name.c_str() + name.size() + 1);
    }
    std::vector<uint8_t> m_Bytes;
};

class ConstantReader
{
public:
    ConstantReader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}
    bool U8(uint8_t& value)
    {
        if (m_Size - m_Offset < 1) return false;
        value = m_Bytes[m_Offset++];
        return true;
    }
    bool U32(uint32_t& value)
    {
        if (m_Size - m_Offset < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(m_Bytes[m_Offset + i]) << (8 * i);
        m_Offset += 4;
        return true;
    }
    bool I32(int32_t& value)
    {
        uint32_t bits;
        if (!U32(bits)) return false;
        value = int32_t(bits);
        return true;
    }
    bool F32(float& value)
    {
        uint32_t bits;
        if (!U32(bits)) return false;
        std::memcpy(&value, &bits, 4);
        return true;
    }
    // A count of records of at least `recordSize` bytes each: refused when the rest cannot hold them.
    bool Count(uint32_t& count, size_t recordSize)
    {
        return U32(count) && size_t(count) <= (m_Size - m_Offset) / recordSize;
    }
    bool Bytes(uint8_t* out, size_t count)
    {
        if (m_Size - m_Offset < count) return false;
        std::memcpy(out, m_Bytes + m_Offset, count);
        m_Offset += count;
        return true;
    }
    // `expected` NUL-terminated names filling exactly the stored size (any count when negative).
    bool Names(std::vector<std::string>& names, int expected)
    {
        uint32_t size;
        if (!Count(size, 1)) return false;
        const char* text = reinterpret_cast<const char*>(m_Bytes + m_Offset);
        if (size > 0 && text[size - 1] != '\0') return false;
        for (size_t at = 0; at < size;)
        {
            const size_t length = std::strlen(text + at);
            names.emplace_back(text + at, length);
            at += length + 1;
        }
        m_Offset += size;
        return expected < 0 || names.size() == size_t(expected);
    }
    bool AtEnd() const { return m_Offset == m_Size; }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Offset = 0;
};
} // namespace

std::string ValidateAudioMixerConstant(const AudioMixerConstant& constant)
{
    const size_t parameters = constant.parameterCount >= 0 ? size_t(constant.parameterCount) : 0;
    if (constant.parameterCount < 0) return "negative parameter count";
    if (constant.groups.empty()) return "no master group";
    for (size_t i = 0; i < constant.groups.size(); ++i)
    {
        const AudioMixerConstant::Group& group = constant.groups[i];
        if (i == 0 ? group.parent != -1 : !Within(group.parent, i)) return "group parent out of range";
        if (!NoneOrWithin(group.volumeParameter, parameters) || !NoneOrWithin(group.pitchParameter, parameters))
            return "group parameter out of range";
    }
    size_t sideChainTargets = 0;
    for (const AudioMixerConstant::Effect& effect : constant.effects)
    {
        if (!KnownEffectType(effect.type, constant.pluginNames.size())) return "unknown effect type";
        if (!Within(effect.group, constant.groups.size())) return "effect group out of range";
        if (!NoneOrWithin(effect.target, constant.effects.size())) return "target effect out of range";
        if (!NoneOrWithin(effect.linkedEffect, constant.effects.size())) return "linked effect out of range";
        if (!NoneOrWithin(effect.wetLevelParameter, parameters)) return "wet level parameter out of range";
        for (int32_t parameter : effect.parameters)
            if (!Within(parameter, parameters)) return "effect parameter out of range";
        if (effect.type == AudioMixerConstant::kDuckVolume || effect.type == AudioMixerConstant::kReceive)
            ++sideChainTargets;
    }
    if (constant.sideChainBufferCount < 0 || size_t(constant.sideChainBufferCount) < sideChainTargets ||
        size_t(constant.sideChainBufferCount) > constant.effects.size())
        return "side-chain buffer count out of range";
    if (constant.snapshots.empty()) return "no snapshot";
    for (const AudioMixerConstant::Snapshot& snapshot : constant.snapshots)
    {
        if (snapshot.values.size() != parameters) return "snapshot value count differs from the parameter count";
        for (const AudioMixerConstant::InterpolationOverride& entry : snapshot.overrides)
            if (!Within(entry.parameter, parameters)) return "interpolation override out of range";
    }
    for (int32_t parameter : constant.exposedParameters)
        if (!Within(parameter, parameters)) return "exposed parameter out of range";
    return std::string();
}

std::vector<uint8_t> WriteAudioMixerConstant(const AudioMixerConstant& constant)
{
    ConstantWriter out;
    out.U32(kConstantMagic);
    out.U32(kConstantVersion);
    out.U32(uint32_t(constant.groups.size()));
    std::vector<std::string> names;
    for (const AudioMixerConstant::Group& group : constant.groups)
    {
        out.I32(group.parent);
        out.I32(group.volumeParameter);
        out.I32(group.pitchParameter);
        out.U8(group.mute);
        out.U8(group.solo);
        out.U8(group.bypassEffects);
        for (uint8_t byte : group.guid)
            out.U8(byte);
        names.push_back(group.name);
    }
    out.Names(names);
    out.U32(uint32_t(constant.effects.size()));
    for (const AudioMixerConstant::Effect& effect : constant.effects)
    {
        out.I32(effect.type);
        out.I32(effect.group);
        out.I32(effect.target);
        out.I32(effect.wetLevelParameter);
        out.I32(effect.linkedEffect);
        out.U8(effect.bypass);
        out.U32(uint32_t(effect.parameters.size()));
        for (int32_t parameter : effect.parameters)
            out.I32(parameter);
    }
    out.I32(constant.parameterCount);
    out.U32(uint32_t(constant.snapshots.size()));
    for (const AudioMixerConstant::Snapshot& snapshot : constant.snapshots)
    {
        out.U32(uint32_t(snapshot.values.size()));
        for (float value : snapshot.values)
            out.F32(value);
        out.I32(snapshot.defaultInterpolation);
        out.U32(uint32_t(snapshot.overrides.size()));
        for (const AudioMixerConstant::InterpolationOverride& entry : snapshot.overrides)
        {
            out.I32(entry.parameter);
            out.I32(entry.type);
        }
    }
    out.U32(uint32_t(constant.exposedParameters.size()));
    for (int32_t parameter : constant.exposedParameters)
        out.I32(parameter);
    out.I32(constant.sideChainBufferCount);
    out.Names(constant.pluginNames);
    return out.m_Bytes;
}

bool ReadAudioMixerConstant(const uint8_t* bytes, size_t size, AudioMixerConstant& constant)
{
    constant = AudioMixerConstant();
    ConstantReader in(bytes, size);
    uint32_t magic, version, count;
    if (!in.U32(magic) || magic != kConstantMagic || !in.U32(version) || version != kConstantVersion) return false;
    if (!in.Count(count, 31)) return false;
    constant.groups.resize(count);
    for (AudioMixerConstant::Group& group : constant.groups)
        if (!in.I32(group.parent) || !in.I32(group.volumeParameter) || !in.I32(group.pitchParameter) ||
            !in.U8(group.mute) || !in.U8(group.solo) || !in.U8(group.bypassEffects) || !in.Bytes(group.guid, 16))
            return false;
    std::vector<std::string> names;
    if (!in.Names(names, int(count))) return false;
    for (size_t i = 0; i < names.size(); ++i)
        constant.groups[i].name = names[i];
    if (!in.Count(count, 25)) return false;
    constant.effects.resize(count);
    for (AudioMixerConstant::Effect& effect : constant.effects)
    {
        uint32_t parameters;
        if (!in.I32(effect.type) || !in.I32(effect.group) || !in.I32(effect.target) ||
            !in.I32(effect.wetLevelParameter) || !in.I32(effect.linkedEffect) || !in.U8(effect.bypass) ||
            !in.Count(parameters, 4))
            return false;
        effect.parameters.resize(parameters);
        for (int32_t& parameter : effect.parameters)
            if (!in.I32(parameter)) return false;
    }
    if (!in.I32(constant.parameterCount) || !in.Count(count, 12)) return false;
    constant.snapshots.resize(count);
    for (AudioMixerConstant::Snapshot& snapshot : constant.snapshots)
    {
        uint32_t values, overrides;
        if (!in.Count(values, 4)) return false;
        snapshot.values.resize(values);
        for (float& value : snapshot.values)
            if (!in.F32(value)) return false;
        if (!in.I32(snapshot.defaultInterpolation) || !in.Count(overrides, 8)) return false;
        snapshot.overrides.resize(overrides);
        for (AudioMixerConstant::InterpolationOverride& entry : snapshot.overrides)
            if (!in.I32(entry.parameter) || !in.I32(entry.type)) return false;
    }
    if (!in.Count(count, 4)) return false;
    constant.exposedParameters.resize(count);
    for (int32_t& parameter : constant.exposedParameters)
        if (!in.I32(parameter)) return false;
    if (!in.I32(constant.sideChainBufferCount) || !in.Names(constant.pluginNames, -1) || !in.AtEnd()) return false;
    return ValidateAudioMixerConstant(constant).empty();
}
