#include "Runtime/Rendering/Settings/ReflectionProbeRendering.h"

#include <climits>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/IndexList.h"
#include "Runtime/Rendering/Effects/CubemapProcessing.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TextureDimension.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// A sky-only render keeps no object of the scene.
void CullEverything(const SceneNode*, const AABB*, IndexList& list, void*)
{
    list.size = 0;
}

void PlaceCamera(Camera& camera, const ReflectionProbeCameraSetup& setup)
{
    if (Transform* transform = static_cast<Transform*>(camera.GetGameObject().QueryTransform()))
        transform->SetPositionAndRotation(setup.position, setup.rotation);
    camera.SetOrthographic(setup.orthographic);
    if (setup.orthographic)
        camera.SetOrthographicSize(setup.orthographicSize);
    camera.SetAspect(setup.aspect);
    camera.SetClearFlags(uint32_t(setup.clearFlags));
    if (!setup.skyOnly)
    {
        camera.SetNear(setup.nearClip);
        camera.SetFar(setup.farClip);
        camera.SetCullingMask(uint32_t(setup.cullingMask));
        camera.SetBackgroundColor(setup.backgroundColor);
        camera.SetOcclusionCulling(setup.occlusionCulling);
    }
}
} // namespace

void DeviceReflectionProbeRendering::RenderCubeFaces(Camera* camera, ReflectionProbeCubeTarget& target,
                                                     const ReflectionProbeCameraSetup& setup, int faceMask)
{
    RenderTexture* cube = dynamic_cast<RenderTexture*>(target.renderTarget);
    if (camera == nullptr || cube == nullptr)
        return;
    // Every face drawn again makes the old contents worthless.
    cube->DiscardContents(faceMask == 63, true);
    PlaceCamera(*camera, setup);
    camera->RenderToCubemap(cube, faceMask, setup.skyOnly ? &CullEverything : nullptr);
}

void DeviceReflectionProbeRendering::RenderPlanarView(Camera* camera, ReflectionProbeCubeTarget& target,
                                                      const ReflectionProbeCameraSetup& setup)
{
    RenderTexture* texture = dynamic_cast<RenderTexture*>(target.renderTarget);
    if (camera == nullptr || texture == nullptr)
        return;
    texture->DiscardContents(true, true);
    PlaceCamera(*camera, setup);
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    camera->SetTargetTexture(texture->GetInstanceID());
    camera->StandaloneRender(2, nullptr, "");
}

void DeviceReflectionProbeRendering::ConvolveCubeMips(Texture& cubeA, Texture& cubeB, int faceMask,
                                                      int firstBlurredMip, int lastMip, bool copyBack, int leading)
{
    // A last mip of -1 runs the chain down to the smallest mip.
    ::ConvolveCubeMips(&cubeA, &cubeB, faceMask, firstBlurredMip, lastMip < 0 ? INT_MAX : lastMip, copyBack,
                       leading != 0);
}

void DeviceReflectionProbeRendering::BlendCubemaps(Texture& destination, Texture& a, Texture& b, float blend)
{
    ::BlendCubemaps(&a, &b, blend, dynamic_cast<RenderTexture*>(&destination));
}

Texture* DeviceReflectionProbeRendering::CreateProbeRenderTexture(const ReflectionProbe& probe, bool mips)
{
    RenderTexture* texture = NewObjectWithLabel<RenderTexture>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    texture->SetHideFlags(61);
    texture->SetName(probe.GetName());
    texture->SetWidth(probe.resolution);
    texture->SetHeight(probe.resolution);
    GfxDevice& device = GetGfxDevice();
    texture->SetColorFormat(probe.hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat());
    texture->SetDepthFormat(0);
    texture->SetDimension(probe.type == ReflectionProbe::kPlanar ? kTexDim2D : kTexDimCUBE);
    texture->SetSRGBReadWrite(!probe.hdr && GetActiveColorSpace() == 1);
    texture->SetMipMap(mips);
    texture->SetGenerateMips(false);
    texture->SetFilterMode(mips ? 2 : 1);
    texture->SetAnisoLevel(0);
    texture->Create();
    texture->AwakeAfterLoad(4);
    return texture;
}

void DeviceReflectionProbeRendering::DestroyProbeRenderTexture(Texture* texture)
{
    if (texture != nullptr)
        Object::DeleteObjectNow(texture);
}

bool DeviceReflectionProbeRendering::IsCreated(const Texture& texture)
{
    const RenderTexture* renderTexture = dynamic_cast<const RenderTexture*>(&texture);
    return renderTexture != nullptr && renderTexture->IsCreated();
}

bool DeviceReflectionProbeRendering::ProbeTargetsUseMips()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES20)
        return caps.hasShaderTextureLOD;
    return caps.shaderCapsLevel > 20;
}

DeviceReflectionProbeRendering& GetDeviceReflectionProbeRendering()
{
    static DeviceReflectionProbeRendering rendering;
    return rendering;
}
