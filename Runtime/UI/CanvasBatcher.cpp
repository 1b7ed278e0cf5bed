#include "Runtime/UI/CanvasBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include <emmintrin.h>

#include "Runtime/GraphicsDevice/GeometryJobs.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Threads/JobRanges.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/UI/CanvasRenderData.h"

namespace
{
const int kDynamicBufferUsage = 1;
const ptrdiff_t kRunsAhead = 6;
const float kClipRectTolerance = 1e-6f;

struct CanvasPropertyIDs
{
    ShaderPropertyID mainTex = ShaderPropertyID::GetID("_MainTex");
    ShaderPropertyID textureSampleAdd = ShaderPropertyID::GetID("_TextureSampleAdd");
    ShaderPropertyID useClipRect = ShaderPropertyID::GetID("_UseClipRect");
    ShaderPropertyID clipRect = ShaderPropertyID::GetID("_ClipRect");
};

// Registered on the main thread by the first build, before any job reads them.
const CanvasPropertyIDs& GetCanvasPropertyIDs()
{
    static const CanvasPropertyIDs ids;
    return ids;
}

bool ClipRectsMatch(const Rectf& a, const Rectf& b)
{
    return std::fabs(a.x - b.x) <= kClipRectTolerance && std::fabs(a.y - b.y) <= kClipRectTolerance &&
           std::fabs(a.width - b.width) <= kClipRectTolerance && std::fabs(a.height - b.height) <= kClipRectTolerance;
}

// Whether `next` may be drawn in one call with `first`.
bool CanShareDrawCall(const CanvasBatchElement& first, const CanvasBatchElement& next)
{
    return !next.isNestedCanvas && first.material == next.material && first.clipEnabled == next.clipEnabled &&
           first.textureID == next.textureID && first.alphaOnlyTexture == next.alphaOnlyTexture &&
           (!first.clipEnabled || ClipRectsMatch(first.instruction->clipRect, next.instruction->clipRect));
}

// Bit for bit, so that a sheet is rewritten whenever a value it holds would change.
bool SameLook(const CanvasDrawCallLook& a, const CanvasDrawCallLook& b)
{
    return a.written == b.written && a.textureID == b.textureID && a.alphaOnlyTexture == b.alphaOnlyTexture &&
           a.clipEnabled == b.clipEnabled && std::memcmp(a.textureInfo, b.textureInfo, sizeof(a.textureInfo)) == 0 &&
           std::memcmp(&a.clipRect, &b.clipRect, sizeof(Rectf)) == 0;
}

bool SubMeshInside(const SharedMeshData& mesh, const SubMesh& subMesh)
{
    return uint64_t(subMesh.firstVertex) + subMesh.vertexCount <= mesh.GetVertexCount() &&
           uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2 <= mesh.m_IndexBuffer.size();
}

// A canvas uses few materials: each one's look-up, under the object registry's lock, is made once
// per range (the last few answers are kept).
class MaterialCheck
{
public:
    bool IsAlive(int32_t id)
    {
        for (const Answer& answer : m_Answers)
            if (answer.material == id)
                return answer.alive;
        const bool alive = InstanceIDToObjectThreadSafe(id, true) != nullptr;
        m_Answers[m_Next] = Answer{id, alive};
        m_Next = (m_Next + 1) % kAnswers;
        return alive;
    }

private:
    enum { kAnswers = 4 };
    struct Answer
    {
        int32_t material;
        bool alive;
    };
    // Material 0 is never looked up.
    Answer m_Answers[kAnswers] = {};
    int m_Next = 0;
};

bool IsDrawable(const CanvasRenderInstruction& instruction, int32_t material, const SubMesh& subMesh,
                bool checkEmptyRectangles, MaterialCheck& materials)
{
    if (material == 0 || instruction.meshData == nullptr || subMesh.indexCount == 0 || subMesh.vertexCount == 0 ||
        instruction.cull || instruction.colour.a <= 0.0f || instruction.alpha <= 0.0f)
        return false;
    if (checkEmptyRectangles && !(instruction.canvasBounds.m_Min.x < instruction.canvasBounds.m_Max.x &&
                                  instruction.canvasBounds.m_Min.y < instruction.canvasBounds.m_Max.y))
        return false;
    return SubMeshInside(*instruction.meshData, subMesh) && materials.IsAlive(material);
}

// The cells that find an element's overlapping predecessors. A depth depends only on which of
// them overlap (the test is exact), not on the cells that found them, so the grid may clamp what
// lies past the bounds into its border cells and use larger cells than asked when the asked ones
// would make it too large. A span's cells come from one rising function of its low and of its
// high edge, so overlapping spans always share a cell (an edge on a cell boundary may bring in one
// cell more).
struct OverlapGrid
{
    enum { kMaxSide = 64 };

    struct Span
    {
        uint8_t x0, x1, y0, y1;
    };

    OverlapGrid(const MinMaxAABB& bounds, float cell, float elementSide)
    {
        if (bounds.IsEmpty() || !std::isfinite(bounds.m_Min.x) || !std::isfinite(bounds.m_Min.y) ||
            !std::isfinite(bounds.m_Max.x) || !std::isfinite(bounds.m_Max.y))
            return;
        const float width = bounds.m_Max.x - bounds.m_Min.x, height = bounds.m_Max.y - bounds.m_Min.y;
        // The tests an element makes grow with the entries of a cell, and the cell visits with the
        // cells it spans: cells of two sides keep their sum least.
        const float size = std::max({std::min(cell, 2.0f * elementSide), width / float(kMaxSide - 1), height / float(kMaxSide - 1), 1e-3f});
        inverseSize = 1.0f / size;
        originX = std::floor(bounds.m_Min.x * inverseSize);
        originY = std::floor(bounds.m_Min.y * inverseSize);
        columns = Clamp(bounds.m_Max.x * inverseSize - originX, kMaxSide - 1) + 1;
        rows = Clamp(bounds.m_Max.y * inverseSize - originY, kMaxSide - 1) + 1;
    }

