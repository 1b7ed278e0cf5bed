#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <tuple>

#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/UI/Tests/CanvasBatcherTestSupport.h"

namespace
{
typedef CanvasBatcherFixture CanvasBatcherTest;

struct Placed
{
    char material; // 'a' or 'b'
    float x0, y0, x1, y1;
    float clipX;     // clipping from (clipX, 0) over 100 x 100 when not NaN
    bool rotated;    // turned about y so that its corners leave the canvas plane
    uint32_t vertices; // 0: a quad
};

struct BatchingCase
{
    const char* name;
    std::vector<Placed> elements;
    const char* calls;
};

const float kNoClip = std::numeric_limits<float>::quiet_NaN();

// Sorted element numbers per draw call: the overlaps decide depths, the depths and materials the
// order, and a call takes what shares its material, texture and clipping.
TEST_F(CanvasBatcherTest, DrawCallsFromHandPlacedRectangles)
{
    const std::vector<BatchingCase> cases = {
        {"apart images share a call across another material",
         {{'a', 0, 0, 10, 10, kNoClip, false, 0}, {'b', 20, 0, 30, 10, kNoClip, false, 0}, {'a', 40, 0, 50, 10, kNoClip, false, 0}},
         "0,2|1"},
        {"an image over text of another material follows it",
         {{'b', 0, 0, 10, 10, kNoClip, false, 0}, {'a', 5, 5, 15, 15, kNoClip, false, 0}},
         "0|1"},
        {"an image over an image of its own material joins it",
         {{'a', 0, 0, 10, 10, kNoClip, false, 0}, {'a', 5, 5, 15, 15, kNoClip, false, 0}},
         "0,1"},
        {"touching edges do not overlap",
         {{'b', 0, 0, 10, 10, kNoClip, false, 0}, {'a', 10, 0, 20, 10, kNoClip, false, 0}},
         "1|0"},
        {"a rotated element separates before and after",
         {{'a', 0, 0, 10, 10, kNoClip, false, 0}, {'b', 20, 0, 30, 10, kNoClip, false, 0},
          {'b', 200, 200, 210, 210, kNoClip, true, 0}, {'a', 40, 0, 50, 10, kNoClip, false, 0}},
         "0|1,2|3"},
        {"clip rectangles 1e-5 apart split",
         {{'a', 0, 0, 10, 10, 0.0f, false, 0}, {'a', 5, 5, 15, 15, 1e-5f, false, 0}},
         "0|1"},
        {"clip rectangles 1e-7 apart join",
         {{'a', 0, 0, 10, 10, 0.0f, false, 0}, {'a', 5, 5, 15, 15, 1e-7f, false, 0}},
         "0,1"},
        {"clipped and unclipped do not share",
         {{'a', 0, 0, 10, 10, 0.0f, false, 0}, {'a', 20, 0, 30, 10, kNoClip, false, 0}},
         "0|1"},
        {"a call stays below 65536 vertices",
         {{'a', 0, 0, 10, 10, kNoClip, false, 32768}, {'a', 20, 0, 30, 10, kNoClip, false, 32767},
          {'a', 40, 0, 50, 10, kNoClip, false, 4}},
         "0,1|2"},
        {"a call reaching 65536 vertices starts another",
         {{'a', 0, 0, 10, 10, kNoClip, false, 32768}, {'a', 20, 0, 30, 10, kNoClip, false, 32768}},
         "0|1"},
    };
    for (const BatchingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Instructions.clear();
        for (const Placed& p : c.elements)
        {
            Mesh* mesh = p.vertices != 0 ? MakeQuadMesh(p.vertices) : nullptr;
            CanvasRenderInstruction& instruction = Add(p.material == 'a' ? m_A : m_B, p.x0, p.y0, p.x1, p.y1, mesh);
            if (!std::isnan(p.clipX))
            {
                instruction.clipEnabled = true;
                instruction.clipRect = Rectf(p.clipX, 0, 100, 100);
            }
            if (p.rotated)
            {
                instruction.matrix = instruction.matrix * Matrix4x4f::MakeTranslationRotation(
                                                              Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
                instruction.UpdateCanvasBounds();
                ASSERT_FALSE(instruction.isFlat);
            }
        }
        EXPECT_EQ(DescribeCalls(), c.calls);
        for (CanvasRenderInstruction& instruction : m_Instructions)
            instruction.SetMeshData(nullptr);
    }
}

// The sort's depths with cells much smaller than the elements, the size asked, and one cell for
// the whole canvas.
void ExpectDepthsAtEveryCellSize(const std::vector<CanvasBatchElement>& elements, int count, const MinMaxAABB& bounds,
                                 const std::vector<int32_t>& expected)
{
    const std::pair<float, int> cells[] = {{0.1f, 120}, {1e-4f, 1}, {1.0f, 100000}};
    for (const auto& [bucket, minimum] : cells)
    {
        SCOPED_TRACE(minimum);
        CanvasBatchSettings settings;
        settings.bucketSize = bucket;
        settings.minimumCellSize = minimum;
        std::vector<CanvasBatchSortKey> keys(static_cast<size_t>(count));
        CanvasBatcher::SortElements(elements.data(), count, bounds, settings, keys.data());
        std::vector<int32_t> depths(size_t(count), -1);
        for (const CanvasBatchSortKey& key : keys)
            depths[size_t(key.elementIndex)] = key.depth;
        EXPECT_EQ(depths, expected);
    }
}

// Invalid elements are dropped; a nested-canvas placeholder always stays and breaks the groups.
// An element lies one deeper than the deepest earlier one it overlaps and cannot share a call with,
// as deep as one it can share with: worked out over every pair here, it is what the sort gives with
// cells much smaller than the elements, the size asked, or one cell for the whole canvas.
TEST_F(CanvasBatcherTest, DepthsFromEveryOverlapWhateverTheCellSize)
{
    for (int i = 0; i < 300; ++i)
    {
        const float x = float((i * 37) % 300), y = float((i * 53) % 200);
        CanvasRenderInstruction& instruction =
            Add(i % 3 ? m_A : m_B, x, y, x + 3.0f + float(i % 40), y + 3.0f + float((i * 7) % 30));
        instruction.textureID = 7 + i % 2;
    }
    const int count = int(m_Instructions.size());
    std::vector<CanvasBatchElement> elements(m_Instructions.size() * CanvasRenderInstruction::kMaxSubMeshes);
    const CanvasBatcher::ElementTotals totals =
        CanvasBatcher::BuildElements(m_Instructions.data(), 0, count, true, elements.data());
    ASSERT_EQ(totals.count, count);

    std::vector<int32_t> expected(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < i; ++j)
        {
            const CanvasRenderInstruction& a = m_Instructions[size_t(i)];
            const CanvasRenderInstruction& b = m_Instructions[size_t(j)];
            const bool overlap = a.canvasBounds.m_Max.x > b.canvasBounds.m_Min.x &&
                                 b.canvasBounds.m_Max.x > a.canvasBounds.m_Min.x &&
                                 a.canvasBounds.m_Max.y > b.canvasBounds.m_Min.y &&
                                 b.canvasBounds.m_Max.y > a.canvasBounds.m_Min.y;
            const bool shares = a.materials[0] == b.materials[0] && a.textureID == b.textureID;
            if (overlap)
                expected[size_t(i)] = std::max(expected[size_t(i)], expected[size_t(j)] + (shares ? 0 : 1));
        }

    ExpectDepthsAtEveryCellSize(elements, count, totals.bounds, expected);
}

// Random layouts made to hit the overlap test's edges: rectangles on a coarse lattice (touching
// edges, equal and nested rectangles), turned in the canvas plane (their boxes are what counts) or
// out of it (a barrier), clipped with rectangles 0, 1e-7 or 1e-5 apart, alpha-only or not. The
// depths equal those worked out over every pair, for any cell size.
struct RandomLayout
{
    const char* name;
    int elements;
    float lattice;     // corners snap to multiples of it
    float turnedInPlane; // chance of a turn about z
    float barrier;     // chance of a turn out of the plane
    float clipped;     // chance of clipping
};

TEST_F(CanvasBatcherTest, DepthsMatchEveryPairOnRandomLayouts)
{
    const RandomLayout layouts[] = {
        {"touching and equal lattice rectangles", 400, 4.0f, 0.0f, 0.0f, 0.0f},
        {"nested and overlapping, clipped", 400, 1.0f, 0.0f, 0.0f, 0.5f},
        {"turned in and out of the plane", 400, 2.0f, 0.3f, 0.05f, 0.2f},
        {"runs of barriers", 200, 8.0f, 0.0f, 0.3f, 0.0f},
    };
    for (const RandomLayout& layout : layouts)
    {
        SCOPED_TRACE(layout.name);
        std::mt19937 rng(12345u + uint32_t(layout.elements));
        const auto chance = [&rng](float p) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) < p; };
        const auto snapped = [&rng, &layout](float range)
        { return std::floor(std::uniform_real_distribution<float>(0.0f, range)(rng) / layout.lattice) * layout.lattice; };
        m_Instructions.clear();
        for (int i = 0; i < layout.elements; ++i)
        {
            const float x = snapped(120.0f), y = snapped(80.0f);
            // Some share the previous rectangle exactly, some lie inside it.
            const bool same = i > 0 && chance(0.15f), inside = i > 0 && chance(0.15f);
            const MinMaxAABB previous = i > 0 ? m_Instructions.back().canvasBounds : MinMaxAABB();
            float x0 = x, y0 = y, x1 = x + layout.lattice * float(1 + rng() % 6), y1 = y + layout.lattice * float(1 + rng() % 6);
            if (same || inside)
            {
                const float keep = inside ? 0.25f : 0.0f;
                const float w = previous.m_Max.x - previous.m_Min.x, h = previous.m_Max.y - previous.m_Min.y;
                x0 = previous.m_Min.x + keep * w, y0 = previous.m_Min.y + keep * h;
                x1 = previous.m_Max.x - keep * w, y1 = previous.m_Max.y - keep * h;
            }
            CanvasRenderInstruction& instruction = Add(chance(0.5f) ? m_A : m_B, x0, y0, x1, y1);
            instruction.textureID = 1 + int(rng() % 2);
            instruction.alphaOnlyTexture = chance(0.3f);
            if (chance(layout.clipped))
            {
                const float apart[] = {0.0f, 1e-7f, 1e-5f};
                instruction.clipEnabled = true;
                instruction.clipRect = Rectf(apart[rng() % 3], 0, 100, 100);
            }
            if (chance(layout.turnedInPlane) || chance(layout.barrier))
            {
                const bool outOfPlane = chance(layout.barrier / (layout.barrier + layout.turnedInPlane));
                instruction.matrix = instruction.matrix * Matrix4x4f::MakeTranslationRotation(
                                                              Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(0, outOfPlane ? 1 : 0, outOfPlane ? 0 : 1), 0.4f));
                instruction.UpdateCanvasBounds();
                ASSERT_EQ(instruction.isFlat, !outOfPlane);
            }
        }
        const int count = int(m_Instructions.size());
        std::vector<CanvasBatchElement> elements(m_Instructions.size() * CanvasRenderInstruction::kMaxSubMeshes);
        const CanvasBatcher::ElementTotals totals = CanvasBatcher::BuildElements(m_Instructions.data(), 0, count, true, elements.data());
        ASSERT_EQ(totals.count, count);

