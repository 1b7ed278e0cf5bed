#include "Runtime/Materials/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MurmurHash.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Materials/GpuProgramPropertyFetch.h"
#include "Runtime/Math/ActiveColorSpace.h"

namespace
{
const uint32_t kSheetHashSeed = 0x9747B28Cu;
const size_t kValueSizes[kShaderPropKindCount] = {4, 16, 64, sizeof(ShaderTextureEntry), 4};
const char* const kDimensionNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
const Vector4f kDefaultScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
const Vector4f kDefaultTexelSize(1.0f, 1.0f, 1.0f, 1.0f);
// The decode vector of usage 0 in gamma space.
const Vector4f kDefaultHDRDecode(1.0f, 0.01f, 0.0f, 0.0f);
const ShaderTextureEntry kEmptyTextureEntry = {0, 0, kTexDimAny, -1, -1, -1, -1};

const char* DimensionName(int dimension)
{
    return dimension >= 0 && dimension <= kTexDimAny ? kDimensionNames[dimension] : "unknown";
}

bool IsLinear()
{
    return GetActiveColorSpace() == 1;
}

size_t PaddedFlagBytes(size_t count)
{
    return (count + 3) & ~size_t(3);
}

// Programs read their values from sheets through the device's lookups.
InitCleanupRegistrar s_PropertyFetchRegistrar([](void*) { InstallGpuProgramPropertyFetch(); },
                                              [](void*) { RemoveGpuProgramPropertyFetch(); });
} // namespace

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f) return value / 12.92f;
    if (value < 1.0f) return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f) return 1.0f;
    return std::pow(value, 2.2f);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f) return 0.0f;
    if (value <= 0.0031308f) return 12.92f * value;
    if (value < 1.0f) return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
    if (value == 1.0f) return 1.0f;
    return std::pow(value, 1.0f / 2.2f);
}

ShaderPropertySheet::ShaderPropertySheet(MemoryLabel label)
    : m_Names(label), m_Slots(label), m_Offsets(label), m_Flags(label), m_Values(label)
{
    std::fill(std::begin(m_Bounds), std::end(m_Bounds), 0);
}

ShaderPropertySheet::ShaderPropertySheet(MemoryLabel label, const ShaderPropertySheet& source)
    : ShaderPropertySheet(label)
{
    CopyFrom(source);
}

ShaderPropertySheet::~ShaderPropertySheet() = default;

bool ShaderPropertySheet::HasProperty(ShaderPropertyID name) const
{
    return std::find(m_Names.begin(), m_Names.end(), name.index) != m_Names.end();
}

int ShaderPropertySheet::AddNewProperty(ShaderPropertyID name, ShaderPropertyKind kind, size_t valueSize,
                                        uint8_t flags)
{
    const int index = m_Bounds[kind + 1];
    for (int k = kind + 1; k <= kShaderPropKindCount; ++k) ++m_Bounds[k];
    const int offset = int(m_Values.size());
    m_Names.insert(m_Names.begin() + index, name.index);
    m_Offsets.insert(m_Offsets.begin() + index, offset);
    m_Flags.insert(m_Flags.begin() + index, flags);
    if (2 * m_Names.size() > m_Slots.size())
        RebuildSlots();
    else
        EnterSlot(name.index, kind, offset);
    // Exact growth: sheets are copied as blocks, so slack would be copied too.
    m_Values.resize_initialized(size_t(offset) + valueSize, 0);
    return offset;
}

int ShaderPropertySheet::FindPropertyOffsetByScan(ShaderPropertyID name, ShaderPropertyKind kind) const
{
    const int index = FindPropertyIndex(name, kind);
    return index < 0 ? -1 : m_Offsets.data()[index];
}

int ShaderPropertySheet::FindPropertyOffsetPastEntry(uint32_t entry, uint64_t key) const
{
    const PropertySlot* slots = m_Slots.data();
    const uint32_t mask = uint32_t(m_Slots.size() - 1);
    // The table is at most half full, so a free entry ends every probe.
    for (uint32_t i = (entry + 1) & mask;; i = (i + 1) & mask)
    {
        if (PropertySlotKey(slots[i]) == key) return slots[i].offset;
        if (slots[i].kind == kFreePropertySlot) return -1;
    }
}

