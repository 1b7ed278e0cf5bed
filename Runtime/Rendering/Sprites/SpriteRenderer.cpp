#include "Runtime/Rendering/Sprites/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevice/GeometryJobs.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/ShaderChannel.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Rendering/Lights/LightPropertyBinding.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Textures/TextureDimension.h"

namespace
{
const uint32_t kPosition = 1u << kShaderChannelVertex;
const uint32_t kNormal = 1u << kShaderChannelNormal;
const uint32_t kColor = 1u << kShaderChannelColor;
const uint32_t kTexCoord0 = 1u << kShaderChannelTexCoord0;
const uint32_t kTangent = 1u << kShaderChannelTangent;

PPtr<Material> s_DefaultSpriteMaterial;
SpriteRendererAnimationBinding* s_SpriteBinding = nullptr;
ShaderPropertyID s_MainTex, s_AlphaTex, s_MainTexTexelSize;
const char kExternalAlphaKeyword[] = "ETC1_EXTERNAL_ALPHA";

float GammaToLinear(float c)
{
    if (c <= 0.04045f) return c / 12.92f;
    if (c < 1.0f) return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f) return 1.0f;
    return std::pow(c, 2.2f);
}

uint8_t PackChannel(float c)
{
    c = std::clamp(c, 0.0f, 1.0f);
    return c > 1.0f ? 255 : uint8_t(c * 255.0f + 0.5f);
}

Matrix4x4f FlipMatrix(bool flipX, bool flipY)
{
    return Matrix4x4f::MakeScale(Vector3f(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f));
}

// One fill job: its output record first, so the job can find its block from the record the
// device hands it.
struct SpriteBatchJob
{
    GeometryJobOutput output;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t indexCount;
    uint32_t channelMask;
    bool linear;
    int spriteCount;
    struct Item
    {
        SharedSpriteRenderData* data;
        ColorRGBAf color;
        Matrix4x4f matrix;
    } items[SpriteRenderer::kMaxSpritesPerJob];
};

void SpriteBatchFillJob(void* userData, uint32_t)
{
    auto* job = reinterpret_cast<SpriteBatchJob*>(static_cast<GeometryJobOutput*>(userData));
    auto* vertices = static_cast<uint8_t*>(job->output.vertexWrite);
    uint16_t* indices = job->output.indexWrite;
    const uint32_t stride = GetSpriteVertexStride(job->channelMask);
    uint32_t running = job->firstVertex;
    for (int s = 0; s < job->spriteCount; ++s)
    {
        SpriteBatchJob::Item& item = job->items[s];
        const SharedSpriteRenderData& data = *item.data;
        if (vertices != nullptr && indices != nullptr)
        {
            TransformSpriteVertices(data.vertices.data(), data.vertices.size(), item.matrix, job->channelMask,
                                    PackSpriteColor(item.color, job->linear), vertices);
            vertices += size_t(stride) * data.vertices.size();
            for (uint16_t index : data.indices)
                *indices++ = uint16_t(index + running);
        }
        running += uint32_t(data.vertices.size());
        data.Release();
    }
    job->~SpriteBatchJob();
    TOVRA_FREE(kMemTempJobAlloc, job);
}

void OnEngineGraphicsInitialized()
{
    SpriteRenderer::LoadDefaultSpriteMaterial();
}
// What a RectTransform takes over when it is reset on a sprite's game object.
bool QuerySpriteForRectTransform(Component& component, Rectf& spriteRect, float& pixelsPerUnit,
                                 Vector2f& boundsMin)
{
    const SpriteRenderer* renderer = dynamic_cast<SpriteRenderer*>(&component);
    const Sprite* sprite = renderer != nullptr ? renderer->GetSprite().Resolve() : nullptr;
    if (sprite == nullptr) return false;
    spriteRect = sprite->GetRect();
    pixelsPerUnit = sprite->GetPixelsToUnits();
    const AABB bounds = sprite->GetBounds();
    boundsMin = Vector2f(bounds.GetMin().x, bounds.GetMin().y);
    return true;
}
} // namespace

uint32_t PackSpriteColor(const ColorRGBAf& color, bool linear)
{
    float r = color.r, g = color.g, b = color.b;
    if (linear)
    {
        r = GammaToLinear(r);
        g = GammaToLinear(g);
        b = GammaToLinear(b);
    }
    return ColorRGBA32(PackChannel(r), PackChannel(g), PackChannel(b), PackChannel(color.a)).GetWord();
}

uint32_t GetSpriteChannelMask(uint32_t passChannels)
{
    uint32_t mask = kPosition | kColor | kTexCoord0;
    // A tangent is written only beside a normal; a pass asking for a tangent alone gets neither.
    if (passChannels & kNormal) mask |= kNormal | (passChannels & kTangent);
    return mask;
}

