#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"

namespace
{
const int kMaxDrawnSubMeshes = CanvasRenderInstruction::kMaxSubMeshes;
const int kAlphaOnlyTextureFormat = 1;
const uint16_t kRebuildBatches = CanvasRenderData::kRebuildBatches;
const uint16_t kRebuildInstructions = CanvasRenderData::kRebuildInstructions;

void OnRendererTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<UI::CanvasRenderer*>(receiver)->OnTransformChanged(data.GetInt());
}

void OnRendererGroupChanged(Object* receiver, int, MessageData&)
{
    static_cast<UI::CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

void OnRendererHierarchyChanged(Object* receiver, int, MessageData&)
{
    static_cast<UI::CanvasRenderer*>(receiver)->OnCanvasHierarchyChanged();
}

CanvasRenderInstruction* InstructionOf(const CanvasRendererLink& link)
{
    if (!link.IsRegistered() || size_t(link.instructionIndex) >= link.owner->instructions.size())
        return nullptr;
    return &link.owner->instructions[link.instructionIndex];
}
} // namespace

namespace UI
{

IMPLEMENT_OBJECT_SERIALIZE(CanvasRenderer)

void MarkCanvasAncestorsForRebuild(Canvas* canvas)
{
    for (Canvas* above = canvas != nullptr ? canvas->GetParentCanvas() : nullptr; above != nullptr;
         above = above->GetParentCanvas())
    {
        CanvasRenderData& data = above->GetRenderData();
        data.SetFlags(kRebuildInstructions);
        if (!data.instructions.empty())
            return;
    }
}

void CanvasRenderer::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(CanvasRenderer, Component, &ProduceHelper<CanvasRenderer>, false);
}

void CanvasRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnRendererTransformChanged, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kCanvasGroupChanged, &OnRendererGroupChanged, 0);
    RegisterMessageHandler(kClassID, kCanvasHierarchyChanged, &OnRendererHierarchyChanged, 0);
}

CanvasRenderer::CanvasRenderer(MemoryLabel label)
    : Component(label), m_Colour(1, 1, 1, 1), m_MeshData(nullptr), m_SubMeshes(kMemDynamicArray),
      m_Materials(kMemDynamicArray), m_PopMaterials(kMemDynamicArray), m_TextureID(0), m_TextureInfo(),
      m_AlphaOnlyTexture(false), m_DirtyFlags(0), m_Cull(false), m_RectClipping(false), m_HasPopInstruction(false),
      m_CanvasID(0), m_VertexContribution(0), m_IndexContribution(0), m_CanvasMoved(false)
{
}

CanvasRenderer::~CanvasRenderer()
{
    DetachLinks();
    if (m_MeshData != nullptr)
        m_MeshData->Release();
}

Canvas* CanvasRenderer::GetCanvas() const
{
    return m_CanvasID != 0 ? dynamic_cast<Canvas*>(FindInstanceIDInMap(m_CanvasID)) : nullptr;
}

void CanvasRenderer::SetCanvas(Canvas* canvas)
{
    m_CanvasID = canvas != nullptr ? canvas->GetInstanceID() : 0;
}

Transform* CanvasRenderer::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

void CanvasRenderer::MarkDirty(uint16_t bits)
{
    m_DirtyFlags = uint16_t(m_DirtyFlags | bits);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->MarkRenderer(GetCanvas(), *this);
}

// ---- Geometry and appearance ----

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    if (m_MeshData != nullptr)
        m_MeshData->Release();
    m_MeshData = nullptr;
    m_SubMeshes.clear();
    m_LocalBounds = MinMaxAABB();
    if (mesh != nullptr)
    {
        m_MeshData = mesh->AcquireSharedMeshData();
        const AABB& bounds = mesh->GetLocalAABB();
        m_LocalBounds = MinMaxAABB(bounds.GetMin(), bounds.GetMax());
        const uint32_t count = mesh->GetSubMeshCount();
        if (count > uint32_t(kMaxDrawnSubMeshes))
            WarningStringWithInstanceID(
                FormatString("Mesh has more than the %d submeshes. Extra submeshes will be ignored.", kMaxDrawnSubMeshes),
                GetInstanceID());
        for (uint32_t i = 0; i < count; ++i)
            m_SubMeshes.push_back(mesh->GetSubMesh(std::min(i, count - 1)));
    }
    MarkDirty(kDirtyBounds | kDirtyLocalBounds | kDirtyMesh | kDirtyRebuild);
}

