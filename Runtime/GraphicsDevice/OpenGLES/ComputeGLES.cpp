#include "Runtime/GraphicsDevice/OpenGLES/ComputeGLES.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BufferManagerGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DeviceStateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ShadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureByTextureID.h"

namespace
{
enum
{
    kUsageUniform = 8,
    kUsageStorage = 9,
    kUsageCounter = 10,
};

int RegisteredRenderTextureFormat(int32_t textureID)
{
    const RenderTexture* texture = FindRenderTextureByTextureID(textureID);
    return texture != nullptr ? texture->GetColorFormat() : -1;
}

BufferManagerGLES& Pool()
{
    return BufferManagerGLES::Get();
}
} // namespace

ComputeGLES::ComputeGLES(GLApiGLES& api, DeviceStateGLES& state)
    : m_Api(api), m_State(state), m_FormatLookup(RegisteredRenderTextureFormat)
{
}

ComputeGLES::~ComputeGLES()
{
    for (auto& entry : m_Buffers)
    {
        if (entry.second->data != nullptr) entry.second->data->Release();
        if (entry.second->counter != nullptr) entry.second->counter->Release();
        delete entry.second;
    }
    for (auto& entry : m_ConstantBuffers)
        entry.second->Release();
    if (m_SharedCounters != nullptr) m_SharedCounters->Release();
}

bool ComputeGLES::IsSupported() const
{
    return m_Api.GetCaps().hasComputeShader;
}

ComputeProgram* ComputeGLES::CreateProgram(const char* source, size_t length)
{
    if (!IsSupported() || source == nullptr) return nullptr;
    const std::string text(source, length);
    int32_t shader = CompileGLShader(m_Api, 5, text.c_str());
    if (!CheckShaderCompiled(m_Api, shader))
    {
        DeleteGLShader(m_Api, shader);
        return nullptr;
    }
    int32_t program = CreateComputeGLProgram(m_Api, shader);
    DeleteGLShader(m_Api, shader);
    GLint linked = GL_FALSE;
    m_Api.glGetProgramiv(GLuint(program), GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        ErrorString("ERROR: Unable to link compute shader!");
        DeleteGLProgram(m_Api, program);
        return nullptr;
    }
    auto* handle = new ComputeProgramGLES();
    handle->program = program;
    return handle;
}

void ComputeGLES::DestroyProgram(ComputeProgram*& program)
{
    auto* handle = static_cast<ComputeProgramGLES*>(program);
    if (handle == nullptr) return;
    if (m_State.program == handle->program) m_State.program = 0;
    DeleteGLProgram(m_Api, handle->program);
    delete handle;
    program = nullptr;
}

