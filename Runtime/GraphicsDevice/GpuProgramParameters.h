#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"

class ShaderPropertySheet;

// The sorted set of ordinary property identifiers the programs of a pass read (a pass's
// state-property list): parameter registration inserts into it.
typedef std::vector<int32_t> ShaderStatePropertyList;

// Inserts keeping the set sorted and free of duplicates: the position, and whether it inserted.
std::pair<size_t, bool> SortedIntSetInsert(ShaderStatePropertyList& set, int32_t value);

// The byte stream of one program's values, rebuilt per draw (see PrepareValues).
typedef dynamic_array<uint8_t> GpuProgramValueBuffer;

// Where a program's values come from: the material's sheet and the global one, with their
// fall-backs. Only the filler of GpuProgramPropertyServices reads them.
struct GpuProgramPropertySources
{
    const ShaderPropertySheet* material = nullptr;
    const ShaderPropertySheet* global = nullptr;
};

// Kinds of value a fetch asks for.
enum GpuProgramFetchKind
{
    kGpuFetchFloat = 0,
    kGpuFetchVector = 1,
    kGpuFetchMatrix = 2,
    kGpuFetchTexture = 3,
    kGpuFetchBuffer = 4,
};

// A fetched value: up to a 4x4 float matrix (a float in x, a vector array as four vectors); a
// texture as {texture ID, dimension}; a buffer as its handle in the first word.
struct GpuProgramFetchedValue
{
    alignas(16) uint8_t bytes[64];
};

// The property lookups of the shader and material area (filled there). fetch answers the source
// kind 1 to 4 (4: the fall-back) and the source number; fetchFromSheet answers whether the sheet
// holds the property. An empty entry reads every value as zero from the fall-back.
struct GpuProgramPropertyServices
{
    int (*fetchShaderPropertyValue)(const GpuProgramPropertySources& sources, GpuProgramFetchKind kind,
                                    ShaderPropertyID name, GpuProgramFetchedValue& value,
                                    int32_t& sourceNumber) = nullptr;
    bool (*fetchFromSheet)(const ShaderPropertySheet& sheet, GpuProgramFetchKind kind, ShaderPropertyID name,
                           GpuProgramFetchedValue& value) = nullptr;
};
GpuProgramPropertyServices& GetGpuProgramPropertyServices();

// One value PrepareValues took from a property source, for callers that patch streams later (a
// display list's patch): the source number (a sheet offset, a built-in index, or -1), the
// property, the value's offset in the stream plus the caller's position, and for textures the
// unit and sampler of the binding.
struct GpuProgramValueRecord
{
    int32_t sourceNumber;
    int32_t nameID;
    int32_t offset;
    int32_t textureIndex;
    int32_t samplerIndex;
};
static_assert(sizeof(GpuProgramValueRecord) == 20, "patch entries are five words");

struct GpuProgramValueRecords
{
    dynamic_array<GpuProgramValueRecord> scalars, vectors, matrices, textures, buffers;
    // Set when a texture came from the fall-back: nothing can patch it in later.
    bool usedFallbackTexture = false;

    void Clear();
};