void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    if (m_Colour != ColorRGBAf(1, 1, 1, 1))
        m_Colour = ColorRGBAf(1, 1, 1, 1);
    m_Materials.clear();
    SetTexture(nullptr);
    MarkDirty(kDirtyBounds | kDirtyLocalBounds | kDirtyMaterials | kDirtyMesh | kDirtyColour | kDirtyForced |
              kDirtyRebuild);
}

void CanvasRenderer::SetColor(const ColorRGBAf& colour)
{
    m_Colour = colour;
    MarkDirty(kDirtyColour | kDirtyRebuild);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    if (m_RectClipping && m_ClipRect == rect)
        return;
    m_RectClipping = true;
    m_ClipRect = rect;
    MarkDirty(kDirtyClipping | kDirtyRebuild);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_RectClipping)
        return;
    m_RectClipping = false;
    MarkDirty(kDirtyClipping | kDirtyRebuild);
}

void CanvasRenderer::ResizeMaterials(dynamic_array<int32_t>& materials, int count)
{
    count = std::max(count, 0);
    if (size_t(count) != materials.size())
        materials.resize_initialized(size_t(count), 0);
    MarkDirty(kDirtyMaterials | kDirtyRebuild);
}

void CanvasRenderer::SetMaterialAt(dynamic_array<int32_t>& materials, Material* material, int index)
{
    if (index < 0 || size_t(index) >= materials.size())
    {
        ErrorStringWithInstanceID("Failed setting material. Index is out of bounds.", GetInstanceID());
        return;
    }
    const int32_t id = material != nullptr ? material->GetInstanceID() : 0;
    if (materials[index] == id)
        return;
    materials[index] = id;
    MarkDirty(kDirtyMaterials | kDirtyRebuild);
}

void CanvasRenderer::SetMaterialCount(int count)
{
    ResizeMaterials(m_Materials, count);
}

void CanvasRenderer::SetMaterial(Material* material, int index)
{
    SetMaterialAt(m_Materials, material, index);
}

PPtr<Material> CanvasRenderer::GetMaterial(int index) const
{
    return PPtr<Material>(index >= 0 && size_t(index) < m_Materials.size() ? m_Materials[index] : 0);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    ResizeMaterials(m_PopMaterials, count);
}

void CanvasRenderer::SetPopMaterial(Material* material, int index)
{
    SetMaterialAt(m_PopMaterials, material, index);
}

PPtr<Material> CanvasRenderer::GetPopMaterial(int index) const
{
    return PPtr<Material>(index >= 0 && size_t(index) < m_PopMaterials.size() ? m_PopMaterials[index] : 0);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    const int32_t id = texture != nullptr ? texture->GetTextureID() : 0;
    auto* plain = dynamic_cast<Texture2D*>(texture);
    const bool alphaOnly = plain != nullptr && plain->GetTextureFormat() == kAlphaOnlyTextureFormat;
    const bool changed = id != m_TextureID || alphaOnly != m_AlphaOnlyTexture;
    m_TextureID = id;
    m_AlphaOnlyTexture = alphaOnly;
    m_TextureInfo[0] = texture != nullptr ? texture->GetTexelSizeX() : 0.0f;
    m_TextureInfo[1] = texture != nullptr ? texture->GetTexelSizeY() : 0.0f;
    m_TextureInfo[2] = texture != nullptr ? float(texture->GetDataWidth()) : 0.0f;
    m_TextureInfo[3] = texture != nullptr ? float(texture->GetDataHeight()) : 0.0f;
    if (changed)
        MarkDirty(kDirtyMaterials | kDirtyRebuild);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (cull == m_Cull)
        return;
    m_Cull = cull;
    MarkDirty(kDirtyCull | kDirtyRebuild);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if (value == m_HasPopInstruction)
        return;
    m_HasPopInstruction = value;
    if (Canvas* canvas = GetCanvas())
        canvas->GetRenderData().SetFlags(kRebuildInstructions);
}

bool CanvasRenderer::GetHasMoved() const
{
    return (m_DirtyFlags & (kDirtyBounds | kDirtyTransform | kDirtyLocalBounds | kDirtyForced)) != 0;
}

// ---- Registration and synchronisation ----

