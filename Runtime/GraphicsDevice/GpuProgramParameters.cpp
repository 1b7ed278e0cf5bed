#include "Runtime/GraphicsDevice/GpuProgramParameters.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"

namespace
{
// Buffer bindings come from GL limits or compiled data; beyond this a position is not believed.
constexpr int32_t kMaxPlacedBufferIndex = 1024;

bool IsOrdinaryOrUnset(ShaderPropertyID id)
{
    return id.index == -1 || uint32_t(id.index) < ShaderPropertyID::kBuiltinVector;
}

void NoteID(ShaderPropertyID id, ShaderStatePropertyList* idSet)
{
    if (idSet != nullptr && IsOrdinaryOrUnset(id)) SortedIntSetInsert(*idSet, id.index);
}

bool IsOpenGLRenderer()
{
    if (!HasGfxDevice()) return false;
    const GfxDeviceRenderer renderer = GetRealGfxDevice().GetRenderer();
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// Appends to a value stream; capacity grows to at least double.
class StreamWriter
{
public:
    explicit StreamWriter(GpuProgramValueBuffer& out) : m_Out(out) {}

    size_t Offset() const { return m_Out.size(); }
    uint8_t* Grow(size_t bytes)
    {
        const size_t offset = m_Out.size();
        if (offset + bytes > m_Out.capacity()) m_Out.reserve(std::max(offset + bytes, m_Out.capacity() * 2));
        m_Out.resize_uninitialized(offset + bytes);
        return m_Out.data() + offset;
    }
    void Word(int32_t value) { std::memcpy(Grow(4), &value, 4); }
    void Bytes(const void* data, size_t size) { std::memcpy(Grow(size), data, size); }
    void PatchWord(size_t offset, int32_t value) { std::memcpy(m_Out.data() + offset, &value, 4); }

private:
    GpuProgramValueBuffer& m_Out;
};

GpuProgramFetchKind FetchKindFor(const GpuProgramParameters::ValueParameter& parameter)
{
    if (parameter.isMatrix || parameter.arraySize > 1) return kGpuFetchMatrix;
    return parameter.colCount == 1 ? kGpuFetchFloat : kGpuFetchVector;
}

// The value as the stream holds it: a float widened to {value, 0, 0, 0}.
void WriteValue(StreamWriter& writer, const GpuProgramParameters::ValueParameter& parameter,
                const GpuProgramFetchedValue& value)
{
    const size_t size = ValueStreamPayloadSize(parameter);
    uint8_t* payload = writer.Grow(size);
    if (size == 16 && parameter.colCount == 1)
    {
        std::memset(payload, 0, 16);
        std::memcpy(payload, value.bytes, 4);
    }
    else
        std::memcpy(payload, value.bytes, size);
}

int Fetch(const GpuProgramPropertySources& sources, GpuProgramFetchKind kind, ShaderPropertyID name,
          GpuProgramFetchedValue& value, int32_t& sourceNumber)
{
    std::memset(value.bytes, 0, sizeof(value.bytes));
    sourceNumber = -1;
    const GpuProgramPropertyServices& services = GetGpuProgramPropertyServices();
    if (services.fetchShaderPropertyValue == nullptr) return 4;
    return services.fetchShaderPropertyValue(sources, kind, name, value, sourceNumber);
}

void Record(dynamic_array<GpuProgramValueRecord>& list, int kind, int32_t sourceNumber, ShaderPropertyID name,
            size_t offset)
{
    if (kind == 3) return;
    list.push_back({kind == 4 ? -1 : sourceNumber, name.index, int32_t(offset), 0, 0});
}

dynamic_array<GpuProgramValueRecord>* RecordListFor(GpuProgramValueRecords& records, GpuProgramFetchKind kind)
{
    switch (kind)
    {
    case kGpuFetchFloat:
        return &records.scalars;
    case kGpuFetchVector:
        return &records.vectors;
    default:
        return &records.matrices;
    }
}
} // namespace

std::pair<size_t, bool> SortedIntSetInsert(ShaderStatePropertyList& set, int32_t value)
{
    const auto at = std::lower_bound(set.begin(), set.end(), value);
    const size_t position = size_t(at - set.begin());
    if (at != set.end() && *at == value) return {position, false};
    set.insert(at, value);
    return {position, true};
}

GpuProgramPropertyServices& GetGpuProgramPropertyServices()
{
    static GpuProgramPropertyServices services;
    return services;
}

dynamic_array<GpuProgramParameters::ValueParameter>*
GpuProgramParameters::ValueListFor(int32_t constantBuffer)
{
    if (constantBuffer == -1) return &m_ValueParams;
    if (constantBuffer < 0 || size_t(constantBuffer) >= m_ConstantBuffers.size())
    {
        ErrorString(FormatString("Shader parameter names constant buffer %d of %d", int(constantBuffer),
                                 int(m_ConstantBuffers.size())));
        return nullptr;
    }
    return &m_ConstantBuffers[size_t(constantBuffer)].valueParams;
}

void GpuProgramParameters::AddVectorParam(const char* name, int32_t index, int32_t dataType,
                                          int32_t columnCount, int32_t constantBuffer,
                                          ShaderStatePropertyList* idSet, int32_t arraySize)
{
    dynamic_array<ValueParameter>* list = ValueListFor(constantBuffer);
    if (list == nullptr) return;
    const ShaderPropertyID id = ShaderPropertyID::GetID(name);
    list->push_back({id, index, arraySize, dataType, 1, uint8_t(columnCount), false});
    m_State = kStateChanged;
    NoteID(id, idSet);
}

void GpuProgramParameters::AddMatrixParam(const char* name, int32_t index, int32_t rowCount,
                                          int32_t columnCount, int32_t dataType, int32_t constantBuffer,
                                          ShaderStatePropertyList* idSet)
{
    int builtin = 0;
    if (FindBuiltinObjectMatrix(name, builtin))
    {
        BuiltinMatrixParamSlot& slot = m_BuiltinMatrixSlots.slots[builtin];
        slot.index = index;
        slot.rowCount = uint16_t(rowCount);
        slot.colCount = uint16_t(columnCount);
        slot.value = 0;
        if (constantBuffer >= 0 && size_t(constantBuffer) < m_ConstantBuffers.size())
        {
            const ConstantBuffer& buffer = m_ConstantBuffers[size_t(constantBuffer)];
            slot.value = int32_t(uint32_t(buffer.name.index) | (uint32_t(buffer.size) << 16));
        }
        return;
    }
    dynamic_array<ValueParameter>* list = ValueListFor(constantBuffer);
    if (list == nullptr) return;
    const ShaderPropertyID id = ShaderPropertyID::GetID(name);
    list->push_back({id, index, 1, dataType, uint8_t(rowCount), uint8_t(columnCount), true});
    m_State = kStateChanged;
    NoteID(id, idSet);
}

void GpuProgramParameters::AddTextureParam(const char* name, int32_t index, int32_t samplerIndex,
                                           int32_t dimension, ShaderStatePropertyList* idSet)
{
    const ShaderPropertyID id = ShaderPropertyID::GetID(name);
    m_TextureParams.push_back({id, index, samplerIndex, dimension});
    m_State = kStateChanged;
    NoteID(id, idSet);
}

GpuProgramParameters::BufferParameter& GpuProgramParameters::AddBufferParam(int32_t index, const char* name,
                                                                            ShaderStatePropertyList* idSet,
                                                                            int32_t value0, int32_t value1)
{
    const ShaderPropertyID id = ShaderPropertyID::GetID(name);
    NoteID(id, idSet);
    const BufferParameter entry = {id, index, value0, value1};
    if (IsOpenGLRenderer() && index >= 0 && index <= kMaxPlacedBufferIndex)
    {
        while (m_BufferParams.size() <= size_t(index))
            m_BufferParams.push_back({ShaderPropertyID(), 0, -1, -1});
        m_BufferParams[size_t(index)] = entry;
        return m_BufferParams[size_t(index)];
    }
    m_BufferParams.push_back(entry);
    return m_BufferParams.back();
}

void GpuProgramParameters::AddImageParam(const char* name, int32_t unit)
{
    m_ImageParams.push_back({ShaderPropertyID::GetID(name), unit});
}

int32_t GpuProgramParameters::AddConstantBuffer(const char* name, int32_t size, int32_t bindIndex)
{
    ConstantBuffer buffer{ShaderPropertyID::GetID(name), size, bindIndex, dynamic_array<ValueParameter>()};
    m_ConstantBuffers.push_back(std::move(buffer));
    return int32_t(m_ConstantBuffers.size() - 1);
}

void GpuProgramParameters::MakeReady()
{
    if (m_State != kStateChanged) return;
    m_NameLookup.clear();
    const auto byName = [](const ValueParameter& a, const ValueParameter& b)
    { return a.name.index < b.name.index; };
    const auto addList = [this, &byName](dynamic_array<ValueParameter>& list, uint32_t buffer)
    {
        std::stable_sort(list.begin(), list.end(), byName);
        for (size_t i = 0; i < list.size(); ++i)
            m_NameLookup.push_back({list[i].name.index, buffer | uint32_t(i) << 16});
    };
    addList(m_ValueParams, kUngrouped);
    for (size_t b = 0; b < m_ConstantBuffers.size(); ++b)
        addList(m_ConstantBuffers[b].valueParams, uint32_t(b));
    std::stable_sort(m_NameLookup.begin(), m_NameLookup.end(),
                     [](const NameLookup& a, const NameLookup& b) { return a.nameID < b.nameID; });
    m_State = kStateReady;
}

const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindValueParam(ShaderPropertyID name) const
{
    const auto found =
        std::lower_bound(m_NameLookup.begin(), m_NameLookup.end(), name.index,
                         [](const NameLookup& entry, int32_t id) { return entry.nameID < id; });
    if (found == m_NameLookup.end() || found->nameID != name.index) return nullptr;
    const uint32_t buffer = found->location & 0xFFFFu;
    const size_t position = found->location >> 16;
    const dynamic_array<ValueParameter>& list =
        buffer == kUngrouped ? m_ValueParams : m_ConstantBuffers[buffer].valueParams;
    return &list[position];
}

bool GpuProgramParameters::IsArrayParameter(const char* name, size_t length, int32_t arraySize,
                                            bool& endsInZeroIndex)
{
    endsInZeroIndex = name != nullptr && length >= 4 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    return arraySize > 1 || endsInZeroIndex;
}

void GpuProgramValueRecords::Clear()
{
    for (dynamic_array<GpuProgramValueRecord>* list : {&scalars, &vectors, &matrices, &textures, &buffers})
        list->clear();
    usedFallbackTexture = false;
}

void GpuProgramParameters::PrepareValues(const GpuProgramPropertySources& sources, GpuProgramValueBuffer& out,
                                         GpuProgramValueRecords* records, size_t recordingPosition)
{
    MakeReady();
    StreamWriter writer(out);
    GpuProgramFetchedValue value;
    int32_t sourceNumber = -1;

    const auto writeList = [&](const dynamic_array<ValueParameter>& list)
    {
        for (size_t i = 0; i < list.size(); ++i)
        {
            const ValueParameter& parameter = list[i];
            writer.Word(int32_t(i));
            const GpuProgramFetchKind kind = FetchKindFor(parameter);
            const int source = Fetch(sources, kind, parameter.name, value, sourceNumber);
            if (records != nullptr)
                Record(*RecordListFor(*records, kind), source, sourceNumber, parameter.name,
                       recordingPosition + writer.Offset());
            WriteValue(writer, parameter, value);
        }
        writer.Word(-1);
    };
    writeList(m_ValueParams);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
        writeList(buffer.valueParams);

    const size_t countOffset = writer.Offset();
    writer.Word(0);
    for (const TextureParameter& texture : m_TextureParams)
    {
        const int source = Fetch(sources, kGpuFetchTexture, texture.name, value, sourceNumber);
        int32_t textureID;
        std::memcpy(&textureID, value.bytes, 4);
        if (records != nullptr)
        {
            if (source == 1 || source == 2)
            {
                const int32_t nameID =
                    source == 2 ? int32_t(uint32_t(sourceNumber) | 0xC0000000u) : texture.name.index;
                records->textures.push_back(
                    {sourceNumber, nameID, int32_t(recordingPosition + writer.Offset()), texture.index,
                     texture.samplerIndex});
            }
            else if (source == 4)
                records->usedFallbackTexture = true;
        }
        const GfxTextureBinding binding = {textureID, texture.index, texture.samplerIndex};
        writer.Bytes(&binding, sizeof(binding));
    }
    writer.PatchWord(countOffset, int32_t(m_TextureParams.size()));

    for (size_t j = 0; j < m_BufferParams.size(); ++j)
    {
        writer.Word(int32_t(j));
        const int source = Fetch(sources, kGpuFetchBuffer, m_BufferParams[j].name, value, sourceNumber);
        if (records != nullptr)
            Record(records->buffers, source, sourceNumber, m_BufferParams[j].name,
                       recordingPosition + writer.Offset());
        writer.Bytes(value.bytes, 4);
    }
    writer.Word(-1);
}

void GpuProgramParameters::PrepareValuesFromSheet(const ShaderPropertySheet& sheet,
                                                  GpuProgramValueBuffer& out) const
{
    StreamWriter writer(out);
    const GpuProgramPropertyServices& services = GetGpuProgramPropertyServices();
    GpuProgramFetchedValue value;
    const auto fetch = [&](GpuProgramFetchKind kind, ShaderPropertyID name)
    {
        std::memset(value.bytes, 0, sizeof(value.bytes));
        return services.fetchFromSheet != nullptr && services.fetchFromSheet(sheet, kind, name, value);
    };

    const auto writeList = [&](const dynamic_array<ValueParameter>& list)
    {
        for (size_t i = 0; i < list.size(); ++i)
        {
            const ValueParameter& parameter = list[i];
            if (!fetch(FetchKindFor(parameter), parameter.name)) continue;
            writer.Word(int32_t(i));
            WriteValue(writer, parameter, value);
        }
        writer.Word(-1);
    };
    writeList(m_ValueParams);
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
        writeList(buffer.valueParams);

    const size_t countOffset = writer.Offset();
    writer.Word(0);
    int32_t count = 0;
    for (const TextureParameter& texture : m_TextureParams)
    {
        if (!fetch(kGpuFetchTexture, texture.name)) continue;
        int32_t textureID, dimension;
        std::memcpy(&textureID, value.bytes, 4);
        std::memcpy(&dimension, value.bytes + 4, 4);
        if (textureID == 0 || (texture.dimension != 5 && texture.dimension != dimension)) continue;
        const GfxTextureBinding binding = {textureID, texture.index, texture.samplerIndex};
        writer.Bytes(&binding, sizeof(binding));
        ++count;
    }
    writer.PatchWord(countOffset, count);

    for (size_t j = 0; j < m_BufferParams.size(); ++j)
    {
        if (!fetch(kGpuFetchBuffer, m_BufferParams[j].name)) continue;
        writer.Word(int32_t(j));
        writer.Bytes(value.bytes, 4);
    }
    writer.Word(-1);
}

const uint8_t* ApplyTexturesFromStream(const uint8_t* position, GfxDevice* device, ShaderStage stage)
{
    const int32_t count = ReadValueStreamWord(position);
    position += 4;
    if (device != nullptr)
        device->SetTextures(stage, count, reinterpret_cast<const GfxTextureBinding*>(position));
    return position + size_t(std::max(count, 0)) * sizeof(GfxTextureBinding);
}

const uint8_t* SkipValueList(const uint8_t* position,
                             const dynamic_array<GpuProgramParameters::ValueParameter>& list)
{
    for (;;)
    {
        const int32_t index = ReadValueStreamWord(position);
        position += 4;
        if (index < 0 || size_t(index) >= list.size()) return position;
        position += ValueStreamPayloadSize(list[size_t(index)]);
    }
}

SLOT_CENSUS_TABLE(GpuProgramPropertyServices,
                  SLOT_CENSUS_ENTRY(GpuProgramPropertyServices, fetchShaderPropertyValue),
                  SLOT_CENSUS_ENTRY(GpuProgramPropertyServices, fetchFromSheet));
