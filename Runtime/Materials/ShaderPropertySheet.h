#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/PropertyNameScan.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Textures/TextureDimension.h"

enum ShaderPropertyKind
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropKindCount = 5
};

enum ShaderPropertyFlags
{
    kShaderPropFlagGamma = 1,   // an sRGB colour or gamma float: held linear in linear colour space
    kShaderPropFlagDerived = 2, // a texture's "_ST", "_TexelSize" or "_HDR" vector
};

// A texture property's value: what is bound, what the shader declared, and where its derived
// vectors live in the value bytes (-1 until they exist).
struct ShaderTextureEntry
{
    int32_t textureID;
    int32_t dimension;
    int32_t declaredDimension;
    int32_t defaultTextureName;
    int32_t scaleOffsetOffset;
    int32_t texelSizeOffset;
    int32_t hdrDecodeOffset;
};
static_assert(sizeof(ShaderTextureEntry) == 28, "texture entries are seven words");

// What the sheet needs of a texture. The texture area fills it; the "unscaled" fields describe the
// unscaled image that legacy screen-space GUI drawing binds.
struct ShaderTextureInfo
{
    int32_t textureID = 0;
    int32_t unscaledTextureID = 0;
    int32_t dimension = kTexDim2D;
    int32_t width = 0, height = 0;
    int32_t unscaledWidth = 0, unscaledHeight = 0;
    float texelWidth = 1.0f, texelHeight = 1.0f;
    // The texture's HDR decode vector for its usage and the active colour space.
    Vector4f hdrDecode = Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
};

// A texture property as the shader text declares it.
struct ShaderTextureDescription
{
    int32_t declaredDimension = kTexDimAny;
    int32_t defaultTextureName = -1;
};

// Named shader values: floats, vectors, matrices and textures, each kind in its own index range,
// values in one growing byte block addressed by offsets that never move. Built on the main thread;
// other threads get copies or flat copies.
class ShaderPropertySheet : public ThreadSharedObject
{
public:
    enum TextureMode
    {
        kTextureRegular,
        kTextureUnscaled
    };

    explicit ShaderPropertySheet(MemoryLabel label);
    ShaderPropertySheet(MemoryLabel label, const ShaderPropertySheet& source);
    ~ShaderPropertySheet() override;

    int FindPropertyOffset(ShaderPropertyID name, ShaderPropertyKind kind) const
    {
        // A view of a flat copy has no table: it scans. That and probing past the first entry are
        // out of line, so that the usual lookup (names of one shader seldom share an entry) is one
        // load and compare with no taken branch.
        if (__builtin_expect(m_Slots.empty(), 0)) return FindPropertyOffsetByScan(name, kind);
        const uint64_t key = PropertySlotKey(name.index, kind);
        const uint32_t first = PropertySlotStart(name.index, kind, m_SlotShift);
        const PropertySlot& slot = m_Slots.data()[first];
        if (__builtin_expect(PropertySlotKey(slot) == key, 1)) return slot.offset;
        if (slot.kind == kFreePropertySlot) return -1;
        return FindPropertyOffsetPastEntry(first, key);
    }
    int FindPropertyIndex(ShaderPropertyID name, ShaderPropertyKind kind) const
    {
        return FindPropertyNameIndex(m_Names.data(), m_Bounds[kind], m_Bounds[kind + 1], name.index);
    }
    bool HasProperty(ShaderPropertyID name) const;

    // mark = 1 flags the value as gamma (kept on an existing property, never cleared).
    void SetFloat(ShaderPropertyID name, float value, int mark = 0);
    void SetVector(ShaderPropertyID name, const Vector4f& value, int mark = 0);
    void SetVectorComponent(ShaderPropertyID name, int component, float value, const Vector4f& defaultValue,
                            int mark = 0);
    void SetMatrix(ShaderPropertyID name, const Matrix4x4f& value);