void CanvasRenderer::RegisterWithCanvas(Canvas& canvas, bool pop)
{
    SetCanvas(&canvas);
    canvas.GetRenderData().Register(pop ? m_PopLink : m_MainLink);
    m_VertexContribution = 0;
    m_IndexContribution = 0;
    MarkDirty(kDirtyAll);
}

int CanvasRenderer::DrawCount(bool pop) const
{
    const size_t materials = pop ? m_PopMaterials.size() : m_Materials.size();
    return int(std::min({m_SubMeshes.size(), materials, size_t(kMaxDrawnSubMeshes)}));
}

void CanvasRenderer::RefreshContributions()
{
    int vertices = 0, indices = 0;
    if (!m_Cull)
    {
        const size_t drawn = std::min(m_SubMeshes.size(), size_t(kMaxDrawnSubMeshes));
        for (size_t i = 0; i < drawn; ++i)
        {
            vertices += int(m_SubMeshes[i].vertexCount);
            indices += int(m_SubMeshes[i].indexCount);
        }
        if (m_HasPopInstruction)
        {
            vertices *= 2;
            indices *= 2;
        }
    }
    if (CanvasRenderData* owner = m_MainLink.owner)
    {
        owner->totalVertices += vertices - m_VertexContribution;
        owner->totalIndices += indices - m_IndexContribution;
    }
    m_VertexContribution = vertices;
    m_IndexContribution = indices;
}

void CanvasRenderer::ApplyBit(uint16_t bit, CanvasRenderInstruction& instruction, bool pop)
{
    CanvasRenderData& owner = *(pop ? m_PopLink.owner : m_MainLink.owner);
    switch (bit)
    {
    case kDirtyTransform:
        if (Transform* transform = GetTransformPtr())
        {
            Matrix4x4f localToWorld;
            transform->GetLocalToWorldMatrix(localToWorld);
            instruction.matrix = owner.rootWorldToLocal * localToWorld;
        }
        break;
    case kDirtyCull:
        instruction.cull = m_Cull;
        break;
    case kDirtyMesh:
        for (int i = 0; i < std::min(int(m_SubMeshes.size()), kMaxDrawnSubMeshes); ++i)
            instruction.subMeshes[i] = m_SubMeshes[i];
        instruction.SetMeshData(m_MeshData);
        instruction.drawCount = DrawCount(pop);
        break;
    case kDirtyLocalBounds:
        instruction.localBounds = m_LocalBounds;
        break;
    case kDirtyBounds:
        instruction.UpdateCanvasBounds();
        break;
    case kDirtyClipping:
        instruction.clipEnabled = m_RectClipping;
        instruction.clipRect = m_ClipRect;
        break;
    case kDirtyColour:
        instruction.colour = m_Colour;
        break;
    case kDirtyAlpha:
    {
        Canvas* canvas = GetCanvas();
        Transform* canvasTransform = canvas != nullptr ? canvas->GetTransformPtr() : nullptr;
        instruction.alpha = CalculateGroupAlpha(GetTransformPtr(), canvasTransform, 1.0f);
        break;
    }
    case kDirtyMaterials:
    {
        const dynamic_array<int32_t>& materials = pop ? m_PopMaterials : m_Materials;
        for (int i = 0; i < std::min(int(materials.size()), kMaxDrawnSubMeshes); ++i)
            instruction.materials[i] = materials[i];
        instruction.drawCount = DrawCount(pop);
        instruction.textureID = m_TextureID;
        std::copy(m_TextureInfo, m_TextureInfo + 4, instruction.textureInfo);
        instruction.alphaOnlyTexture = m_AlphaOnlyTexture;
        break;
    }
    default:
        break;
    }
    // Moves and clipping alone change no batch unless the renderer asked for a rebuild.
    const bool batchNeutral = bit == kDirtyTransform || bit == kDirtyBounds || bit == kDirtyClipping;
    if (!batchNeutral || (m_DirtyFlags & kDirtyRebuild) != 0)
        owner.SetFlags(kRebuildBatches);
}

void CanvasRenderer::SynchroniseToCanvas()
{
    if (!m_MainLink.IsRegistered() || m_DirtyFlags == 0)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    if (!active && (m_DirtyFlags & kDirtyForced) == 0)
        return;
    CanvasRenderInstruction* main = InstructionOf(m_MainLink);
    CanvasRenderInstruction* pop = InstructionOf(m_PopLink);
    for (uint16_t bit : kSynchronisationOrder)
    {
        if ((m_DirtyFlags & bit) == 0)
            continue;
        if (main != nullptr)
            ApplyBit(bit, *main, false);
        if (pop != nullptr)
            ApplyBit(bit, *pop, true);
        if (bit == kDirtyMesh || bit == kDirtyCull)
            RefreshContributions();
    }
    m_DirtyFlags = 0;
}

