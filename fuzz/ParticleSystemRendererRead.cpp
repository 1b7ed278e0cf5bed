// Hostile stored forms of the particle renderer through the stored-object readers. After the
// consistency check the size limits and the normal bend must be in range, and the mesh cache built
// from whatever references loaded must hold only meshes with their triangle indices.
#include <cstdlib>

#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<ParticleSystemRenderer>(bytes, size, "ParticleSystemRenderer", 1,
                                                    [](ParticleSystemRenderer& renderer) {
        renderer.CheckConsistency();
        const ParticleSystemRendererData& d = renderer.GetData();
        if (!(d.m_MinParticleSize >= 0.0f) || !(d.m_MaxParticleSize >= d.m_MinParticleSize) ||
            !(d.m_NormalDirection >= 0.0f && d.m_NormalDirection <= 1.0f))
            std::abort();
        renderer.RebuildMeshCache();
        for (int slot = 0; slot < ParticleSystemRendererData::kMaxMeshes; ++slot)
            if (renderer.GetCachedMesh(slot) == nullptr && !renderer.GetMeshIndices(slot).empty())
                std::abort();
        volatile float sink = renderer.GetMaxMeshExtent();
        (void)sink;
    });
}
