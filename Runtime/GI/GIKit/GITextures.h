#pragma once

class Cubemap;
class Texture2D;

// The kinds of GI texture: the RGBM lighting of an output, and the directionality of an atlas.
enum GITextureKind
{
    kGITextureRGBM = 3,
    kGITextureDirectionality = 4,
};

// A GI texture: four 8-bit channels, one level, zero-filled and uploaded, hidden and never saved,
// with the kind's lightmap format and colour space. Null when it cannot be made.
Texture2D* CreateGITexture(int width, int height, GITextureKind kind, const char* name);

// The GI cube map: six zero-filled faces of four 8-bit channels, hidden and never saved, named
// "Tovra GI cubemap", uploaded. Null when the faces cannot be made.
Cubemap* CreateGICubemap(int faceSize, bool mipMaps);
