#pragma once
// The per-object values the forward, G-buffer and legacy deferred passes set between draws:
// lightmap scale and offset, light-probe coefficients and reflection-probe data. Each loop keeps
// one state next to its batch renderer so unchanged values are not written again.
#include <cstdint>

#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Rendering/Settings/ReflectionProbes.h"

class BaseRenderer;
class BatchRenderer;
struct RenderObjectData;

struct ObjectShaderDataState
{
    ObjectShaderDataState();

    bool lightmapSTIsIdentity = false;
    SphericalHarmonicsL2 currentSH;
    SphericalHarmonicsL2 defaultSH;
    ReflectionProbeBlendData currentProbes;
    ReflectionProbeBlendData defaultProbes;
    bool haveProbes = false;
};

// "tovra_LightmapST" and "tovra_DynamicLightmapST": the renderer's own for a lightmapped renderer
// that is not statically batched (the batch's vertices already carry lightmap coordinates in
// atlas space), identity otherwise.
void SetLightmapST(ObjectShaderDataState& state, BatchRenderer& batch, const BaseRenderer& renderer,
                   uint32_t staticBatchKey);
// Writes identity into both (always) and remembers it.
void SetLightmapSTIdentity(ObjectShaderDataState& state, BatchRenderer& batch);
// The seven light-probe vectors from 27 coefficients (9 per colour channel).
void SetSHCoefficients(BatchRenderer& batch, const SphericalHarmonicsL2& coefficients);
// Writes when the coefficients differ from the state's current ones.
void SetSHCoefficientsIfChanged(ObjectShaderDataState& state, BatchRenderer& batch,
                                const SphericalHarmonicsL2& coefficients);
// Both probe slots: textures, decode values, box corners (box min's w is the blend weight of
// probe 0) and probe positions.
void SetReflectionProbeData(BatchRenderer& batch, const ReflectionProbeBlendData& data);
void SetReflectionProbeDataIfChanged(ObjectShaderDataState& state, BatchRenderer& batch,
                                     const ReflectionProbeBlendData& data);
// What a loop's first draw starts from (identity lightmap scale and offset, the coefficients'
// vectors, both probe slots), written to the device's built-ins only: a loop with nothing to draw
// leaves them as one that draws would, without filling a per-draw sheet nobody reads.
void WriteObjectDefaultsToDevice(const SphericalHarmonicsL2& coefficients, const ReflectionProbeBlendData& probes);
// The probes of a renderer with world bounds: chosen by the manager when the renderer takes probes,
// else the loop's default record.
void GetRendererReflectionProbeData(const BaseRenderer& renderer, const AABB& worldBounds,
                                    const ReflectionProbeBlendData& defaults, ReflectionProbeBlendData& out);

// The light-probe coefficients an object draws with: interpolated at its bounds centre when the
// scene has light probes and the renderer uses them, else the ambient probe.
void GetObjectSHCoefficients(BaseRenderer& renderer, const Vector3f& boundsCenter, const SphericalHarmonicsL2& ambient,
                             SphericalHarmonicsL2& out);
