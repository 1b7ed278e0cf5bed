#include "Runtime/Serialize/GpuProgramParamBlob.h"

#include <cstring>
#include <string>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/GpuProgramParamSet.h"
#include "Runtime/Serialize/ShaderSystemServices.h"

namespace
{
// Reads words and strings and refuses any that run past the end.
class BlobReader
{
public:
    BlobReader(const uint8_t* position, const uint8_t* end) : m_Position(position), m_End(end) {}

    bool ReadWord(uint32_t& value)
    {
        if (Remaining() < 4) return false;
        value = uint32_t(m_Position[0]) | (uint32_t(m_Position[1]) << 8) | (uint32_t(m_Position[2]) << 16) |
                (uint32_t(m_Position[3]) << 24);
        m_Position += 4;
        return true;
    }
    bool ReadInt(int32_t& value)
    {
        uint32_t word;
        if (!ReadWord(word)) return false;
        value = int32_t(word);
        return true;
    }
    // The data and its padding to a multiple of 4.
    bool ReadPadded(uint32_t size, const uint8_t*& data)
    {
        const uint64_t padded = (uint64_t(size) + 3) & ~uint64_t(3);
        if (padded > Remaining()) return false;
        data = m_Position;
        m_Position += padded;
        return true;
    }
    bool ReadString(std::string& text)
    {
        uint32_t length;
        const uint8_t* data;
        if (!ReadWord(length) || !ReadPadded(length, data)) return false;
        text.assign(reinterpret_cast<const char*>(data), length);
        return true;
    }

private:
    uint64_t Remaining() const { return m_End > m_Position ? uint64_t(m_End - m_Position) : 0; }

    const uint8_t* m_Position;
    const uint8_t* m_End;
};

bool ReadKeywords(BlobReader& reader, GpuProgramParamSet& set)
{
    uint32_t count;
    if (!reader.ReadWord(count)) return false;
    std::string keyword;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!reader.ReadString(keyword)) return false;
        ShaderSystemServices* services = GetShaderSystemServices();
        const int index = services != nullptr ? services->GetShaderKeywordIndex(keyword.c_str()) : -1;
        if (index >= 0 && index < int(set.keywords.size())) set.keywords.set(size_t(index));
    }
    return true;
}

bool ReadChannelBindings(BlobReader& reader, GpuProgramParamSet& set)
{
    uint32_t channelFlags, count;
    if (!reader.ReadWord(channelFlags) || !reader.ReadWord(count)) return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t source, target;
        if (!reader.ReadInt(source) || !reader.ReadInt(target)) return false;
        // Channels index 32-bit masks and the target table.
        if (source < 0 || source >= GpuProgramParamSet::kMaxVertexChannels) return false;
        if (target != GpuProgramParamSet::kNoChannel &&
            (target < 0 || target >= GpuProgramParamSet::kMaxVertexChannels))
            return false;
        set.SetChannelBinding(source, target);
    }
    set.sourceChannelMask |= channelFlags;
    return true;
}

bool ReadConstantBuffers(BlobReader& reader, GpuProgramParamSet& set)
{
    uint32_t bufferCount;
    if (!reader.ReadWord(bufferCount)) return false;
    std::string name;
    for (uint32_t buffer = 0; buffer < bufferCount; ++buffer)
    {
        int32_t size;
        uint32_t constantCount;
        if (!reader.ReadString(name) || !reader.ReadInt(size) || !reader.ReadWord(constantCount))
            return false;
        // The first record holds the constants outside any buffer.
        if (buffer > 0) set.AddConstantBuffer(ShaderPropertyID::GetID(name.c_str()), size);
        for (uint32_t constant = 0; constant < constantCount; ++constant)
        {
            int32_t a, b, c, d, e, f;
            if (!reader.ReadString(name) || !reader.ReadInt(a) || !reader.ReadInt(b) || !reader.ReadInt(c) ||
                !reader.ReadInt(d) || !reader.ReadInt(e) || !reader.ReadInt(f))
                return false;
            const ShaderPropertyID id = ShaderPropertyID::GetID(name.c_str());
            if (d != 0)
                set.AddMatrixConstant(a, f, id, b);
            else
                set.AddVectorConstant(a, f, c, id);
        }
    }
    return true;
}

bool ReadResourceBindings(BlobReader& reader, GpuProgramParamSet& set)
{
    uint32_t count;
    if (!reader.ReadWord(count)) return false;
    std::string name;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t kind, v, w;
        if (!reader.ReadString(name) || !reader.ReadWord(kind) || !reader.ReadWord(v) || !reader.ReadWord(w))
            return false;
        switch (kind)
        {
        case 0:
            set.AddTexture(int32_t(v), ShaderPropertyID::GetID(name.c_str()), int32_t(w & 0xFF),
                           w >= 0xFFFFFF00u ? -1 : int32_t(w >> 8));
            break;
        case 1:
            set.AddNamedBinding(ShaderPropertyID::GetID(name.c_str()), int32_t(v));
            break;
        case 2:
            set.AddBufferBinding(ShaderPropertyID::GetID(name.c_str()), int32_t(v));
            break;
        default:
            break;
        }
    }
    return true;
}

bool ReadBlob(BlobReader& reader, GpuProgramParamSet& set)
{
    uint32_t magic, ignored;
    if (!reader.ReadWord(magic) || magic != kGpuProgramParamBlobMagic) return false;
    if (!reader.ReadWord(set.programKind)) return false;
    for (int i = 0; i < 3; ++i)
        if (!reader.ReadWord(ignored)) return false;
    if (!ReadKeywords(reader, set)) return false;

    uint32_t programSize;
    const uint8_t* program;
    if (!reader.ReadWord(programSize) || !reader.ReadPadded(programSize, program)) return false;
    set.programData.assign(program, program + programSize);

    return ReadChannelBindings(reader, set) && ReadConstantBuffers(reader, set) &&
           ReadResourceBindings(reader, set);
}
} // namespace

uint32_t GetProgramKindFromBlob(const uint8_t* blob, const uint8_t* end)
{
    BlobReader reader(blob, end);
    uint32_t magic, kind;
    if (!reader.ReadWord(magic) || magic != kGpuProgramParamBlobMagic || !reader.ReadWord(kind)) return 0;
    return kind;
}

GpuProgramParamSet* ParseGpuProgramParamSet(const uint8_t* blob, const uint8_t* end)
{
    GpuProgramParamSet* set = NewObjectWithLabel<GpuProgramParamSet>(kMemShader);
    BlobReader reader(blob, end);
    if (ReadBlob(reader, *set)) return set;
    DestroyGpuProgramParamSet(set);
    return nullptr;
}

void DestroyGpuProgramParamSet(GpuProgramParamSet* set)
{
    DeleteObjectWithLabel(set, kMemShader);
}