int ShaderPropertySheet::FindOrAddValue(ShaderPropertyID name, ShaderPropertyKind kind, size_t valueSize, int mark)
{
    const int index = FindPropertyIndex(name, kind);
    if (index < 0) return AddNewProperty(name, kind, valueSize, uint8_t(mark));
    if (mark == 1) m_Flags[size_t(index)] |= kShaderPropFlagGamma;
    return m_Offsets[size_t(index)];
}

int32_t ShaderPropertySheet::ReadWordAt(int offset) const
{
    int32_t value;
    std::memcpy(&value, m_Values.data() + offset, 4);
    return value;
}

void ShaderPropertySheet::WriteWordAt(int offset, int32_t value)
{
    std::memcpy(m_Values.data() + offset, &value, 4);
}

void ShaderPropertySheet::WriteVectorValue(int offset, const Vector4f& value)
{
    std::memcpy(m_Values.data() + offset, &value.x, 16);
}

void ShaderPropertySheet::WriteEntry(int offset, const ShaderTextureEntry& entry)
{
    std::memcpy(m_Values.data() + offset, &entry, sizeof(entry));
}

void ShaderPropertySheet::SetFloat(ShaderPropertyID name, float value, int mark)
{
    const int index = FindPropertyIndex(name, kShaderPropFloat);
    const int offset = FindOrAddValue(name, kShaderPropFloat, 4, mark);
    const uint8_t flags = index < 0 ? uint8_t(mark) : m_Flags[size_t(index)];
    if ((flags & kShaderPropFlagGamma) != 0 && IsLinear()) value = GammaToLinearSpace(value);
    std::memcpy(m_Values.data() + offset, &value, 4);
}

void ShaderPropertySheet::SetVector(ShaderPropertyID name, const Vector4f& value, int mark)
{
    const int offset = FindOrAddValue(name, kShaderPropVector, 16, mark);
    const uint8_t flags = m_Flags[size_t(FindPropertyIndex(name, kShaderPropVector))];
    Vector4f stored = value;
    if ((flags & kShaderPropFlagGamma) != 0 && IsLinear())
    {
        stored.x = GammaToLinearSpace(value.x);
        stored.y = GammaToLinearSpace(value.y);
        stored.z = GammaToLinearSpace(value.z);
    }
    WriteVectorValue(offset, stored);
}

void ShaderPropertySheet::SetVectorComponent(ShaderPropertyID name, int component, float value,
                                             const Vector4f& defaultValue, int mark)
{
    if (component < 0 || component > 3) return;
    int index = FindPropertyIndex(name, kShaderPropVector);
    if (index < 0)
    {
        SetVector(name, defaultValue, mark);
        index = FindPropertyIndex(name, kShaderPropVector);
    }
    else if (mark == 1)
        m_Flags[size_t(index)] |= kShaderPropFlagGamma;
    const int offset = m_Offsets[size_t(index)];
    if (component < 3 && (m_Flags[size_t(index)] & kShaderPropFlagGamma) != 0 && IsLinear())
        value = GammaToLinearSpace(value);
    std::memcpy(m_Values.data() + offset + 4 * component, &value, 4);
}

void ShaderPropertySheet::SetMatrix(ShaderPropertyID name, const Matrix4x4f& value)
{
    const int offset = FindOrAddValue(name, kShaderPropMatrix, 64, 0);
    std::memcpy(m_Values.data() + offset, value.m_Data, 64);
}

float ShaderPropertySheet::GetFloatValue(int offset) const
{
    float value;
    std::memcpy(&value, m_Values.data() + offset, 4);
    return value;
}

Vector4f ShaderPropertySheet::GetVectorValue(int offset) const
{
    Vector4f value;
    std::memcpy(&value.x, m_Values.data() + offset, 16);
    return value;
}

Matrix4x4f ShaderPropertySheet::GetMatrixValue(int offset) const
{
    float data[16];
    std::memcpy(data, m_Values.data() + offset, 64);
    return Matrix4x4f(data);
}

