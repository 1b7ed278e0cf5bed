#pragma once
#include <memory>
#include <string>

#include "Runtime/Qorvax/ScriptingTypes.h"

namespace uikit
{
struct UIImage;
}
namespace gamekit
{
class GKError;
}

// Textures made from the platform's images, as managed Texture2D objects. The calling thread must
// hold the managed runtime.

// A new blank 76 x 76 texture of format 5 without mipmaps.
ScriptingObjectPtr CreatePlaceholderImage();
// A texture of the image's size holding its PNG form; the placeholder (logged) for an image
// without PNG data or whose data does not load.
ScriptingObjectPtr TextureFromPlatformImage(const uikit::UIImage* image);
// A photo request's result: the photo as a texture, or the placeholder when none came (an error
// is logged with the player's identifier).
ScriptingObjectPtr PlayerImage(const std::shared_ptr<uikit::UIImage>& photo, const gamekit::GKError* error,
                               const std::string& playerID);
