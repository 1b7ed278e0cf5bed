#pragma once
// Drawing into the faces of cube render textures: blending two cubes into a third and turning a
// rendered cube into a chain of increasingly blurred mips ("Hidden/CubeBlend", "Hidden/CubeCopy",
// "Hidden/CubeBlur").
#include "Runtime/Materials/ShaderPropertySheet.h"

class ChannelAssigns;
class GfxDevice;
class Material;
class RenderTexture;
class Texture;

// One operation's drawing: the pass is applied again only when the material changes.
struct CubeDrawState
{
    explicit CubeDrawState(GfxDevice& device);
    void SetMaterial(Material* material);

    Material* material = nullptr;
    int pass = 0;
    const ChannelAssigns* channels = nullptr;
    ShaderPropertySheet properties;
    GfxDevice& device;
};

// Corner directions of face n for the quad corners (0, 0), (1, 0), (1, 1), (0, 1).
extern const float kCubeFaceCornerDirections[6][4][3];

// One quad over the face and mip of the target, its texture coordinates the face's directions;
// the state's per-quad values are applied and emptied first.
void DrawCubeFace(float depth, GfxDevice& device, CubeDrawState& state, RenderTexture& target, int mip, int face);
// False when "Hidden/CubeBlend" is missing.
bool BlendCubemaps(Texture* a, Texture* b, float blend, RenderTexture* destination);
// -1 when a cube or a shader is missing, else whether face 5 is in the mask. `leading` keeps an
// odd mip just above the first blurred one as an earlier pass left it in B.
int ConvolveCubeMips(Texture* a, Texture* b, int faceMask, int firstBlurredMip, int lastMip, bool copyBack,
                     bool leading = false);
// The materials once made (null before their first use).
Material* GetCubeBlendMaterial();
Material* GetCubeCopyMaterial();
Material* GetCubeBlurMaterial();
// Engine clean-up (and tests that destroy the materials themselves).
void ForgetCubeMaterials();
