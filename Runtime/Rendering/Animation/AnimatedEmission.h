#pragma once
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Math/Vector4f.h"

class BaseRenderer;

// Told after an animation wrote one component of a renderer's material vector: the blue component
// of "_EmissionColor" (animated after red and green) on a renderer in a realtime lightmap hands the
// whole colour to realtime GI.
void NotifyAnimatedEmission(BaseRenderer& renderer, ShaderPropertyID property, int component, const Vector4f& colour);
