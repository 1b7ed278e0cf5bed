#pragma once
// The reflection probes of one draw as shader values: "tovra_SpecCube0" and "tovra_SpecCube1" with
// their decode values, boxes and probe positions.
#include "Runtime/Rendering/Settings/ReflectionProbes.h"

class BaseRenderer;
class BatchRenderer;

// Flushes the batch, then writes both probe blocks into the device built-ins and the batch's values.
void SetReflectionProbeData(BatchRenderer& batch, const ReflectionProbeBlendData& data);

// The probes of a renderer with world bounds: chosen by the manager when the renderer takes probes,
// else the loop's default record.
void GetRendererReflectionProbeData(const BaseRenderer& renderer, const AABB& worldBounds,
                                    const ReflectionProbeBlendData& defaults, ReflectionProbeBlendData& out);
