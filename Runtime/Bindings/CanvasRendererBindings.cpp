// Internal calls of TovraEngine.CanvasRenderer: colour, clipping, materials, texture, mesh and the
// cull switch of one renderer; and the bulk conversions between a list of UI vertices and
// per-channel streams, written straight into the managed lists.
#include <cstdint>
#include <cstring>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/TextRendering/TextScriptingClasses.h"
#include "Runtime/TextRendering/UIVertex.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
UI::CanvasRenderer& RendererOf(ScriptingObjectPtr self)
{
    return *ScriptingObjectToNativeOrRaise<UI::CanvasRenderer>(self);
}

ScriptingClassPtr IntClass()
{
    if (const QorvaxManager* manager = GetQorvaxManager())
        return manager->GetCommonClasses().int_32;
    return ScriptingFindClass("mscorlib.dll", "System", "Int32");
}

// The list's items, an empty view for a null list or one whose count runs past its array (logged).
template <class T> const T* ListItems(ScriptingObjectPtr list, size_t& count)
{
    const void* values = nullptr;
    GetScriptingListValues(list, sizeof(T), values, count);
    return static_cast<const T*>(values);
}

template <class T> void WriteList(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const dynamic_array<T>& values)
{
    if (list == nullptr)
        RaiseNullReferenceException("(null)");
    if (!SetScriptingListValues(list, elementClass, values.data(), values.size(), sizeof(T)))
        RaiseArgumentException("The stream must be a generic List.");
}

// One channel of the vertices, in vertex order.
template <class T>
void WriteChannel(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const dynamic_array<UIVertex>& vertices,
                  T UIVertex::*channel)
{
    dynamic_array<T> values(kMemTempAlloc);
    values.resize_uninitialized(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        values[i] = vertices[i].*channel;
    WriteList(list, elementClass, values);
}

struct Stream
{
    const void* items;
    size_t count;
    const char* name;
};

// Every index must name an item of every stream; checked before anything is built or written.
void CheckIndices(const int32_t* indices, size_t indexCount, const Stream* streams, size_t streamCount)
{
    for (size_t i = 0; i < indexCount; ++i)
        for (size_t s = 0; s < streamCount; ++s)
            if (indices[i] < 0 || size_t(indices[i]) >= streams[s].count)
                RaiseManagedException("System", "ArgumentOutOfRangeException",
                                      "Index %d is out of range of the %s stream (%zu items).", int(indices[i]),
                                      streams[s].name, streams[s].count);
}
} // namespace

// internal call: TovraEngine.CanvasRenderer::SplitUIVertexStreamsInternal
void CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(ScriptingObjectPtr verts, ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0S, ScriptingObjectPtr uv1S, ScriptingObjectPtr normals, ScriptingObjectPtr tangents)
{
    size_t count = 0;
    const UIVertex* items = ListItems<UIVertex>(verts, count);
    // A copy first: an output list's array may be the input's own.
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    vertices.assign(items, items + count);
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    WriteChannel(positions, classes.vector3, vertices, &UIVertex::position);
    WriteChannel(normals, classes.vector3, vertices, &UIVertex::normal);
    WriteChannel(colors, classes.color32, vertices, &UIVertex::color);
    WriteChannel(uv0S, classes.vector2, vertices, &UIVertex::uv0);
    WriteChannel(uv1S, classes.vector2, vertices, &UIVertex::uv1);
    WriteChannel(tangents, classes.vector4, vertices, &UIVertex::tangent);
}

// internal call: TovraEngine.CanvasRenderer::SplitIndiciesStreamsInternal
void CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal(ScriptingObjectPtr verts, ScriptingObjectPtr indicies)
{
    size_t count = 0;
    ListItems<UIVertex>(verts, count);
    dynamic_array<int32_t> indices(kMemTempAlloc);
    indices.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        indices[i] = int32_t(i);
    WriteList(indicies, IntClass(), indices);
}

// internal call: TovraEngine.CanvasRenderer::CreateUIVertexStreamInternal
void CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(ScriptingObjectPtr verts, ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0S, ScriptingObjectPtr uv1S, ScriptingObjectPtr normals, ScriptingObjectPtr tangents, ScriptingObjectPtr indicies)
{
    Stream streams[] = {{nullptr, 0, "position"}, {nullptr, 0, "colour"},  {nullptr, 0, "uv0"},
                        {nullptr, 0, "uv1"},      {nullptr, 0, "normal"}, {nullptr, 0, "tangent"}};
    streams[0].items = ListItems<Vector3f>(positions, streams[0].count);
    streams[1].items = ListItems<ColorRGBA32>(colors, streams[1].count);
    streams[2].items = ListItems<Vector2f>(uv0S, streams[2].count);
    streams[3].items = ListItems<Vector2f>(uv1S, streams[3].count);
    streams[4].items = ListItems<Vector3f>(normals, streams[4].count);
    streams[5].items = ListItems<Vector4f>(tangents, streams[5].count);
    size_t indexCount = 0;
    const int32_t* indices = ListItems<int32_t>(indicies, indexCount);
    CheckIndices(indices, indexCount, streams, sizeof streams / sizeof streams[0]);

    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    vertices.resize_uninitialized(indexCount);
    for (size_t i = 0; i < indexCount; ++i)
    {
        const size_t at = size_t(indices[i]);
        UIVertex& vertex = vertices[i];
        vertex.position = static_cast<const Vector3f*>(streams[0].items)[at];
        vertex.color = static_cast<const ColorRGBA32*>(streams[1].items)[at];
        vertex.uv0 = static_cast<const Vector2f*>(streams[2].items)[at];
        vertex.uv1 = static_cast<const Vector2f*>(streams[3].items)[at];
        vertex.normal = static_cast<const Vector3f*>(streams[4].items)[at];
        vertex.tangent = static_cast<const Vector4f*>(streams[5].items)[at];
    }
    WriteList(verts, GetTextScriptingClasses().uiVertex, vertices);
}

