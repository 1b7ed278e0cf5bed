#pragma once
// The editable mesh every graphic fills and mesh effects rewrite: one pooled list per vertex
// stream plus the indices, converted to and from UI vertex records and meshes.
#include "Managed/TovraEngine.UI/Core/RecyclePool.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/UIVertex.h"

namespace TovraEngine::UI
{
class VertexHelper : public qorvax::Object, public qorvax::IDisposable
{
public:
    static inline const Vector3 kDefaultNormal{0, 0, -1};
    static inline const Vector4 kDefaultTangent{1, 0, 0, -1};
    // A mesh takes 16-bit indices.
    static constexpr int32_t kMaxVertexCount = 65000;

    qorvax::List<Vector3>* m_Positions;
    qorvax::List<Color32>* m_Colors;
    qorvax::List<Vector2>* m_Uv0S;
    qorvax::List<Vector2>* m_Uv1S;
    qorvax::List<Vector3>* m_Normals;
    qorvax::List<Vector4>* m_Tangents;
    qorvax::List<int32_t>* m_Indices;

    void ctor();
    void ctor(Mesh* m);

    void Clear();
    int32_t get_currentVertCount();
    int32_t get_currentIndexCount();
    void PopulateUIVertex(UIVertex& vertex, int32_t i);
    void SetUIVertex(UIVertex vertex, int32_t i);
    // 65,000 vertices or more raise the argument error and leave the mesh empty.
    void FillMesh(Mesh* mesh);
    // The helper cannot be used afterwards: every operation raises the null-reference error.
    void Dispose() override;

    void AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
    void AddVert(Vector3 position, Color32 color, Vector2 uv0);
    void AddVert(UIVertex v);
    void AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2);
    void AddUIVertexQuad(qorvax::Array<UIVertex>* verts);
    void AddUIVertexStream(qorvax::List<UIVertex>* verts, qorvax::List<int32_t>* indices);
    void AddUIVertexTriangleStream(qorvax::List<UIVertex>* verts);
    // One record per index, in index order: a triangle list.
    void GetUIVertexStream(qorvax::List<UIVertex>* stream);

    QORVAX_CLASS(VertexHelper, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "VertexHelper")
    {
        using Self = VertexHelper;
        c.Sealed();
        c.Implements(qorvax::type<qorvax::IDisposable>);
        c.Field("m_Positions", &Self::m_Positions, qorvax::kFieldPrivate);
        c.Field("m_Colors", &Self::m_Colors, qorvax::kFieldPrivate);
        c.Field("m_Uv0S", &Self::m_Uv0S, qorvax::kFieldPrivate);
        c.Field("m_Uv1S", &Self::m_Uv1S, qorvax::kFieldPrivate);
        c.Field("m_Normals", &Self::m_Normals, qorvax::kFieldPrivate);
        c.Field("m_Tangents", &Self::m_Tangents, qorvax::kFieldPrivate);
        c.Field("m_Indices", &Self::m_Indices, qorvax::kFieldPrivate);
        c.Constructor(static_cast<void (Self::*)()>(&Self::ctor));
        c.Constructor(static_cast<void (Self::*)(Mesh*)>(&Self::ctor));
        c.Method("Clear", &Self::Clear);
        c.Property("currentVertCount", &Self::get_currentVertCount);
        c.Property("currentIndexCount", &Self::get_currentIndexCount);
        c.Method("PopulateUIVertex", &Self::PopulateUIVertex);
        c.Method("SetUIVertex", &Self::SetUIVertex);
        c.Method("FillMesh", &Self::FillMesh);
        c.Method("Dispose", &Self::Dispose);
        c.Method("AddVert", static_cast<void (Self::*)(Vector3, Color32, Vector2, Vector2, Vector3, Vector4)>(&Self::AddVert));
        c.Method("AddVert", static_cast<void (Self::*)(Vector3, Color32, Vector2)>(&Self::AddVert));
        c.Method("AddVert", static_cast<void (Self::*)(UIVertex)>(&Self::AddVert));
        c.Method("AddTriangle", &Self::AddTriangle);
        c.Method("AddUIVertexQuad", &Self::AddUIVertexQuad);
        c.Method("AddUIVertexStream", &Self::AddUIVertexStream);
        c.Method("AddUIVertexTriangleStream", &Self::AddUIVertexTriangleStream);
        c.Method("GetUIVertexStream", &Self::GetUIVertexStream);
    }

private:
    void CheckUsable();
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::VertexHelper);