// ---- Messages ----

void CanvasRenderer::OnTransformChanged(int mask)
{
    Canvas* canvas = GetCanvas();
    if (m_CanvasMoved)
    {
        m_CanvasMoved = false;
        // The whole canvas moved: the geometry in canvas space is what it was.
        if ((mask & kChangedByAncestor) != 0 && canvas != nullptr &&
            (!canvas->GetPixelPerfect() || canvas->GetEffectiveRenderMode() == Canvas::kWorldSpace))
        {
            MarkDirty(kDirtyBounds | kDirtyTransform | kDirtyClipping);
            return;
        }
    }
    bool handled = false;
    if ((mask & kParentChanged) != 0)
    {
        Canvas* found = FindCanvasInParents(GetTransformPtr());
        CanvasRenderData* owner = m_MainLink.owner;
        if (found != canvas)
        {
            if (CanvasManager* manager = GetCanvasManagerPtr())
                manager->UnmarkRenderer(canvas, *this);
            SetCanvas(found);
            canvas = found;
            if (found == nullptr && owner != nullptr)
                owner->SetFlags(kRebuildInstructions);
            if (found != nullptr)
            {
                found->GetRenderData().SetFlags(kRebuildInstructions);
                if (owner != nullptr && owner != &found->GetRenderData())
                    owner->SetFlags(kRebuildInstructions);
                MarkCanvasAncestorsForRebuild(found);
            }
        }
        else if (found != nullptr)
        {
            // A new place under the same canvas is a new place in its drawing order.
            found->GetRenderData().SetFlags(kRebuildInstructions);
        }
        handled = found != nullptr || owner != nullptr;
    }
    if ((mask & kSiblingOrderChanged) != 0 && m_MainLink.owner != nullptr)
    {
        m_MainLink.owner->SetFlags(kRebuildInstructions);
        handled = true;
    }
    if ((mask & kTRSChanged) != 0 && canvas != nullptr && canvas->GetPixelPerfect() &&
        canvas->GetEffectiveRenderMode() != Canvas::kWorldSpace)
    {
        MessageData data;
        SendMessageToGameObject(kRectTransformDimensionsChange, data);
    }
    if (!handled)
        MarkDirty(kDirtyBounds | kDirtyTransform | kDirtyClipping | kDirtyRebuild);
}

void CanvasRenderer::OnCanvasHierarchyChanged()
{
    Canvas* canvas = GetCanvas();
    if (canvas == nullptr)
        return;
    MarkCanvasAncestorsForRebuild(canvas);
    // The canvas re-registers the renderer when it rebuilds; nothing may wait on a canvas the
    // renderer no longer names.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->UnmarkRenderer(canvas, *this);
    SetCanvas(nullptr);
}

// ---- Lifecycle ----

void CanvasRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || (mode & 1) != 0 || m_MainLink.IsRegistered())
        return;
    Canvas* canvas = FindCanvasInParents(GetTransformPtr());
    SetCanvas(canvas);
    if (canvas == nullptr)
        return;
    canvas->GetRenderData().SetFlags(kRebuildInstructions);
    MarkCanvasAncestorsForRebuild(canvas);
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_MainLink.owner != nullptr)
        m_MainLink.owner->SetFlags(kRebuildInstructions);
}

void CanvasRenderer::DetachLinks()
{
    CanvasRenderData::Detach(m_MainLink);
    CanvasRenderData::Detach(m_PopLink);
}

// The game object and the canvas may already be gone when a whole set of objects is destroyed, so
// the renderer lets go of its instructions, its pending entry and its mesh without asking them.
void CanvasRenderer::CleanupBeforeDestroy()
{
    DetachLinks();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->UnmarkRenderer(GetCanvas(), *this);
    if (m_MeshData != nullptr)
        m_MeshData->Release();
    m_MeshData = nullptr;
    m_SubMeshes.clear();
    m_Materials.clear();
    m_DirtyFlags = 0;
    Super::CleanupBeforeDestroy();
}

void CanvasRenderer::WillDestroyComponent()
{
    Super::WillDestroyComponent();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->UnmarkRenderer(GetCanvas(), *this);
}

} // namespace UI
