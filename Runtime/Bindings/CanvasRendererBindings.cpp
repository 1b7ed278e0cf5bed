// Internal calls of TovraEngine.CanvasRenderer: the bulk conversions between a list of UI vertices
// and per-channel streams, written straight into the managed lists.
#include <cstdint>
#include <cstring>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/TextRendering/TextScriptingClasses.h"
#include "Runtime/TextRendering/UIVertex.h"

namespace
{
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