void ComputeGLES::SetupProgramBindings(ComputeProgram* program, ComputeProgramBindings& kernel,
                                       std::vector<ComputeUniform>& members, int mode)
{
    const auto* handle = static_cast<const ComputeProgramGLES*>(program);
    if (!IsSupported() || handle == nullptr) return;
    if (mode == 0)
    {
        kernel.constantBufferBindings.clear();
        kernel.buffers.clear();
        kernel.textures.clear();
        kernel.samplers.clear();
        kernel.randomWrites.clear();
    }
    UseProgram(handle->program);
    GpuProgramParameters reflected;
    ReflectGLProgram(m_Api, handle->program, reflected);

    const auto memberOf = [](const GpuProgramParameters::ValueParameter& value) {
        ComputeUniform uniform;
        uniform.name = ShaderPropertyID::GetName(value.name);
        uniform.location = value.index;
        uniform.arraySize = value.arraySize;
        uniform.baseType = value.dataType;
        // Vectors are one column of as many rows as components.
        uniform.rows = value.isMatrix ? value.rowCount : value.colCount;
        uniform.columns = value.isMatrix ? value.colCount : 1;
        return uniform;
    };
    for (const GpuProgramParameters::ValueParameter& value : reflected.GetValueParams())
        members.push_back(memberOf(value));

    for (const GpuProgramParameters::ConstantBuffer& block : reflected.GetConstantBuffers())
    {
        const std::string name = ShaderPropertyID::GetName(block.name);
        auto found = std::find_if(kernel.constantBuffers.begin(), kernel.constantBuffers.end(),
                                  [&name](const ComputeProgramBindings::ConstantBuffer& cb) { return cb.name == name; });
        if (found == kernel.constantBuffers.end())
        {
            kernel.constantBuffers.push_back({name, {}});
            found = kernel.constantBuffers.end() - 1;
        }
        if (found->members.empty())
            for (const GpuProgramParameters::ValueParameter& value : block.valueParams)
                found->members.push_back(memberOf(value));
        kernel.constantBufferBindings.push_back({name, block.bindIndex});
    }

    const auto byName = [](std::vector<ComputeProgramBindings::Buffer>& list, const std::string& name) {
        return std::find_if(list.begin(), list.end(),
                            [&name](const ComputeProgramBindings::Buffer& entry) { return entry.name == name; });
    };
    for (const GpuProgramParameters::BufferParameter& buffer : reflected.GetBufferParams())
    {
        if (!buffer.name.IsInitialized()) continue;
        const ComputeProgramBindings::Buffer entry{ShaderPropertyID::GetName(buffer.name), buffer.index,
                                                   buffer.value0, buffer.value1};
        if (mode != 1)
        {
            kernel.buffers.push_back(entry);
            continue;
        }
        const auto storage = byName(kernel.buffers, entry.name);
        if (storage != kernel.buffers.end())
        {
            *storage = entry;
            continue;
        }
        const auto randomWrite = byName(kernel.randomWrites, entry.name);
        if (randomWrite != kernel.randomWrites.end()) *randomWrite = entry;
    }

    const auto& textures = reflected.GetTextureParams();
    if (mode != 1)
    {
        for (const GpuProgramParameters::TextureParameter& texture : textures)
        {
            kernel.textures.push_back({ShaderPropertyID::GetName(texture.name), texture.index});
            kernel.samplers.push_back({texture.index, 4});
        }
    }
    else
    {
        for (size_t i = kernel.textures.size(); i-- > 0;)
        {
            const std::string& name = kernel.textures[i].name;
            const auto found = std::find_if(textures.begin(), textures.end(),
                                            [&name](const GpuProgramParameters::TextureParameter& texture) {
                                                return name == ShaderPropertyID::GetName(texture.name);
                                            });
            if (found == textures.end())
            {
                kernel.textures.erase(kernel.textures.begin() + std::ptrdiff_t(i));
                if (i < kernel.samplers.size()) kernel.samplers.erase(kernel.samplers.begin() + std::ptrdiff_t(i));
                continue;
            }
            kernel.textures[i].binding = int32_t((uint32_t(kernel.textures[i].binding) & 0xFFFF0000u) |
                                                 (uint32_t(found->index) & 0xFFFFu));
            if (i < kernel.samplers.size()) kernel.samplers[i].unit = found->index;
        }
    }

    for (const GpuProgramParameters::ImageParameter& image : reflected.GetImageParams())
    {
        const std::string name = ShaderPropertyID::GetName(image.name);
        if (mode != 1)
        {
            kernel.randomWrites.push_back({name, image.unit, -1, 0});
            continue;
        }
        const auto found = byName(kernel.randomWrites, name);
        if (found != kernel.randomWrites.end()) found->binding = image.unit;
    }
}

