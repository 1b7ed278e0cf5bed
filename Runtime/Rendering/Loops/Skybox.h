#pragma once
// The sky of a camera: a cube (six-pass sky shaders, one face a pass) or a sphere finer near the
// horizon (every other sky shader), centred on the camera with the far plane at infinity.
#include <vector>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

class Camera;
class GfxDevice;
class Material;

void DrawSkybox(Material* material, const Camera& camera);
// "_WorldSpaceLightPos0" and "_LightColor0" from the scene's sun; no vertex lights, no probe light.
void SetupSkyboxLighting(GfxDevice& device);
void DrawSkyboxFace(Material& material, int face);
void DrawSkyMesh(Material& material);
// Deletes the shared sky buffers; the next sky draw makes them again.
void ReleaseSkyBuffers();

// The projection the sky is drawn with: far plane at infinity, near at `nearPlane`.
Matrix4x4f CalculateSkyboxProjection(const Camera& camera, float nearPlane);

// While a reflection-probe face renders the sun gives the sky no colour.
int& ReflectionProbeRenderCount();

// The sphere's triangle-list positions (unit vectors), as the sky mesh stores them.
std::vector<Vector3f> BuildSkySphereVertices();
