#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class ImageReference;

// Appends (bytes, count) to the output, growing it to the larger of the need and 1.5 times its
// capacity.
using ImageWriteFunction = void (*)(std::vector<uint8_t>& output, const void* bytes, size_t count);
void AppendEncodedBytes(std::vector<uint8_t>& output, const void* bytes, size_t count);

// The file's first row is the image's last: images keep the bottom row first. Both append to the
// output and answer whether it is non-empty afterwards.
bool EncodeImageToPNG(const ImageReference& image, std::vector<uint8_t>& output);
bool EncodeImageToJPG(const ImageReference& image, std::vector<uint8_t>& output, int quality);
bool WriteImageToPNGFile(const ImageReference& image, const char* path);

// RGB24 pixels give an RGB file, anything else is taken as RGBA32.
bool WritePNGToMemory(const uint8_t* pixels, int width, int height, int rowBytes, int format,
                      std::vector<uint8_t>& output, ImageWriteFunction write);
// RGB24 pixels only; quality is clamped to 1-100 by the library.
bool WriteJPGToMemory(const uint8_t* pixels, int width, int height, int rowBytes, int quality,
                      std::vector<uint8_t>& output, ImageWriteFunction write);
