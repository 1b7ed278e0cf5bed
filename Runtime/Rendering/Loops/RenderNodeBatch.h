#pragma once
#include "Runtime/Rendering/Camera/RenderNode.h"

class ChannelAssigns;

// Draws a run of queued nodes that share the current pass: consecutive nodes with the same batched
// draw callback go to it together (static runs, dynamic batches, single draws, as it decides); a
// node without one is drawn by its own draw callback, else by its renderer under its world matrix.
void RenderBatch(const RenderNodeQueue& queue, const RenderNodeBatchItem* items, int count,
                 const ChannelAssigns& channels, bool allowDynamic);
