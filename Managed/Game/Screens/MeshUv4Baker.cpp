#include "Managed/Game/Screens/MeshUv4Baker.h"

#include <cmath>

#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Mesh.h"

namespace Game
{
namespace te = TovraEngine;

void MeshUv4Baker::ctor()
{
    tileSizeU = 5.0f;
    tileSizeV = 5.0f;
}

void MeshUv4Baker::Start()
{
    te::Transform* own = get_transform();
    Bake(own, get_gameObject());
    const int32_t count = own->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        te::Transform* child = own->GetChild(i);
        Bake(child, child->get_gameObject());
    }
}

te::Vector3 MeshUv4Baker::AbsVector(te::Vector3 v)
{
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

void MeshUv4Baker::Bake(te::Transform* transform, te::GameObject* gameObject)
{
    if (te::Object::op_Equality(gameObject, nullptr))
        return;
    te::MeshFilter* filter = gameObject->GetComponent<te::MeshFilter>();
    if (te::Object::op_Equality(filter, nullptr) || te::Object::op_Equality(filter->get_sharedMesh(), nullptr))
        return;
    if (!std::isfinite(tileSizeU) || !std::isfinite(tileSizeV) || tileSizeU <= 0.0f || tileSizeV <= 0.0f)
    {
        te::Debug::LogError(qorvax::StringNew("MeshUv4Baker: the tile sizes must be positive numbers; the mesh is left as it is"));
        return;
    }
    te::Mesh* mesh = filter->get_mesh();
    qorvax::Array<te::Vector3>* vertices = mesh->get_vertices();
    qorvax::Array<te::Vector3>* normals = mesh->get_normals();
    qorvax::Array<int32_t>* triangles = mesh->get_triangles();
    const int32_t count = vertices->Length();
    bool fits = normals->Length() == count;
    for (int32_t index : *triangles)
        fits = fits && index >= 0 && index < count;
    if (!fits)
    {
        te::Debug::LogError(qorvax::StringNew("MeshUv4Baker: the mesh of " + gameObject->get_name()->ToUTF8() +
                                              " has no normal for every vertex or a triangle beyond its vertices; it is left as it is"));
        return;
    }
    const bool placed = !te::Object::op_Equality(transform, nullptr);
    auto* uvs = qorvax::NewArray<te::Vector2>(count);
    for (int32_t first = 0; first + 2 < triangles->Length(); first += 3)
    {
        te::Vector3 corners[3];
        te::Vector3 sum{0.0f, 0.0f, 0.0f};
        for (int32_t k = 0; k < 3; ++k)
        {
            const int32_t index = (*triangles)[first + k];
            corners[k] = placed ? transform->TransformPoint((*vertices)[index]) : (*vertices)[index];
            sum = sum + (placed ? transform->TransformDirection((*normals)[index]) : (*normals)[index]);
        }
        const te::Vector3 normal = te::Vector3::op_Division(sum, 3.0f);
        const te::Quaternion q = te::Quaternion::FromToRotation(normal, {0.0f, 0.0f, 1.0f});
        const te::Vector3 a = q * te::Vector3{1.0f, 0.0f, 0.0f};
        const te::Vector3 b = AbsVector(q * te::Vector3{0.0f, 1.0f, 0.0f});
        for (int32_t k = 0; k < 3; ++k)
            (*uvs)[(*triangles)[first + k]] = {te::Vector3::Dot(corners[k], a) / tileSizeU,
                                               te::Vector3::Dot(corners[k], b) / tileSizeV};
    }
    mesh->set_uv4(uvs);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::MeshUv4Baker);
