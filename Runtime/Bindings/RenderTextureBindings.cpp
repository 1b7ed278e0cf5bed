// Internal calls of TovraEngine.RenderTexture: render textures made by scripts, their settings,
// the temporary pool and the active render target.
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// Scripts ask for depth in bits; render textures take a depth-buffer format.
int DepthFormatFromBits(int bits)
{
    if (bits <= 0) return kDepthFormatNone;
    return bits <= 16 ? kDepthFormat16 : kDepthFormat24;
}

RenderTexture* RenderTextureOrNone(ScriptingObjectPtr object)
{
    return dynamic_cast<RenderTexture*>(ScriptingObjectGetCachedPtr(object));
}
} // namespace

// internal call: TovraEngine.RenderTexture::Internal_CreateRenderTexture
void RenderTexture_CUSTOM_Internal_CreateRenderTexture(ScriptingObjectPtr self)
{
    RenderTexture* texture = NewObjectWithLabel<RenderTexture>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(texture);
    texture->SetCreatedFromScript(true);
    texture->Reset();
    BindScriptingWrapper(self, texture);
    texture->AwakeAfterLoad(4);
}

// internal call: TovraEngine.RenderTexture::GetTemporary
ScriptingObjectPtr RenderTexture_CUSTOM_GetTemporary(int width, int height, int depthBits, int format, int readWrite, int antiAliasing)
{
    RenderBufferManager* manager = GetRenderBufferManager();
    if (manager == nullptr) return nullptr;
    RenderTexture* texture = manager->GetTempBuffer(width, height, DepthFormatFromBits(depthBits), format,
                                                    kTempBufferFromScript, readWrite, antiAliasing);
    return GetOrCreateScriptingWrapper(texture);
}

// internal call: TovraEngine.RenderTexture::ReleaseTemporary
void RenderTexture_CUSTOM_ReleaseTemporary(ScriptingObjectPtr texture)
{
    if (RenderBufferManager* manager = GetRenderBufferManager()) manager->ReleaseTempBuffer(RenderTextureOrNone(texture));
}

// internal call: TovraEngine.RenderTexture::Internal_GetWidth
int RenderTexture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return ScriptingObjectToNativeOrRaise<RenderTexture>(texture)->GetWidth();
}

// internal call: TovraEngine.RenderTexture::Internal_SetWidth
void RenderTexture_CUSTOM_Internal_SetWidth(ScriptingObjectPtr texture, int width)
{
    ScriptingObjectToNativeOrRaise<RenderTexture>(texture)->SetWidth(width);
}

// internal call: TovraEngine.RenderTexture::Internal_GetHeight
int RenderTexture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return ScriptingObjectToNativeOrRaise<RenderTexture>(texture)->GetHeight();
}

// internal call: TovraEngine.RenderTexture::Internal_SetHeight
void RenderTexture_CUSTOM_Internal_SetHeight(ScriptingObjectPtr texture, int height)
{
    ScriptingObjectToNativeOrRaise<RenderTexture>(texture)->SetHeight(height);
}

// internal call: TovraEngine.RenderTexture::Internal_SetSRGBReadWrite
void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(ScriptingObjectPtr texture, bool sRGB)
{
    ScriptingObjectToNativeOrRaise<RenderTexture>(texture)->SetSRGBReadWrite(sRGB);
}

// internal call: TovraEngine.RenderTexture::set_depth
void RenderTexture_Set_Custom_PropDepth(ScriptingObjectPtr self, int depthBits)
{
    ScriptingObjectToNativeOrRaise<RenderTexture>(self)->SetDepthFormat(DepthFormatFromBits(depthBits));
}

// internal call: TovraEngine.RenderTexture::get_format
int RenderTexture_Get_Custom_PropFormat(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<RenderTexture>(self)->GetColorFormat();
}

// internal call: TovraEngine.RenderTexture::set_format
void RenderTexture_Set_Custom_PropFormat(ScriptingObjectPtr self, int format)
{
    ScriptingObjectToNativeOrRaise<RenderTexture>(self)->SetColorFormat(format);
}

// internal call: TovraEngine.RenderTexture::set_generateMips
void RenderTexture_Set_Custom_PropGenerateMips(ScriptingObjectPtr self, bool generate)
{
    ScriptingObjectToNativeOrRaise<RenderTexture>(self)->SetGenerateMips(generate);
}

// internal call: TovraEngine.RenderTexture::INTERNAL_CALL_Create
bool RenderTexture_CUSTOM_INTERNAL_CALL_Create(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<RenderTexture>(self)->Create();
}

// internal call: TovraEngine.RenderTexture::INTERNAL_CALL_Release
void RenderTexture_CUSTOM_INTERNAL_CALL_Release(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<RenderTexture>(self)->Release();
}

// internal call: TovraEngine.RenderTexture::INTERNAL_CALL_IsCreated
bool RenderTexture_CUSTOM_INTERNAL_CALL_IsCreated(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<RenderTexture>(self)->IsCreated();
}

// internal call: TovraEngine.RenderTexture::INTERNAL_CALL_DiscardContents
void RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<RenderTexture>(self)->DiscardContents();
}

// internal call: TovraEngine.RenderTexture::get_active
ScriptingObjectPtr RenderTexture_Get_Custom_PropActive()
{
    return GetOrCreateScriptingWrapper(RenderTexture::GetActive(0));
}

// internal call: TovraEngine.RenderTexture::set_active
void RenderTexture_Set_Custom_PropActive(ScriptingObjectPtr texture)
{
    RenderTexture::SetActive(RenderTextureOrNone(texture), 0, -1, 0);
}
