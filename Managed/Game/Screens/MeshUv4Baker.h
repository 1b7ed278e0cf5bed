#pragma once
// Gives its object's mesh, and each direct child's, a fourth texture-coordinate set that follows
// the world: every triangle's corners projected onto the triangle's own plane and divided by the
// tile sizes, so a shader tiles at one world scale on every face. Each object gets its own copy of
// the mesh, so other users of the mesh keep theirs.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class MeshUv4Baker : public TovraEngine::QorvaxBehaviour
{
public:
    float tileSizeU;
    float tileSizeV;

    void ctor();
    void Start();
    // Nothing without a mesh filter or a mesh; nothing, logged, for tile sizes that are not finite
    // and positive or a mesh whose normals or triangles do not fit its vertices. Without a
    // transform the vertices are taken as they are.
    void Bake(TovraEngine::Transform* transform, TovraEngine::GameObject* gameObject);
    static TovraEngine::Vector3 AbsVector(TovraEngine::Vector3 v);

    QORVAX_CLASS(MeshUv4Baker, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "MeshUv4Baker")
    {
        c.Field("tileSizeU", &MeshUv4Baker::tileSizeU);
        c.Field("tileSizeV", &MeshUv4Baker::tileSizeV);
        c.Constructor(&MeshUv4Baker::ctor);
        c.Method("Start", &MeshUv4Baker::Start);
        c.Method("Bake", &MeshUv4Baker::Bake);
        c.Method("AbsVector", &MeshUv4Baker::AbsVector);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::MeshUv4Baker);