// internal call: TovraEngine.CanvasRenderer::INTERNAL_CALL_SetColor
void CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    RendererOf(self).SetColor(*color);
}

// internal call: TovraEngine.CanvasRenderer::INTERNAL_CALL_GetColor
void CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor(ScriptingObjectPtr self, ColorRGBAf* value)
{
    *value = RendererOf(self).GetColor();
}

// internal call: TovraEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping
void CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping(ScriptingObjectPtr self, const Rectf* rect)
{
    RendererOf(self).EnableRectClipping(*rect);
}

// internal call: TovraEngine.CanvasRenderer::DisableRectClipping
void CanvasRenderer_CUSTOM_DisableRectClipping(ScriptingObjectPtr self)
{
    RendererOf(self).DisableRectClipping();
}

// internal call: TovraEngine.CanvasRenderer::set_hasPopInstruction
void CanvasRenderer_Set_Custom_PropHasPopInstruction(ScriptingObjectPtr self, bool value)
{
    RendererOf(self).SetHasPopInstruction(value);
}

// internal call: TovraEngine.CanvasRenderer::get_materialCount
int CanvasRenderer_Get_Custom_PropMaterialCount(ScriptingObjectPtr self)
{
    return RendererOf(self).GetMaterialCount();
}

// internal call: TovraEngine.CanvasRenderer::set_materialCount
void CanvasRenderer_Set_Custom_PropMaterialCount(ScriptingObjectPtr self, int value)
{
    RendererOf(self).SetMaterialCount(value);
}

// internal call: TovraEngine.CanvasRenderer::SetMaterial
void CanvasRenderer_CUSTOM_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int index)
{
    RendererOf(self).SetMaterial(ScriptingObjectToNativeOrNull<Material>(material), index);
}

// internal call: TovraEngine.CanvasRenderer::GetMaterial
ScriptingObjectPtr CanvasRenderer_CUSTOM_GetMaterial(ScriptingObjectPtr self, int index)
{
    Material* material = RendererOf(self).GetMaterial(index).Resolve();
    return material != nullptr ? GetOrCreateScriptingWrapper(material) : nullptr;
}

// internal call: TovraEngine.CanvasRenderer::set_popMaterialCount
void CanvasRenderer_Set_Custom_PropPopMaterialCount(ScriptingObjectPtr self, int value)
{
    RendererOf(self).SetPopMaterialCount(value);
}

// internal call: TovraEngine.CanvasRenderer::SetPopMaterial
void CanvasRenderer_CUSTOM_SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int index)
{
    RendererOf(self).SetPopMaterial(ScriptingObjectToNativeOrNull<Material>(material), index);
}

// internal call: TovraEngine.CanvasRenderer::SetTexture
void CanvasRenderer_CUSTOM_SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    RendererOf(self).SetTexture(ScriptingObjectToNativeOrNull<Texture>(texture));
}

// internal call: TovraEngine.CanvasRenderer::SetMesh
void CanvasRenderer_CUSTOM_SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    RendererOf(self).SetMesh(ScriptingObjectToNativeOrNull<Mesh>(mesh));
}

// internal call: TovraEngine.CanvasRenderer::Clear
void CanvasRenderer_CUSTOM_Clear(ScriptingObjectPtr self)
{
    RendererOf(self).Clear();
}

// internal call: TovraEngine.CanvasRenderer::get_cull
bool CanvasRenderer_Get_Custom_PropCull(ScriptingObjectPtr self)
{
    return RendererOf(self).GetCull();
}

// internal call: TovraEngine.CanvasRenderer::set_cull
void CanvasRenderer_Set_Custom_PropCull(ScriptingObjectPtr self, bool value)
{
    RendererOf(self).SetCull(value);
}

// internal call: TovraEngine.CanvasRenderer::get_absoluteDepth
int CanvasRenderer_Get_Custom_PropAbsoluteDepth(ScriptingObjectPtr self)
{
    return RendererOf(self).GetAbsoluteDepth();
}

// internal call: TovraEngine.CanvasRenderer::get_hasMoved
bool CanvasRenderer_Get_Custom_PropHasMoved(ScriptingObjectPtr self)
{
    return RendererOf(self).GetHasMoved();
}