        // Every earlier flat element since the last barrier, tested pair by pair.
        std::vector<int32_t> expected(size_t(count), 0), relative(size_t(count), 0);
        int32_t greatest = 0, base = 0;
        int since = 0;
        bool afterBarrier = false;
        for (int i = 0; i < count; ++i)
        {
            const CanvasRenderInstruction& a = m_Instructions[size_t(i)];
            if (!a.isFlat)
            {
                expected[size_t(i)] = ++greatest;
                afterBarrier = true;
                continue;
            }
            if (afterBarrier)
            {
                base = greatest + 1;
                since = i;
                afterBarrier = false;
            }
            for (int j = since; j < i; ++j)
            {
                const CanvasRenderInstruction& b = m_Instructions[size_t(j)];
                const bool overlap = a.canvasBounds.m_Max.x > b.canvasBounds.m_Min.x && b.canvasBounds.m_Max.x > a.canvasBounds.m_Min.x &&
                                     a.canvasBounds.m_Max.y > b.canvasBounds.m_Min.y && b.canvasBounds.m_Max.y > a.canvasBounds.m_Min.y;
                if (!b.isFlat || !overlap)
                    continue;
                const bool clipsMatch = std::fabs(a.clipRect.x - b.clipRect.x) <= 1e-6f;
                const bool shares = a.materials[0] == b.materials[0] && a.textureID == b.textureID &&
                                    a.alphaOnlyTexture == b.alphaOnlyTexture && a.clipEnabled == b.clipEnabled &&
                                    (!a.clipEnabled || clipsMatch);
                relative[size_t(i)] = std::max(relative[size_t(i)], relative[size_t(j)] + (shares ? 0 : 1));
            }
            expected[size_t(i)] = relative[size_t(i)] + base;
            greatest = std::max(greatest, expected[size_t(i)]);
        }

