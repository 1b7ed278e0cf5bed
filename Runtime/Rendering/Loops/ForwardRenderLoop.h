#pragma once
// The forward loop: per record its sub-shader, its light block and the passes that apply, sorted
// and drawn through the batch renderer; one additive pass per extra pixel light under the light's
// scissor; the render manager's renderables at their queues.
#include <cstdint>

#include "Runtime/Rendering/Loops/RenderLoop.h"

// `opaque` selects the opaque sort and events; `afterDeferred` marks records a deferred path left;
// `clearCamera` clears the target first; `setupFlags` are added when the target is set up again.
void RenderForwardLoop(RenderLoop& loop, RenderObjectDataContainer& objects, bool opaque, bool afterDeferred,
                       bool clearCamera, uint32_t setupFlags);

// Where runs of records sharing their state are handed to the device; one place so a batched
// submission can take over.
class BatchRenderer;
struct VisibleNode;
class ChannelAssigns;
void SubmitForwardDraw(BatchRenderer& batch, const VisibleNode& node, int subsetIndex, const ChannelAssigns* channels);

// Installs the loop into the render loop's services (done at start-up).
void InstallForwardRenderLoop();
