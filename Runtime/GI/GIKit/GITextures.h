#pragma once

class Cubemap;

// The GI cube map: six zero-filled faces of four 8-bit channels, hidden and never saved, named
// "Tovra GI cubemap", uploaded. Null when the faces cannot be made.
Cubemap* CreateGICubemap(int faceSize, bool mipMaps);