    // The cells of a rectangle in its low form (minX, minY, -maxX, -maxY): all four edges at
    // once, each clamped as Clamp does.
    Span SpanOf(const Vector4f& rectLow) const
    {
        const __m128 edges = _mm_xor_ps(_mm_loadu_ps(&rectLow.x), _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f));
        const __m128 position = _mm_sub_ps(_mm_mul_ps(edges, _mm_set1_ps(inverseSize)), _mm_setr_ps(originX, originY, originX, originY));
        // A NaN position is the second operand of the maximum, 0.
        const __m128 clamped = _mm_min_ps(_mm_max_ps(position, _mm_setzero_ps()),
                                          _mm_setr_ps(float(columns - 1), float(rows - 1), float(columns - 1), float(rows - 1)));
        alignas(16) int32_t cells[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(cells), _mm_cvttps_epi32(clamped));
        return Span{uint8_t(cells[0]), uint8_t(cells[2]), uint8_t(cells[1]), uint8_t(cells[3])};
    }

    static int Clamp(float cellPosition, int last)
    {
        // Truncation floors what is above 0; NaN goes to 0 too.
        return cellPosition > 0.0f ? int(std::min(cellPosition, float(last))) : 0;
    }

    float inverseSize = 1.0f, originX = 0.0f, originY = 0.0f;
    int columns = 1, rows = 1;
};

// Each element's rank among the distinct looks in ascending order; answers how many there are.
// A canvas has few looks: they are found through a table of open addressing kept at most half
// full, grown as they come.
template <class LookOf>
int RankLooks(int count, const LookOf& lookOf, dynamic_array<int32_t>& ranks)
{
    size_t slots = 64;
    dynamic_array<uint64_t> slotLook(kMemTempJobAlloc);
    slotLook.resize_uninitialized(slots);
    dynamic_array<int32_t> slotLookIndex(kMemTempJobAlloc);
    slotLookIndex.resize_initialized(slots, -1);
    dynamic_array<uint64_t> distinct(kMemTempJobAlloc);
    const auto slotOf = [&slots](uint64_t look) { return size_t((look * 0x9E3779B97F4A7C15ull) >> 32) & (slots - 1); };
    ranks.resize_uninitialized(size_t(count));
    uint64_t previous = 0;
    int32_t previousIndex = -1;
    for (int i = 0; i < count; ++i)
    {
        const uint64_t look = lookOf(i);
        if (look != previous || previousIndex < 0)
        {
            size_t slot = slotOf(look);
            while (slotLookIndex[slot] >= 0 && slotLook[slot] != look)
                slot = (slot + 1) & (slots - 1);
            if (slotLookIndex[slot] < 0)
            {
                slotLook[slot] = look;
                slotLookIndex[slot] = int32_t(distinct.size());
                distinct.push_back(look);
                if (distinct.size() * 2 > slots)
                {
                    slots *= 2;
                    slotLook.resize_uninitialized(slots);
                    slotLookIndex.resize_uninitialized(slots);
                    std::fill(slotLookIndex.begin(), slotLookIndex.end(), -1);
                    for (size_t k = 0; k < distinct.size(); ++k)
                    {
                        size_t to = slotOf(distinct[k]);
                        while (slotLookIndex[to] >= 0)
                            to = (to + 1) & (slots - 1);
                        slotLook[to] = distinct[k];
                        slotLookIndex[to] = int32_t(k);
                    }
                    slot = slotOf(look);
                    while (slotLook[slot] != look)
                        slot = (slot + 1) & (slots - 1);
                }
            }
            previous = look;
            previousIndex = slotLookIndex[slot];
        }
        // The look's number in order of appearance, for now.
        ranks[size_t(i)] = previousIndex;
    }
    dynamic_array<int32_t> order(kMemTempJobAlloc);
    order.resize_uninitialized(distinct.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int32_t(k);
    std::sort(order.begin(), order.end(), [&distinct](int32_t a, int32_t b) { return distinct[size_t(a)] < distinct[size_t(b)]; });
    dynamic_array<int32_t> rankOf(kMemTempJobAlloc);
    rankOf.resize_uninitialized(distinct.size());
    for (size_t k = 0; k < order.size(); ++k)
        rankOf[size_t(order[k])] = int32_t(k);
    for (int i = 0; i < count; ++i)
        ranks[size_t(i)] = rankOf[size_t(ranks[size_t(i)])];
    return int(distinct.size());
}

void EncapsulateBox(MinMaxAABB& into, const MinMaxAABB& box)
{
    if (box.IsEmpty())
        return;
    into.Encapsulate(box.m_Min);
    into.Encapsulate(box.m_Max);
}

uint8_t ToByte(float value)
{
    // std::clamp's answer (NaN included) without its branches.
    return uint8_t(std::min(std::max(value, 0.0f), 1.0f) * 255.0f + 0.5f);
}

// Four values as ToByte makes each (a NaN too), in one register: no branch, no byte merges.
int32_t PackColour(const float colour[4])
{
    const __m128 clamped = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(colour), _mm_setzero_ps()), _mm_set1_ps(1.0f));
    const __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    return _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(bytes, bytes), _mm_setzero_si128()));
}

// The source channels of one run; a missing position or coordinate channel reads one zero value
// at every vertex (a step of 0), so only normals, tangents and colours vary the vertex loop.
struct RunChannels
{
    StrideIterator<Vector3f> positions, normals;
    StrideIterator<ColorRGBA32> colours;
    StrideIterator<Vector2f> uv0, uv1;
    StrideIterator<Vector4f> tangents;
};

// Directions keep their length under a uniformly scaled matrix.
Matrix3x3f DirectionsOf(const Matrix4x4f& matrix)
{
    Matrix3x3f directions = Matrix3x3f::FromMatrix4x4(matrix);
    const float scale = Magnitude(matrix.GetAxisX());
    if (scale > 1e-6f)
        directions.Scale(Vector3f(1.0f / scale, 1.0f / scale, 1.0f / scale));
    return directions;
}

// What a missing position or coordinate channel reads at every vertex.
float s_ZeroChannel[4] = {};