void ComputeGLES::SetUniform(ComputeProgram* program, const ComputeUniform& uniform, size_t sizeBytes,
                             const void* data)
{
    const auto* handle = static_cast<const ComputeProgramGLES*>(program);
    if (!IsSupported() || handle == nullptr || data == nullptr) return;
    const int expected = uniform.arraySize * uniform.rows * uniform.columns;
    const int given = int(sizeBytes / 4);
    if (given < expected)
    {
        ErrorString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. "
                                 "Could not set uniform.",
                                 given, expected));
        return;
    }
    if (given > expected)
        WarningString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas only %i were "
                                   "expected. The excess data is being discarded.",
                                   given, expected));
    const GLuint p = GLuint(handle->program);
    const GLint location = uniform.location;
    const GLsizei count = uniform.arraySize;
    const int rows = uniform.rows;
    const int columns = uniform.columns;
    if (rows < 1 || rows > 4 || columns < 1 || columns > 4) return;
    if (uniform.baseType == 0)
    {
        const auto* f = static_cast<const GLfloat*>(data);
        if (columns == 1)
        {
            decltype(m_Api.glProgramUniform1fv) const vectors[4] = {m_Api.glProgramUniform1fv, m_Api.glProgramUniform2fv,
                                                                    m_Api.glProgramUniform3fv, m_Api.glProgramUniform4fv};
            vectors[rows - 1](p, location, count, f);
            return;
        }
        // Indexed by columns then rows; a single row of several columns has no entry point.
        decltype(m_Api.glProgramUniformMatrix2fv) const matrices[3][4] = {
            {nullptr, m_Api.glProgramUniformMatrix2fv, m_Api.glProgramUniformMatrix2x3fv, m_Api.glProgramUniformMatrix2x4fv},
            {nullptr, m_Api.glProgramUniformMatrix3x2fv, m_Api.glProgramUniformMatrix3fv, m_Api.glProgramUniformMatrix3x4fv},
            {nullptr, m_Api.glProgramUniformMatrix4x2fv, m_Api.glProgramUniformMatrix4x3fv, m_Api.glProgramUniformMatrix4fv}};
        if (const auto set = matrices[columns - 2][rows - 1]) set(p, location, count, GL_FALSE, f);
        return;
    }
    if (uniform.baseType == 1)
    {
        decltype(m_Api.glProgramUniform1iv) const vectors[4] = {m_Api.glProgramUniform1iv, m_Api.glProgramUniform2iv,
                                                                m_Api.glProgramUniform3iv, m_Api.glProgramUniform4iv};
        vectors[rows - 1](p, location, count, static_cast<const GLint*>(data));
        return;
    }
    decltype(m_Api.glProgramUniform1uiv) const vectors[4] = {m_Api.glProgramUniform1uiv, m_Api.glProgramUniform2uiv,
                                                             m_Api.glProgramUniform3uiv, m_Api.glProgramUniform4uiv};
    vectors[rows - 1](p, location, count, static_cast<const GLuint*>(data));
}

void ComputeGLES::Dispatch(ComputeProgram* program, int x, int y, int z)
{
    const auto* handle = static_cast<const ComputeProgramGLES*>(program);
    if (!IsSupported() || handle == nullptr) return;
    UseProgram(handle->program);
    m_State.barriers.filter = kBarrierFilterDispatch;
    FlushPendingBarriersGLES(m_Api, m_State.barriers);
    m_Api.glDispatchCompute(GLuint(x), GLuint(y), GLuint(z));
}

void ComputeGLES::CreateBuffer(uint32_t id, size_t count, size_t stride, uint32_t flags)
{
    if (!IsSupported() || id == 0 || m_Buffers.count(id) != 0) return;
    const int64_t size = int64_t(count) * int64_t(stride);
    auto* buffer = new ComputeBufferGLES();
    buffer->data = Pool().Acquire(size, kUsageStorage, false);
    buffer->data->Recreate(buffer->data->GetSize(), nullptr);
    if (size > 0)
    {
        if (void* mapped = buffer->data->Map(0, size, GL_MAP_WRITE_BIT))
        {
            std::memset(mapped, 0, size_t(size));
            buffer->data->Unmap();
        }
    }
    buffer->count = uint32_t(count);
    buffer->stride = uint32_t(stride);
    buffer->flags = flags;
    if ((flags & (kComputeBufferAppend | kComputeBufferCounter)) != 0)
        buffer->counter = Pool().Acquire(4, kUsageCounter, true);
    m_Buffers[id] = buffer;
}

void ComputeGLES::DestroyBuffer(uint32_t id)
{
    const auto found = m_Buffers.find(id);
    if (found == m_Buffers.end()) return;
    ComputeBufferGLES* buffer = found->second;
    if (buffer->data != nullptr) buffer->data->Release();
    if (buffer->counter != nullptr) buffer->counter->Release();
    if (buffer->sharedSlot >= 0) m_SlotOwners[buffer->sharedSlot] = nullptr;
    for (RandomWriteSlot& slot : m_Slots)
        if (slot.buffer == id) slot.buffer = 0;
    delete buffer;
    m_Buffers.erase(found);
}

const ComputeBufferGLES* ComputeGLES::FindBuffer(uint32_t id) const
{
    const auto found = m_Buffers.find(id);
    return found != m_Buffers.end() ? found->second : nullptr;
}

void ComputeGLES::SetBufferData(uint32_t id, const void* data, size_t size)
{
    const auto found = m_Buffers.find(id);
    if (!IsSupported() || found == m_Buffers.end() || data == nullptr) return;
    ComputeBufferGLES& buffer = *found->second;
    if (buffer.data->IsInFlight() || buffer.data->GetSize() < int64_t(size))
    {
        buffer.data->Release();
        buffer.data = Pool().Acquire(int64_t(size), kUsageStorage, false);
    }
    else
        IssueImmediateBarrierGLES(m_Api, m_State.barriers, buffer.writeStamp, kBarrierBufferUpdate);
    buffer.data->Upload(0, int64_t(size), data);
    buffer.writeStamp = m_State.barriers.counter;
    MakeBarrierPendingGLES(m_State.barriers, buffer.writeStamp, kBarrierBufferUpdate);
}