uint32_t GetSpriteVertexStride(uint32_t channelMask)
{
    return 12 + ((channelMask & kNormal) ? 12 : 0) + 4 + 8 + ((channelMask & kTangent) ? 16 : 0);
}

void TransformSpriteVertices(const SpriteVertex* vertices, size_t count, const Matrix4x4f& matrix, uint32_t channelMask,
                             uint32_t packedColor, void* output)
{
    static_assert(sizeof(SpriteVertex) == 20, "the sprite kernels read five floats per vertex");
    SpriteVertexKernelFunc kernel = &SpriteVertexKernel;
    if (channelMask & kNormal) kernel = (channelMask & kTangent) ? &SpriteVertexKernelNT : &SpriteVertexKernelN;
    kernel(vertices, vertices + count, matrix, output, packedColor);
}

IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

void SpriteRenderer::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(SpriteRenderer, Renderer, &ProduceHelper<SpriteRenderer>, false);
}

void SpriteRenderer::InitializeClass()
{
    ShaderPropertyID::Init(s_MainTex, "_MainTex");
    ShaderPropertyID::Init(s_AlphaTex, "_AlphaTex");
    ShaderPropertyID::Init(s_MainTexTexelSize, "_MainTex_TexelSize");
    GetGlobalCallbacks().initializedEngineGraphics.Register(&OnEngineGraphicsInitialized);
    SetRectTransformSpriteQuery(&QuerySpriteForRectTransform);
    if (IAnimation* animation = GetDizezidAnimation())
    {
        s_SpriteBinding = new SpriteRendererAnimationBinding();
        animation->RegisterBinding(kClassID, kSpriteBindingKind, s_SpriteBinding);
    }
}

void SpriteRenderer::CleanupClass()
{
    GetGlobalCallbacks().initializedEngineGraphics.Unregister(&OnEngineGraphicsInitialized);
    SetRectTransformSpriteQuery(nullptr);
    if (s_SpriteBinding != nullptr)
    {
        if (IAnimation* animation = GetDizezidAnimation()) animation->RegisterBinding(kClassID, kSpriteBindingKind, nullptr);
        delete s_SpriteBinding;
        s_SpriteBinding = nullptr;
    }
    s_DefaultSpriteMaterial = PPtr<Material>();
}

namespace
{
Material* FindDefaultSpriteMaterial(bool reportMissing)
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    if (resources == nullptr) return nullptr;
    const char* const name = "Sprites-Default.mat";
    return dynamic_cast<Material*>(reportMissing ? resources->GetResource(Material::kClassID, name)
                                                 : resources->FindResource(Material::kClassID, name));
}
} // namespace

// Only a prefetch: a bundle without built-in resources may never create a sprite renderer, so the
// missing material is reported when one is reset without it.
void SpriteRenderer::LoadDefaultSpriteMaterial()
{
    s_DefaultSpriteMaterial = PPtr<Material>(FindDefaultSpriteMaterial(false));
}

SpriteRenderer::SpriteRenderer(MemoryLabel label) : Renderer(label, kRendererType)
{
    m_CastShadows = 0;
    m_ReceiveShadows = false;
    m_ReflectionProbeUsage = 0;
    m_LightProbeUsage = 0;
}

SpriteRenderer::~SpriteRenderer() = default;

void SpriteRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    SetBoundsDirty();
    RefreshSpriteProperties();
}

void SpriteRenderer::FullReset()
{
    Super::FullReset();
    SetMaterialCount(1);
    if (s_DefaultSpriteMaterial.IsNull()) s_DefaultSpriteMaterial = PPtr<Material>(FindDefaultSpriteMaterial(true));
    SetMaterial(s_DefaultSpriteMaterial, 0);
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    if (sprite == m_Sprite) return;
    m_Sprite = sprite;
    SetBoundsDirty();
    RefreshSpriteProperties();
}