// Each vertex is written as four 16-byte stores, each one's last value overwritten by the next:
// position | normal, colour | both texture coordinates | tangent.
template <bool kNormals, bool kTangents, bool kColours>
void WriteRunVertices(const CanvasVertexRun& run, RunChannels channels, bool linearColourSpace, uint8_t* out)
{
    struct NoDirections
    {
    };
    std::conditional_t<kNormals || kTangents, Matrix3x3f, NoDirections> directions;
    if constexpr (kNormals || kTangents)
        directions = DirectionsOf(run.matrix);
    // A mesh without colours takes the run's colour at every vertex.
    const int32_t runColourBits = PackColour(run.colour);
    const float* m = run.matrix.m_Data;
    const __m128 column0 = _mm_loadu_ps(m), column1 = _mm_loadu_ps(m + 4), column2 = _mm_loadu_ps(m + 8),
                 column3 = _mm_loadu_ps(m + 12);
    const float colour[4] = {run.colour[0], run.colour[1], run.colour[2], run.colour[3]};
    // Built from integers: colour bytes read as a float may be a NaN, which a float move need not keep.
    int32_t minusOne;
    const float minusOneFloat = -1.0f;
    std::memcpy(&minusOne, &minusOneFloat, 4);
    const __m128 defaultNormal = _mm_castsi128_ps(_mm_setr_epi32(0, 0, minusOne, runColourBits));
    const __m128 defaultTangent = _mm_setr_ps(1, 0, 0, -1);
    const uint32_t vertexCount = run.vertexCount;
    for (uint32_t v = 0; v < vertexCount; ++v, out += CanvasBatcher::kVertexStride)
    {
        // The products and sums of MultiplyPoint3, in its order.
        const Vector3f& p = *channels.positions;
        const __m128 position =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(column0, _mm_set1_ps(p.x)), _mm_mul_ps(column1, _mm_set1_ps(p.y))),
                                  _mm_mul_ps(column2, _mm_set1_ps(p.z))),
                       column3);
        _mm_storeu_ps(reinterpret_cast<float*>(out), position);
        if constexpr (kNormals)
        {
            const Vector3f normal = directions.MultiplyVector3(*channels.normals);
            _mm_storeu_ps(reinterpret_cast<float*>(out + 12), _mm_setr_ps(normal.x, normal.y, normal.z, 0.0f));
            ++channels.normals;
        }
        else
            _mm_storeu_ps(reinterpret_cast<float*>(out + 12), defaultNormal);
        if constexpr (kColours)
        {
            const ColorRGBA32 c = *channels.colours;
            const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
            uint8_t packed[4];
            for (int k = 0; k < 4; ++k)
            {
                const float value = bytes[k] / 255.0f;
                packed[k] = ToByte(colour[k] * ((linearColourSpace && k < 3) ? GammaToLinearSpace(value) : value));
            }
            std::memcpy(out + 24, packed, 4);
            ++channels.colours;
        }
        else if constexpr (kNormals)
            std::memcpy(out + 24, &runColourBits, 4);
        const __m128 uvs = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(channels.uv0.GetPointer())),
                                        reinterpret_cast<const __m64*>(channels.uv1.GetPointer()));
        _mm_storeu_ps(reinterpret_cast<float*>(out + 28), uvs);
        if constexpr (kTangents)
        {
            const Vector4f t = *channels.tangents;
            const Vector3f xyz = directions.MultiplyVector3(Vector3f(t.x, t.y, t.z));
            _mm_storeu_ps(reinterpret_cast<float*>(out + 44), _mm_setr_ps(xyz.x, xyz.y, xyz.z, t.w));
            ++channels.tangents;
        }
        else
            _mm_storeu_ps(reinterpret_cast<float*>(out + 44), defaultTangent);
        ++channels.positions;
        ++channels.uv0;
        ++channels.uv1;
    }
}

// A mesh's channels from its first vertex on, and which of them vary the vertex loop; worked out
// once for the runs of one mesh in a row (a canvas's images mostly share one quad).
struct MeshChannels
{
    MeshChannels() = default;
    explicit MeshChannels(const SharedMeshData& mesh)
    {
        const VertexData& source = mesh.m_VertexData;
        channels.positions = source.MakeChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
        channels.normals = source.MakeChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
        channels.colours = source.MakeChannelIterator<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 4);
        channels.uv0 = source.MakeChannelIterator<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2);
        channels.uv1 = source.MakeChannelIterator<Vector2f>(kShaderChannelTexCoord1, kChannelFormatFloat, 2);
        channels.tangents = source.MakeChannelIterator<Vector4f>(kShaderChannelTangent, kChannelFormatFloat, 4);
        kind = (channels.normals.GetPointer() ? 1 : 0) | (channels.tangents.GetPointer() ? 2 : 0) |
               (channels.colours.GetPointer() ? 4 : 0);
        // A missing position or coordinate channel reads one zero value at every vertex.
        if (!channels.positions.GetPointer())
            channels.positions = StrideIterator<Vector3f>(s_ZeroChannel, 0);
        if (!channels.uv0.GetPointer())
            channels.uv0 = StrideIterator<Vector2f>(s_ZeroChannel, 0);
        if (!channels.uv1.GetPointer())
            channels.uv1 = StrideIterator<Vector2f>(s_ZeroChannel, 0);
    }

    template <class T>
    static StrideIterator<T> From(const StrideIterator<T>& first, uint32_t vertex)
    {
        return StrideIterator<T>(first.GetPointer() == nullptr ? nullptr : reinterpret_cast<uint8_t*>(first.GetPointer()) + size_t(vertex) * first.GetStride(),
                                 first.GetStride());
    }
    RunChannels At(uint32_t vertex) const
    {
        return RunChannels{From(channels.positions, vertex), From(channels.normals, vertex), From(channels.colours, vertex),
                           From(channels.uv0, vertex),       From(channels.uv1, vertex),     From(channels.tangents, vertex)};
    }

    RunChannels channels;
    int kind = 0;
};

// The state of one build, from the element ranges to the geometry job, which frees it.
struct CanvasBatchJob
{
    CanvasBatchJob() : elements(kMemTempJobAlloc), sorted(kMemTempJobAlloc), runs(kMemTempJobAlloc) {}

