#include "Managed/Game/Screens/WaveMesh.h"

#include <cmath>

#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

void WaveMesh::ctor()
{
    floaters = qorvax::New<qorvax::List<te::Transform*>>();
    amplitude = 0.5f;
    speed = 1.0f;
    colourPhase = 0.1f;
    frequencyX = 0.1f;
    frequencyZ = 0.1f;
    bindings = qorvax::New<qorvax::List<FloaterBinding*>>();
}

void WaveMesh::Start()
{
    if (!te::Object::op_Equality(sourceMesh, nullptr))
    {
        te::MeshFilter* filter = GetComponent<te::MeshFilter>();
        qorvax::Array<te::Vector3>* vertices = sourceMesh->get_vertices();
        qorvax::Array<te::Color>* sourceColours = sourceMesh->get_colors();
        if (te::Object::op_Equality(filter, nullptr))
            te::Debug::LogError(qorvax::StringNew("WaveMesh: no mesh filter on " + get_gameObject()->get_name()->ToUTF8() +
                                                  "; the surface stays still"));
        else if (sourceColours->Length() != vertices->Length())
            te::Debug::LogError(qorvax::StringNew("WaveMesh: the source mesh has no colour for every vertex; the surface stays still"));
        else
        {
            meshInstance = te::Object::Instantiate<te::Mesh>(sourceMesh);
            filter->set_mesh(meshInstance);
            baseVertices = vertices;
            normals = sourceMesh->get_normals();
            workVertices = qorvax::NewArray<te::Vector3>(vertices->Length());
            colours = sourceColours;
        }
    }
    BindFloaters();
}

void WaveMesh::BindFloaters()
{
    if (floaters == nullptr)
        return;
    const int32_t count = floaters->get_Count();
    for (int32_t f = 0; f < count; ++f)
    {
        te::Transform* floater = floaters->get_Item(f);
        auto* binding = qorvax::New<FloaterBinding>(floater);
        if (baseVertices != nullptr && !te::Object::op_Equality(floater, nullptr))
        {
            const te::Vector3 at = floater->get_position();
            for (int32_t i = 0; i < baseVertices->Length(); ++i)
                if (te::Vector3::Distance((*baseVertices)[i], at) <= kFloatRadius)
                    binding->vertexIndices->Add(i);
        }
        bindings->Add(binding);
    }
}

void WaveMesh::Update()
{
    if (te::Object::op_Equality(meshInstance, nullptr) || workVertices == nullptr)
        return;
    const float t = te::Time::get_time();
    for (int32_t i = 0; i < workVertices->Length(); ++i)
    {
        const te::Vector3 v = (*baseVertices)[i];
        const float red = (*colours)[i].r;
        const float phase = frequencyX * (v.x + 0.5f * v.z) + frequencyZ * v.z + (colourPhase * red + speed * t);
        (*workVertices)[i] = {v.x, v.y + std::sin(phase) * amplitude, v.z};
    }
    meshInstance->set_vertices(workVertices);
    meshInstance->RecalculateNormals();
    normals = meshInstance->get_normals();
    UpdateFloaters();
}

void WaveMesh::UpdateFloaters()
{
    if (workVertices == nullptr || normals == nullptr)
        return;
    const int32_t count = bindings->get_Count();
    for (int32_t b = 0; b < count; ++b)
    {
        FloaterBinding* binding = bindings->get_Item(b);
        const int32_t n = binding->vertexIndices->get_Count();
        if (n == 0 || te::Object::op_Equality(binding->floater, nullptr))
            continue;
        float height = 0.0f;
        te::Vector3 up{0.0f, 0.0f, 0.0f};
        for (int32_t k = 0; k < n; ++k)
        {
            const int32_t i = binding->vertexIndices->get_Item(k);
            height += (*workVertices)[i].y;
            up = up + (*normals)[i];
        }
        te::Transform* floater = binding->floater;
        const te::Vector3 at = floater->get_position();
        floater->set_position({at.x, height / float(n), at.z});
        floater->set_up(te::Vector3::op_Division(up, float(n)));
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::FloaterBinding);
QORVAX_DESCRIBE_CLASS(Game::WaveMesh);
