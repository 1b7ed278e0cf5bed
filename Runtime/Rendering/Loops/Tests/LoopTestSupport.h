#pragma once
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"

// A renderer that writes its draws into a shared log: "draw <name> <subset>" for a single draw,
// "multi <name> <count>" for a multi-draw.
class LoopTestRenderer : public BaseRenderer
{
public:
    LoopTestRenderer(std::string rendererName, std::vector<std::string>& drawLog, uint8_t type = 1)
        : BaseRenderer(type), name(std::move(rendererName)), log(&drawLog)
    {
    }

    void Render(int subset, const ChannelAssigns&) override
    {
        log->push_back("draw " + name + " " + std::to_string(subset));
    }
    void RenderMultiple(const BatchRenderingArgs& batch, const ChannelAssigns&) override
    {
        log->push_back("multi " + name + " " + std::to_string(batch.count));
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return int(materials.size()); }
    int GetMaterial(int index) const override { return materials[size_t(index)]; }
    bool SupportsBatching() const override { return batching; }
    float GetSortingDistanceOffset() const override { return sortingFudge; }
    int GetStaticBatchKey() const override { return staticBatchKey; }

    void SetCastShadows(uint8_t mode) { m_CastShadows = mode; }
    void SetLightmaps(uint16_t baked, uint16_t realtime)
    {
        m_LightmapIndex = baked;
        m_LightmapIndexDynamic = realtime;
    }

    std::string name;
    std::vector<std::string>* log;
    std::vector<int> materials;
    bool batching = true;
    float sortingFudge = 0.0f;
    int staticBatchKey = 0;

protected:
    void UpdateTransformInfo() override {}
};

// A visible node of a renderer with its bounds centred at `center`.
inline VisibleNode LoopTestNode(LoopTestRenderer& renderer, const Vector3f& center, int transformType = 0)
{
    VisibleNode node;
    node.renderer = &renderer;
    node.transformInfo.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
    node.transformInfo.transformType = transformType;
    return node;
}
