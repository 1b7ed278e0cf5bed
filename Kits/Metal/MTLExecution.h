#pragma once
#include "Kits/Metal/MTLCommandEncoder.h"
#include "Kits/Metal/MTLRenderPass.h"
#include "Kits/Metal/MTLTexture.h"

// What the GPU does to bytes, and the checks a pass gets when its encoder is made.
namespace mtl
{
// Reports what is wrong with a pass: no attachment, attachments of other sizes, a level or slice
// outside its texture, a format that cannot be its attachment's, a resolve without a fitting
// single-sample texture.
void ValidateRenderPass(const MTLRenderPassDescriptor& pass);
// Loads at the start (Clear writes the clear value, DontCare the marker, Load keeps the bytes), the
// encoder's draws (MTLDrawObserver.h: observed, no pixel changed) and stores at the end (DontCare
// leaves the marker; MultisampleResolve averages the samples into the resolve texture and leaves
// the marker in the multisampled one). Attachments that do not fit their texture are skipped.
void ExecuteRenderPass(const MTLRenderCommandEncoder& encoder);
// Every level below the first, of every slice, the box-filtered level above it.
void GenerateMipmaps(MTLTexture& texture);
} // namespace mtl
