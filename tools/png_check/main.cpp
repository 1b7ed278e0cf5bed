// Compares a PNG with the image it should hold: a given size, every pixel within a tolerance of
// one colour (what a cleared frame is). Used by the player's end-to-end test.
// usage: png_check FILE WIDTH HEIGHT RED GREEN BLUE TOLERANCE [ROWS]
// ROWS limits the comparison to that many rows from the top.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 8 && argc != 9)
    {
        std::fprintf(stderr, "usage: png_check FILE WIDTH HEIGHT RED GREEN BLUE TOLERANCE [ROWS]\n");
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
