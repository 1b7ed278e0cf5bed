#pragma once
#include <cstdint>
#include <vector>

class ImageReference;

// PNG of an RGB24 or RGBA32 image, the top row first (images keep the bottom row first);
// 4 channels with alpha, else 3. False, logged, when the image cannot be encoded or written.
bool EncodeScreenshotPNG(const ImageReference& image, std::vector<uint8_t>& out);
bool SaveScreenshotPNG(const ImageReference& image, const char* path);