        ExpectDepthsAtEveryCellSize(elements, count, totals.bounds, expected);
        for (CanvasRenderInstruction& instruction : m_Instructions)
            instruction.SetMeshData(nullptr);
    }
}

// Many looks per depth, textures of both signs, and colliding table slots: the keys come out by
// depth, then material (signed), then texture (unsigned), then element, whatever their number.
TEST_F(CanvasBatcherTest, KeysOrderedByDepthMaterialTextureAndElement)
{
    for (int i = 0; i < 600; ++i)
    {
        const float x = float((i * 37) % 200), y = float((i * 53) % 120);
        CanvasRenderInstruction& instruction = Add(i % 5 ? m_A : m_B, x, y, x + 4.0f + float(i % 23), y + 4.0f + float((i * 7) % 19));
        // Few repeats, some far apart and some adjacent, negatives above positives unsigned.
        instruction.textureID = (i % 4 == 0) ? -1 - (i * 31) % 97 : (i * 13) % 211;
    }
    const int count = int(m_Instructions.size());
    std::vector<CanvasBatchElement> elements(m_Instructions.size() * CanvasRenderInstruction::kMaxSubMeshes);
    const CanvasBatcher::ElementTotals totals = CanvasBatcher::BuildElements(m_Instructions.data(), 0, count, true, elements.data());
    ASSERT_EQ(totals.count, count);
    std::vector<CanvasBatchSortKey> keys(static_cast<size_t>(count));
    CanvasBatcher::SortElements(elements.data(), count, totals.bounds, CanvasBatchSettings(), keys.data());

    std::vector<CanvasBatchSortKey> expected = keys;
    std::sort(expected.begin(), expected.end(), [](const CanvasBatchSortKey& a, const CanvasBatchSortKey& b) {
        return std::make_tuple(a.depth, a.material, uint32_t(a.textureID), a.elementIndex) <
               std::make_tuple(b.depth, b.material, uint32_t(b.textureID), b.elementIndex);
    });
    std::vector<int> seen(size_t(count), 0);
    for (int k = 0; k < count; ++k)
    {
        SCOPED_TRACE(k);
        ASSERT_EQ(keys[size_t(k)].elementIndex, expected[size_t(k)].elementIndex);
        ++seen[size_t(keys[size_t(k)].elementIndex)];
        EXPECT_EQ(keys[size_t(k)].material, elements[size_t(keys[size_t(k)].elementIndex)].material);
        EXPECT_EQ(keys[size_t(k)].textureID, elements[size_t(keys[size_t(k)].elementIndex)].textureID);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), count);
    EXPECT_GT(keys.back().depth, 3); // the layout overlaps enough to give several depths
}

