// Internal calls of TovraEngine.SystemInfo and TovraEngine.iOS.Device: the image-effects capability
// and the device's identifiers.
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

// internal call: TovraEngine.iOS.Device::get_vendorIdentifier
ScriptingStringPtr Device_Get_Custom_PropVendorIdentifier()
{
    return ScriptingStringNew(GetVendorIdentifier());
}
