#pragma once
#include "Runtime/Math/Vector2f.h"

class Material;
class RenderTexture;
class Texture;

// Full-screen textured quads with a material: image filters, command buffers, the cube copies and
// the managed Graphics.Blit calls draw through these.
namespace Graphics
{
// With a source (or without a destination) a copy through the default material; without a source
// but with a destination, a grab of the current camera's pixel rectangle of the current target.
void Blit(Texture* source, RenderTexture* destination);
// Pass -1 draws every pass; face -1 is no cube face. A null destination is the back buffer.
void BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass, bool setDestination,
                  int face, const Vector2f& scale, const Vector2f& offset);
} // namespace Graphics

// The material of "Hidden/BlitCopy", made on first use; null (logged) while the shader is missing.
Material* GetBlitCopyMaterial();
// Engine clean-up (and tests that destroy the material themselves): the cache forgets it.
void ForgetBlitCopyMaterial();
