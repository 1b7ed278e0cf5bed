#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Math/Color.h"

// Render passes over the shared Metal state: a set-up is applied without an encoder, the first
// draw or clear opens the pass (a clear becomes its load action), the next set-up or the present
// ends it. Messages to a missing object (no command buffer, no encoder, a class the framework
// lacks) are not sent.

// The shell's queue becomes the state's; a command buffer is made when none is current.
void EnsureMetalCommandBuffer();
// Ends the open pass and makes the set-up current, its pass pending; viewport and scissor cover
// colour surface 0 at the set-up's level.
void ApplyRenderTargetSetupMetal(const RenderTargetSetup& setup);
// Opens the pass: flags bit 0, 1 and 2 clear colour, depth and stencil to the values given; other
// attachments load, or not when their load action says their contents are not needed.
void BeginRenderPassMetal(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil);
// Opens the pass with load actions alone unless it is open.
void EnsureRenderPassMetal();
// Ends the open pass (mipmaps generated for a target that asks), and the targets return to the back
// buffer.
void EndRenderPassMetal();
// Sends the state's viewport, and its scissor clipped to the target, to the open encoder.
void SendViewportMetal();
void SendScissorMetal();
