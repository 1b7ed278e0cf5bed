#pragma once
// A sample script of the game's "Facets" scene: in Awake it builds the faceted plane and hands it to
// the wave on its object as the source mesh; after the first frame's updates it prints what the
// mesh filter draws, the wave's copy: its vertices, its indices and how many index their own slot.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/PlaneMeshBuilder.h"
#include "Managed/Game/Screens/WaveMesh.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class FacetedSurface : public TovraEngine::QorvaxBehaviour
{
public:
    bool reported;

    void Awake()
    {
        Game::WaveMesh* wave = GetComponent<Game::WaveMesh>();
        if (TovraEngine::Object::op_Equality(wave, nullptr))
        {
            TovraEngine::Debug::LogError(qorvax::StringNew("FacetedSurface: no wave on its object"));
            return;
        }
        wave->sourceMesh = Game::PlaneMeshBuilder::CreateFacetedPlane();
    }

    void LateUpdate()
    {
        if (reported) return;
        reported = true;
        TovraEngine::Mesh* drawn = GetComponent<TovraEngine::MeshFilter>()->get_sharedMesh();
        qorvax::Array<int32_t>* triangles = drawn->get_triangles();
        int32_t inPlace = 0;
        for (int32_t k = 0; k < triangles->Length(); ++k)
            inPlace += (*triangles)[k] == k ? 1 : 0;
        ScriptPrint("FacetedSurface",
                    "the surface draws %d vertices and %d indices, %d of them their own slot",
                    int(drawn->get_vertices()->Length()), int(triangles->Length()), int(inPlace));
    }

    QORVAX_CLASS(FacetedSurface, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "FacetedSurface")
    {
        c.Field("reported", &FacetedSurface::reported, qorvax::kFieldPrivate);
        c.Method("Awake", &FacetedSurface::Awake);
        c.Method("LateUpdate", &FacetedSurface::LateUpdate);
    }
};
} // namespace SampleScripts
