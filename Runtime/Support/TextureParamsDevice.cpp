#include "Runtime/Support/TextureParamsDevice.h"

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
