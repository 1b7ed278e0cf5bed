#include "Runtime/Meshes/BlendShapeData.h"

void BlendShapeData::Clear()
{
    vertices.clear_dealloc();
    shapes.clear_dealloc();
    channels.clear_dealloc();
    fullWeights.clear_dealloc();
}

const char* BlendShapeData::Validate(uint32_t vertexCount) const
{
    for (const BlendShapeVertex& vertex : vertices)
        if (vertex.index >= vertexCount)
            return "Blend shape vertex index is out of range";
    for (const MeshBlendShape& shape : shapes)
        if (shape.firstVertex > vertices.size() || shape.vertexCount > vertices.size() - shape.firstVertex)
            return "Blend shape vertex range is out of range";
    for (const MeshBlendShapeChannel& channel : channels)
        if (channel.frameIndex < 0 || channel.frameCount < 0 || size_t(channel.frameIndex) > shapes.size() ||
            size_t(channel.frameCount) > shapes.size() - size_t(channel.frameIndex))
            return "Blend shape frame range is out of range";
    if (!channels.empty() && fullWeights.size() != shapes.size())
        return "Blend shape weights do not match the frames";
    return nullptr;
}
