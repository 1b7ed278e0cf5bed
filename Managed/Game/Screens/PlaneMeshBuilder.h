#pragma once
// Flat grid meshes built in code: a plane in the x-z plane, centred and facing up, whose vertex
// colours carry a random phase in red, and its faceted variant with three vertices per triangle.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Mesh.h"

namespace Game
{
class PlaneMeshBuilder : public qorvax::Object
{
public:
    // Null, logged, for a segment count below 1.
    static TovraEngine::Mesh* CreatePlane(int32_t xSegments, int32_t zSegments, float width, float depth);
    static TovraEngine::Mesh* CreateFacetedPlane();

    QORVAX_CLASS(PlaneMeshBuilder, qorvax::Object, "Game.dll", "Game", "PlaneMeshBuilder")
    {
        c.Sealed();
        c.Method("CreatePlane", &PlaneMeshBuilder::CreatePlane);
        c.Method("CreateFacetedPlane", &PlaneMeshBuilder::CreateFacetedPlane);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::PlaneMeshBuilder);
