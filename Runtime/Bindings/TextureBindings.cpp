// Internal calls of TovraEngine.Texture and TovraEngine.Texture2D. Every pixel call but LoadImage
// first applies the readability rule: a texture whose pixels scripts may not touch raises.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// Raises TovraEngine.TovraException naming the texture when its pixels are not readable.
void RequireReadableTexture(const Texture2D& texture)
{
    if (texture.IsReadable()) return;
    // The refusal text is copied out first: raising does not return to release it.
    char message[kScriptingExceptionMessageSize];
    {
        std::string storage;
        std::snprintf(message, sizeof(message), "%s", GetScriptReadPixelsRefusal(texture, storage));
    }
    RaiseTovraException("%s", message);
}

Texture2D* ReadableTextureOrRaise(ScriptingObjectPtr self)
{
    Texture2D* texture = ScriptingObjectToNativeOrRaise<Texture2D>(self);
    RequireReadableTexture(*texture);
    return texture;
}

// Compressed formats are loaded with compression asked for again.
bool IsDXTFormat(int format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

ScriptingArrayPtr NewScriptingByteArray(const std::vector<uint8_t>& bytes)
{
    const ScriptingManager* manager = GetScriptingManager();
    ScriptingClassPtr byteClass = manager != nullptr ? manager->GetCommonClasses().byte : nullptr;
    if (byteClass == nullptr) byteClass = ScriptingClassFromName(ScriptingGetCorlibImage(), "System", "Byte");
    ScriptingArrayPtr array = ScriptingArrayNew(byteClass, 1, bytes.size());
    if (!bytes.empty()) std::memcpy(ScriptingArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    return array;
}
} // namespace

// internal call: TovraEngine.Texture::Internal_GetWidth
int Texture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return ScriptingObjectToNativeOrRaise<Texture>(texture)->GetDataWidth();
}

// internal call: TovraEngine.Texture::Internal_GetHeight
int Texture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return ScriptingObjectToNativeOrRaise<Texture>(texture)->GetDataHeight();
}

// internal call: TovraEngine.Texture::set_filterMode
void Texture_Set_Custom_PropFilterMode(ScriptingObjectPtr self, int mode)
{
    ScriptingObjectToNativeOrRaise<Texture>(self)->SetFilterMode(mode);
}

// internal call: TovraEngine.Texture2D::Internal_Create
void Texture2D_CUSTOM_Internal_Create(ScriptingObjectPtr self, int width, int height, int format, bool mipChain, bool linear, void* nativeTexture)
{
    Texture2D* texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    if (!texture->InitTexture(width, height, format, mipChain ? kTextureCreateMipChain : 0, 1, -1, nativeTexture))
    {
        Object::DeleteObjectNow(texture);
        RaiseTovraException("Failed to create texture because of invalid parameters.");
    }
    texture->SetColorSpace(linear ? 0 : 1);
    BindScriptingWrapper(self, texture);
    texture->AwakeAfterLoad(4);
}

// internal call: TovraEngine.Texture2D::get_whiteTexture
ScriptingObjectPtr Texture2D_Get_Custom_PropWhiteTexture()
{
    return GetOrCreateScriptingWrapper(GetWhiteTexture());
}

// internal call: TovraEngine.Texture2D::INTERNAL_CALL_GetPixel
void Texture2D_CUSTOM_INTERNAL_CALL_GetPixel(ScriptingObjectPtr self, int x, int y, ColorRGBAf* color)
{
    *color = ReadableTextureOrRaise(self)->GetPixel(0, x, y);
}

// internal call: TovraEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear
void Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear(ScriptingObjectPtr self, float u, float v, ColorRGBAf* color)
{
    *color = ReadableTextureOrRaise(self)->GetPixelBilinear(0, u, v);
}

// internal call: TovraEngine.Texture2D::SetPixels
void Texture2D_CUSTOM_SetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight, ScriptingArrayPtr colors, int mipLevel)
{
    Texture2D* texture = ReadableTextureOrRaise(self);
    const size_t count = ScriptingArrayLength(colors);
    const auto* data = count != 0 ? static_cast<const ColorRGBAf*>(ScriptingArrayElementAddress(colors, 0, sizeof(ColorRGBAf))) : nullptr;
    texture->SetPixels(x, y, blockWidth, blockHeight, int(count), data, mipLevel, 0);
}

// internal call: TovraEngine.Texture2D::LoadImage
bool Texture2D_CUSTOM_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr data, bool markNonReadable)
{
    Texture2D* texture = ScriptingObjectToNativeOrRaise<Texture2D>(self);
    const size_t length = ScriptingArrayLength(data);
    const auto* bytes = length != 0 ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(data, 0, 1)) : nullptr;
    const int compress = IsDXTFormat(texture->GetTextureFormat()) ? 2 : 0;
    return texture->LoadImage(bytes, length, compress, markNonReadable);
}

// internal call: TovraEngine.Texture2D::Apply
void Texture2D_CUSTOM_Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    ReadableTextureOrRaise(self)->Apply(updateMipmaps, makeNoLongerReadable);
}

// internal call: TovraEngine.Texture2D::INTERNAL_CALL_ReadPixels
void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, const Rectf* source, int destX, int destY, bool recalculateMipMaps)
{
    Texture2D* texture = ReadableTextureOrRaise(self);
    if (!IsScreenReadAllowed())
        RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded texture "
                               "without proper crossdomain.xml authorization");
    const bool flip = HasGfxDevice() && GetGfxDevice().GetInvertProjectionMatrix();
    texture->ReadPixels(0, int(source->x), int(source->y), int(source->width), int(source->height), destX, destY, flip,
                        recalculateMipMaps);
}

// internal call: TovraEngine.Texture2D::EncodeToPNG
ScriptingArrayPtr Texture2D_CUSTOM_EncodeToPNG(ScriptingObjectPtr self)
{
    Texture2D* texture = ReadableTextureOrRaise(self);
    std::vector<uint8_t> encoded;
    if (!texture->EncodeToPNG(encoded)) return nullptr;
    return NewScriptingByteArray(encoded);
}
