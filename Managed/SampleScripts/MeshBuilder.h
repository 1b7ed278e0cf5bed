#pragma once
// A sample script: in Start it builds a quad of side `side` from script (four coloured vertices,
// uv, two triangles, normals recalculated) on a new game object at `corner`, drawn with the shared
// material of its own object's renderer; gives that material to the renderer of the object named
// `otherQuad` through sharedMaterial, and tints the scene's sprite renderer `spriteTint`. It prints
// the normal the mesh recalculated.
#include <cstdio>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Sprite.h"

namespace SampleScripts
{
class MeshBuilder : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Vector3 corner;
    float side;
    qorvax::String* otherQuad;
    TovraEngine::Color spriteTint;

    void Start()
    {
        using namespace TovraEngine;
        Material* material = GetComponent<Renderer>()->get_sharedMaterial();

        auto* mesh = qorvax::New<Mesh>();
        auto* vertices = qorvax::NewArray<Vector3>(4);
        auto* colors = qorvax::NewArray<Color>(4);
        auto* uv = qorvax::NewArray<Vector2>(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            const float u = float(i % 2), v = float(i / 2);
            (*vertices)[i] = Vector3{u * side, v * side, 0.0f};
            (*uv)[i] = Vector2{u, v};
            (*colors)[i] = Color{u, v, 1.0f - u, 1.0f};
        }
        // Wound so that the recalculated normal faces the camera (-z).
        auto* triangles = qorvax::NewArray<int32_t>(6);
        const int32_t indices[6] = {0, 2, 1, 1, 2, 3};
        for (int32_t i = 0; i < 6; ++i) (*triangles)[i] = indices[i];
        mesh->set_vertices(vertices);
        mesh->set_colors(colors);
        mesh->set_uv(uv);
        mesh->set_triangles(triangles);
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();

        auto* built = qorvax::New<GameObject>(qorvax::StringNew("Built Quad"));
        built->get_transform()->set_position(corner);
        built->AddComponent<MeshFilter>()->set_mesh(mesh);
        built->AddComponent<MeshRenderer>()->set_sharedMaterial(material);

        qorvax::Array<Renderer*>* renderers = Object::FindObjectsOfType<Renderer>();
        for (Renderer* renderer : *renderers)
            if (qorvax::StringEquals(renderer->get_gameObject()->get_name(), otherQuad))
                renderer->set_sharedMaterial(material);
        if (auto* sprite = Object::FindObjectOfType<SpriteRenderer>()) sprite->set_color(spriteTint);

        const Vector3 normal = (*mesh->get_normals())[0];
        std::printf("MeshBuilder: recalculated normal (%.3f, %.3f, %.3f)\n", normal.x, normal.y, normal.z);
        std::fflush(stdout);
    }

    QORVAX_CLASS(MeshBuilder, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "MeshBuilder")
    {
        c.Field("corner", &MeshBuilder::corner);
        c.Field("side", &MeshBuilder::side);
        c.Field("otherQuad", &MeshBuilder::otherQuad);
        c.Field("spriteTint", &MeshBuilder::spriteTint);
        c.Method("Start", &MeshBuilder::Start);
    }
};
} // namespace SampleScripts