void SpriteRenderer::RefreshSpriteProperties()
{
    Sprite* sprite = m_Sprite.Resolve();
    if (sprite == nullptr) return;
    ShaderPropertySheet& block = GetOrCreatePropertyBlock();
    block.ReserveProperties(3);
    Texture2D* texture = sprite->GetRenderData().texture.Resolve();
    if (texture != nullptr)
    {
        block.SetTextureFromID(s_MainTex, texture->GetTextureID(), kTexDim2D);
        block.SetVector(s_MainTexTexelSize, Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                                     float(texture->GetGLWidth()), float(texture->GetGLHeight())));
    }
    else
    {
        block.SetTextureFromID(s_MainTex, 0, kTexDim2D);
        block.SetVector(s_MainTexTexelSize, Vector4f(0, 0, 0, 0));
    }
    Texture2D* alpha = sprite->GetRenderData().alphaTexture.Resolve();
    if (!sprite->GetRenderData().alphaTexture.IsNull())
        block.SetTextureFromID(s_AlphaTex, alpha != nullptr ? alpha->GetTextureID() : 0, kTexDim2D);
    block.ComputeHash();
    for (int i = 0; i < GetMaterialCount(); ++i)
        if (Material* material = GetMaterialPPtr(i).Resolve())
        {
            if (alpha != nullptr)
                material->EnableKeyword(kExternalAlphaKeyword);
            else
                material->DisableKeyword(kExternalAlphaKeyword);
        }
}

SharedSpriteRenderData* SpriteRenderer::AcquireRenderData() const
{
    Sprite* sprite = m_Sprite.Resolve();
    if (sprite == nullptr) return nullptr;
    const SharedSpriteRenderData* data = sprite->GetRenderData().GetSharedData();
    if (data == nullptr || data->vertices.empty() || data->indices.empty()) return nullptr;
    data->AddRef();
    return const_cast<SharedSpriteRenderData*>(data);
}

void SpriteRenderer::UpdateLocalAABB()
{
    Sprite* sprite = m_Sprite.Resolve();
    m_TransformInfo.localAABB =
        sprite != nullptr ? sprite->GetBounds(m_FlipX, m_FlipY) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SpriteRenderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        Transform* transform = GetRenderingTransform();
        if (transform != nullptr)
            transform->GetLocalToWorldMatrix(m_TransformInfo.worldMatrix);
        else
            m_TransformInfo.worldMatrix.SetIdentity();
        // Sprites are never reported as mirrored: their winding is not corrected either way.
        m_TransformInfo.transformType = (m_TransformInfo.transformType & ~7u) | 2u;
    }
    if (m_BoundsDirty) UpdateLocalAABB();
    m_TransformInfo.worldAABB = TransformAABBByCorners(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
}

void SpriteRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (subsetIndex >= 1)
    {
        GameObject* gameObject = GetGameObjectPtr();
        WriteLogMessage(FormatString("%s has more than 1 material attached to its SpriteRenderer. Use Debug "
                                     "Inspector to reset the SpriteRenderer's material list.",
                                     gameObject != nullptr ? gameObject->GetName() : "")
                            .c_str(),
                        0, __FILE__, __LINE__, 0x200, GetInstanceID());
        return;
    }
    if (!HasGfxDevice()) return;
    SharedSpriteRenderData* data = AcquireRenderData();
    if (data == nullptr) return;
    GfxDevice& device = GetGfxDevice();
    const uint32_t mask = GetSpriteChannelMask(channels.sourceMask);
    const uint32_t stride = GetSpriteVertexStride(mask);
    const uint32_t vertexCount = uint32_t(data->vertices.size());
    const uint32_t indexCount = uint32_t(data->indices.size());
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
    {
        data->Release();
        return;
    }
    TransformSpriteVertices(data->vertices.data(), vertexCount, FlipMatrix(m_FlipX, m_FlipY), mask,
                            PackSpriteColor(m_Color, GetActiveColorSpace() == 1), chunk.vertexPtr);
    // Indices naming a vertex the sprite does not have would read outside the chunk: they become 0.
    for (uint32_t i = 0; i < indexCount; ++i)
        chunk.indexPtr[i] = data->indices[i] < vertexCount ? data->indices[i] : 0;
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    if (m_PropertyBlock != nullptr)
        device.SetShaderPropertiesShared(*static_cast<const ShaderPropertySheet*>(m_PropertyBlock));
    vbo.DrawChunk(chunk, channels.sourceMask, mask, GetDefaultLayoutVertexDeclaration(mask));
    data->Release();
}

