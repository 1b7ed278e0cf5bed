#include "Managed/Game/Screens/PlaneMeshBuilder.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
namespace te = TovraEngine;

te::Mesh* PlaneMeshBuilder::CreatePlane(int32_t xSegments, int32_t zSegments, float width, float depth)
{
    if (xSegments < 1 || zSegments < 1)
    {
        te::Debug::LogError(qorvax::StringNew("PlaneMeshBuilder: a plane needs at least one segment each way"));
        return nullptr;
    }
    auto* mesh = qorvax::New<te::Mesh>();
    mesh->set_name(qorvax::StringNew(Literals::kObjectPlaneMesh));
    const int32_t w = xSegments + 1;
    const int32_t count = w * (zSegments + 1);
    auto* positions = qorvax::NewArray<te::Vector3>(count);
    auto* colours = qorvax::NewArray<te::Color>(count);
    auto* uvs = qorvax::NewArray<te::Vector2>(count);
    auto* triangles = qorvax::NewArray<int32_t>(xSegments * zSegments * 6);
    const float cellX = width / float(xSegments), cellZ = depth / float(zSegments);
    for (int32_t j = 0; j <= zSegments; ++j)
        for (int32_t i = 0; i <= xSegments; ++i)
        {
            const int32_t v = j * w + i;
            (*colours)[v] = {te::Random::Range(0.0f, 1.0f), 0.0f, 0.0f, 1.0f};
            (*positions)[v] = {cellX * float(i) - width / 2.0f, 0.0f, cellZ * float(j) - depth / 2.0f};
            (*uvs)[v] = {float(i) / float(xSegments), float(j) / float(zSegments)};
        }
    int32_t next = 0;
    for (int32_t j = 0; j < zSegments; ++j)
        for (int32_t i = 0; i < xSegments; ++i)
        {
            const int32_t a = j * w + i, b = a + 1, c = a + w, d = c + 1;
            for (int32_t index : {c, b, a, d, b, c})
                (*triangles)[next++] = index;
        }
    mesh->set_vertices(positions);
    mesh->set_uv(uvs);
    mesh->set_colors(colours);
    mesh->set_triangles(triangles);
    mesh->RecalculateNormals();
    return mesh;
}

te::Mesh* PlaneMeshBuilder::CreateFacetedPlane()
{
    te::Mesh* m = CreatePlane(30, 30, 30.0f, 30.0f);
    qorvax::Array<int32_t>* source = m->get_triangles();
    qorvax::Array<te::Vector3>* positions = m->get_vertices();
    qorvax::Array<te::Vector3>* normals = m->get_normals();
    qorvax::Array<te::Vector2>* uvs = m->get_uv();
    qorvax::Array<te::Color>* colours = m->get_colors();
    const int32_t n = source->Length();
    auto* newPositions = qorvax::NewArray<te::Vector3>(n);
    auto* newColours = qorvax::NewArray<te::Color>(n);
    auto* newUvs = qorvax::NewArray<te::Vector2>(n);
    auto* newNormals = qorvax::NewArray<te::Vector3>(n);
    auto* newTriangles = qorvax::NewArray<int32_t>(n);
    for (int32_t k = 0; k < n; ++k)
    {
        const int32_t v = (*source)[k];
        (*newPositions)[k] = (*positions)[v];
        (*newUvs)[k] = (*uvs)[v];
        (*newColours)[k] = (*colours)[v];
        (*newNormals)[k] = (*normals)[v];
        (*newTriangles)[k] = k;
    }
    m->set_vertices(newPositions);
    m->set_colors(newColours);
    m->set_normals(newNormals);
    m->set_triangles(newTriangles);
    m->set_uv(newUvs);
    m->set_uv2(newUvs);
    m->RecalculateBounds();
    m->RecalculateNormals();
    return m;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::PlaneMeshBuilder);