ShaderTextureEntry ShaderPropertySheet::GetTextureEntry(int offset) const
{
    ShaderTextureEntry entry;
    std::memcpy(&entry, m_Values.data() + offset, sizeof(entry));
    return entry;
}

float ShaderPropertySheet::GetFloatAt(int index) const
{
    const float value = GetFloatValue(m_Offsets[size_t(index)]);
    if ((m_Flags[size_t(index)] & kShaderPropFlagGamma) != 0 && IsLinear()) return LinearToGammaSpace(value);
    return value;
}

Vector4f ShaderPropertySheet::GetVectorAt(int index) const
{
    Vector4f value = GetVectorValue(m_Offsets[size_t(index)]);
    if ((m_Flags[size_t(index)] & kShaderPropFlagGamma) != 0 && IsLinear())
    {
        value.x = LinearToGammaSpace(value.x);
        value.y = LinearToGammaSpace(value.y);
        value.z = LinearToGammaSpace(value.z);
    }
    return value;
}

int ShaderPropertySheet::AddDerivedVector(ShaderPropertyID textureName, const char* suffix)
{
    const std::string derived = std::string(ShaderPropertyID::GetName(textureName)) + suffix;
    const ShaderPropertyID id = ShaderPropertyID::GetID(derived.c_str());
    const int index = FindPropertyIndex(id, kShaderPropVector);
    if (index >= 0)
    {
        m_Flags[size_t(index)] |= kShaderPropFlagDerived;
        return m_Offsets[size_t(index)];
    }
    return AddNewProperty(id, kShaderPropVector, 16, kShaderPropFlagDerived);
}

int ShaderPropertySheet::AddTextureProperty(ShaderPropertyID name, const ShaderTextureDescription* description)
{
    const int scaleOffset = AddDerivedVector(name, "_ST");
    WriteVectorValue(scaleOffset, kDefaultScaleOffset);
    const int texelSize = AddDerivedVector(name, "_TexelSize");
    WriteVectorValue(texelSize, kDefaultTexelSize);
    const int hdrDecode = AddDerivedVector(name, "_HDR");
    WriteVectorValue(hdrDecode, kDefaultHDRDecode);

    const int offset = AddNewProperty(name, kShaderPropTexture, sizeof(ShaderTextureEntry), 0);
    ShaderTextureEntry entry = kEmptyTextureEntry;
    if (description != nullptr)
    {
        entry.declaredDimension = description->declaredDimension;
        entry.defaultTextureName = description->defaultTextureName;
    }
    entry.scaleOffsetOffset = scaleOffset;
    entry.texelSizeOffset = texelSize;
    entry.hdrDecodeOffset = hdrDecode;
    WriteEntry(offset, entry);
    return offset;
}

int ShaderPropertySheet::GetOrCreateTextureEntry(ShaderPropertyID name, const ShaderTextureDescription* description)
{
    const int offset = FindPropertyOffset(name, kShaderPropTexture);
    return offset >= 0 ? offset : AddTextureProperty(name, description);
}

int ShaderPropertySheet::EnsureDerivedVector(int entryOffset, int wordIndex, ShaderPropertyID name,
                                             const char* suffix)
{
    const int wordOffset = entryOffset + 4 * wordIndex;
    int offset = ReadWordAt(wordOffset);
    if (offset < 0)
    {
        offset = AddDerivedVector(name, suffix);
        WriteWordAt(wordOffset, offset);
    }
    return offset;
}

void ShaderPropertySheet::SetTextureIDAndDimension(int entryOffset, ShaderPropertyID name, int32_t textureID,
                                                   int32_t dimension)
{
    ShaderTextureEntry entry = GetTextureEntry(entryOffset);
    entry.textureID = textureID;
    entry.dimension = dimension;
    WriteEntry(entryOffset, entry);
    if (textureID == 0 && dimension == 0) return;
    if (entry.declaredDimension != kTexDimAny && entry.declaredDimension != dimension)
        ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                 DimensionName(dimension), DimensionName(entry.declaredDimension),
                                 ShaderPropertyID::GetName(name)));
}

