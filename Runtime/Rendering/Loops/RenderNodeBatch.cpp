#include "Runtime/Rendering/Loops/RenderNodeBatch.h"

#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Loops/LightmapServices.h"

void RenderBatch(const RenderNodeQueue& queue, const RenderNodeBatchItem* items, int count,
                 const ChannelAssigns& channels, bool allowDynamic)
{
    for (int i = 0; i < count;)
    {
        const RenderNode& node = queue.GetNode(items[i].nodeIndex);
        if (node.drawBatchedCallback != nullptr)
        {
            int next = i + 1;
            while (next < count && queue.GetNode(items[next].nodeIndex).drawBatchedCallback == node.drawBatchedCallback)
                ++next;
            node.drawBatchedCallback(queue, items + i, next - i, channels, allowDynamic);
            i = next;
            continue;
        }
        if (node.drawCallback != nullptr)
        {
            node.drawCallback(queue, items[i].nodeIndex, channels, items[i].subsetIndex);
        }
        else if (node.renderer != nullptr)
        {
            SetDeviceWorldMatrixAndType(node.worldMatrix, uint32_t(node.transformType));
            node.renderer->Render(items[i].subsetIndex, channels);
        }
        ++i;
    }
}
