#include "Runtime/Support/TextureParamsDevice.h"

#include "Runtime/Core/SlotCensus.h"

namespace
{
TextureParamsDevice* gTextureParamsDevice = nullptr;
}

TextureParamsDevice* GetTextureParamsDevice()
{
    return gTextureParamsDevice;
}

void SetTextureParamsDevice(TextureParamsDevice* device)
{
    gTextureParamsDevice = device;
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_TextureParamsDeviceCensus("SetTextureParamsDevice",
                                              [] { return gTextureParamsDevice != nullptr; });