void SpriteRenderer::RenderMultiple(const BatchRenderingArgs& batch, const ChannelAssigns& channels)
{
    if (!HasGfxDevice() || batch.count == 0) return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetWorldMatrix(Matrix4x4f());
    const uint32_t mask = GetSpriteChannelMask(channels.sourceMask);
    const uint32_t stride = GetSpriteVertexStride(mask);
    const bool linear = GetActiveColorSpace() == 1;
    dynamic_array<GeometryJobInstruction> instructions(kMemTempAlloc);
    instructions.reserve(kMaxJobsPerBatch);
    dynamic_array<SpriteBatchJob*> jobs(kMemTempAlloc);

    size_t i = 0;
    while (i < batch.count)
    {
        jobs.clear();
        SpriteBatchJob* open = nullptr;
        uint32_t batchVertices = 0;
        for (; i < batch.count; ++i)
        {
            const BatchEntry& entry = batch.entries[i];
            auto* renderer = dynamic_cast<SpriteRenderer*>(entry.renderer);
            SharedSpriteRenderData* data = renderer != nullptr ? renderer->AcquireRenderData() : nullptr;
            if (data == nullptr) continue;
            const uint32_t vertices = uint32_t(data->vertices.size());
            const uint32_t indices = uint32_t(data->indices.size());
            bool validIndices = true;
            for (uint16_t index : data->indices)
                validIndices &= index < vertices;
            if (vertices >= uint32_t(kMaxBatchVertices) || !validIndices)
            {
                data->Release();
                // Never fits a batch (or needs its indices checked one by one): drawn alone once
                // the current batch is out.
                if (batchVertices != 0) break;
                device.SetWorldMatrix(entry.worldMatrix);
                renderer->Render(0, channels);
                device.SetWorldMatrix(Matrix4x4f());
                continue;
            }
            if (batchVertices + vertices >= uint32_t(kMaxBatchVertices) ||
                (open == nullptr && jobs.size() == size_t(kMaxJobsPerBatch)))
            {
                data->Release();
                break;
            }
            if (open == nullptr)
            {
                void* block = TOVRA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(SpriteBatchJob), 16);
                open = new (block) SpriteBatchJob();
                open->firstVertex = batchVertices;
                open->channelMask = mask;
                open->linear = linear;
                jobs.push_back(open);
            }
            SpriteBatchJob::Item& item = open->items[open->spriteCount++];
            item.data = data;
            item.color = renderer->m_Color;
            item.matrix = entry.worldMatrix;
            if (renderer->m_FlipX || renderer->m_FlipY) item.matrix *= FlipMatrix(renderer->m_FlipX, renderer->m_FlipY);
            open->vertexCount += vertices;
            open->indexCount += indices;
            batchVertices += vertices;
            if (open->spriteCount == kMaxSpritesPerJob) open = nullptr;
        }
        if (jobs.empty()) continue;
        const uint32_t handle = device.CreateGeometryJobHandle();
        if (handle == 0)
        {
            // No job slot left: the blocks still give back their sprite references.
            for (SpriteBatchJob* job : jobs)
                SpriteBatchFillJob(&job->output, 0);
            continue;
        }
        instructions.clear();
        for (SpriteBatchJob* job : jobs)
        {
            GeometryJobInstruction instruction;
            instruction.handle = handle;
            instruction.output = &job->output;
            instruction.jobData = job;
            instruction.vertexStride = stride;
            instruction.vertexCount = job->vertexCount;
            instruction.indexCount = job->indexCount;
            instructions.push_back(instruction);
        }
        DynamicVBOChunkHandle chunk;
        device.ScheduleGeometryJobs(&SpriteBatchFillJob, instructions.data(), int(instructions.size()),
                                    kPrimitiveTriangles, &chunk);
        device.SyncGeometryJob(handle);
        auto* first = dynamic_cast<SpriteRenderer*>(batch.entries[0].renderer);
        if (first != nullptr && first->m_PropertyBlock != nullptr)
            device.SetShaderPropertiesShared(*static_cast<const ShaderPropertySheet*>(first->m_PropertyBlock));
        device.GetDynamicVBO().DrawChunk(chunk, channels.sourceMask, mask, GetDefaultLayoutVertexDeclaration(mask));
    }
    device.SetWorldMatrix(savedWorld);
}

void SpriteRendererAnimationBinding::WriteReference(const BoundCurve& curve, int instanceID) const
{
    if (auto* renderer = dynamic_cast<SpriteRenderer*>(static_cast<Object*>(curve.targetObject)))
        renderer->SetSprite(PPtr<Sprite>(instanceID));
}

int SpriteRendererAnimationBinding::ReadReference(const BoundCurve& curve) const
{
    auto* renderer = dynamic_cast<SpriteRenderer*>(static_cast<Object*>(curve.targetObject));
    return renderer != nullptr ? renderer->GetSprite().GetInstanceID() : 0;
}

bool SpriteRendererAnimationBinding::MatchAttribute(const char* attribute, bool pptrCurve, GenericBinding& out) const
{
    if (!pptrCurve || attribute == nullptr || std::strcmp(attribute, "m_Sprite") != 0) return false;
    out.attribute = 0;
    out.isPPtrCurve = 1;
    return true;
}

int SpriteRendererAnimationBinding::ResolveTarget(void* targetObject, const GenericBinding&, BoundCurve& out) const
{
    out.targetObject = targetObject;
    out.attribute = 0;
    return Sprite::kClassID;
}
