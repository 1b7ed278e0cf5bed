#pragma once
#include <cstdint>
#include <memory>

#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Image/ImageReference.h"

// Pixels a read took from a surface's texture, in the texture's row order: from the top on the
// screen's surfaces, from the bottom (as the engine's images) on render textures.
struct SurfacePixelsMetal
{
    std::unique_ptr<uint8_t[]> bytes;
    ImageReference image;
    bool topFirst = false;
};

// The texture format a read of a Metal pixel format gives: 4 for RGBA8, 17 for RGBA16Float, 20 for
// RGBA32Float, 14 for BGRA8; 0 for the formats no image format holds as they are.
int GetReadFormatMetal(uint32_t pixelFormat);

// A rectangle of a surface (origin at the bottom, as the engine gives it) once the GPU has run what
// was encoded: the load actions of colour surface 0 and the depth surface become Load, an open
// encoder ends (its pass then pending), the command buffer is committed and waited for (it stays
// the state's until the caller replaces it) and the surface's resolve texture, else its main one,
// is read. False, logged, for a rectangle outside the surface, a surface without a texture to read
// or a format no image holds.
bool ReadSurfacePixelsMetal(RenderSurfaceBase* surface, int x, int y, int width, int height, SurfacePixelsMetal& read);
// The state's command buffer after a read: a new one from its queue.
void ReplaceCommittedCommandBufferMetal();
// The set-up's colour 0 and depth load actions, and those surfaces' load bytes, become Load.
void LoadCurrentContentsMetal();