TEST_F(CanvasBatcherTest, InvalidElementsAreLeftOutAndPlaceholdersKept)
{
    Add(m_A, 0, 0, 10, 10);
    Add(0, 20, 0, 30, 10);              // no material
    Add(m_A, 40, 0, 50, 10).cull = true;
    Add(m_A, 60, 0, 70, 10).colour.a = 0;
    Add(m_A, 80, 0, 90, 10).alpha = 0;
    Add(m_A, 100, 0, 100, 10);          // empty rectangle
    m_Instructions.emplace_back();      // nested canvas
    m_Instructions.back().isNestedCanvas = true;
    Add(m_A, 120, 0, 130, 10);
    Add(m_A, 140, 0, 150, 10).drawCount = 0;

    std::vector<CanvasBatchElement> elements(m_Instructions.size() * CanvasRenderInstruction::kMaxSubMeshes);
    const CanvasBatcher::ElementTotals totals =
        CanvasBatcher::BuildElements(m_Instructions.data(), 0, int(m_Instructions.size()), true, elements.data());
    ASSERT_EQ(totals.count, 3);
    EXPECT_EQ(totals.vertices, 8);
    EXPECT_EQ(totals.indices, 12);
    EXPECT_FALSE(elements[0].isNestedCanvas);
    EXPECT_TRUE(elements[1].isNestedCanvas);
    EXPECT_EQ(elements[2].instruction, &m_Instructions[7]);

    // A world-space canvas keeps the empty rectangle.
    EXPECT_EQ(CanvasBatcher::BuildElements(m_Instructions.data(), 5, 1, false, elements.data()).count, 1);

    // The placeholder is a group of its own between the two draws of material a.
    EXPECT_EQ(DescribeCalls(), "0|N|2");
}
} // namespace