void ComputeGLES::GetBufferData(uint32_t id, void* destination, size_t size)
{
    const auto found = m_Buffers.find(id);
    if (!IsSupported() || found == m_Buffers.end() || destination == nullptr || size == 0) return;
    ComputeBufferGLES& buffer = *found->second;
    const size_t bufferSize = size_t(buffer.count) * buffer.stride;
    if (size > bufferSize || int64_t(size) > buffer.data->GetSize())
    {
        ErrorString(FormatString("GetComputeBufferData: cannot read %zu bytes from a buffer of %zu bytes", size,
                                 bufferSize));
        return;
    }
    IssueImmediateBarrierGLES(m_Api, m_State.barriers, buffer.writeStamp, kBarrierBufferUpdate);
    const void* mapped = buffer.data->Map(0, int64_t(size), GL_MAP_READ_BIT);
    if (mapped == nullptr) return;
    std::memcpy(destination, mapped, size);
    buffer.data->Unmap();
}

void ComputeGLES::CopyBufferCount(uint32_t sourceID, uint32_t destinationID, uint32_t destinationOffset)
{
    const auto source = m_Buffers.find(sourceID);
    const auto destination = m_Buffers.find(destinationID);
    if (!IsSupported() || source == m_Buffers.end() || destination == m_Buffers.end()) return;
    ComputeBufferGLES& from = *source->second;
    ComputeBufferGLES& to = *destination->second;
    if (from.counterBinding < 0 || m_SharedCounters == nullptr) return;
    if (int64_t(destinationOffset) + 4 > int64_t(to.count) * to.stride)
    {
        ErrorString("CopyComputeBufferCount: destination offset outside the destination buffer");
        return;
    }
    IssueImmediateBarrierGLES(m_Api, m_State.barriers, from.writeStamp, kBarrierBufferUpdate);
    IssueImmediateBarrierGLES(m_Api, m_State.barriers, from.counterStamp, kBarrierAtomicCounter);
    IssueImmediateBarrierGLES(m_Api, m_State.barriers, to.writeStamp, kBarrierBufferUpdate);
    if (from.sharedSlot >= 0)
        to.data->CopyFrom(*m_SharedCounters, int64_t(from.sharedSlot) * 4, destinationOffset, 4);
    else if (from.counter != nullptr)
        to.data->CopyFrom(*from.counter, 0, destinationOffset, 4);
}

void ComputeGLES::SetCounterValue(uint32_t id, uint32_t value)
{
    const auto found = m_Buffers.find(id);
    if (found == m_Buffers.end()) return;
    ComputeBufferGLES& buffer = *found->second;
    if (buffer.counter != nullptr) buffer.counter->Upload(0, 4, &value);
    if (buffer.sharedSlot >= 0 && m_SharedCounters != nullptr)
        m_SharedCounters->Upload(int64_t(buffer.sharedSlot) * 4, 4, &value);
}

