// Hostile Texture2D bytes through the stored-object readers, under stored versions 1 and 2;
// whatever loads is then extracted into a small image and woken.
#include "Runtime/Image/Image.h"
#include "Runtime/Textures/Texture2D.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    return FuzzStoredObject<Texture2D>(bytes, size, "Texture2D", 2,
                                       [](Texture2D& texture)
                                       {
                                           Image image(5, 3, kTexFormatRGBA32);
                                           if (texture.GetTextureData() != nullptr)
                                               texture.ExtractImage(image, kImageBlitBilinear, true, 0);
                                           texture.AwakeAfterLoad(0);
                                       });
}
