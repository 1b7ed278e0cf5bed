#include "Kits/Metal/MTLVertexDescriptor.h"

#include <cstring>

#include "Kits/Metal/MTLPixelFormat.h"

namespace mtl
{
namespace
{
enum class Component
{
    None,
    Byte,
    NormalizedByte,
    Half,
    Float,
};

struct FormatShape
{
    Component component;
    int count;
};

FormatShape ShapeOf(MTLVertexFormat format)
{
    switch (format)
    {
    case MTLVertexFormatUChar2: return {Component::Byte, 2};
    case MTLVertexFormatUChar3: return {Component::Byte, 3};
    case MTLVertexFormatUChar4: return {Component::Byte, 4};
    case MTLVertexFormatUChar4Normalized: return {Component::NormalizedByte, 4};
    case MTLVertexFormatHalf2: return {Component::Half, 2};
    case MTLVertexFormatHalf3: return {Component::Half, 3};
    case MTLVertexFormatHalf4: return {Component::Half, 4};
    case MTLVertexFormatFloat: return {Component::Float, 1};
    case MTLVertexFormatFloat2: return {Component::Float, 2};
    case MTLVertexFormatFloat3: return {Component::Float, 3};
    case MTLVertexFormatFloat4: return {Component::Float, 4};
    default: return {Component::None, 0};
    }
}

size_t ComponentSize(Component component)
{
    switch (component)
    {
    case Component::Byte:
    case Component::NormalizedByte: return 1;
    case Component::Half: return 2;
    case Component::Float: return 4;
    default: return 0;
    }
}
} // namespace

size_t MTLVertexFormatSize(MTLVertexFormat format)
{
    const FormatShape shape = ShapeOf(format);
    return ComponentSize(shape.component) * size_t(shape.count);
}

int MTLVertexFormatComponents(MTLVertexFormat format)
{
    return ShapeOf(format).count;
}

bool DecodeMTLVertex(MTLVertexFormat format, const uint8_t* bytes, float value[4])
{
    const FormatShape shape = ShapeOf(format);
    if (shape.component == Component::None) return false;
    value[0] = value[1] = value[2] = 0.0f;
    value[3] = 1.0f;
    for (int c = 0; c < shape.count; ++c)
        switch (shape.component)
        {
        case Component::Byte: value[c] = float(bytes[c]); break;
        case Component::NormalizedByte: value[c] = float(bytes[c]) / 255.0f; break;
        case Component::Half:
        {
            uint16_t half;
            std::memcpy(&half, bytes + 2 * c, 2);
            value[c] = MTLHalfToFloat(half);
            break;
        }
        default: std::memcpy(&value[c], bytes + 4 * c, 4); break;
        }
    return true;
}
} // namespace mtl
