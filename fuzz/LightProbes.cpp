// Hostile light-probe asset bytes through the stored-object readers; whatever loads is walked.
#include "Runtime/Rendering/Lights/LightProbes.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    return FuzzStoredObject<LightProbes>(bytes, size, "LightProbes", 1, [](LightProbes& probes) {
        const Vector3f points[] = {{0, 0, 0}, {1, 2, 3}, {-50, 20, 7}, {1e6f, -1e6f, 0}};
        int cache = 0;
        for (const Vector3f& p : points)
        {
            float weights[4], t = 0;
            SphericalHarmonicsL2 sh;
            probes.GetInterpolatedProbe(p, 1.0f, cache, weights, t, sh);
        }
        probes.RebuildProbeSetLookup();
        probes.FindProbeSetOffset(Hash128());
    });
}