void ComputeGLES::BindComputeBuffer(uint32_t id, int32_t binding, int32_t counterBinding, int32_t counterOffset,
                                    bool resetCounter, bool recordUse, bool written)
{
    const auto found = m_Buffers.find(id);
    if (id == 0 || found == m_Buffers.end()) return;
    ComputeBufferGLES& buffer = *found->second;
    BarrierStateGLES& barriers = m_State.barriers;
    if (binding != kComputeBindingNone) BindStorageBufferBase(m_Api, binding, buffer.data->GetBuffer());
    if (recordUse) buffer.data->MarkInFlight();
    MakeBarrierPendingGLES(barriers, buffer.writeStamp, kBarrierShaderStorage);
    if ((buffer.flags & kComputeBufferIndirectArgs) != 0)
        MakeBarrierPendingGLES(barriers, buffer.writeStamp, kBarrierCommand);
    if (written)
    {
        buffer.writeStamp = barriers.counter + 1;
        buffer.data->MarkInFlight();
    }
    if (counterBinding < 0 || counterOffset < 0) return;
    // Offsets come from the program's text; the shared buffer has only so many slots.
    const int32_t slot = counterOffset / 4;
    if (slot >= kSharedCounterSlotCount)
    {
        ErrorString(FormatString("Compute buffer counter offset %d is outside the shared counter buffer",
                                 counterOffset));
        return;
    }
    buffer.counterBinding = counterBinding;
    buffer.counterOffset = counterOffset;
    if (m_SharedCounters == nullptr) m_SharedCounters = Pool().Acquire(kSharedCounterSlotCount * 4, kUsageCounter, true);

    ComputeBufferGLES* owner = m_SlotOwners[slot];
    if (owner != nullptr && owner != &buffer)
    {
        IssueImmediateBarrierGLES(m_Api, barriers, owner->counterStamp, kBarrierAtomicCounter);
        if (owner->counter != nullptr) owner->counter->CopyFrom(*m_SharedCounters, counterOffset, 0, 4);
        owner->sharedSlot = -1;
        m_SlotOwners[slot] = nullptr;
    }
    if (buffer.sharedSlot == slot)
        MakeBarrierPendingGLES(barriers, buffer.counterStamp, kBarrierAtomicCounter);
    else
    {
        IssueImmediateBarrierGLES(m_Api, barriers, buffer.counterStamp, kBarrierAtomicCounter);
        if (buffer.sharedSlot >= 0)
            m_SharedCounters->CopyFrom(*m_SharedCounters, int64_t(buffer.sharedSlot) * 4, counterOffset, 4);
        else if (buffer.counter != nullptr)
            m_SharedCounters->CopyFrom(*buffer.counter, 0, counterOffset, 4);
        if (buffer.sharedSlot >= 0) m_SlotOwners[buffer.sharedSlot] = nullptr;
    }
    buffer.counterStamp = barriers.counter;
    buffer.sharedSlot = slot;
    m_SlotOwners[slot] = &buffer;
    // Reset after the move, so that the slot the shader counts in starts at zero.
    if (resetCounter) SetCounterValue(id, 0);
    BindAtomicCounterBufferBase(m_Api, counterBinding, m_SharedCounters->GetBuffer());
}

void ComputeGLES::BindImageTexture(int32_t textureID, int unit)
{
    TextureGLES* record = textureID != 0 ? FindTextureGLES(textureID) : nullptr;
    if (record == nullptr) return;
    const GraphicsCaps& caps = m_Api.GetCaps();
    const int format = m_FormatLookup != nullptr ? m_FormatLookup(textureID) : -1;
    if (format < 0 || format >= kRenderTextureFormatCount || !caps.supportsRandomWriteFormat[format])
    {
        WarningString("Bad render texture format for random writes: Not supported as GL image unit format.");
        return;
    }
    MakeBarrierPendingGLES(m_State.barriers, record->imageWriteStamp, kBarrierShaderImageAccess);
    record->imageWriteStamp = m_State.barriers.counter + 1;
    const GLTranslationGLES& translation = *m_Api.translation;
    const uint32_t glFormat =
        translation.GetFormatDesc(translation.GetRenderTextureFormatRow(format, false)).internalFormat;
    m_Api.glBindImageTexture(GLuint(unit), record->texture, 0, GL_TRUE, 0, GL_WRITE_ONLY, glFormat);
}

void ComputeGLES::CreateConstantBuffers(int count, const uint32_t* sizes, uint32_t* outIDs, GfxDevice& device)
{
    if (outIDs == nullptr) return;
    for (int i = 0; i < count; ++i)
    {
        if (!IsSupported() || sizes == nullptr)
        {
            outIDs[i] = 0;
            continue;
        }
        const uint32_t id = device.CreateComputeBufferID();
        m_ConstantBuffers[id] = Pool().Acquire(sizes[i], kUsageUniform, false);
        outIDs[i] = id;
    }
}

void ComputeGLES::DestroyConstantBuffers(int count, uint32_t* ids)
{
    if (ids == nullptr) return;
    for (int i = 0; i < count; ++i)
    {
        if (ids[i] == 0) continue;
        const auto found = m_ConstantBuffers.find(ids[i]);
        if (found != m_ConstantBuffers.end())
        {
            found->second->Release();
            m_ConstantBuffers.erase(found);
        }
        ids[i] = 0;
    }
}

