// Internal calls of TovraEngine.SystemInfo: the image-effects capability and the device's identifier.
#include "Platform/iOS/DeviceInfo.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

// internal call: TovraEngine.SystemInfo::get_supportsImageEffects
bool SystemInfo_Get_Custom_PropSupportsImageEffects()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.npotRenderTextureSupport > 0;
}

// internal call: TovraEngine.SystemInfo::get_deviceUniqueIdentifier
ScriptingStringPtr SystemInfo_Get_Custom_PropDeviceUniqueIdentifier()
{
    return ScriptingStringNew(GetDeviceUniqueIdentifier());
}
