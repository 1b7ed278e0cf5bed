#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/UI/CanvasBatcher.h"
#include "Runtime/UI/CanvasRenderData.h"

// Instructions placed by hand over unit quads (0..1 in x and y), two live materials whose
// instance identifiers order as `a` before `b`, and a recording device for whole builds.
class CanvasBatcherFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A mesh of `vertices` vertices (a quad's four repeated) and one sub-mesh of 6 indices.
    Mesh* MakeQuadMesh(uint32_t vertices = 4, bool withColours = false);
    // An instruction drawing `mesh` with `material` over the canvas rectangle (x0, y0)-(x1, y1).
    CanvasRenderInstruction& Add(int material, float x0, float y0, float x1, float y1, Mesh* mesh = nullptr);
    // Builds, sorts and cuts the instructions as the jobs do, on this thread.
    void BatchHere(CanvasBatchData& data, dynamic_array<CanvasVertexRun>& runs, float canvasAlpha = 1.0f,
                   bool linear = false, bool checkEmptyRectangles = true);
    // The sorted elements' instruction numbers, "|" between draw calls, "N" for a nested canvas.
    std::string DescribeCalls();

    RecordingGfxDevice m_Device;
    GfxDevice* m_SavedDevice = nullptr;
    int m_A = 0, m_B = 0;
    Mesh* m_Quad = nullptr;
    std::vector<Object*> m_Objects;
    std::vector<CanvasRenderInstruction> m_Instructions;
    std::vector<CanvasBatchElement> m_Sorted;
};