// The uniforms, textures and buffers one program reads and where. Filled while the program is
// created (from compiled data and from GL reflection); turned into a value stream before draws.
class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        ShaderPropertyID name;
        int32_t index;     // uniform location or constant-buffer offset
        int32_t arraySize; // 1 for a single value
        int32_t dataType;  // 0 float, 1 int, 2 bool, 5 unsigned int
        uint8_t rowCount;
        uint8_t colCount;
        bool isMatrix;
    };
    struct TextureParameter
    {
        ShaderPropertyID name;
        int32_t index; // texture unit
        int32_t samplerIndex;
        int32_t dimension;
    };
    struct BufferParameter
    {
        ShaderPropertyID name;
        int32_t index;
        int32_t value0;
        int32_t value1;
    };
    struct ConstantBuffer
    {
        ShaderPropertyID name;
        int32_t size;
        int32_t bindIndex;
        dynamic_array<ValueParameter> valueParams;
    };
    // A random-write image a program reads and the unit it is bound to.
    struct ImageParameter
    {
        ShaderPropertyID name;
        int32_t unit;
    };
    // location: the constant-buffer number in the low 16 bits (0xFFFF ungrouped), the position in
    // that list in the high 16 bits.
    struct NameLookup
    {
        int32_t nameID;
        uint32_t location;
    };
    enum State : uint8_t
    {
        kStateEmpty = 0,
        kStateChanged = 1,
        kStateReady = 2,
    };
    enum
    {
        kUngrouped = 0xFFFF
    };

    GpuProgramParameters() = default;
    GpuProgramParameters(const GpuProgramParameters&) = delete;
    GpuProgramParameters& operator=(const GpuProgramParameters&) = delete;

    // constantBuffer -1: the ungrouped values. arraySize is 1 for a single value.
    void AddVectorParam(const char* name, int32_t index, int32_t dataType, int32_t columnCount,
                        int32_t constantBuffer, ShaderStatePropertyList* idSet, int32_t arraySize = 1);
    // The per-object built-in matrices fill their slot only.
    void AddMatrixParam(const char* name, int32_t index, int32_t rowCount, int32_t columnCount,
                        int32_t dataType, int32_t constantBuffer, ShaderStatePropertyList* idSet);
    void AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, int32_t dimension,
                         ShaderStatePropertyList* idSet);
    // On the OpenGL renderers the entry sits at position index, earlier gaps filled with
    // {-1, 0, -1, -1}; elsewhere it is appended.
    BufferParameter& AddBufferParam(int32_t index, const char* name, ShaderStatePropertyList* idSet,
                                    int32_t value0, int32_t value1);
    void AddImageParam(const char* name, int32_t unit);
    // The number of the new constant buffer.
    int32_t AddConstantBuffer(const char* name, int32_t size, int32_t bindIndex);
    void MakeReady();

    // True when arraySize exceeds 1 or the name (4 characters or more) ends in "[0]"; the second
    // condition is reported on its own.
    static bool IsArrayParameter(const char* name, size_t length, int32_t arraySize, bool& endsInZeroIndex);

    // The value stream: per list (ungrouped, then each constant buffer) pairs of position and
    // value, -1; the texture count and its bindings; pairs of buffer position and handle, -1.
    // With records, each recorded offset is recordingPosition plus the value's offset in out.
    void PrepareValues(const GpuProgramPropertySources& sources, GpuProgramValueBuffer& out,
                       GpuProgramValueRecords* records = nullptr, size_t recordingPosition = 0);
    // The same layout with only what the sheet holds. Positions index the lists as they stand.
    void PrepareValuesFromSheet(const ShaderPropertySheet& sheet, GpuProgramValueBuffer& out) const;

    // Null when the name is none of the parameters (after MakeReady).
    const ValueParameter* FindValueParam(ShaderPropertyID name) const;

    const dynamic_array<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const dynamic_array<NameLookup>& GetNameLookup() const { return m_NameLookup; }
    const dynamic_array<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const dynamic_array<ImageParameter>& GetImageParams() const { return m_ImageParams; }
    const BuiltinMatrixParamSlots& GetBuiltinMatrixSlots() const { return m_BuiltinMatrixSlots; }
    State GetState() const { return m_State; }
    bool IsReady() const { return m_State == kStateReady; }

private:
    dynamic_array<ValueParameter>* ValueListFor(int32_t constantBuffer);

    dynamic_array<ValueParameter> m_ValueParams;
    dynamic_array<NameLookup> m_NameLookup;
    dynamic_array<TextureParameter> m_TextureParams;
    dynamic_array<BufferParameter> m_BufferParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    BuiltinMatrixParamSlots m_BuiltinMatrixSlots;
    dynamic_array<ImageParameter> m_ImageParams;
    State m_State = kStateEmpty;
};

// Reads a 32-bit word of a value stream.
inline int32_t ReadValueStreamWord(const uint8_t* position)
{
    int32_t value;
    __builtin_memcpy(&value, position, sizeof(value));
    return value;
}

// Binds the texture block that starts at position (a count, then that many bindings) for the
// stage, when a device is given, and answers the position after it.
const uint8_t* ApplyTexturesFromStream(const uint8_t* position, GfxDevice* device, ShaderStage stage);
// The position after a value list (pairs of position and value up to -1) of the given entries.
const uint8_t* SkipValueList(const uint8_t* position,
                             const dynamic_array<GpuProgramParameters::ValueParameter>& list);
// 64 bytes for matrices and arrays, else 16.
inline size_t ValueStreamPayloadSize(const GpuProgramParameters::ValueParameter& parameter)
{
    return parameter.isMatrix || parameter.arraySize > 1 ? 64 : 16;
}
