#include "Runtime/Shaders/GpuProgramParamBlob.h"

#include <cstring>
#include <string>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/WordStringCursor.h"
#include "Runtime/Shaders/GpuProgramParamSet.h"
#include "Runtime/Shaders/ShaderSystemServices.h"

namespace
{
bool ReadBlobKeywords(WordStringCursor& reader, GpuProgramParamSet& set)
{
    uint32_t count;
    if (!reader.ReadCount(4, count)) return false;
    std::string keyword;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!reader.ReadString(keyword)) return false;
        ShaderSystemServices* services = GetShaderSystemServices();
        const int index = services != nullptr ? services->GetShaderKeywordIndex(keyword.c_str()) : -1;
        set.keywords.Enable(index);
    }
    return true;
}

bool ReadChannelBindings(WordStringCursor& reader, GpuProgramParamSet& set)
{
    uint32_t channelFlags, count;
    if (!reader.ReadWord(channelFlags) || !reader.ReadCount(8, count)) return false;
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

bool ReadBlobConstantBuffers(WordStringCursor& reader, GpuProgramParamSet& set)
{
    uint32_t bufferCount;
    if (!reader.ReadCount(12, bufferCount)) return false;
    std::string name;
    for (uint32_t buffer = 0; buffer < bufferCount; ++buffer)
    {
        int32_t size;
        uint32_t constantCount;
        if (!reader.ReadString(name) || !reader.ReadInt(size) || !reader.ReadCount(28, constantCount))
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

bool ReadResourceBindings(WordStringCursor& reader, GpuProgramParamSet& set)
{
    uint32_t count;
    if (!reader.ReadCount(16, count)) return false;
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

bool ReadBlob(WordStringCursor& reader, GpuProgramParamSet& set)
{
    uint32_t magic, ignored;
    if (!reader.ReadWord(magic) || magic != kGpuProgramParamBlobMagic) return false;
    if (!reader.ReadWord(set.programKind)) return false;
    for (int i = 0; i < 3; ++i)
        if (!reader.ReadWord(ignored)) return false;
    if (!ReadBlobKeywords(reader, set)) return false;

    uint32_t programSize;
    const uint8_t* program;
    if (!reader.ReadWord(programSize) || !reader.ReadPadded(programSize, program)) return false;
    set.programData.assign(program, program + programSize);

    return ReadChannelBindings(reader, set) && ReadBlobConstantBuffers(reader, set) &&
           ReadResourceBindings(reader, set);
}
} // namespace

uint32_t GetProgramKindFromBlob(const uint8_t* blob, const uint8_t* end)
{
    WordStringCursor reader(blob, end);
    uint32_t magic, kind;
    if (!reader.ReadWord(magic) || magic != kGpuProgramParamBlobMagic || !reader.ReadWord(kind)) return 0;
    return kind;
}

GpuProgramParamSet* ParseGpuProgramParamSet(const uint8_t* blob, const uint8_t* end)
{
    GpuProgramParamSet* set = NewObjectWithLabel<GpuProgramParamSet>(kMemShader);
    WordStringCursor reader(blob, end);
    if (ReadBlob(reader, *set)) return set;
    DestroyGpuProgramParamSet(set);
    return nullptr;
}

void DestroyGpuProgramParamSet(GpuProgramParamSet* set)
{
    DeleteObjectWithLabel(set, kMemShader);
}
