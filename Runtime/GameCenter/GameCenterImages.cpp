#include "Runtime/GameCenter/GameCenterImages.h"

#include <cmath>
#include <vector>

#include "Kits/GameKit/GKError.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/Views.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Textures/CreateTexture2D.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
constexpr int kPlaceholderSize = 76;
constexpr int kAwakeMode = 4;
} // namespace

ScriptingObjectPtr CreatePlaceholderImage()
{
    Texture2D* texture = CreateTexture2D(kAwakeMode, kMemBaseObject);
    texture->InitTexture(kPlaceholderSize, kPlaceholderSize, kTexFormatARGB32, 0, 1, -1, nullptr);
    return GetOrCreateScriptingWrapper(texture);
}

ScriptingObjectPtr TextureFromPlatformImage(const uikit::UIImage* image)
{
    const std::vector<uint8_t> png = uikit::UIImagePNGRepresentation(image);
    if (png.empty())
    {
        uikit::NSLog("Game Center: an image without PNG data stands in as the placeholder");
        return CreatePlaceholderImage();
    }
    Texture2D* texture = CreateTexture2D(kAwakeMode, kMemBaseObject);
    const int width = int(std::trunc(image->size.width)), height = int(std::trunc(image->size.height));
    if (texture->InitTexture(width, height, kTexFormatARGB32, 0, 1, -1, nullptr) &&
        texture->LoadImage(png.data(), png.size(), 0, false))
        return GetOrCreateScriptingWrapper(texture);
    Object::DeleteObjectNow(texture);
    uikit::NSLog("Game Center: an image that does not load stands in as the placeholder");
    return CreatePlaceholderImage();
}

ScriptingObjectPtr PlayerImage(const std::shared_ptr<uikit::UIImage>& photo, const gamekit::GKError* error,
                               const std::string& playerID)
{
    if (photo != nullptr) return TextureFromPlatformImage(photo.get());
    if (error != nullptr)
        uikit::NSLog("Failed to load the photo of player %s: %s\n", playerID.c_str(),
                     error->localizedDescription().c_str());
    return CreatePlaceholderImage();
}
