#pragma once
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The checkout comes from the test environment (CTest sets TOVRA_SOURCE_DIR) rather than a path
// compiled in, so test objects read alike in every checkout and the compiler cache shares them.
inline std::string TextureFixturePath(const std::string& name)
{
    const char* root = std::getenv("TOVRA_SOURCE_DIR");
    if (root == nullptr || *root == '\0')
    {
        ADD_FAILURE() << "TOVRA_SOURCE_DIR is not set: run the tests through ctest or set it to the checkout";
        return name;
    }
    return std::string(root) + "/Runtime/Textures/Tests/Fixtures/" + name;
}

inline std::vector<uint8_t> ReadTextureFixture(const std::string& name)
{
    std::ifstream file(TextureFixturePath(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// RGBA8 pixels of a PNG fixture; empty when it cannot be read.
inline std::vector<uint8_t> ReadTextureFixturePNG(const std::string& name, int& width, int& height)
{
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, TextureFixturePath(name).c_str()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    width = int(image.width);
    height = int(image.height);
    return pixels;
}
