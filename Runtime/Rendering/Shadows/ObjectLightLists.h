#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Shadows/ObjectLightEntry.h"
#include "Runtime/Threads/JobTypes.h"

// Which light-probe modes the scene's lightmap settings let renderers use.
struct LightProbeModesAllowed
{
    bool blendProbes = false; // mode 1
    bool fixedProbe = false;  // mode 2
};
LightProbeModesAllowed GetLightProbeModesAllowed();

// Starts the jobs that give every visible node its lights, most important first: node i's entries
// are indices[offsets[i], offsets[i + 1]) and its has-fading-lights flag is written. Nothing is
// scheduled (both outputs stay empty) without visible nodes or active lights; a few thousand
// node-light pairs are listed before the call returns, with no job. The inputs must not change and
// the outputs must not be read until `fence` is waited for.
void ScheduleObjectLightLists(JobGroupHandle& fence, int renderingPath, dynamic_array<VisibleNode>& visibleNodes,
                              const ActiveLights& activeLights, ObjectLightList& indices,
                              dynamic_array<int>& offsets, LightProbeModesAllowed probeModes);
inline void ScheduleObjectLightLists(JobGroupHandle& fence, int renderingPath,
                                     dynamic_array<VisibleNode>& visibleNodes, const ActiveLights& activeLights,
                                     ObjectLightList& indices, dynamic_array<int>& offsets)
{
    ScheduleObjectLightLists(fence, renderingPath, visibleNodes, activeLights, indices, offsets,
                             GetLightProbeModesAllowed());
}

// Whether the node's renderer has a material that the deferred path (2 or 3) leaves to forward
// drawing: a transparent queue, or a shader without a sub-shader for that path.
bool NeedsForwardLighting(BaseRenderer& renderer, int renderingPath);
