#pragma once
#include "Runtime/Math/Matrix4x4f.h"

class SharedLightData;
class ShadowMapJobHeader;

// Clip space to texture space (0..1) on all three axes.
Matrix4x4f ShadowBiasMatrix();
// Texture space of one cascade's cell of the atlas.
Matrix4x4f ShadowAtlasMatrix(int row, int column, int rows, int columns);
// The near and far planes of a spot or point light's shadow projection (the point light's far
// plane is pushed out by one percent).
void LocalShadowClipPlanes(const SharedLightData& light, float& nearPlane, float& farPlane);
// The projections of a header whose casters and light copies are in place.
void ComputeShadowProjectionOfCasters(ShadowMapJobHeader& header);