    // Null unbinds.
    void SetTexture(ShaderPropertyID name, const ShaderTextureInfo* texture, TextureMode mode = kTextureRegular);
    void SetTextureWithScaleOffset(ShaderPropertyID name, const ShaderTextureInfo* texture, const Vector2f& scale,
                                   const Vector2f& offset, TextureMode mode = kTextureRegular);
    // For textures that exist only as device identifiers (0 unbinds).
    void SetTextureWithSize(ShaderPropertyID name, int32_t textureID, int width, int height, float texelWidth,
                            float texelHeight);
    void SetTextureFromID(ShaderPropertyID name, int32_t textureID, int32_t dimension);
    void SetTextureScaleOffset(ShaderPropertyID name, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleOffsetComponent(ShaderPropertyID name, int component, float value);
    // Only for an entry saved from this sheet: its offsets refer to this sheet's values.
    void RestoreTextureEntry(ShaderPropertyID name, const ShaderTextureEntry& entry);
    // The texture property's offset, creating it with its three derived vectors when missing.
    int GetOrCreateTextureEntry(ShaderPropertyID name, const ShaderTextureDescription* description = nullptr);
    // Stores the binding; logs a dimension mismatch against the declared dimension but keeps it.
    void SetTextureIDAndDimension(int entryOffset, ShaderPropertyID name, int32_t textureID, int32_t dimension);

    // Values read back in gamma space for gamma-flagged properties.
    float GetFloatAt(int index) const;
    Vector4f GetVectorAt(int index) const;
    // Raw stored values.
    float GetFloatValue(int offset) const;
    Vector4f GetVectorValue(int offset) const;
    Matrix4x4f GetMatrixValue(int offset) const;
    ShaderTextureEntry GetTextureEntry(int offset) const;

    int GetPropertyCount() const { return m_Bounds[kShaderPropKindCount]; }
    int GetKindBegin(ShaderPropertyKind kind) const { return m_Bounds[kind]; }
    int GetKindEnd(ShaderPropertyKind kind) const { return m_Bounds[kind + 1]; }
    ShaderPropertyID GetNameAt(int index) const { return ShaderPropertyID{m_Names[size_t(index)]}; }
    int GetOffsetAt(int index) const { return m_Offsets[size_t(index)]; }
    uint8_t GetFlagsAt(int index) const { return m_Flags[size_t(index)]; }
    size_t GetValueByteCount() const { return m_Values.size(); }

    void Clear(bool keepBuffers);
    // Room for count properties and valueBytes of their values, so that filling an empty sheet
    // does not copy its values at each new one.
    void ReserveProperties(size_t count, size_t valueBytes = 0);
    void CopyFrom(const ShaderPropertySheet& source);

    void ComputeHash();
    uint32_t GetHash() const { return m_Hash; }

    // The flat form: bounds, names, offsets, flags padded to 4, values, hash.
    size_t GetSerializedSize() const;
    void SerializeTo(uint8_t* buffer) const;
    // Views a flat copy without copying; the buffer must outlive the sheet, which must not grow.
    // False (and an empty sheet) when the sizes do not add up.
    bool DeserializeInPlace(uint8_t* buffer, size_t size);

private:
    int FindPropertyOffsetByScan(ShaderPropertyID name, ShaderPropertyKind kind) const;
    int FindPropertyOffsetPastEntry(uint32_t entry, uint64_t key) const;
    int AddNewProperty(ShaderPropertyID name, ShaderPropertyKind kind, size_t valueSize, uint8_t flags);
    int FindOrAddValue(ShaderPropertyID name, ShaderPropertyKind kind, size_t valueSize, int mark);
    int AddDerivedVector(ShaderPropertyID textureName, const char* suffix);
    int AddTextureProperty(ShaderPropertyID name, const ShaderTextureDescription* description);
    void UpdateTextureEntry(int entryOffset, ShaderPropertyID name, const ShaderTextureInfo* texture,
                            TextureMode mode);
    int EnsureDerivedVector(int entryOffset, int wordIndex, ShaderPropertyID name, const char* suffix);
    void WriteTextureScaleOffset(int entryOffset, ShaderPropertyID name, Vector4f scaleOffset);
    void WriteVectorValue(int offset, const Vector4f& value);
    void WriteEntry(int offset, const ShaderTextureEntry& entry);
    int32_t ReadWordAt(int offset) const;
    void WriteWordAt(int offset, int32_t value);
    // Sizes the lookup table for the names (at most half full) and enters them all.
    void RebuildSlots();
    void EnterSlot(int32_t name, int32_t kind, int32_t offset);

    int32_t m_Bounds[kShaderPropKindCount + 1];
    dynamic_array<int32_t> m_Names;
    // Open addressing over (name, kind), a power of two in size, probed linearly; empty in a view
    // of a flat copy (not part of the flat form).
    dynamic_array<PropertySlot> m_Slots;
    int m_SlotShift = 32;
    dynamic_array<int32_t> m_Offsets;
    dynamic_array<uint8_t> m_Flags;
    dynamic_array<uint8_t> m_Values;
    uint32_t m_Hash = 0;
};

// The sRGB transfer curve and its inverse, with 1 kept exact and values above 1 on a power curve.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
