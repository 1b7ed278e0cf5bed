#include "Runtime/UI/CanvasRenderData.h"

#include <cmath>

#include "Runtime/Threads/JobSystem.h"

void CanvasRenderInstruction::SetMeshData(SharedMeshData* data)
{
    if (data != nullptr)
        data->AddRef();
    if (meshData != nullptr)
        meshData->Release();
    meshData = data;
}

void CanvasRenderInstruction::UpdateCanvasBounds()
{
    canvasBounds = MinMaxAABB();
    if (!localBounds.IsEmpty())
    {
        Vector3f corners[8];
        MinMaxAABBCorners(localBounds, corners);
        for (const Vector3f& corner : corners)
            canvasBounds.Encapsulate(matrix.MultiplyPoint3(corner));
    }
    const Vector3f& lo = canvasBounds.m_Min;
    const Vector3f& hi = canvasBounds.m_Max;
    rectLow = Vector4f(lo.x, lo.y, -hi.x, -hi.y);
    rectHigh = Vector4f(hi.x, hi.y, -lo.x, -lo.y);
    isFlat = std::fabs(lo.z) <= 0.001f && std::fabs(hi.z) <= 0.001f;
}

CanvasRenderInstruction& CanvasRenderData::Register(CanvasRendererLink& link)
{
    if (link.IsRegistered())
        Detach(link);
    link.owner = this;
    link.instructionIndex = int32_t(instructions.size());
    link.slotIndex = int32_t(links.size());
    links.push_back(&link);
    return AddUnlinked();
}

void CanvasRenderData::WaitForReaders()
{
    if (readers != nullptr)
        WaitForJobGroup(*readers);
}

CanvasRenderInstruction& CanvasRenderData::AddUnlinked()
{
    WaitForReaders();
    instructions.push_back(CanvasRenderInstruction());
    return instructions.back();
}

void CanvasRenderData::Detach(CanvasRendererLink& link)
{
    CanvasRenderData* owner = link.owner;
    if (owner == nullptr)
        return;
    owner->WaitForReaders();
    if (size_t(link.instructionIndex) < owner->instructions.size())
        owner->instructions[link.instructionIndex].SetMeshData(nullptr);
    if (size_t(link.slotIndex) < owner->links.size() && owner->links[link.slotIndex] == &link)
        owner->links[link.slotIndex] = nullptr;
    owner->SetFlags(kRebuildBatches | kRebuildInstructions);
    link.Reset();
}

void CanvasRenderData::Clear()
{
    WaitForReaders();
    for (CanvasRendererLink* link : links)
        if (link != nullptr)
            link->Reset();
    for (CanvasRenderInstruction& instruction : instructions)
        instruction.SetMeshData(nullptr);
    links.clear_dealloc();
    instructions.clear_dealloc();
    totalVertices = 0;
    totalIndices = 0;
}
