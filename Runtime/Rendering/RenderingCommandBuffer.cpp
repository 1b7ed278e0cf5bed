#include "Runtime/Rendering/RenderingCommandBuffer.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/DeviceMatrices.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Materials/TovraPropertySheet.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Effects/GraphicsBlit.h"
#include "Runtime/Rendering/Loops/LightmapServices.h"
#include "Runtime/Rendering/Renderers/MeshDrawing.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

const uint32_t kRenderCommandRecordSizes[kRenderCommandCount] = {12, 80, 88, 88, 20, 120, 32, 28,
                                                                 32, 4,  8,  20, 68, 16,  16, 8};

namespace
{
constexpr size_t kStreamAlignment = 64;

std::vector<ExternalDeviceCallback>& CallbackTable()
{
    static std::vector<ExternalDeviceCallback> table;
    return table;
}

int32_t ReadInt(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

int16_t ReadShort(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

float ReadFloat(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

Matrix4x4f ReadMatrix(const uint8_t* p)
{
    Matrix4x4f m;
    std::memcpy(m.m_Data, p, 64);
    return m;
}

Vector4f ReadVector(const uint8_t* p)
{
    return Vector4f(ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8), ReadFloat(p + 12));
}

RenderTargetRef ReadTargetRef(const uint8_t* p)
{
    RenderTargetRef ref;
    ref.instanceID = ReadInt(p);
    ref.builtinType = ReadInt(p + 4);
    ref.nameID = ReadInt(p + 8);
    return ref;
}

size_t AlignUp4(size_t v)
{
    return (v + 3) & ~size_t(3);
}

template <class T>
T* Resolve(int32_t instanceID)
{
    return instanceID != 0 ? PPtr<T>(instanceID).Resolve() : nullptr;
}

void LogInvalidPass(int pass, const char* command)
{
    WriteLogMessageOnce(FormatString("RenderingCommandBuffer: invalid pass index %i in %s", pass, command),
                        kLogModeScriptingError, 0);
}

// Runs `draw` for one pass or all, with the out-of-range message of the command.
template <class Draw>
void ForPasses(Material& material, int pass, PassRenderContext& context, const char* command, Draw draw)
{
    const int count = material.GetPassCount();
    if (pass < -1 || pass >= count)
    {
        LogInvalidPass(pass, command);
        return;
    }
    const int first = pass == -1 ? 0 : pass;
    const int last = pass == -1 ? count : pass + 1;
    for (int i = first; i < last; ++i)
        if (const ChannelAssigns* channels = material.SetPass(i, context, 0))
            draw(*channels);
}

void SetGlobalTextureOf(ShaderPropertySheet& sheet, ShaderPropertyID name, Texture* texture)
{
    if (texture == nullptr)
    {
        sheet.SetTexture(name, nullptr);
        return;
    }
    ShaderTextureInfo info;
    FillShaderTextureInfo(*texture, info);
    sheet.SetTexture(name, &info);
}

// A global binding left by command 8 must not name a texture that went back to the pool.
void UnbindIfBound(PassRenderContext* context, int32_t nameID, const RenderTexture* texture)
{
    if (context == nullptr || texture == nullptr)
        return;
    const ShaderPropertyID name{nameID};
    const int offset = context->properties.FindPropertyOffset(name, kShaderPropTexture);
    if (offset >= 0 && context->properties.GetTextureEntry(offset).textureID == texture->GetTextureID())
        context->properties.SetTexture(name, nullptr);
}

void DrawProceduralGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (instanceCount >= 2 && !GetGraphicsCaps().hasInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GetGfxDevice().DrawNullGeometry(topology, vertexCount, instanceCount);
}

void DrawProceduralGeometryIndirect(GfxPrimitiveType topology, uint32_t bufferID, uint32_t offset)
{
    if (bufferID == 0)
    {
        ErrorString("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    if (!GetGraphicsCaps().hasDrawIndirect)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    GetGfxDevice().DrawNullGeometryIndirect(topology, bufferID, offset);
}

GfxPrimitiveType ToTopology(int32_t value)
{
    return value >= kPrimitiveTriangles && value <= kPrimitivePoints ? GfxPrimitiveType(value) : kPrimitiveTriangles;
}
} // namespace

int RegisterRenderCommandCallback(ExternalDeviceCallback callback)
{
    std::vector<ExternalDeviceCallback>& table = CallbackTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == nullptr)
        {
            table[i] = callback;
            return int(i);
        }
    table.push_back(callback);
    return int(table.size() - 1);
}

void UnregisterRenderCommandCallback(int index)
{
    std::vector<ExternalDeviceCallback>& table = CallbackTable();
    if (index >= 0 && size_t(index) < table.size())
        table[size_t(index)] = nullptr;
}

RenderingCommandBuffer::RenderingCommandBuffer(const char* name)
    : m_Temporaries(kMemDynamicArray), m_Name(name != nullptr ? name : "")
{
}

RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& source)
    : ThreadSharedObject(), m_Temporaries(source.m_Temporaries), m_Name(source.m_Name)
{
    if (source.m_Capacity > 0)
    {
        m_Data = static_cast<uint8_t*>(TOVRA_MALLOC_ALIGNED(kMemUtility, source.m_Capacity, kStreamAlignment));
        m_Capacity = source.m_Capacity;
        std::memcpy(m_Data, source.m_Data, source.m_Size);
    }
    m_Size = source.m_Size;
    m_Reserved = source.m_Reserved;
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemUtility);
}

void RenderingCommandBuffer::Reserve(size_t capacity)
{
    if (capacity <= m_Capacity)
        return;
    size_t grown = m_Capacity == 0 ? kStreamAlignment : m_Capacity * 2;
    while (grown < capacity)
        grown *= 2;
    m_Data = static_cast<uint8_t*>(TOVRA_REALLOC_ALIGNED(kMemUtility, m_Data, grown, kStreamAlignment));
    m_Capacity = grown;
}

void RenderingCommandBuffer::AppendBytes(const void* data, size_t size)
{
    Reserve(m_Size + size);
    std::memcpy(m_Data + m_Size, data, size);
    m_Size += size;
}

void RenderingCommandBuffer::AlignTo4()
{
    static const uint8_t zeros[4] = {};
    const size_t aligned = AlignUp4(m_Size);
    if (aligned != m_Size)
        AppendBytes(zeros, aligned - m_Size);
}

bool RenderingCommandBuffer::ReadPropertyBlock(int32_t blockSize, uint8_t* base, size_t end, size_t& position,
                                               ShaderPropertySheet& sheet)
{
    if (blockSize <= 0)
        return true;
    const size_t start = AlignUp4(position);
    const size_t length = AlignUp4(size_t(blockSize));
    if (start > end || length > end - start)
        return false;
    position = start + length;
    sheet.DeserializeInPlace(base + start, size_t(blockSize));
    return true;
}

bool RenderingCommandBuffer::ResolveRenderTarget(int builtinType, const int32_t* nameID, const char* label,
                                                 Texture*& texture)
{
    if (uint32_t(builtinType - 1) < 14u)
    {
        RenderManager* manager = GetRenderManager();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        RenderTexture* result = nullptr;
        if (camera != nullptr)
        {
            if (builtinType == 1)
                result = RenderTexture::GetActive(0);
            else if (builtinType == 2)
                result = camera->GetCurrentTargetTexture();
            else
                result = camera->GetBuiltinRenderTexture(builtinType);
        }
        texture = result;
        if (builtinType <= 2 || result != nullptr)
            return true;
        WriteLogMessageOnce(
            FormatString("CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
                         builtinType, m_Name.c_str(), label),
            kLogModeScriptingWarning, 0);
        return false;
    }
    if (*nameID == -1)
        return true;
    for (const Temporary& entry : m_Temporaries)
        if (entry.first == *nameID)
        {
            if (entry.second == nullptr)
                break;
            texture = entry.second;
            return true;
        }
    texture = nullptr;
    WriteLogMessageOnce(FormatString("CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                                     ShaderPropertyID::GetName(ShaderPropertyID{*nameID}), m_Name.c_str(), label),
                        kLogModeScriptingWarning, 0);
    return false;
}

void RenderingCommandBuffer::ReleaseTemporaryAt(size_t index, PassRenderContext* context)
{
    const Temporary entry = m_Temporaries[index];
    UnbindIfBound(context, entry.first, entry.second);
    if (RenderBufferManager* pool = GetRenderBufferManager(); pool != nullptr && entry.second != nullptr)
        pool->ReleaseTempBuffer(entry.second);
    m_Temporaries[index] = m_Temporaries.back();
    m_Temporaries.pop_back();
}

void RenderingCommandBuffer::ReleaseTemporaryTextures()
{
    if (m_Temporaries.empty())
        return;
    PassRenderContext* context = GetPassRenderContext();
    RenderBufferManager* pool = GetRenderBufferManager();
    for (const Temporary& entry : m_Temporaries)
    {
        UnbindIfBound(context, entry.first, entry.second);
        if (pool != nullptr && entry.second != nullptr)
            pool->ReleaseTempBuffer(entry.second);
    }
    m_Temporaries.clear_dealloc();
}

void RenderingCommandBuffer::Execute(PassRenderContext& context)
{
    if (m_Size == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices savedMatrices(device);
    const int savedCount = std::min(device.GetActiveRenderTargetCount(), int(kMaxSupportedRenderTargets));
    RenderSurfaceBase* savedColors[kMaxSupportedRenderTargets] = {};
    RenderTexture* savedTextures[kMaxSupportedRenderTargets] = {};
    for (int i = 0; i < savedCount; ++i)
    {
        savedColors[i] = device.GetActiveRenderColorSurface(i);
        savedTextures[i] = RenderTexture::GetActive(i);
    }
    RenderSurfaceBase* savedDepth = device.GetActiveRenderDepthSurface();
    const int savedFace = RenderTexture::GetActiveCubeFace();
    const bool savedStencil = context.stencilEnabled;
    context.stencilEnabled = true;
    bool targetChanged = false;
    RenderTexture* shadowMapToRestore = nullptr;
    int shadowMapFilterMode = 0;

    uint8_t* const base = m_Data;
    const size_t end = m_Size;
    size_t position = 0;
    int previous = kRenderCommandCount;
    while (position < end)
    {
        position = AlignUp4(position);
        if (position + 4 > end)
            break;
        const int command = ReadInt(base + position);
        position += 4;
        if (command < 0 || command >= kRenderCommandCount)
        {
            WriteLogMessageOnce(FormatString("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s",
                                             command, previous, m_Name.c_str()),
                                kLogModeScriptingError, 0);
            break;
        }
        // Streams are trusted by nobody here: a record cut short ends the buffer.
        const size_t recordSize = kRenderCommandRecordSizes[command];
        if (recordSize > end - position)
        {
            WriteLogMessageOnce(FormatString("RenderingCommandBuffer: command %d is cut short in %s", command,
                                             m_Name.c_str()),
                                kLogModeScriptingError, 0);
            break;
        }
        const uint8_t* r = base + position;
        position += recordSize;

        bool cutShort = false;
        switch (command)
        {
        case kRenderCommandDrawRenderer:
        {
            Material* material = Resolve<Material>(ReadInt(r + 4));
            Renderer* renderer = material != nullptr ? Resolve<Renderer>(ReadInt(r)) : nullptr;
            if (renderer == nullptr || material->GetShader() == nullptr)
                break;
            const BaseRenderer::TransformInfo& info = renderer->GetTransformInfo();
            SetDeviceWorldMatrixAndType(info.worldMatrix, uint32_t(info.transformType));
            const int subset = renderer->GetSubsetIndex(ReadShort(r + 8));
            ForPasses(*material, ReadShort(r + 10), context, "DrawRenderer",
                      [&](const ChannelAssigns& channels) { renderer->Render(subset, channels); });
            break;
        }
        case kRenderCommandDrawMesh:
        case kRenderCommandDrawProcedural:
        case kRenderCommandDrawProceduralIndirect:
        {
            const bool isMesh = command == kRenderCommandDrawMesh;
            ShaderPropertySheet sheet(kMemTempAlloc);
            if (!ReadPropertyBlock(ReadInt(r + (isMesh ? 76 : 84)), base, end, position, sheet))
            {
                cutShort = true;
                break;
            }
            Material* material = Resolve<Material>(ReadInt(r + (isMesh ? 68 : 64)));
            if (material == nullptr)
                break;
            Mesh* mesh = nullptr;
            if (isMesh && (mesh = Resolve<Mesh>(ReadInt(r + 64))) == nullptr)
                break;
            SetDeviceWorldMatrixAndType(ReadMatrix(r), 1);
            const int pass = isMesh ? ReadShort(r + 74) : ReadInt(r + 68);
            const char* name = isMesh ? "DrawMesh"
                                      : (command == kRenderCommandDrawProcedural ? "DrawProcedural"
                                                                                 : "DrawProceduralIndirect");
            ForPasses(*material, pass, context, name, [&](const ChannelAssigns& channels) {
                device.SetShaderPropertiesCopied(sheet);
                if (isMesh)
                    DrawMeshSubset(channels, *mesh, ReadShort(r + 72), nullptr);
                else if (command == kRenderCommandDrawProcedural)
                    DrawProceduralGeometry(ToTopology(ReadInt(r + 72)), ReadInt(r + 76), ReadInt(r + 80));
                else
                    DrawProceduralGeometryIndirect(ToTopology(ReadInt(r + 72)), uint32_t(ReadInt(r + 76)),
                                                   uint32_t(ReadInt(r + 80)));
            });
            break;
        }
        case kRenderCommandSetRenderTarget:
        {
            const RenderTargetRef ref = ReadTargetRef(r);
            Texture* texture = Resolve<RenderTexture>(ref.instanceID);
            if (ResolveRenderTarget(ref.builtinType, &ref.nameID, "SetRenderTarget", texture))
            {
                RenderTexture::SetActive(dynamic_cast<RenderTexture*>(texture), ReadInt(r + 12), ReadInt(r + 16), 0);
                targetChanged = true;
            }
            break;
        }
        case kRenderCommandSetRenderTargetBuffers:
        {
            const int count = std::min(ReadInt(r), int(kMaxSupportedRenderTargets));
            RenderSurfaceBase* colors[kMaxSupportedRenderTargets] = {};
            RenderTexture* owners[kMaxSupportedRenderTargets] = {};
            bool ok = true;
            for (int i = 0; i < count; ++i)
            {
                const int32_t nameID = ReadInt(r + 68 + 4 * i);
                Texture* texture = Resolve<RenderTexture>(ReadInt(r + 4 + 4 * i));
                if (!ResolveRenderTarget(ReadInt(r + 36 + 4 * i), &nameID, "SetRenderTarget color buffer", texture))
                {
                    ok = false;
                    continue;
                }
                RenderTexture* rt = dynamic_cast<RenderTexture*>(texture);
                if (rt != nullptr && !rt->EnsureCreated())
                    rt = nullptr;
                owners[i] = rt;
                colors[i] = rt != nullptr ? rt->GetColorSurface() : device.GetBackBufferColorSurface();
            }
            const RenderTargetRef depthRef = ReadTargetRef(r + 100);
            Texture* depthTexture = Resolve<RenderTexture>(depthRef.instanceID);
            RenderSurfaceBase* depth = nullptr;
            if (!ResolveRenderTarget(depthRef.builtinType, &depthRef.nameID, "SetRenderTarget depth buffer",
                                     depthTexture))
                ok = false;
            else
            {
                RenderTexture* rt = dynamic_cast<RenderTexture*>(depthTexture);
                if (rt != nullptr && !rt->EnsureCreated())
                    rt = nullptr;
                depth = rt != nullptr ? rt->GetDepthSurface() : device.GetBackBufferDepthSurface();
            }
            if (ok && count > 0)
            {
                RenderTexture::SetRenderTargets(count, colors, depth, owners, ReadInt(r + 112), ReadInt(r + 116), 0);
                targetChanged = true;
            }
            break;
        }
        case kRenderCommandBlit:
        {
            const RenderTargetRef sourceRef = ReadTargetRef(r);
            const RenderTargetRef destRef = ReadTargetRef(r + 12);
            Texture* source = Resolve<Texture>(sourceRef.instanceID);
            Texture* resolvedSource = nullptr;
            const bool sourceOk = ResolveRenderTarget(sourceRef.builtinType, &sourceRef.nameID, "Blit source",
                                                      resolvedSource);
            if (RenderTexture* rt = dynamic_cast<RenderTexture*>(resolvedSource))
                source = rt;
            Texture* dest = Resolve<RenderTexture>(destRef.instanceID);
            const bool destOk = ResolveRenderTarget(destRef.builtinType, &destRef.nameID, "Blit destination", dest);
            if (!sourceOk || !destOk)
                break;
            RenderTexture* destination = dynamic_cast<RenderTexture*>(dest);
            if (Material* material = Resolve<Material>(ReadInt(r + 24)))
                Graphics::BlitMaterial(source, destination, material, ReadShort(r + 28), true, -1,
                                       Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
            else
                Graphics::Blit(source, destination);
            targetChanged = true;
            break;
        }
        case kRenderCommandClearRenderTarget:
            device.Clear(uint32_t(ReadInt(r + 16)), ColorRGBAf(ReadFloat(r), ReadFloat(r + 4), ReadFloat(r + 8),
                                                               ReadFloat(r + 12)),
                         ReadFloat(r + 20), uint32_t(ReadInt(r + 24)));
            break;
        case kRenderCommandGetTemporaryRenderTexture:
        {
            RenderBufferManager* pool = GetRenderBufferManager();
            // The record gives depth bits; the pool takes a depth-buffer format.
            const int depthBits = ReadInt(r + 16);
            const int depthFormat = depthBits <= 0 ? kDepthFormatNone : depthBits <= 16 ? kDepthFormat16 : kDepthFormat24;
            RenderTexture* texture =
                pool != nullptr ? pool->GetTempBuffer(ReadInt(r + 4), ReadInt(r + 8), depthFormat, ReadInt(r + 12), 0,
                                                      ReadInt(r + 24), ReadInt(r + 28))
                                : nullptr;
            if (texture == nullptr)
                break;
            texture->SetFilterMode(ReadInt(r + 20));
            const int32_t nameID = ReadInt(r);
            texture->SetTextureProperty(context.properties, ShaderPropertyID{nameID});
            m_Temporaries.push_back(Temporary(nameID, texture));
            break;
        }
        case kRenderCommandReleaseTemporaryRenderTexture:
        {
            const int32_t nameID = ReadInt(r);
            for (size_t i = 0; i < m_Temporaries.size(); ++i)
                if (m_Temporaries[i].first == nameID)
                {
                    ReleaseTemporaryAt(i, &context);
                    break;
                }
            break;
        }
        case kRenderCommandSetGlobalFloat:
            context.properties.SetFloat(ShaderPropertyID{ReadInt(r)}, ReadFloat(r + 4), 0);
            break;
        case kRenderCommandSetGlobalVector:
            context.properties.SetVector(ShaderPropertyID{ReadInt(r)}, ReadVector(r + 4), 0);
            break;
        case kRenderCommandSetGlobalMatrix:
            context.properties.SetMatrix(ShaderPropertyID{ReadInt(r)}, ReadMatrix(r + 4));
            break;
        case kRenderCommandSetGlobalTexture:
        {
            const RenderTargetRef ref = ReadTargetRef(r + 4);
            Texture* texture = Resolve<Texture>(ref.instanceID);
            if (ResolveRenderTarget(ref.builtinType, &ref.nameID, "SetGlobalTexture", texture))
                SetGlobalTextureOf(context.properties, ShaderPropertyID{ReadInt(r)}, texture);
            break;
        }
        case kRenderCommandSetShadowmapCompareMode:
        {
            const RenderTargetRef ref = ReadTargetRef(r);
            Texture* texture = Resolve<RenderTexture>(ref.instanceID);
            if (!ResolveRenderTarget(ref.builtinType, &ref.nameID, "Shadowmap", texture))
                break;
            RenderTexture* shadowMap = dynamic_cast<RenderTexture*>(texture);
            if (shadowMap == nullptr || shadowMap->GetColorFormat() != kRTFormatShadowMap)
                break;
            const int mode = ReadInt(r + 12);
            shadowMap->SetDepthCompareMode(mode);
            shadowMapFilterMode = shadowMap->GetSettings().m_FilterMode;
            if (mode == 1)
                shadowMap->SetFilterMode(0);
            shadowMapToRestore = shadowMap;
            break;
        }
        case kRenderCommandInvokeExternalCallback:
        {
            const int index = ReadInt(r);
            const std::vector<ExternalDeviceCallback>& table = CallbackTable();
            if (index < 0 || size_t(index) >= table.size() || table[size_t(index)] == nullptr)
            {
                WriteLogMessageOnce(FormatString("RenderingCommandBuffer: no callback registered under %d in %s",
                                                 index, m_Name.c_str()),
                                    kLogModeScriptingError, 0);
                break;
            }
            device.InvokeExternalCallback(table[size_t(index)], ReadInt(r + 4));
            break;
        }
        }
        if (cutShort)
        {
            WriteLogMessageOnce(FormatString("RenderingCommandBuffer: command %d is cut short in %s", command,
                                             m_Name.c_str()),
                                kLogModeScriptingError, 0);
            break;
        }
        previous = command;
    }

    if (shadowMapToRestore != nullptr)
    {
        shadowMapToRestore->SetDepthCompareMode(0);
        shadowMapToRestore->SetFilterMode(shadowMapFilterMode);
    }
    if (targetChanged)
        RenderTexture::SetRenderTargets(savedCount, savedColors, savedDepth, savedTextures, 0, savedFace, 0);
    context.stencilEnabled = savedStencil;
}

CommandBufferEventLists::CommandBufferEventLists(int count) : m_Count(count)
{
    m_Lists = static_cast<dynamic_array<RenderingCommandBuffer*>*>(
        TOVRA_MALLOC(kMemDynamicArray, sizeof(dynamic_array<RenderingCommandBuffer*>) * size_t(count)));
    for (int i = 0; i < count; ++i)
        new (&m_Lists[i]) dynamic_array<RenderingCommandBuffer*>(kMemDynamicArray);
}

CommandBufferEventLists::CommandBufferEventLists(const CommandBufferEventLists& source)
    : CommandBufferEventLists(source.m_Count)
{
    for (int i = 0; i < m_Count; ++i)
    {
        const dynamic_array<RenderingCommandBuffer*>& from = source.m_Lists[i];
        m_Lists[i].resize_initialized(from.size(), nullptr);
        for (size_t j = 0; j < from.size(); ++j)
            if (from[j] != nullptr)
                m_Lists[i][j] = new RenderingCommandBuffer(*from[j]);
    }
}

CommandBufferEventLists::~CommandBufferEventLists()
{
    for (int i = m_Count - 1; i >= 0; --i)
        m_Lists[i].~dynamic_array();
    FreeWithLabel(m_Lists, kMemDynamicArray);
}

void CommandBufferEventLists::ReleaseAll()
{
    for (int i = 0; i < m_Count; ++i)
        ReleaseEvent(i);
}

void CommandBufferEventLists::ReleaseEvent(int event)
{
    if (event < 0 || event >= m_Count)
        return;
    for (RenderingCommandBuffer* buffer : m_Lists[event])
        if (buffer != nullptr)
            buffer->Release();
    m_Lists[event].clear_dealloc();
}

void CommandBufferEventLists::Execute(int event, PassRenderContext& context) const
{
    if (event < 0 || event >= m_Count)
        return;
    for (RenderingCommandBuffer* buffer : m_Lists[event])
        if (buffer != nullptr)
            buffer->Execute(context);
}

void CommandBufferEventLists::ReleaseTemporaryTextures()
{
    for (int i = 0; i < m_Count; ++i)
        for (RenderingCommandBuffer* buffer : m_Lists[i])
            if (buffer != nullptr)
                buffer->ReleaseTemporaryTextures();
}

void CommandBufferEventLists::Add(int event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || event >= m_Count || buffer == nullptr)
        return;
    buffer->AddRef();
    m_Lists[event].push_back(buffer);
}
