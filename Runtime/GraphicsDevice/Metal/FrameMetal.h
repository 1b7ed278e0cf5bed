#pragma once
#include "Kits/Metal/Metal.h"

struct RenderSurfaceBase;

// The shell's calls into the Metal device around each frame of the display.

// A new frame number and command buffer; the surfaces become the back buffer and the target
// (pending, their contents loaded); the constant ring moves on.
void MetalStartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Takes the frame's command buffer (its open pass ended) for the shell to commit; when it
// completes, its frame becomes the last completed one. Nil without one.
mtl::MTLCommandBufferRef MetalEndFrame();
// The shell presents its drawable on it.
mtl::MTLCommandBufferRef MetalCurrentCommandBuffer();
// The shell made its surfaces again: they become the device's back buffer.
void MetalSetBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth);
