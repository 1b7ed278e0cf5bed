#pragma once
// Realtime reflection probes on the graphics device: faces through the hidden camera, the blurred
// mip chain and the copies through the cubemap tools, and the probes' own render textures.
#include "Runtime/Rendering/Settings/ReflectionProbes.h"

class DeviceReflectionProbeRendering : public IReflectionProbeRendering
{
public:
    void RenderCubeFaces(Camera* camera, ReflectionProbeCubeTarget& target, const ReflectionProbeCameraSetup& setup,
                         int faceMask) override;
    void RenderPlanarView(Camera* camera, ReflectionProbeCubeTarget& target,
                          const ReflectionProbeCameraSetup& setup) override;
    void ConvolveCubeMips(Texture& cubeA, Texture& cubeB, int faceMask, int firstBlurredMip, int lastMip,
                          bool copyBack, int leading) override;
    void BlendCubemaps(Texture& destination, Texture& a, Texture& b, float blend) override;
    Texture* CreateProbeRenderTexture(const ReflectionProbe& probe, bool mips) override;
    void DestroyProbeRenderTexture(Texture* texture) override;
    bool IsCreated(const Texture& texture) override;
    bool ProbeTargetsUseMips() override;
};

// The one the engine uses; the manager's creation installs it when nothing else is installed.
DeviceReflectionProbeRendering& GetDeviceReflectionProbeRendering();