void ShaderPropertySheet::UpdateTextureEntry(int entryOffset, ShaderPropertyID name, const ShaderTextureInfo* texture,
                                             TextureMode mode)
{
    const int texelSizeOffset = EnsureDerivedVector(entryOffset, 5, name, "_TexelSize");
    const int hdrOffset = EnsureDerivedVector(entryOffset, 6, name, "_HDR");
    if (texture == nullptr)
    {
        ShaderTextureEntry entry = GetTextureEntry(entryOffset);
        entry.textureID = 0;
        entry.dimension = 0;
        WriteEntry(entryOffset, entry);
        WriteVectorValue(texelSizeOffset, kDefaultTexelSize);
        WriteVectorValue(hdrOffset, kDefaultHDRDecode);
        return;
    }
    const bool unscaled = mode == kTextureUnscaled;
    SetTextureIDAndDimension(entryOffset, name, unscaled ? texture->unscaledTextureID : texture->textureID,
                             texture->dimension);
    const int width = unscaled ? texture->unscaledWidth : texture->width;
    const int height = unscaled ? texture->unscaledHeight : texture->height;
    WriteVectorValue(texelSizeOffset, Vector4f(texture->texelWidth, texture->texelHeight, float(width), float(height)));
    WriteVectorValue(hdrOffset, texture->hdrDecode);
}

void ShaderPropertySheet::SetTexture(ShaderPropertyID name, const ShaderTextureInfo* texture, TextureMode mode)
{
    UpdateTextureEntry(GetOrCreateTextureEntry(name), name, texture, mode);
}

void ShaderPropertySheet::SetTextureWithScaleOffset(ShaderPropertyID name, const ShaderTextureInfo* texture,
                                                    const Vector2f& scale, const Vector2f& offset, TextureMode mode)
{
    const int entryOffset = GetOrCreateTextureEntry(name);
    UpdateTextureEntry(entryOffset, name, texture, mode);
    WriteTextureScaleOffset(entryOffset, name, Vector4f(scale.x, scale.y, offset.x, offset.y));
}

void ShaderPropertySheet::SetTextureWithSize(ShaderPropertyID name, int32_t textureID, int width, int height,
                                             float texelWidth, float texelHeight)
{
    const int entryOffset = GetOrCreateTextureEntry(name);
    SetTextureIDAndDimension(entryOffset, name, textureID, kTexDim2D);
    const int texelSizeOffset = EnsureDerivedVector(entryOffset, 5, name, "_TexelSize");
    WriteVectorValue(texelSizeOffset, textureID == 0 ? kDefaultTexelSize
                                                     : Vector4f(texelWidth, texelHeight, float(width), float(height)));
    WriteVectorValue(EnsureDerivedVector(entryOffset, 6, name, "_HDR"), kDefaultHDRDecode);
}

void ShaderPropertySheet::SetTextureFromID(ShaderPropertyID name, int32_t textureID, int32_t dimension)
{
    int entryOffset = FindPropertyOffset(name, kShaderPropTexture);
    if (entryOffset < 0)
    {
        entryOffset = AddNewProperty(name, kShaderPropTexture, sizeof(ShaderTextureEntry), 0);
        WriteEntry(entryOffset, kEmptyTextureEntry);
    }
    SetTextureIDAndDimension(entryOffset, name, textureID, dimension);
}

void ShaderPropertySheet::WriteTextureScaleOffset(int entryOffset, ShaderPropertyID name, Vector4f scaleOffset)
{
    // Values a hair from identity come from float round trips: snapping keeps them comparable.
    const float kEpsilon = 1e-6f;
    if (std::fabs(scaleOffset.x - 1.0f) <= kEpsilon && std::fabs(scaleOffset.y - 1.0f) <= kEpsilon)
        scaleOffset.x = scaleOffset.y = 1.0f;
    if (std::fabs(scaleOffset.z) <= kEpsilon && std::fabs(scaleOffset.w) <= kEpsilon)
        scaleOffset.z = scaleOffset.w = 0.0f;
    WriteVectorValue(EnsureDerivedVector(entryOffset, 4, name, "_ST"), scaleOffset);
}