namespace
{
struct CanvasVertex
{
    float position[3];
    float normal[3];
    uint8_t colour[4];
    float uv0[2];
    float uv1[2];
    float tangent[4];
};
static_assert(sizeof(CanvasVertex) == CanvasBatcher::kVertexStride);

struct ColourSpaceCase
{
    bool linear;
    uint8_t colour[4];
};

// One quad (scaled by 2, moved to (10, 20)) with vertex colour (255, 128, 64, 255), element colour
// (0.5, 1, 0.25, 1) and inherited alpha 0.25, written twice into one call and once into another:
// gamma multiplies the bytes, linear takes both colours to linear first, alpha stays as it is.
TEST_F(CanvasBatcherTest, GeometryBytesOfAQuadInGammaAndLinear)
{
    // gamma: r 0.5 x 1 -> 128, g 1 x 128/255 -> 128, b 0.25 x 64/255 -> 16, a 0.25 -> 64.
    // linear: r 0.2140 -> 55, g 0.2159 -> 55, b 0.05088 x 0.05127 -> 1, a -> 64.
    const ColourSpaceCase cases[] = {{false, {128, 128, 16, 64}}, {true, {55, 55, 1, 64}}};
    Mesh* coloured = MakeQuadMesh(4, true);
    for (int i = 0; i < 3; ++i)
    {
        CanvasRenderInstruction& quad = Add(i < 2 ? m_A : m_B, 10, 20, 12, 22, coloured);
        quad.colour = ColorRGBAf(0.5f, 1.0f, 0.25f, 1.0f);
        quad.alpha = 0.25f;
    }
    for (const ColourSpaceCase& c : cases)
    {
        SCOPED_TRACE(c.linear ? "linear" : "gamma");
        CanvasBatchData data;
        dynamic_array<CanvasVertexRun> runs(kMemTempAlloc);
        BatchHere(data, runs, 1.0f, c.linear);
        ASSERT_EQ(runs.size(), 3u);
        std::vector<CanvasVertex> vertices(12);
        std::vector<uint16_t> indices(18);
        EXPECT_EQ(CanvasBatcher::WriteGeometry(runs.data(), int(runs.size()), c.linear,
                                               reinterpret_cast<uint8_t*>(vertices.data()), indices.data()),
                  12u);
        const CanvasVertex& corner = vertices[2]; // local (1, 1)
        EXPECT_EQ(Vector3f(corner.position), Vector3f(12, 22, 0));
        EXPECT_EQ(Vector3f(corner.normal), Vector3f(0, 0, -1));
        EXPECT_EQ(std::vector<uint8_t>(corner.colour, corner.colour + 4),
                  std::vector<uint8_t>(c.colour, c.colour + 4));
        EXPECT_EQ(corner.uv0[0], 1.0f);
        EXPECT_EQ(corner.uv0[1], 1.0f);
        EXPECT_EQ(corner.uv1[0], 0.0f);
        EXPECT_EQ(corner.uv1[1], 0.0f);
        EXPECT_EQ(std::vector<float>(corner.tangent, corner.tangent + 4), (std::vector<float>{1, 0, 0, -1}));
        // The second quad shares the first call and counts on from its base; the third starts a call.
        EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 0, 1, 2, 2, 3, 0}));
        ASSERT_EQ(data.drawCallsUsed, 2);
        EXPECT_EQ(data.drawCalls[1].range.firstIndexByte, 24u);
        EXPECT_EQ(data.drawCalls[1].range.baseVertex, 8u);
        CanvasBatcher::Release(data);
    }
}

