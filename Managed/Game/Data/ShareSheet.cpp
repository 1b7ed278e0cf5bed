#include "Managed/Game/Data/ShareSheet.h"

#include <algorithm>
#include <cmath>

#include "Managed/Game/Data/NativePlugin.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
uint8_t Byte(float channel)
{
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
} // namespace

bool ShareSheet::Share(qorvax::String* text, qorvax::String* extra, te::Texture2D* texture)
{
    if (te::Object::op_Equality(texture, nullptr))
    {
        te::Debug::LogError(qorvax::StringLiteral("ShareSheet: there is no picture to share"));
        return false;
    }
    nativeservices::SharedImage image;
    image.width = texture->get_width();
    image.height = texture->get_height();
    if (image.width > 0 && image.height > 0)
        image.rgba.reserve(size_t(image.width) * size_t(image.height) * 4);
    // Texture rows count from the bottom; the picture's from the top.
    for (int32_t y = image.height - 1; y >= 0; --y)
        for (int32_t x = 0; x < image.width; ++x)
        {
            const te::Color pixel = texture->GetPixel(x, y);
            image.rgba.insert(image.rgba.end(), {Byte(pixel.r), Byte(pixel.g), Byte(pixel.b), Byte(pixel.a)});
        }
    std::optional<std::string> second;
    if (extra != nullptr)
        second = qorvax::StringToUTF8(extra);
    if (!NativePlugin().Share(qorvax::StringToUTF8(text), second, image))
    {
        te::Debug::LogError(qorvax::StringLiteral("ShareSheet: the share sheet refused the picture"));
        return false;
    }
    return true;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ShareSheet);
