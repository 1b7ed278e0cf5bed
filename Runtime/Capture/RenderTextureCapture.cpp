#include "Runtime/Capture/RenderTextureCapture.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
RenderTexture* FindRenderTexture(const std::string& name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::CollectObjectsOfClass(RenderTexture::kClassID, objects, 0);
    for (Object* object : objects)
        if (name == object->GetName()) return static_cast<RenderTexture*>(object);
    return nullptr;
}
} // namespace

bool SaveRenderTextureToPNG(const std::string& textureName, const std::string& path)
{
    RenderTexture* texture = FindRenderTexture(textureName);
    if (texture == nullptr)
    {
        ErrorString(FormatString("No render texture named '%s' to save", textureName.c_str()));
        return false;
    }
    if (!HasGfxDevice() || !texture->IsCreated() || texture->GetWidth() < 1 || texture->GetHeight() < 1)
    {
        ErrorString(FormatString("The render texture '%s' holds no image to save", textureName.c_str()));
        return false;
    }
    const int width = texture->GetWidth(), height = texture->GetHeight();
    Image image(width, height, kTexFormatRGBA32);
    RenderTexture* previous = RenderTexture::GetActive();
    bool read = RenderTexture::SetActive(texture);
    read = read && GetGfxDevice().ReadbackImage(image, 0, 0, width, height, 0, 0);
    RenderTexture::SetActive(previous);
    if (!read)
    {
        ErrorString(FormatString("The render texture '%s' could not be read back", textureName.c_str()));
        return false;
    }
    image.ReformatImageIfChanged(width, height, kTexFormatRGB24);
    if (!WriteImageToPNGFile(image, path.c_str()))
    {
        ErrorString(FormatString("Could not write '%s'", path.c_str()));
        return false;
    }
    return true;
}