void ShaderPropertySheet::SetTextureScaleOffset(ShaderPropertyID name, const Vector2f& scale, const Vector2f& offset)
{
    WriteTextureScaleOffset(GetOrCreateTextureEntry(name), name, Vector4f(scale.x, scale.y, offset.x, offset.y));
}

void ShaderPropertySheet::SetTextureScaleOffsetComponent(ShaderPropertyID name, int component, float value)
{
    if (component < 0 || component > 3) return;
    const int entryOffset = GetOrCreateTextureEntry(name);
    const int current = ReadWordAt(entryOffset + 16);
    Vector4f scaleOffset = current >= 0 ? GetVectorValue(current) : kDefaultScaleOffset;
    (&scaleOffset.x)[component] = value;
    WriteTextureScaleOffset(entryOffset, name, scaleOffset);
}

void ShaderPropertySheet::RestoreTextureEntry(ShaderPropertyID name, const ShaderTextureEntry& entry)
{
    const int offset = FindPropertyOffset(name, kShaderPropTexture);
    if (offset >= 0) WriteEntry(offset, entry);
}

void ShaderPropertySheet::Clear(bool keepBuffers)
{
    std::fill(std::begin(m_Bounds), std::end(m_Bounds), 0);
    m_Hash = 0;
    if (keepBuffers)
    {
        m_Names.clear();
        m_Slots.clear();
        m_Offsets.clear();
        m_Flags.clear();
        m_Values.clear();
        return;
    }
    m_Names.clear_dealloc();
    m_Slots.clear_dealloc();
    m_Offsets.clear_dealloc();
    m_Flags.clear_dealloc();
    m_Values.clear_dealloc();
}

void ShaderPropertySheet::ReserveProperties(size_t count, size_t valueBytes)
{
    m_Names.reserve(count);
    m_Values.reserve(valueBytes);
    size_t slots = 8;
    while (slots < 2 * count) slots *= 2;
    m_Slots.reserve(slots);
    m_Offsets.reserve(count);
    m_Flags.reserve(count);
}

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& source)
{
    if (this == &source) return;
    std::copy(std::begin(source.m_Bounds), std::end(source.m_Bounds), std::begin(m_Bounds));
    // A borrowed view must not be written into: start owned memory again.
    if (!m_Names.owns_data()) Clear(false);
    m_Names.assign(source.m_Names.begin(), source.m_Names.end());
    m_Offsets.assign(source.m_Offsets.begin(), source.m_Offsets.end());
    if (source.m_Slots.empty())
        RebuildSlots();
    else
    {
        m_Slots.assign(source.m_Slots.begin(), source.m_Slots.end());
        m_SlotShift = source.m_SlotShift;
    }
    m_Flags.assign(source.m_Flags.begin(), source.m_Flags.end());
    m_Values.assign(source.m_Values.begin(), source.m_Values.end());
    m_Hash = source.m_Hash;
}

void ShaderPropertySheet::RebuildSlots()
{
    size_t size = 8;
    int shift = 29;
    while (size < 2 * m_Names.size())
    {
        size *= 2;
        --shift;
    }
    m_Slots.resize_uninitialized(size);
    std::fill(m_Slots.begin(), m_Slots.end(), PropertySlot{0, kFreePropertySlot, 0});
    m_SlotShift = shift;
    // In index order, so that a name entered twice is found at its first index, as the scan finds it.
    for (int kind = 0; kind < kShaderPropKindCount; ++kind)
        for (int i = m_Bounds[kind]; i < m_Bounds[kind + 1]; ++i) EnterSlot(m_Names[size_t(i)], kind, m_Offsets[size_t(i)]);
}

void ShaderPropertySheet::EnterSlot(int32_t name, int32_t kind, int32_t offset)
{
    const uint32_t mask = uint32_t(m_Slots.size() - 1);
    uint32_t i = PropertySlotStart(name, kind, m_SlotShift);
    while (m_Slots[i].kind != kFreePropertySlot) i = (i + 1) & mask;
    m_Slots[i] = PropertySlot{name, kind, offset};
}

