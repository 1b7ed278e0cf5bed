#pragma once
#include <string>

// Saves what a render texture holds (a camera's target, which never reaches the screen) as a PNG
// without alpha, top row first like a screenshot. The texture is found by its name among the
// loaded objects. Runs on the main thread with the graphics device; writes before answering.
// False, with an error logged, when there is no such texture, no device, or the read or the write
// fails.
bool SaveRenderTextureToPNG(const std::string& textureName, const std::string& path);