void ComputeGLES::UpdateConstantBuffers(int count, const uint32_t* ids, uint32_t dirtyMask, const uint8_t* data,
                                        const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindings)
{
    if (!IsSupported() || ids == nullptr || sizes == nullptr || offsets == nullptr || bindings == nullptr) return;
    for (int i = 0; i < count; ++i)
    {
        if (bindings[i] < 0) continue;
        const auto found = m_ConstantBuffers.find(ids[i]);
        if (found == m_ConstantBuffers.end()) continue;
        if (i < 32 && (dirtyMask & (1u << i)) != 0 && data != nullptr)
        {
            if (found->second->IsInFlight() || found->second->GetSize() < int64_t(sizes[i]))
            {
                found->second->Release();
                found->second = Pool().Acquire(sizes[i], kUsageUniform, false);
            }
            found->second->Upload(0, sizes[i], data + offsets[i]);
        }
        BindUniformBufferBase(m_Api, bindings[i], found->second->GetBuffer());
    }
}

void ComputeGLES::UpdateResources(const ComputeResourceBindings& resources)
{
    if (!IsSupported()) return;
    const GraphicsCaps& caps = m_Api.GetCaps();
    for (const ComputeResourceBindings::Texture& texture : resources.textures)
    {
        if (texture.textureID == 0) continue;
        const TextureGLES* record = FindTextureGLES(texture.textureID);
        if (record != nullptr) MakeBarrierPendingGLES(m_State.barriers, record->imageWriteStamp, kBarrierTextureFetch);
        const uint32_t target = m_Api.translation->GetTextureTarget(record != nullptr ? record->target : texture.dimension);
        BindTextureUnitGLES(m_State, texture.unit, record != nullptr ? int32_t(record->texture) : 0,
                            target != 0 ? target : GL_TEXTURE_2D);
        if (caps.hasSamplerObjects && texture.samplerKind >= 0 && texture.samplerKind < 4 &&
            m_State.samplers[texture.samplerKind] != 0)
            m_Api.glBindSampler(GLuint(texture.unit), m_State.samplers[texture.samplerKind]);
    }
    for (const ComputeResourceBindings::Buffer& buffer : resources.buffers)
        BindComputeBuffer(buffer.bufferID, buffer.binding, buffer.counterBinding, buffer.counterOffset, false, true,
                          false);
    for (const ComputeResourceBindings::RandomWrite& entry : resources.randomWrites)
    {
        if ((entry.slot & kComputeRandomWriteImageBit) != 0)
            BindImageTexture(entry.textureID, int(entry.slot & ~kComputeRandomWriteImageBit));
        else
            BindComputeBuffer(entry.bufferID, int32_t(entry.slot), entry.counterBinding, entry.counterOffset, false,
                              false, true);
    }
}

void ComputeGLES::SetRandomWriteTargetTexture(int index, int32_t textureID)
{
    if (index < 0 || index >= kRandomWriteSlotCount)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_HighestSlot = std::max(m_HighestSlot, index);
    m_Slots[index].texture = textureID;
    m_Slots[index].buffer = 0;
}

void ComputeGLES::SetRandomWriteTargetBuffer(int index, uint32_t bufferID)
{
    if (index < 0 || index >= kRandomWriteSlotCount)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_HighestSlot = std::max(m_HighestSlot, index);
    m_Slots[index].buffer = bufferID;
    m_Slots[index].texture = 0;
}

void ComputeGLES::ClearRandomWriteTargets()
{
    for (int i = 0; i <= m_HighestSlot; ++i)
    {
        if (m_Slots[i].texture != 0)
            m_Slots[i].texture = 0;
        else
            m_Slots[i].buffer = 0;
    }
    m_HighestSlot = -1;
}

void ComputeGLES::UseProgram(int32_t program)
{
    // Drawing programs are made current behind the device state's back; only the GL cache is sure.
    m_State.program = program;
    m_State.programParameters = nullptr;
    UseGLProgram(m_Api, program, false);
}

void ComputeGLES::BindRandomWriteTargetsForDraw(const GpuProgramParameters* parameters)
{
    if (!IsSupported()) return;
    for (int i = 0; i <= m_HighestSlot; ++i)
    {
        if (m_Slots[i].texture != 0)
        {
            BindImageTexture(m_Slots[i].texture, i);
            continue;
        }
        if (m_Slots[i].buffer == 0) continue;
        if (parameters == nullptr) continue;
        for (const GpuProgramParameters::BufferParameter& parameter : parameters->GetBufferParams())
            if (parameter.index == i)
            {
                BindComputeBuffer(m_Slots[i].buffer, i, parameter.value0, parameter.value1, true, false, true);
                break;
            }
    }
    FlushPendingBarriersGLES(m_Api, m_State.barriers);
}