// A mesh with normals and tangents under a matrix that turns by 90 degrees about z and scales by 2:
// both directions turn with it and keep unit length; the tangent's sign stays; positions move.
TEST_F(CanvasBatcherTest, NormalsAndTangentsTurnWithTheElementAndKeepTheirLength)
{
    Mesh* mesh = MakeQuadMesh();
    const std::vector<Vector3f> normals(4, Vector3f(1, 0, 0));
    const std::vector<Vector4f> tangents(4, Vector4f(0, 1, 0, 1));
    mesh->SetNormals(normals.data(), 4);
    mesh->SetTangents(tangents.data(), 4);
    CanvasRenderInstruction& quad = Add(m_A, 0, 0, 1, 1, mesh);
    quad.matrix = Matrix4x4f::MakeTranslationRotation(Vector3f(10, 20, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), kPI / 2));
    quad.matrix.Scale(Vector3f(2, 2, 2));
    quad.UpdateCanvasBounds();

    CanvasBatchData data;
    dynamic_array<CanvasVertexRun> runs(kMemTempAlloc);
    BatchHere(data, runs);
    std::vector<CanvasVertex> vertices(4);
    std::vector<uint16_t> indices(6);
    ASSERT_EQ(CanvasBatcher::WriteGeometry(runs.data(), int(runs.size()), false, reinterpret_cast<uint8_t*>(vertices.data()),
                                           indices.data()),
              4u);
    // Local (1, 0) turns to (0, 1), scaled by 2, then moves by (10, 20).
    const CanvasVertex& corner = vertices[1];
    EXPECT_NEAR(corner.position[0], 10.0f, 1e-5f);
    EXPECT_NEAR(corner.position[1], 22.0f, 1e-5f);
    const float expectedNormal[3] = {0, 1, 0}, expectedTangent[4] = {-1, 0, 0, 1};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(corner.normal[k], expectedNormal[k], 1e-5f) << k;
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(corner.tangent[k], expectedTangent[k], 1e-5f) << k;
    EXPECT_EQ(std::vector<uint8_t>(corner.colour, corner.colour + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
    CanvasBatcher::Release(data);
}

// A whole build through the device: buffers sized from the totals, property sheets filled, and
// nothing at all for a canvas of alpha 0 (its update passes no instructions).
TEST_F(CanvasBatcherTest, BuildFillsTheDeviceBuffers)
{
    Add(m_A, 0, 0, 10, 10).clipEnabled = true;
    m_Instructions.back().clipRect = Rectf(1, 2, 3, 4);
    Add(m_B, 20, 0, 30, 10).alphaOnlyTexture = true;
    CanvasBatchData data;
    CanvasBatcher::Build(data, int(m_Instructions.size()), m_Instructions.data(), 1.0f, 8, 12, CanvasBatchSettings());
    CanvasBatcher::Sync(data);
    ASSERT_EQ(data.groups.size(), 2u);
    EXPECT_EQ(data.drawCallsUsed, 2);
    EXPECT_EQ(data.vertexStride, 60);
    const std::vector<uint8_t>& vertexBytes = *RecordingGfxDevice::GetBufferBytes(data.vertexBuffer);
    ASSERT_EQ(vertexBytes.size(), 8u * 60);
    Vector3f position;
    std::memcpy(&position, vertexBytes.data() + 6 * 60, 12); // second quad, local (1, 1)
    EXPECT_EQ(position, Vector3f(30, 10, 0));
    EXPECT_EQ(data.bounds.m_Max, Vector3f(30, 10, 0));

    const ShaderPropertySheet& clipped = *data.drawCalls[0].properties;
    const ShaderPropertySheet& alphaOnly = *data.drawCalls[1].properties;
    auto vectorOf = [](const ShaderPropertySheet& sheet, const char* name)
    {
        return sheet.GetVectorValue(sheet.FindPropertyOffset(ShaderPropertyID::GetID(name), kShaderPropVector));
    };
    auto floatOf = [](const ShaderPropertySheet& sheet, const char* name)
    {
        return sheet.GetFloatValue(sheet.FindPropertyOffset(ShaderPropertyID::GetID(name), kShaderPropFloat));
    };
    EXPECT_EQ(vectorOf(clipped, "_ClipRect"), Vector4f(1, 2, 4, 6));
    EXPECT_EQ(floatOf(clipped, "_UseClipRect"), 1.0f);
    EXPECT_EQ(vectorOf(clipped, "_TextureSampleAdd"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(vectorOf(alphaOnly, "_TextureSampleAdd"), Vector4f(1, 1, 1, 0));
    EXPECT_EQ(floatOf(alphaOnly, "_UseClipRect"), 0.0f);
    EXPECT_TRUE(std::isinf(vectorOf(alphaOnly, "_ClipRect").x));
    EXPECT_TRUE(clipped.HasProperty(ShaderPropertyID::GetID("_MainTex")));

    // The sheets are reused; a canvas of alpha 0 builds no groups.
    const ShaderPropertySheet* firstSheet = data.drawCalls[0].properties;
    CanvasBatcher::Build(data, 0, m_Instructions.data(), 0.0f, 8, 12, CanvasBatchSettings());
    CanvasBatcher::Sync(data);
    EXPECT_TRUE(data.groups.empty());
    CanvasBatcher::Build(data, int(m_Instructions.size()), m_Instructions.data(), 1.0f, 8, 12, CanvasBatchSettings());
    CanvasBatcher::Sync(data);
    EXPECT_EQ(data.drawCalls[0].properties, firstSheet);
    EXPECT_EQ(data.drawCalls.size(), 2u);

    const size_t liveBefore = m_Device.GetLiveBufferCount();
    CanvasBatcher::Release(data);
    EXPECT_EQ(m_Device.GetLiveBufferCount(), liveBefore - 2);
    EXPECT_EQ(data.vertexBuffer, nullptr);
    EXPECT_TRUE(data.drawCalls.empty());
}
// A canvas rebuilt over one batch data, changed between builds in everything the order is made
// from (and in a tint, which moves nothing), draws what a fresh canvas of the same instructions
// draws: each step's calls differ from the step before, so a kept order would show.
TEST_F(CanvasBatcherTest, RebuildsDrawWhatAFreshBuildDraws)
{
    Add(m_A, 0, 0, 10, 10);
    Add(m_A, 5, 5, 15, 15);
    Add(m_B, 12, 0, 22, 10);
    Add(m_A, 30, 0, 40, 10);
    const auto moveTo = [](CanvasRenderInstruction& instruction, float x)
    {
        instruction.matrix = Matrix4x4f::MakeTranslation(Vector3f(x, 0, 0));
        instruction.matrix.Scale(Vector3f(10, 10, 1));
        instruction.UpdateCanvasBounds();
    };
    const auto clip = [](CanvasRenderInstruction& instruction, float x)
    {
        instruction.clipEnabled = true;
        instruction.clipRect = Rectf(x, 0, 100, 100);
    };
    struct Step
    {
        const char* name;
        std::function<void(std::vector<CanvasRenderInstruction>&)> change;
        const char* calls;
    };
    const std::vector<Step> steps = {
        {"first build", [](std::vector<CanvasRenderInstruction>&) {}, "0,1,3|2"},
        {"a tint", [](std::vector<CanvasRenderInstruction>& in) { in[1].colour = ColorRGBAf(1, 0, 0, 0.5f); }, "0,1,3|2"},
        {"moved onto another material", [&](std::vector<CanvasRenderInstruction>& in) { moveTo(in[3], 18); }, "0,1|2|3"},
        {"moved back", [&](std::vector<CanvasRenderInstruction>& in) { moveTo(in[3], 30); }, "0,1,3|2"},
        {"another texture", [](std::vector<CanvasRenderInstruction>& in) { in[1].textureID = 9; }, "0,3|1|2"},
        {"another material", [](std::vector<CanvasRenderInstruction>& in) { in[1].textureID = 7; in[1].materials[0] = in[2].materials[0]; }, "0,3|1,2"},
        {"alike clipping", [&](std::vector<CanvasRenderInstruction>& in) { in[1].materials[0] = in[0].materials[0]; clip(in[0], 0); clip(in[1], 0); }, "0,1|3|2"},
        {"clip rectangles 1e-5 apart", [&](std::vector<CanvasRenderInstruction>& in) { clip(in[1], 1e-5f); }, "0|3|1|2"},
        {"clip rectangles alike again", [&](std::vector<CanvasRenderInstruction>& in) { clip(in[1], 0); }, "0,1|3|2"},
        {"an alpha-only texture", [](std::vector<CanvasRenderInstruction>& in) { in[1].alphaOnlyTexture = true; }, "0|3|1|2"},
        {"no longer flat", [](std::vector<CanvasRenderInstruction>& in) { in[3].isFlat = false; }, "0|1|2|3"},
        {"the first no longer drawn (the rest numbered from 0)", [](std::vector<CanvasRenderInstruction>& in) { in[0].colour.a = 0.0f; }, "0|1|2"},
    };
    // What a build drew: its calls' ranges and the vertices and indices they cover.
    const auto drawn = [](const CanvasBatchData& data)
    {
        std::vector<uint32_t> ranges;
        uint32_t vertices = 0, indices = 0;
        for (int c = 0; c < data.drawCallsUsed; ++c)
        {
            const CanvasBatchDrawRange& range = data.drawCalls[size_t(c)].range;
            ranges.insert(ranges.end(), {range.firstIndexByte, range.indexCount, range.baseVertex, range.vertexCount});
            vertices += range.vertexCount;
            indices += range.indexCount;
        }
        const std::vector<uint8_t>& vertexBytes = *RecordingGfxDevice::GetBufferBytes(data.vertexBuffer);
        const std::vector<uint8_t>& indexBytes = *RecordingGfxDevice::GetBufferBytes(data.indexBuffer);
        return std::make_tuple(ranges, std::vector<uint8_t>(vertexBytes.begin(), vertexBytes.begin() + vertices * 60),
                               std::vector<uint8_t>(indexBytes.begin(), indexBytes.begin() + indices * 2));
    };
    const int count = int(m_Instructions.size());
    CanvasBatchData rebuilt;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.change(m_Instructions);
        EXPECT_EQ(DescribeCalls(), step.calls);
        CanvasBatcher::Build(rebuilt, count, m_Instructions.data(), 1.0f, count * 4, count * 6, CanvasBatchSettings());
        CanvasBatcher::Sync(rebuilt);
        CanvasBatchData fresh;
        CanvasBatcher::Build(fresh, count, m_Instructions.data(), 1.0f, count * 4, count * 6, CanvasBatchSettings());
        CanvasBatcher::Sync(fresh);
        EXPECT_EQ(drawn(rebuilt), drawn(fresh));
        CanvasBatcher::Release(fresh);
    }
    CanvasBatcher::Release(rebuilt);
}
} // namespace