    CanvasBatchData* data = nullptr;
    const CanvasRenderInstruction* instructions = nullptr;
    float canvasAlpha = 1.0f;
    CanvasBatchSettings settings;
    bool linearColourSpace = false;
    JobRange ranges[16];
    CanvasBatcher::ElementTotals rangeTotals[16];
    int rangeCount = 0;
    dynamic_array<CanvasBatchElement> elements;
    dynamic_array<CanvasBatchElement> sorted;
    CanvasBatcher::ElementTotals totals;
    dynamic_array<CanvasVertexRun> runs;
    JobGroupHandle generationFence;
    // Written by a job after the build's fence, when a renderer may already have let its
    // instruction's mesh go: the runs then hold references of their own.
    bool deferredGeometry = false;
    GeometryJobOutput output;
};

void BuildElementRangeJob(void* userData, uint32_t index)
{
    auto* job = static_cast<CanvasBatchJob*>(userData);
    const JobRange& range = job->ranges[index];
    job->rangeTotals[index] =
        CanvasBatcher::BuildElements(job->instructions, range.startIndex, range.rangeSize,
                                     job->settings.checkEmptyRectangles,
                                     job->elements.data() + size_t(range.startIndex) * CanvasRenderInstruction::kMaxSubMeshes);
}

void CombineElementRangesJob(void* userData)
{
    auto* job = static_cast<CanvasBatchJob*>(userData);
    CanvasBatcher::ElementTotals& totals = job->totals;
    CanvasBatchElement* elements = job->elements.data();
    for (int r = 0; r < job->rangeCount; ++r)
    {
        const CanvasBatcher::ElementTotals& part = job->rangeTotals[r];
        const CanvasBatchElement* from = elements + size_t(job->ranges[r].startIndex) * CanvasRenderInstruction::kMaxSubMeshes;
        if (elements + totals.count != from)
            std::memmove(elements + totals.count, from, sizeof(CanvasBatchElement) * size_t(part.count));
        totals.count += part.count;
        totals.vertices += part.vertices;
        totals.indices += part.indices;
        if (!part.bounds.IsEmpty())
            EncapsulateBox(totals.bounds, part.bounds);
    }
    // The first range numbered its elements from 0 already.
    for (int i = job->rangeTotals[0].count; i < totals.count; ++i)
        elements[i].index = i;
}

void SortElementsJob(void* userData, uint32_t)
{
    auto* job = static_cast<CanvasBatchJob*>(userData);
    const int count = job->totals.count;
    CanvasBatchData& data = *job->data;
    if (!CanvasBatcher::RecordSortInputs(data.sortInputs, job->elements.data(), count))
    {
        data.sortKeys.resize_uninitialized(size_t(count));
        CanvasBatcher::SortElements(job->elements.data(), count, job->totals.bounds, job->settings, data.sortKeys.data());
    }
    job->sorted.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
        job->sorted[size_t(i)] = job->elements[size_t(data.sortKeys[size_t(i)].elementIndex)];
}

void GenerateBatchesJob(void* userData, uint32_t)
{
    auto* job = static_cast<CanvasBatchJob*>(userData);
    CanvasBatcher::GenerateBatches(*job->data, job->sorted.data(), int(job->sorted.size()), job->canvasAlpha,
                                   job->linearColourSpace, job->runs);
    // The drawn elements' boxes, as the ranges gathered them.
    job->data->bounds = job->totals.bounds;
    if (job->deferredGeometry)
        for (const CanvasVertexRun& run : job->runs)
            if (run.valid)
                run.meshData->AddRef();
}

void FreeBatchJob(CanvasBatchJob* job)
{
    if (job->deferredGeometry)
        for (CanvasVertexRun& run : job->runs)
            if (run.valid)
                run.meshData->Release();
    DeleteObjectWithLabel(job, kMemTempJobAlloc);
}

void WriteGeometryJob(void* userData, uint32_t)
{
    auto* job = static_cast<CanvasBatchJob*>(userData);
    WaitForJobGroup(job->generationFence);
    if (job->output.vertexWrite != nullptr && job->output.indexWrite != nullptr)
        CanvasBatcher::WriteGeometry(job->runs.data(), int(job->runs.size()), job->linearColourSpace,
                                     static_cast<uint8_t*>(job->output.vertexWrite), job->output.indexWrite);
    FreeBatchJob(job);
}

void EnsureBuffer(GfxDevice& device, GfxBuffer*& buffer, bool index, size_t bytes)
{
    if (buffer == nullptr)
        buffer = index ? static_cast<GfxBuffer*>(device.CreateIndexBuffer()) : device.CreateVertexBuffer();
    if (buffer != nullptr && buffer->GetBufferSize() < bytes)
        device.UpdateBuffer(buffer, kDynamicBufferUsage, 0, bytes, nullptr, 0);
}
} // namespace