void ShaderPropertySheet::ComputeHash()
{
    const size_t count = size_t(GetPropertyCount());
    if (count == 0)
    {
        m_Hash = 0;
        return;
    }
    uint32_t hash = MurmurHash2A(m_Names.data(), int(count * 4), kSheetHashSeed);
    hash = MurmurHash2A(m_Offsets.data(), int(count * 4), hash);
    hash = MurmurHash2A(m_Flags.data(), int(count), hash);
    m_Hash = MurmurHash2A(m_Values.data(), int(m_Values.size()), hash);
}

size_t ShaderPropertySheet::GetSerializedSize() const
{
    const size_t count = size_t(GetPropertyCount());
    return m_Values.size() + PaddedFlagBytes(count) + 8 * count + 28;
}

void ShaderPropertySheet::SerializeTo(uint8_t* buffer) const
{
    const size_t count = size_t(GetPropertyCount());
    uint8_t* out = buffer;
    std::memcpy(out, m_Bounds, sizeof(m_Bounds));
    out += sizeof(m_Bounds);
    if (count != 0)
    {
        std::memcpy(out, m_Names.data(), 4 * count);
        std::memcpy(out + 4 * count, m_Offsets.data(), 4 * count);
        std::memcpy(out + 8 * count, m_Flags.data(), count);
    }
    out += 8 * count;
    out += PaddedFlagBytes(count);
    if (!m_Values.empty()) std::memcpy(out, m_Values.data(), m_Values.size());
    out += m_Values.size();
    std::memcpy(out, &m_Hash, 4);
}

bool ShaderPropertySheet::DeserializeInPlace(uint8_t* buffer, size_t size)
{
    Clear(false);
    int32_t bounds[kShaderPropKindCount + 1];
    if (size < 28) return false;
    std::memcpy(bounds, buffer, sizeof(bounds));
    if (bounds[0] != 0) return false;
    for (int k = 0; k < kShaderPropKindCount; ++k)
        if (bounds[k + 1] < bounds[k]) return false;
    const size_t count = size_t(bounds[kShaderPropKindCount]);
    const size_t fixed = 28 + 8 * uint64_t(count) + PaddedFlagBytes(count);
    if (count > size || fixed > size) return false;
    // Every value must lie, aligned, inside the value bytes (between the flags and the hash).
    const size_t valueBytes = size - fixed;
    const uint8_t* values = buffer + fixed - 4;
    const int32_t* offsets = reinterpret_cast<const int32_t*>(buffer + sizeof(bounds) + 4 * count);
    static const size_t kValueSizes[kShaderPropKindCount] = {4, 16, 64, sizeof(ShaderTextureEntry), 4};
    auto fits = [&](int64_t offset, size_t bytes) {
        return offset >= 0 && offset % 4 == 0 && uint64_t(offset) + bytes <= valueBytes;
    };
    for (int kind = 0; kind < kShaderPropKindCount; ++kind)
        for (int32_t i = bounds[kind]; i < bounds[kind + 1]; ++i)
        {
            int32_t offset;
            std::memcpy(&offset, offsets + i, 4);
            if (!fits(offset, kValueSizes[kind])) return false;
            if (kind != kShaderPropTexture) continue;
            ShaderTextureEntry entry;
            std::memcpy(&entry, values + size_t(offset), sizeof(entry));
            for (int32_t derived : {entry.scaleOffsetOffset, entry.texelSizeOffset, entry.hdrDecodeOffset})
                if (derived != -1 && !fits(derived, 16)) return false;
        }

    std::copy(std::begin(bounds), std::end(bounds), std::begin(m_Bounds));
    uint8_t* in = buffer + sizeof(bounds);
    m_Names.assign_external(reinterpret_cast<int32_t*>(in), reinterpret_cast<int32_t*>(in) + count);
    in += 4 * count;
    m_Offsets.assign_external(reinterpret_cast<int32_t*>(in), reinterpret_cast<int32_t*>(in) + count);
    in += 4 * count;
    m_Flags.assign_external(in, in + count);
    in += PaddedFlagBytes(count);
    uint8_t* hash = buffer + size - 4;
    m_Values.assign_external(in, hash);
    std::memcpy(&m_Hash, hash, 4);
    return true;
}
