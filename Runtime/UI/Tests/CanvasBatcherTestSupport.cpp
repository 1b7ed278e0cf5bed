#include "Runtime/UI/Tests/CanvasBatcherTestSupport.h"

#include <algorithm>

#include "Runtime/Objects/BaseObject.h"

void CanvasBatcherFixture::SetUp()
{
    m_SavedDevice = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&m_Device);
    for (int i = 0; i < 2; ++i)
        m_Objects.push_back(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_A = std::min(m_Objects[0]->GetInstanceID(), m_Objects[1]->GetInstanceID());
    m_B = std::max(m_Objects[0]->GetInstanceID(), m_Objects[1]->GetInstanceID());
    m_Quad = MakeQuadMesh();
}

void CanvasBatcherFixture::TearDown()
{
    for (CanvasRenderInstruction& instruction : m_Instructions)
        instruction.SetMeshData(nullptr);
    for (Object* object : m_Objects)
        Object::DeleteObjectNow(object);
    SetGfxDevice(m_SavedDevice);
}

Mesh* CanvasBatcherFixture::MakeQuadMesh(uint32_t vertices, bool withColours)
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(mesh);
    const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    std::vector<Vector3f> positions(vertices);
    std::vector<float> uvs(size_t(vertices) * 2);
    for (uint32_t v = 0; v < vertices; ++v)
    {
        positions[v] = corners[v % 4];
        uvs[2 * v] = corners[v % 4].x;
        uvs[2 * v + 1] = corners[v % 4].y;
    }
    mesh->SetVertices(positions.data(), vertices);
    mesh->SetUv(0, uvs.data(), 2, vertices);
    if (withColours)
    {
        const std::vector<ColorRGBA32> colours(vertices, ColorRGBA32(255, 128, 64, 255));
        mesh->SetColors(colours.data(), vertices);
    }
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    mesh->SetIndexData(indices, 6);
    SubMesh subMesh;
    subMesh.indexCount = 6;
    subMesh.vertexCount = vertices;
    mesh->SetSubMeshes(&subMesh, 1);
    return mesh;
}

CanvasRenderInstruction& CanvasBatcherFixture::Add(int material, float x0, float y0, float x1, float y1, Mesh* mesh)
{
    mesh = mesh != nullptr ? mesh : m_Quad;
    m_Instructions.emplace_back();
    CanvasRenderInstruction& instruction = m_Instructions.back();
    instruction.materials[0] = material;
    instruction.drawCount = 1;
    instruction.subMeshes[0] = mesh->GetSharedMeshData().m_SubMeshes[0];
    instruction.textureID = 7;
    SharedMeshData* data = mesh->AcquireSharedMeshData();
    instruction.SetMeshData(data);
    data->Release();
    instruction.matrix = Matrix4x4f::MakeTranslation(Vector3f(x0, y0, 0));
    instruction.matrix.Scale(Vector3f(x1 - x0, y1 - y0, 1));
    instruction.localBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0));
    instruction.UpdateCanvasBounds();
    return instruction;
}

void CanvasBatcherFixture::BatchHere(CanvasBatchData& data, dynamic_array<CanvasVertexRun>& runs, float canvasAlpha,
                                     bool linear, bool checkEmptyRectangles)
{
    std::vector<CanvasBatchElement> elements(m_Instructions.size() * CanvasRenderInstruction::kMaxSubMeshes);
    const CanvasBatcher::ElementTotals totals = CanvasBatcher::BuildElements(
        m_Instructions.data(), 0, int(m_Instructions.size()), checkEmptyRectangles, elements.data());
    std::vector<CanvasBatchSortKey> keys(size_t(totals.count));
    CanvasBatcher::SortElements(elements.data(), totals.count, totals.bounds, CanvasBatchSettings(), keys.data());
    m_Sorted.clear();
    for (const CanvasBatchSortKey& key : keys)
        m_Sorted.push_back(elements[size_t(key.elementIndex)]);
    data.groups.clear();
    data.drawCallsUsed = 0;
    CanvasBatcher::GenerateBatches(data, m_Sorted.data(), int(m_Sorted.size()), canvasAlpha, linear, runs);
}

std::string CanvasBatcherFixture::DescribeCalls()
{
    CanvasBatchData data;
    dynamic_array<CanvasVertexRun> runs(kMemTempAlloc);
    BatchHere(data, runs);
    std::string out;
    for (size_t i = 0; i < runs.size(); ++i)
    {
        if (i > 0)
            out += (runs[i].valid && runs[i - 1].valid && runs[i].baseVertex == runs[i - 1].baseVertex) ? "," : "|";
        out += runs[i].valid ? std::to_string(m_Sorted[i].index) : "N";
    }
    CanvasBatcher::Release(data);
    return out;
}