namespace CanvasBatcher
{

ElementTotals BuildElements(const CanvasRenderInstruction* instructions, int first, int count, bool checkEmptyRectangles,
                            CanvasBatchElement* out)
{
    ElementTotals totals;
    MaterialCheck materials;
    // The drawn boxes gathered as EncapsulateBox does, in registers: the SSE minimum and maximum
    // answer their second operand on a NaN, as Min and Max do. The fourth lanes are not used.
    const float inf = std::numeric_limits<float>::infinity();
    __m128 boundsMin = _mm_set1_ps(inf), boundsMax = _mm_set1_ps(-inf);
    for (int i = first; i < first + count; ++i)
    {
        const CanvasRenderInstruction& instruction = instructions[i];
        const int subMeshes = std::max(1, std::min<int>(instruction.drawCount, CanvasRenderInstruction::kMaxSubMeshes));
        for (int s = 0; s < subMeshes; ++s)
        {
            const bool drawn = s < instruction.drawCount;
            const int32_t material = drawn ? instruction.materials[s] : 0;
            CanvasBatchElement& element = out[totals.count];
            if (!instruction.isNestedCanvas)
            {
                const SubMesh& subMesh = drawn ? instruction.subMeshes[s] : SubMesh();
                if (!IsDrawable(instruction, material, subMesh, checkEmptyRectangles, materials))
                    continue;
                element.firstVertex = subMesh.firstVertex;
                element.vertexCount = subMesh.vertexCount;
                element.firstIndexByte = subMesh.firstByte;
                element.indexCount = subMesh.indexCount;
                totals.vertices += int32_t(subMesh.vertexCount);
                totals.indices += int32_t(subMesh.indexCount);
                if (!instruction.canvasBounds.IsEmpty())
                {
                    const __m128 low = _mm_loadu_ps(&instruction.canvasBounds.m_Min.x);
                    const __m128 high = _mm_loadu_ps(&instruction.canvasBounds.m_Max.x);
                    boundsMin = _mm_min_ps(_mm_min_ps(boundsMin, low), high);
                    boundsMax = _mm_max_ps(_mm_max_ps(boundsMax, low), high);
                }
            }
            else
                element.firstVertex = element.vertexCount = element.firstIndexByte = element.indexCount = 0;
            element.instruction = &instruction;
            element.rectLow = instruction.rectLow;
            element.material = material;
            element.textureID = instruction.textureID;
            element.index = totals.count;
            element.alphaOnlyTexture = instruction.alphaOnlyTexture;
            element.clipEnabled = instruction.clipEnabled;
            element.isNestedCanvas = instruction.isNestedCanvas;
            element.isFlat = instruction.isFlat;
            ++totals.count;
        }
    }
    alignas(16) float corners[2][4];
    _mm_store_ps(corners[0], boundsMin);
    _mm_store_ps(corners[1], boundsMax);
    totals.bounds = MinMaxAABB(Vector3f(corners[0][0], corners[0][1], corners[0][2]), Vector3f(corners[1][0], corners[1][1], corners[1][2]));
    return totals;
}

bool RecordSortInputs(dynamic_array<CanvasBatchSortInput>& inputs, const CanvasBatchElement* elements, int count)
{
    static_assert(sizeof(CanvasBatchSortInput) == 48, "an input is three 16-byte lanes");
    const bool sameCount = inputs.size() == size_t(count);
    inputs.resize_uninitialized(size_t(count));
    // Every difference is gathered without a branch, and the inputs written either way.
    __m128i differences = _mm_setzero_si128();
    for (int i = 0; i < count; ++i)
    {
        const CanvasBatchElement& element = elements[i];
        const __m128i rect = _mm_castps_si128(_mm_loadu_ps(&element.rectLow.x));
        const __m128i clip = element.clipEnabled ? _mm_castps_si128(_mm_loadu_ps(&element.instruction->clipRect.x)) : _mm_setzero_si128();
        const __m128i look = _mm_setr_epi32(element.material, element.textureID,
                                            (element.alphaOnlyTexture ? 1 : 0) | (element.clipEnabled ? 2 : 0),
                                            (element.isNestedCanvas ? 1 : 0) | (element.isFlat ? 2 : 0));
        auto* input = reinterpret_cast<__m128i*>(&inputs[size_t(i)]);
        if (sameCount)
            differences = _mm_or_si128(differences, _mm_or_si128(_mm_xor_si128(_mm_load_si128(input), rect),
                                                                 _mm_or_si128(_mm_xor_si128(_mm_load_si128(input + 1), clip),
                                                                              _mm_xor_si128(_mm_load_si128(input + 2), look))));
        _mm_store_si128(input, rect);
        _mm_store_si128(input + 1, clip);
        _mm_store_si128(input + 2, look);
    }
    return sameCount && _mm_movemask_epi8(_mm_cmpeq_epi8(differences, _mm_setzero_si128())) == 0xFFFF;
}

void SortElements(const CanvasBatchElement* elements, int count, const MinMaxAABB& bounds, const CanvasBatchSettings& settings,
                  CanvasBatchSortKey* keys)
{
    const Vector3f extent = bounds.IsEmpty() ? Vector3f(0, 0, 0) : bounds.m_Max - bounds.m_Min;
    // A cell of 0 would put every element in its own cell: at least 1.
    const float cell = float(std::max({settings.minimumCellSize, int(settings.bucketSize * std::max(extent.x, extent.y)), 1}));
    const auto flat = [](const CanvasBatchElement& element) { return element.isFlat && !element.isNestedCanvas; };
    double sides = 0.0;
    int flats = 0;
    for (int i = 0; i < count; ++i)
        if (flat(elements[i]))
        {
            sides += double(-elements[i].rectLow.z - elements[i].rectLow.x) + double(-elements[i].rectLow.w - elements[i].rectLow.y);
            ++flats;
        }
    const OverlapGrid grid(bounds, cell, flats > 0 ? float(sides / (2.0 * flats)) : cell);

    // The sort's looks (material, signed, then texture, unsigned) are ranked first: a rank with
    // the alpha-only and clip flags is what two elements must have alike to share a call.
    const auto look = [elements](int i)
    { return (uint64_t(uint32_t(elements[i].material) ^ 0x80000000u) << 32) | uint32_t(elements[i].textureID); };
    dynamic_array<int32_t> lookRank(kMemTempJobAlloc);
    const int looks = RankLooks(count, look, lookRank);

    // Each flat element's cells, worked out once; then each cell's entries lie together, in the
    // order they came, so a walk reads them in a row. What each cell will hold is counted on a
    // grid of differences (+1 at a span's first corner, -1 past its edges), summed up afterwards.
    using CellSpan = OverlapGrid::Span;
    dynamic_array<CellSpan> spans(kMemTempJobAlloc);
    spans.resize_uninitialized(size_t(count));
    const size_t columns = size_t(grid.columns), cells = columns * size_t(grid.rows);
    const size_t side = columns + 1;
    dynamic_array<int32_t> differences(kMemTempJobAlloc);
    differences.resize_initialized(side * size_t(grid.rows + 1), 0);
    for (int i = 0; i < count; ++i)
    {
        const CanvasBatchElement& element = elements[i];
        if (!flat(element))
            continue;
        const CellSpan span = grid.SpanOf(element.rectLow);
        spans[size_t(i)] = span;
        ++differences[span.y0 * side + span.x0];
        --differences[span.y0 * side + span.x1 + 1];
        --differences[(span.y1 + 1) * side + span.x0];
        ++differences[(span.y1 + 1) * side + span.x1 + 1];
    }
    dynamic_array<int32_t> cellStart(kMemTempJobAlloc);
    cellStart.resize_uninitialized(cells + 1);
    cellStart[0] = 0;
    for (size_t y = 0, c = 0; y < size_t(grid.rows); ++y)
    {
        int32_t rowSum = 0;
        for (size_t x = 0; x < columns; ++x, ++c)
        {
            // The count of a cell: its row's running sum of differences, plus the row above's.
            rowSum += differences[y * side + x];
            if (y > 0)
                differences[y * side + x] = rowSum + differences[(y - 1) * side + x];
            else
                differences[x] = rowSum;
            cellStart[c + 1] = cellStart[c] + differences[y * side + x];
        }
    }
    dynamic_array<int32_t> cellFill(kMemTempJobAlloc);
    cellFill.resize_initialized(cells, 0);
    // The low rectangle form is copied in, so the walk reads one small record per entry, written
    // by two whole stores.
    struct alignas(16) Entry
    {
        Vector4f rectLow;
        // The entry's depth + 1, what an element that cannot share a call with it gets.
        int32_t depthAfter;
        // What decides sharing a call, clip rectangles aside: equal numbers share.
        int32_t share;
        int32_t element;
        // The greatest depth + 1 of this entry and those before it in its cell: what the rest of
        // a walk from the newest entry down can still reach.
        int32_t deepestAfter;
    };
    dynamic_array<Entry> entries(kMemTempJobAlloc);
    entries.resize_uninitialized(size_t(cellStart[cells]));

    int32_t greatest = 0, base = 0;
    bool afterBarrier = false;
    for (int i = 0; i < count; ++i)
    {
        const CanvasBatchElement& element = elements[i];
        int32_t depth;
        if (!flat(element))
        {
            depth = ++greatest;
            afterBarrier = true;
        }
        else
        {
            if (afterBarrier)
            {
                std::fill(cellFill.begin(), cellFill.end(), 0);
                base = greatest + 1;
                afterBarrier = false;
            }
            // As deep as the deepest overlapped element it can share a call with, one deeper than
            // one it cannot. A cell is walked from its newest entry down, and left once the
            // entries still ahead cannot reach past what was found: later elements mostly lie
            // above earlier ones, so the newest few decide.
            const int32_t share = lookRank[size_t(i)] * 4 + (element.alphaOnlyTexture ? 2 : 0) + (element.clipEnabled ? 1 : 0);
            int32_t relative = 0;
            const __m128 low = _mm_loadu_ps(&element.rectLow.x);
            const __m128 high = _mm_xor_ps(_mm_shuffle_ps(low, low, _MM_SHUFFLE(1, 0, 3, 2)), _mm_set1_ps(-0.0f));
            const CellSpan span = spans[size_t(i)];
            for (int y = span.y0; y <= span.y1; ++y)
                for (int x = span.x0; x <= span.x1; ++x)
                {
                    const size_t c = size_t(y) * columns + size_t(x);
                    const Entry* first = entries.data() + cellStart[c];
                    for (const Entry* entry = first + cellFill[c]; entry != first && (entry - 1)->deepestAfter > relative;)
                    {
                        --entry;
                        // (maxX, maxY, -minX, -minY) above the entry's (minX, minY, -maxX, -maxY) in
                        // every lane; touching edges do not overlap.
                        const bool overlaps = _mm_movemask_ps(_mm_cmpgt_ps(high, _mm_load_ps(&entry->rectLow.x))) == 0xF;
                        const int32_t reached = entry->depthAfter - (entry->share == share ? 1 : 0);
                        relative = std::max(relative, overlaps ? reached : 0);
                        // Alike but for a clip rectangle that may differ.
                        if (element.clipEnabled && overlaps && entry->share == share &&
                            !ClipRectsMatch(elements[entry->element].instruction->clipRect, element.instruction->clipRect))
                            relative = std::max(relative, entry->depthAfter);
                    }
                }
            for (int y = span.y0; y <= span.y1; ++y)
                for (int x = span.x0; x <= span.x1; ++x)
                {
                    const size_t c = size_t(y) * columns + size_t(x);
                    const int32_t at = cellStart[c] + cellFill[c]++;
                    const int32_t deepest = at > cellStart[c] ? std::max(entries[size_t(at - 1)].deepestAfter, relative + 1) : relative + 1;
                    Entry& entry = entries[size_t(at)];
                    _mm_store_ps(&entry.rectLow.x, low);
                    _mm_store_si128(reinterpret_cast<__m128i*>(&entry.depthAfter), _mm_setr_epi32(relative + 1, share, i, deepest));
                }
            depth = relative + base;
            greatest = std::max(greatest, depth);
        }
        keys[i] = CanvasBatchSortKey{element.index, depth, element.material, element.textureID};
    }

    // Depths are small and dense, and so are look ranks: the keys are spread by look rank, then
    // by depth, each spreading keeping the order before it, so that the elements of one depth and
    // look stay in element order.
    dynamic_array<int32_t> starts(kMemTempJobAlloc);
    starts.resize_initialized(size_t(std::max(looks, greatest + 1)) + 1, 0);
    for (int i = 0; i < count; ++i)
        ++starts[size_t(lookRank[size_t(i)]) + 1];
    for (int r = 0; r < looks; ++r)
        starts[size_t(r) + 1] += starts[size_t(r)];
    dynamic_array<CanvasBatchSortKey> byLook(kMemTempJobAlloc);
    byLook.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
        byLook[size_t(starts[size_t(lookRank[size_t(i)])]++)] = keys[i];
    std::fill(starts.begin(), starts.end(), 0);
    for (int i = 0; i < count; ++i)
        ++starts[size_t(keys[i].depth) + 1];
    for (int d = 0; d < greatest + 1; ++d)
        starts[size_t(d) + 1] += starts[size_t(d)];
    for (const CanvasBatchSortKey& key : byLook)
        keys[starts[size_t(key.depth)]++] = key;
}

void GenerateBatches(CanvasBatchData& data, const CanvasBatchElement* sorted, int count, float canvasAlpha,
                     bool linearColourSpace, dynamic_array<CanvasVertexRun>& runs)
{
    const CanvasPropertyIDs& ids = GetCanvasPropertyIDs();
    const float alpha = std::round(canvasAlpha * 255.0f) / 255.0f;
    uint32_t vertexTotal = 0, indexTotal = 0;
    runs.resize_uninitialized(size_t(count));
    CanvasVertexRun* run = runs.data();
    auto addRun = [&](const CanvasBatchElement& element, uint32_t baseVertex)
    {
        // The sorted elements jump about the instructions, which are too many to stay in the
        // cache: the lines a run reads are asked for a few runs ahead.
        const ptrdiff_t ahead = std::min<ptrdiff_t>(kRunsAhead, sorted + count - 1 - &element);
        const CanvasBatchElement& later = (&element)[ahead];
        _mm_prefetch(reinterpret_cast<const char*>(later.instruction), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(&later.instruction->matrix), _MM_HINT_T0);
        // A draw call's first element also reads the texture's size: likely where the look
        // changes.
        if (ahead > 0 && (later.material != (&later)[-1].material || later.textureID != (&later)[-1].textureID))
            _mm_prefetch(reinterpret_cast<const char*>(later.instruction->textureInfo), _MM_HINT_T0);
        const CanvasRenderInstruction& instruction = *element.instruction;
        run->valid = !element.isNestedCanvas;
        run->baseVertex = baseVertex;
        if (!run->valid)
        {
            run->meshData = nullptr;
            run->firstVertex = run->vertexCount = run->firstIndexByte = run->indexCount = 0;
            ++run;
            return;
        }
        run->meshData = instruction.meshData;
        run->firstVertex = element.firstVertex;
        run->vertexCount = element.vertexCount;
        run->firstIndexByte = element.firstIndexByte;
        run->indexCount = element.indexCount;
        run->matrix = instruction.matrix;
        for (int c = 0; c < 3; ++c)
            run->colour[c] = linearColourSpace ? GammaToLinearSpace(instruction.colour.GetPtr()[c]) : instruction.colour.GetPtr()[c];
        run->colour[3] = instruction.alpha * alpha * instruction.colour.a;
        ++run;
    };

    int i = 0;
    while (i < count)
    {
        const CanvasBatchElement& head = sorted[i];
        CanvasBatchGroup group{head.isNestedCanvas, head.isNestedCanvas ? 0 : head.material, data.drawCallsUsed, 0};
        if (head.isNestedCanvas)
        {
            addRun(head, vertexTotal);
            data.groups.push_back(group);
            ++i;
            continue;
        }
        while (i < count && !sorted[i].isNestedCanvas && sorted[i].material == group.material)
        {
            const CanvasBatchElement& first = sorted[i];
            const CanvasRenderInstruction& look = *first.instruction;
            if (data.drawCallsUsed == int32_t(data.drawCalls.size()))
            {
                CanvasDrawCall fresh{};
                fresh.properties = NewObjectWithLabel<ShaderPropertySheet>(kMemRenderer, kMemRenderer);
                fresh.properties->ReserveProperties(4);
                data.drawCalls.push_back(fresh);
            }
            CanvasDrawCall& call = data.drawCalls[size_t(data.drawCallsUsed++)];
            // A reused sheet mostly holds what it held in the last build: it is written only when
            // what it is made from differs, and then each property in place, without the name
            // look-ups that adding a texture property makes.
            CanvasDrawCallLook wanted;
            wanted.textureID = first.textureID;
            std::memcpy(wanted.textureInfo, look.textureInfo, sizeof(wanted.textureInfo));
            wanted.clipRect = first.clipEnabled ? look.clipRect : Rectf();
            wanted.alphaOnlyTexture = first.alphaOnlyTexture;
            wanted.clipEnabled = first.clipEnabled;
            wanted.written = true;
            if (!SameLook(wanted, call.look))
            {
                call.look = wanted;
                ShaderPropertySheet& sheet = *call.properties;
                sheet.SetTextureWithSize(ids.mainTex, first.textureID, int(look.textureInfo[2]), int(look.textureInfo[3]),
                                         look.textureInfo[0], look.textureInfo[1]);
                sheet.SetVector(ids.textureSampleAdd, first.alphaOnlyTexture ? Vector4f(1, 1, 1, 0) : Vector4f(0, 0, 0, 0));
                sheet.SetFloat(ids.useClipRect, first.clipEnabled ? 1.0f : 0.0f);
                const float inf = std::numeric_limits<float>::infinity();
                const Rectf& clip = look.clipRect;
                sheet.SetVector(ids.clipRect, first.clipEnabled
                                                  ? Vector4f(clip.x, clip.y, clip.x + clip.width, clip.y + clip.height)
                                                  : Vector4f(-inf, -inf, inf, inf));
            }
            CanvasBatchDrawRange& range = call.range;
            range = CanvasBatchDrawRange();
            range.firstIndexByte = indexTotal * 2;
            range.baseVertex = vertexTotal;
            do
            {
                const CanvasBatchElement& element = sorted[i];
                addRun(element, range.baseVertex);
                range.vertexCount += element.vertexCount;
                range.indexCount += element.indexCount;
                vertexTotal += element.vertexCount;
                indexTotal += element.indexCount;
                ++i;
            } while (i < count && CanShareDrawCall(first, sorted[i]) &&
                     range.vertexCount + sorted[i].vertexCount < kMaxVerticesPerDrawCall);
            ++group.drawCallCount;
        }
        data.groups.push_back(group);
    }
}

uint32_t WriteGeometry(const CanvasVertexRun* runs, int count, bool linearColourSpace, uint8_t* vertices,
                       uint16_t* indices)
{
    uint32_t written = 0;
    size_t indexPosition = 0;
    const SharedMeshData* channelsOf = nullptr;
    MeshChannels mesh;
    for (int r = 0; r < count; ++r)
    {
        const CanvasVertexRun& run = runs[r];
        if (!run.valid)
            continue;
        if (run.meshData != channelsOf)
        {
            channelsOf = run.meshData;
            mesh = MeshChannels(*run.meshData);
        }
        const RunChannels channels = mesh.At(run.firstVertex);
        uint8_t* out = vertices + size_t(written) * kVertexStride;
        switch (mesh.kind)
        {
        case 0: WriteRunVertices<false, false, false>(run, channels, linearColourSpace, out); break;
        case 1: WriteRunVertices<true, false, false>(run, channels, linearColourSpace, out); break;
        case 2: WriteRunVertices<false, true, false>(run, channels, linearColourSpace, out); break;
        case 3: WriteRunVertices<true, true, false>(run, channels, linearColourSpace, out); break;
        case 4: WriteRunVertices<false, false, true>(run, channels, linearColourSpace, out); break;
        case 5: WriteRunVertices<true, false, true>(run, channels, linearColourSpace, out); break;
        case 6: WriteRunVertices<false, true, true>(run, channels, linearColourSpace, out); break;
        default: WriteRunVertices<true, true, true>(run, channels, linearColourSpace, out); break;
        }
        const auto* sourceIndices = reinterpret_cast<const uint16_t*>(run.meshData->m_IndexBuffer.data() + run.firstIndexByte);
        const uint16_t offset = uint16_t(written - run.baseVertex - run.firstVertex);
        uint16_t* to = indices + indexPosition;
        for (uint32_t k = 0; k < run.indexCount; ++k)
            to[k] = uint16_t(sourceIndices[k] + offset);
        indexPosition += run.indexCount;
        written += run.vertexCount;
    }
    return written;
}

void Build(CanvasBatchData& data, int instructionCount, const CanvasRenderInstruction* instructions, float canvasAlpha,
           int totalVertices, int totalIndices, const CanvasBatchSettings& settings)
{
    Sync(data);
    data.groups.clear();
    data.drawCallsUsed = 0;
    data.bounds = MinMaxAABB();
    GfxDevice& device = GetGfxDevice();
    if (data.vertexDeclaration == nullptr)
    {
        data.vertexDeclaration = GetDefaultLayoutVertexDeclaration(kVertexChannels);
        data.vertexStride = kVertexStride;
    }
    if (instructionCount <= 0 || totalVertices <= 0 || totalIndices <= 0)
        return;
    EnsureBuffer(device, data.vertexBuffer, false, size_t(totalVertices) * kVertexStride);
    EnsureBuffer(device, data.indexBuffer, true, size_t(totalIndices) * 2);
    GetCanvasPropertyIDs();

    auto* job = NewObjectWithLabel<CanvasBatchJob>(kMemTempJobAlloc);
    job->data = &data;
    job->instructions = instructions;
    job->canvasAlpha = canvasAlpha;
    job->settings = settings;
    job->linearColourSpace = GetActiveColorSpace() == 1;
    job->elements.resize_uninitialized(size_t(instructionCount) * CanvasRenderInstruction::kMaxSubMeshes);
    job->rangeCount = SplitIntoJobRanges(job->ranges, instructionCount, kMinimumInstructionsPerJob);

    GeometryJobInstruction instruction;
    instruction.output = &job->output;
    instruction.jobData = job;
    instruction.vertexBuffer = static_cast<VertexBuffer*>(data.vertexBuffer);
    instruction.vertexBytes = size_t(totalVertices) * kVertexStride;
    instruction.indexBuffer = static_cast<IndexBuffer*>(data.indexBuffer);
    instruction.indexBytes = size_t(totalIndices) * 2;
    if (job->rangeCount == 1)
    {
        // One range: its steps, the geometry too, cost less here than the hand-offs to workers and
        // the waits for them would (on a busy machine, most of all).
        BuildElementRangeJob(job, 0);
        CombineElementRangesJob(job);
        SortElementsJob(job, 0);
        GenerateBatchesJob(job, 0);
    }
    else
    {
        JobGroupHandle elementsFence, sortFence;
        job->deferredGeometry = true;
        EnqueueParallelJob(elementsFence, &BuildElementRangeJob, job, uint32_t(job->rangeCount),
                           &CombineElementRangesJob);
        EnqueueJobAfter(sortFence, &SortElementsJob, job, elementsFence);
        EnqueueJobAfter(data.batchFence, &GenerateBatchesJob, job, sortFence);
        job->generationFence = data.batchFence;
        instruction.handle = device.CreateGeometryJobHandle();
    }
    if (instruction.handle == 0)
    {
        // One range, or no job slot left: the geometry is written here.
        WaitForJobGroup(data.batchFence);
        job->output.vertexWrite = device.BeginBufferWrite(data.vertexBuffer, 0, instruction.vertexBytes);
        job->output.indexWrite = static_cast<uint16_t*>(device.BeginBufferWrite(data.indexBuffer, 0, instruction.indexBytes));
        WriteGeometryJob(job, 0);
        device.EndBufferWrite(data.vertexBuffer, instruction.vertexBytes);
        device.EndBufferWrite(data.indexBuffer, instruction.indexBytes);
        return;
    }
    device.ScheduleGeometryJob(&WriteGeometryJob, &instruction, 1);
    data.geometryJob = instruction.handle;
}

void Sync(CanvasBatchData& data)
{
    WaitForJobGroup(data.batchFence);
    if (data.geometryJob != 0)
    {
        GetGfxDevice().SyncGeometryJob(data.geometryJob);
        data.geometryJob = 0;
    }
}

void Release(CanvasBatchData& data)
{
    Sync(data);
    for (CanvasDrawCall& call : data.drawCalls)
        DeleteObjectWithLabel(call.properties, kMemRenderer);
    if (data.vertexBuffer != nullptr)
        GetGfxDevice().DeleteBuffer(data.vertexBuffer);
    if (data.indexBuffer != nullptr)
        GetGfxDevice().DeleteBuffer(data.indexBuffer);
    data.groups.clear_dealloc();
    data.drawCalls.clear_dealloc();
    data.sortInputs.clear_dealloc();
    data.sortKeys.clear_dealloc();
    data.drawCallsUsed = 0;
    data.bounds = MinMaxAABB();
    data.vertexBuffer = nullptr;
    data.indexBuffer = nullptr;
    data.vertexStride = 0;
    data.vertexDeclaration = nullptr;
}

} // namespace CanvasBatcher
