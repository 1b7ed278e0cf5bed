#pragma once

// The texture entries of a super-size screenshot (Runtime/Capture/ScreenshotServices.h): the loaded
// textures and their mip-map bias. Installed with the texture classes.
void InstallTextureScreenshotServices();
void RemoveTextureScreenshotServices();
