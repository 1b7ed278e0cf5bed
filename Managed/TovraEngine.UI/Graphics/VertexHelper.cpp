#include "Managed/TovraEngine.UI/Graphics/VertexHelper.h"

#include "Managed/TovraEngine/Canvas.h"

namespace TovraEngine::UI
{
namespace
{
template <class T> void AppendArray(qorvax::List<T>* list, qorvax::Array<T>* values)
{
    if (values == nullptr) return;
    for (int32_t i = 0; i < values->Length(); ++i)
        list->Add(values->Data()[i]);
}
} // namespace

void VertexHelper::ctor()
{
    m_Positions = ListRecyclePool<Vector3>::Get();
    m_Colors = ListRecyclePool<Color32>::Get();
    m_Uv0S = ListRecyclePool<Vector2>::Get();
    m_Uv1S = ListRecyclePool<Vector2>::Get();
    m_Normals = ListRecyclePool<Vector3>::Get();
    m_Tangents = ListRecyclePool<Vector4>::Get();
    m_Indices = ListRecyclePool<int32_t>::Get();
}

void VertexHelper::ctor(Mesh* m)
{
    if (m == nullptr) qorvax::RaiseNullReference("");
    ctor();
    AppendArray(m_Positions, m->get_vertices());
    AppendArray(m_Colors, m->get_colors32());
    AppendArray(m_Uv0S, m->get_uv());
    AppendArray(m_Uv1S, m->get_uv2());
    AppendArray(m_Normals, m->get_normals());
    AppendArray(m_Tangents, m->get_tangents());
    AppendArray(m_Indices, m->GetIndices(0));
}

void VertexHelper::CheckUsable()
{
    if (m_Positions == nullptr) qorvax::RaiseNullReference("");
}

void VertexHelper::Clear()
{
    CheckUsable();
    m_Positions->Clear();
    m_Colors->Clear();
    m_Uv0S->Clear();
    m_Uv1S->Clear();
    m_Normals->Clear();
    m_Tangents->Clear();
    m_Indices->Clear();
}

int32_t VertexHelper::get_currentVertCount()
{
    CheckUsable();
    return m_Positions->get_Count();
}

int32_t VertexHelper::get_currentIndexCount()
{
    CheckUsable();
    return m_Indices->get_Count();
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int32_t i)
{
    CheckUsable();
    vertex.position = m_Positions->get_Item(i);
    vertex.color = m_Colors->get_Item(i);
    vertex.uv0 = m_Uv0S->get_Item(i);
    vertex.uv1 = m_Uv1S->get_Item(i);
    vertex.normal = m_Normals->get_Item(i);
    vertex.tangent = m_Tangents->get_Item(i);
}

void VertexHelper::SetUIVertex(UIVertex vertex, int32_t i)
{
    CheckUsable();
    m_Positions->set_Item(i, vertex.position);
    m_Colors->set_Item(i, vertex.color);
    m_Uv0S->set_Item(i, vertex.uv0);
    m_Uv1S->set_Item(i, vertex.uv1);
    m_Normals->set_Item(i, vertex.normal);
    m_Tangents->set_Item(i, vertex.tangent);
}

void VertexHelper::FillMesh(Mesh* mesh)
{
    CheckUsable();
    if (mesh == nullptr) qorvax::RaiseNullReference("");
    mesh->Clear(true);
    if (m_Positions->get_Count() >= kMaxVertexCount)
        qorvax::RaiseArgument("Mesh can not have more than 65000 vertices");
    mesh->SetVertices(m_Positions);
    mesh->SetColors(m_Colors);
    mesh->SetUVs(0, m_Uv0S);
    mesh->SetUVs(1, m_Uv1S);
    mesh->SetNormals(m_Normals);
    mesh->SetTangents(m_Tangents);
    mesh->SetTriangles(m_Indices, 0);
    mesh->RecalculateBounds();
}

void VertexHelper::Dispose()
{
    CheckUsable();
    ListRecyclePool<Vector3>::Release(m_Positions);
    ListRecyclePool<Color32>::Release(m_Colors);
    ListRecyclePool<Vector2>::Release(m_Uv0S);
    ListRecyclePool<Vector2>::Release(m_Uv1S);
    ListRecyclePool<Vector3>::Release(m_Normals);
    ListRecyclePool<Vector4>::Release(m_Tangents);
    ListRecyclePool<int32_t>::Release(m_Indices);
    m_Positions = nullptr;
    m_Colors = nullptr;
    m_Uv0S = nullptr;
    m_Uv1S = nullptr;
    m_Normals = nullptr;
    m_Tangents = nullptr;
    m_Indices = nullptr;
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)
{
    CheckUsable();
    m_Positions->Add(position);
    m_Colors->Add(color);
    m_Uv0S->Add(uv0);
    m_Uv1S->Add(uv1);
    m_Normals->Add(normal);
    m_Tangents->Add(tangent);
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0)
{
    AddVert(position, color, uv0, Vector2{0, 0}, kDefaultNormal, kDefaultTangent);
}

void VertexHelper::AddVert(UIVertex v)
{
    AddVert(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent);
}

void VertexHelper::AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2)
{
    CheckUsable();
    m_Indices->Add(idx0);
    m_Indices->Add(idx1);
    m_Indices->Add(idx2);
}

void VertexHelper::AddUIVertexQuad(qorvax::Array<UIVertex>* verts)
{
    CheckUsable();
    if (verts == nullptr) qorvax::RaiseNullReference("");
    const int32_t start = get_currentVertCount();
    for (int32_t i = 0; i < 4; ++i)
        AddVert((*verts)[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(qorvax::List<UIVertex>* verts, qorvax::List<int32_t>* indices)
{
    CheckUsable();
    if (verts != nullptr)
        CanvasRenderer::AddUIVertexStream(verts, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents);
    if (indices != nullptr)
        for (int32_t i = 0; i < indices->get_Count(); ++i)
            m_Indices->Add(indices->get_Item(i));
}

void VertexHelper::AddUIVertexTriangleStream(qorvax::List<UIVertex>* verts)
{
    CheckUsable();
    if (verts == nullptr) return;
    CanvasRenderer::SplitUIVertexStreams(verts, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents, m_Indices);
}

void VertexHelper::GetUIVertexStream(qorvax::List<UIVertex>* stream)
{
    CheckUsable();
    if (stream == nullptr) return;
    CanvasRenderer::CreateUIVertexStream(stream, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents, m_Indices);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::VertexHelper);
