// Compares a PNG with the image it should hold: a given size, every pixel within a tolerance of
// one colour (what a cleared frame is). Used by the player's end-to-end test.
// usage: png_check FILE WIDTH HEIGHT RED GREEN BLUE TOLERANCE [ROWS]
// ROWS limits the comparison to that many rows from the top.
// usage: png_check --equal FILE OTHER
// compares two PNGs decoded to RGBA, pixel for pixel (the files' bytes may differ).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
bool Decode(const char* path, png_image& image, std::vector<png_byte>& pixels)
{
    image = png_image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
    {
        std::fprintf(stderr, "png_check: %s cannot be read: %s\n", path, image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        std::fprintf(stderr, "png_check: %s cannot be decoded: %s\n", path, image.message);
        return false;
    }
    return true;
}

int CompareImages(const char* first, const char* second)
{
    png_image a, b;
    std::vector<png_byte> pixelsA, pixelsB;
    if (!Decode(first, a, pixelsA) || !Decode(second, b, pixelsB)) return 1;
    if (a.width != b.width || a.height != b.height)
    {
        std::fprintf(stderr, "png_check: %s is %ux%u, %s %ux%u\n", first, a.width, a.height, second, b.width, b.height);
        return 1;
    }
    size_t differing = 0;
    for (size_t at = 0; at < pixelsA.size(); at += 4)
        if (std::memcmp(&pixelsA[at], &pixelsB[at], 4) != 0 && differing++ == 0)
            std::fprintf(stderr, "png_check: pixel %zu is (%d, %d, %d, %d) in %s, (%d, %d, %d, %d) in %s\n", at / 4,
                         pixelsA[at], pixelsA[at + 1], pixelsA[at + 2], pixelsA[at + 3], first, pixelsB[at],
                         pixelsB[at + 1], pixelsB[at + 2], pixelsB[at + 3], second);
    if (differing != 0)
    {
        std::fprintf(stderr, "png_check: %zu pixels of %s and %s differ\n", differing, first, second);
        return 1;
    }
    std::printf("png_check: %s and %s hold the same %ux%u pixels\n", first, second, a.width, a.height);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--equal") == 0) return CompareImages(argv[2], argv[3]);
    if (argc != 8 && argc != 9)
    {
        std::fprintf(stderr, "usage: png_check FILE WIDTH HEIGHT RED GREEN BLUE TOLERANCE [ROWS] | --equal FILE OTHER\n");
        return 2;
    }
    const unsigned width = unsigned(std::atoi(argv[2])), height = unsigned(std::atoi(argv[3]));
    const int expected[3] = {std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])};
    const int tolerance = std::atoi(argv[7]);
    const unsigned rows = argc == 9 ? unsigned(std::atoi(argv[8])) : height;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1]))
    {
        std::fprintf(stderr, "png_check: %s cannot be read: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        std::fprintf(stderr, "png_check: %s cannot be decoded: %s\n", argv[1], image.message);
        return 1;
    }
    if (image.width != width || image.height != height)
    {
        std::fprintf(stderr, "png_check: %s is %ux%u, expected %ux%u\n", argv[1], image.width, image.height, width, height);
        return 1;
    }
    size_t off = 0;
    const size_t checked = size_t(rows < height ? rows : height) * width * 3;
    for (size_t at = 0; at < checked; at += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(pixels[at + size_t(c)]) - expected[c]) > tolerance)
            {
                if (off++ == 0)
                    std::fprintf(stderr, "png_check: pixel %zu of %s is (%d, %d, %d)\n", at / 3, argv[1], pixels[at], pixels[at + 1],
                                 pixels[at + 2]);
                break;
            }
    if (off != 0)
    {
        std::fprintf(stderr, "png_check: %zu pixels of %s differ from (%d, %d, %d)\n", off, argv[1], expected[0], expected[1], expected[2]);
        return 1;
    }
    std::printf("png_check: %s is %ux%u of (%d, %d, %d)\n", argv[1], width, height, expected[0], expected[1], expected[2]);
    return 0;
}
