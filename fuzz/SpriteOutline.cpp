// Sprite outlines from pixel rectangles of any size and content (sprite pixels may come from
// downloaded textures). Input: width - 1, height - 1 (one byte each, so up to 256), extrusion,
// then alpha bytes, repeated to fill the rectangle (zero when none are given).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Rendering/SpriteOutline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 3)
        return 0;
    const int width = bytes[0] + 1;
    const int height = bytes[1] + 1;
    const int extrusion = bytes[2] % 33;
    const uint8_t* alpha = bytes + 3;
    const size_t alphaCount = size - 3;

    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
    for (size_t i = 0; alphaCount > 0 && i < size_t(width) * height; ++i)
        pixels[i * 4 + 3] = alpha[i % alphaCount];

    SpriteOutlineBuilder builder;
    GenerateSpriteOutlines(builder, pixels.data(), width, height, -1.0f, 0, true, extrusion, 1.0f, 1);
    float x, y, w, h;
    OutlineSetBounds(builder.paths, x, y, w, h);
    dynamic_array<Vector2f> vertices(kMemDefault);
    dynamic_array<uint16_t> indices(kMemDefault);
    if (TessellateOutlines(builder.paths, vertices, indices, true))
        for (uint16_t index : indices)
            if (index >= vertices.size())
                __builtin_trap();
    return 0;
}
