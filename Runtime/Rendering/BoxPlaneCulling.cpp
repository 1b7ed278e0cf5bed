#include "Runtime/Rendering/BoxPlaneCulling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TOVRA_BOX_CULLING_AVX 1
#endif

#include "Runtime/Rendering/CullingPlanes.h"

// Every path sums a plane's terms in AABBInsidePlanes' order, so each box gets the scalar
// test's answer exactly (the build does not contract multiply-adds).
namespace
{
// Plane sets larger than this (culling uses at most 10) take the scalar path.
const int kMaxLanePlanes = 16;

#if defined(__SSE2__)
// Four boxes as four lanes of each of their centre and extent coordinates.
struct BoxLanes4
{
    __m128 cx, cy, cz, ex, ey, ez;
};

// Boxes 0 and 1 as the floats a, b, c hold, boxes 2 and 3 likewise as d, e, g (24 floats: box k's
// centre and extent are floats 6k to 6k + 5).
BoxLanes4 TransposeFourBoxes(__m128 a, __m128 b, __m128 c, __m128 d, __m128 e, __m128 g)
{
    const __m128 centerXY01 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 2, 1, 0));
    const __m128 centerXY23 = _mm_shuffle_ps(d, e, _MM_SHUFFLE(3, 2, 1, 0));
    const __m128 centerZExtentX01 = _mm_shuffle_ps(a, c, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128 centerZExtentX23 = _mm_shuffle_ps(d, g, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128 extentYZ01 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(3, 2, 1, 0));
    const __m128 extentYZ23 = _mm_shuffle_ps(e, g, _MM_SHUFFLE(3, 2, 1, 0));
    BoxLanes4 boxes;
    boxes.cx = _mm_shuffle_ps(centerXY01, centerXY23, _MM_SHUFFLE(2, 0, 2, 0));
    boxes.cy = _mm_shuffle_ps(centerXY01, centerXY23, _MM_SHUFFLE(3, 1, 3, 1));
    boxes.cz = _mm_shuffle_ps(centerZExtentX01, centerZExtentX23, _MM_SHUFFLE(2, 0, 2, 0));
    boxes.ex = _mm_shuffle_ps(centerZExtentX01, centerZExtentX23, _MM_SHUFFLE(3, 1, 3, 1));
    boxes.ey = _mm_shuffle_ps(extentYZ01, extentYZ23, _MM_SHUFFLE(2, 0, 2, 0));
    boxes.ez = _mm_shuffle_ps(extentYZ01, extentYZ23, _MM_SHUFFLE(3, 1, 3, 1));
    return boxes;
}

// One plane's terms, each in all four lanes.
struct PlaneLanes4
{
    __m128 nx, ny, nz, d, ax, ay, az;
};

// Per 4-bit mask of passing lanes, their lane numbers, lowest first, and how many there are.
alignas(16) const int32_t kPassingLanes[16][4] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0},
    {1, 2, 0, 0}, {0, 1, 2, 0}, {3, 0, 0, 0}, {0, 3, 0, 0}, {1, 3, 0, 0}, {0, 1, 3, 0},
    {2, 3, 0, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 2, 3},
};
const int32_t kPassingCounts[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// The indices of the passing lanes appended to out[kept...] with one store of four, so the output
// needs no branch either: the slots past the passing ones are overwritten by the next store. The
// four slots are the caller's while kept + 4 is at most the lanes tested so far.
int AppendPassing(int* out, int kept, int firstIndex, int passMask)
{
    const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(kPassingLanes[passMask]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kept),
                     _mm_add_epi32(_mm_set1_epi32(firstIndex), lanes));
    return kept + kPassingCounts[passMask];
}

int CullFourAtATime(const AABB* boxes, int& i, int end, const Plane* planes, int planeCount, int* out,
                    int kept)
{
    PlaneLanes4 lanes[kMaxLanePlanes];
    for (int p = 0; p < planeCount; ++p)
    {
        const Vector3f& n = planes[p].normal;
        lanes[p] = {_mm_set1_ps(n.x),
                    _mm_set1_ps(n.y),
                    _mm_set1_ps(n.z),
                    _mm_set1_ps(planes[p].distance),
                    _mm_set1_ps(std::fabs(n.x)),
                    _mm_set1_ps(std::fabs(n.y)),
                    _mm_set1_ps(std::fabs(n.z))};
    }
    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= end; i += 4)
    {
        const float* f = &boxes[i].m_Center.x;
        const BoxLanes4 box =
            TransposeFourBoxes(_mm_loadu_ps(f), _mm_loadu_ps(f + 4), _mm_loadu_ps(f + 8),
                               _mm_loadu_ps(f + 12), _mm_loadu_ps(f + 16), _mm_loadu_ps(f + 20));
        __m128 outside = zero;
        for (int p = 0; p < planeCount; ++p)
        {
            const PlaneLanes4& l = lanes[p];
            const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(l.nx, box.cx), _mm_mul_ps(l.ny, box.cy)),
                                          _mm_mul_ps(l.nz, box.cz));
            __m128 reach = _mm_add_ps(l.d, dot);
            reach = _mm_add_ps(reach, _mm_mul_ps(l.ax, box.ex));
            reach = _mm_add_ps(reach, _mm_mul_ps(l.ay, box.ey));
            reach = _mm_add_ps(reach, _mm_mul_ps(l.az, box.ez));
            outside = _mm_or_ps(outside, _mm_cmplt_ps(reach, zero));
        }
        kept = AppendPassing(out, kept, i, ~_mm_movemask_ps(outside) & 15);
    }
    return kept;
}
#endif

#if defined(TOVRA_BOX_CULLING_AVX)
// Eight boxes a step where the processor has AVX: half the instructions of the four-box step.
struct PlaneLanes8
{
    __m256 nx, ny, nz, d, ax, ay, az;
};

__attribute__((target("avx"))) __m256 Join(__m128 low, __m128 high)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

// Eight boxes as eight lanes of each of their centre and extent coordinates.
struct BoxLanes8
{
    __m256 cx, cy, cz, ex, ey, ez;
};

// Inlined by force: returned through memory, the boxes cost as much as their planes.
__attribute__((target("avx"), always_inline)) inline BoxLanes8 LoadEightBoxes(const AABB* boxes)
{
    // Boxes 0-3 in the low halves, 4-7 in the high ones, so that the four-box transposition
    // works on both halves at once (AVX shuffles stay within a half).
    const float* f = &boxes[0].m_Center.x;
    __m256 v[6];
    for (int k = 0; k < 6; ++k)
        v[k] = Join(_mm_loadu_ps(f + 4 * k), _mm_loadu_ps(f + 24 + 4 * k));
    const __m256 centerXY01 = _mm256_shuffle_ps(v[0], v[1], _MM_SHUFFLE(3, 2, 1, 0));
    const __m256 centerXY23 = _mm256_shuffle_ps(v[3], v[4], _MM_SHUFFLE(3, 2, 1, 0));
    const __m256 centerZExtentX01 = _mm256_shuffle_ps(v[0], v[2], _MM_SHUFFLE(1, 0, 3, 2));
    const __m256 centerZExtentX23 = _mm256_shuffle_ps(v[3], v[5], _MM_SHUFFLE(1, 0, 3, 2));
    const __m256 extentYZ01 = _mm256_shuffle_ps(v[1], v[2], _MM_SHUFFLE(3, 2, 1, 0));
    const __m256 extentYZ23 = _mm256_shuffle_ps(v[4], v[5], _MM_SHUFFLE(3, 2, 1, 0));
    BoxLanes8 box;
    box.cx = _mm256_shuffle_ps(centerXY01, centerXY23, _MM_SHUFFLE(2, 0, 2, 0));
    box.cy = _mm256_shuffle_ps(centerXY01, centerXY23, _MM_SHUFFLE(3, 1, 3, 1));
    box.cz = _mm256_shuffle_ps(centerZExtentX01, centerZExtentX23, _MM_SHUFFLE(2, 0, 2, 0));
    box.ex = _mm256_shuffle_ps(centerZExtentX01, centerZExtentX23, _MM_SHUFFLE(3, 1, 3, 1));
    box.ey = _mm256_shuffle_ps(extentYZ01, extentYZ23, _MM_SHUFFLE(2, 0, 2, 0));
    box.ez = _mm256_shuffle_ps(extentYZ01, extentYZ23, _MM_SHUFFLE(3, 1, 3, 1));
    return box;
}

// All ones in the lanes whose box lies wholly behind the plane.
__attribute__((target("avx"), always_inline)) inline __m256 OutsidePlane(const PlaneLanes8& l, const BoxLanes8& box)
{
    const __m256 dot = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(l.nx, box.cx), _mm256_mul_ps(l.ny, box.cy)),
                                     _mm256_mul_ps(l.nz, box.cz));
    __m256 reach = _mm256_add_ps(l.d, dot);
    reach = _mm256_add_ps(reach, _mm256_mul_ps(l.ax, box.ex));
    reach = _mm256_add_ps(reach, _mm256_mul_ps(l.ay, box.ey));
    reach = _mm256_add_ps(reach, _mm256_mul_ps(l.az, box.ez));
    return _mm256_cmp_ps(reach, _mm256_setzero_ps(), _CMP_LT_OQ);
}

// Groups of eight boxes a step, each plane tested on every group before the next plane: one
// plane's sum is a chain of six dependent additions, and the groups' chains run side by side.
template <int Groups>
__attribute__((target("avx"))) int CullGroupsOfEight(const AABB* boxes, int& i, int end, const PlaneLanes8* lanes,
                                                     int planeCount, int* out, int kept)
{
    for (; i + 8 * Groups <= end; i += 8 * Groups)
    {
        BoxLanes8 box[Groups];
        __m256 outside[Groups];
        for (int g = 0; g < Groups; ++g)
        {
            box[g] = LoadEightBoxes(boxes + i + 8 * g);
            outside[g] = _mm256_setzero_ps();
        }
        for (int p = 0; p < planeCount; ++p)
            for (int g = 0; g < Groups; ++g)
                outside[g] = _mm256_or_ps(outside[g], OutsidePlane(lanes[p], box[g]));
        for (int g = 0; g < Groups; ++g)
        {
            const int pass = ~_mm256_movemask_ps(outside[g]) & 255;
            kept = AppendPassing(out, kept, i + 8 * g, pass & 15);
            kept = AppendPassing(out, kept, i + 8 * g + 4, pass >> 4);
        }
    }
    return kept;
}

__attribute__((target("avx"))) int CullEightAtATime(const AABB* boxes, int& i, int end, const Plane* planes,
                                                    int planeCount, int* out, int kept)
{
    PlaneLanes8 lanes[kMaxLanePlanes];
    for (int p = 0; p < planeCount; ++p)
    {
        const Vector3f& n = planes[p].normal;
        lanes[p] = {_mm256_set1_ps(n.x),
                    _mm256_set1_ps(n.y),
                    _mm256_set1_ps(n.z),
                    _mm256_set1_ps(planes[p].distance),
                    _mm256_set1_ps(std::fabs(n.x)),
                    _mm256_set1_ps(std::fabs(n.y)),
                    _mm256_set1_ps(std::fabs(n.z))};
    }
    // Four groups measured fastest: fewer leave the adders waiting, more only spill.
    kept = CullGroupsOfEight<4>(boxes, i, end, lanes, planeCount, out, kept);
    return CullGroupsOfEight<1>(boxes, i, end, lanes, planeCount, out, kept);
}

// Sixteen boxes a step where the processor has AVX-512: the boxes and their running answer fit in
// registers (32 vector and the mask registers), where the eight-box step spills its groups, and
// the answer needs no compare-and-combine nor table per four lanes.
__attribute__((target("avx512f"), always_inline)) inline void LoadSixteenBoxes(const AABB* boxes, __m512 box[6])
{
    // Boxes 4q to 4q + 3 in quarter q of each register, so that the four-box transposition works
    // on every quarter at once (these shuffles stay within a quarter).
    const float* f = &boxes[0].m_Center.x;
    __m512 v[6];
    for (int k = 0; k < 6; ++k)
    {
        __m512 x = _mm512_castps128_ps512(_mm_loadu_ps(f + 4 * k));
        x = _mm512_insertf32x4(x, _mm_loadu_ps(f + 24 + 4 * k), 1);
        x = _mm512_insertf32x4(x, _mm_loadu_ps(f + 48 + 4 * k), 2);
        v[k] = _mm512_insertf32x4(x, _mm_loadu_ps(f + 72 + 4 * k), 3);
    }
    const __m512 centerXY01 = _mm512_shuffle_ps(v[0], v[1], _MM_SHUFFLE(3, 2, 1, 0));
    const __m512 centerXY23 = _mm512_shuffle_ps(v[3], v[4], _MM_SHUFFLE(3, 2, 1, 0));
    const __m512 centerZExtentX01 = _mm512_shuffle_ps(v[0], v[2], _MM_SHUFFLE(1, 0, 3, 2));
    const __m512 centerZExtentX23 = _mm512_shuffle_ps(v[3], v[5], _MM_SHUFFLE(1, 0, 3, 2));
    const __m512 extentYZ01 = _mm512_shuffle_ps(v[1], v[2], _MM_SHUFFLE(3, 2, 1, 0));
    const __m512 extentYZ23 = _mm512_shuffle_ps(v[4], v[5], _MM_SHUFFLE(3, 2, 1, 0));
    box[0] = _mm512_shuffle_ps(centerXY01, centerXY23, _MM_SHUFFLE(2, 0, 2, 0));
    box[1] = _mm512_shuffle_ps(centerXY01, centerXY23, _MM_SHUFFLE(3, 1, 3, 1));
    box[2] = _mm512_shuffle_ps(centerZExtentX01, centerZExtentX23, _MM_SHUFFLE(2, 0, 2, 0));
    box[3] = _mm512_shuffle_ps(centerZExtentX01, centerZExtentX23, _MM_SHUFFLE(3, 1, 3, 1));
    box[4] = _mm512_shuffle_ps(extentYZ01, extentYZ23, _MM_SHUFFLE(2, 0, 2, 0));
    box[5] = _mm512_shuffle_ps(extentYZ01, extentYZ23, _MM_SHUFFLE(3, 1, 3, 1));
}

// One plane's terms as single floats: each is broadcast from memory by the instruction that uses
// it, so no register holds a plane.
struct PlaneTerms
{
    float nx, ny, nz, d, ax, ay, az;
};

// With `Limited`, the centre limit too.
int TakePlaneTerms(const Plane* planes, int planeCount, PlaneTerms* terms)
{
    for (int p = 0; p < planeCount; ++p)
    {
        const Vector3f& n = planes[p].normal;
        terms[p] = {n.x, n.y, n.z, planes[p].distance, std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
    }
    return planeCount;
}

// The lanes of `inside` whose boxes pass every plane as well.
__attribute__((target("avx512f"), always_inline)) inline __mmask16 InsidePlanes(const PlaneTerms* terms,
                                                                               int planeCount, const __m512 box[6],
                                                                               __mmask16 inside)
{
    for (int p = 0; p < planeCount; ++p)
    {
        const PlaneTerms& t = terms[p];
        const __m512 dot = _mm512_add_ps(
            _mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(t.nx), box[0]), _mm512_mul_ps(_mm512_set1_ps(t.ny), box[1])),
            _mm512_mul_ps(_mm512_set1_ps(t.nz), box[2]));
        __m512 reach = _mm512_add_ps(_mm512_set1_ps(t.d), dot);
        reach = _mm512_add_ps(reach, _mm512_mul_ps(_mm512_set1_ps(t.ax), box[3]));
        reach = _mm512_add_ps(reach, _mm512_mul_ps(_mm512_set1_ps(t.ay), box[4]));
        reach = _mm512_add_ps(reach, _mm512_mul_ps(_mm512_set1_ps(t.az), box[5]));
        // Not below zero, unordered included: a NaN reach passes, as in the scalar test.
        inside = _mm512_mask_cmp_ps_mask(inside, reach, _mm512_setzero_ps(), _CMP_NLT_UQ);
    }
    return inside;
}

// The passing indices packed to out[kept...]; only those slots are written.
__attribute__((target("avx512f"), always_inline)) inline int AppendInside(int* out, int kept, __m512i indices,
                                                                         __mmask16 inside)
{
    const int count = __builtin_popcount(inside);
    _mm512_mask_storeu_epi32(out + kept, __mmask16((1u << count) - 1), _mm512_maskz_compress_epi32(inside, indices));
    return kept + count;
}

__attribute__((target("avx512f"))) int CullSixteenAtATime(const AABB* boxes, int& next, int end, const Plane* planes,
                                                         int planeCount, int* out, int kept)
{
    PlaneTerms terms[kMaxLanePlanes];
    TakePlaneTerms(planes, planeCount, terms);
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // A local index: stores into `out` could otherwise alias `next` and reload it every step.
    int i = next;
    for (; i + 16 <= end; i += 16)
    {
        __m512 box[6];
        LoadSixteenBoxes(boxes + i, box);
        kept = AppendInside(out, kept, _mm512_add_epi32(_mm512_set1_epi32(i), lanes),
                            InsidePlanes(terms, planeCount, box, 0xFFFF));
    }
    next = i;
    return kept;
}

// With a centre limit, which drops most boxes of a wide scene for a third of one plane's work: a
// run of boxes is tested against it first, the boxes within it are packed (already transposed)
// into lanes of their own, and only those are tested against the planes.
__attribute__((target("avx512f"))) int CullSixteenWithinLimit(const AABB* boxes, int& next, int end,
                                                             const Plane* planes, int planeCount,
                                                             const BoxCenterLimit& limit, int* out, int kept)
{
    PlaneTerms terms[kMaxLanePlanes];
    TakePlaneTerms(planes, planeCount, terms);
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512 px = _mm512_set1_ps(limit.point.x), py = _mm512_set1_ps(limit.point.y);
    const __m512 pz = _mm512_set1_ps(limit.point.z), maxSquared = _mm512_set1_ps(limit.maxSquared);
    const int kRun = 256;
    // Each packed store writes sixteen lanes from the count so far: sixteen spare.
    alignas(64) float packed[6][kRun + 16];
    alignas(64) int32_t packedIndices[kRun + 16];
    int i = next;
    while (i + 16 <= end)
    {
        const int runEnd = std::min(end - (end - i) % 16, i + kRun);
        int within = 0;
        for (; i < runEnd; i += 16)
        {
            __m512 box[6];
            LoadSixteenBoxes(boxes + i, box);
            const __m512 ox = _mm512_sub_ps(box[0], px), oy = _mm512_sub_ps(box[1], py);
            const __m512 oz = _mm512_sub_ps(box[2], pz);
            const __m512 squared =
                _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(ox, ox), _mm512_mul_ps(oy, oy)), _mm512_mul_ps(oz, oz));
            // Not above the limit, unordered included: a NaN distance is left to the caller's test.
            const __mmask16 near = _mm512_cmp_ps_mask(squared, maxSquared, _CMP_NGT_UQ);
            for (int k = 0; k < 6; ++k)
                _mm512_storeu_ps(packed[k] + within, _mm512_maskz_compress_ps(near, box[k]));
            _mm512_storeu_si512(packedIndices + within,
                                _mm512_maskz_compress_epi32(near, _mm512_add_epi32(_mm512_set1_epi32(i), lanes)));
            within += __builtin_popcount(near);
        }
        for (int j = 0; j < within; j += 16)
        {
            const __mmask16 valid = within - j >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (within - j)) - 1);
            __m512 box[6];
            for (int k = 0; k < 6; ++k)
                box[k] = _mm512_load_ps(packed[k] + j);
            kept = AppendInside(out, kept, _mm512_load_si512(packedIndices + j), InsidePlanes(terms, planeCount, box, valid));
        }
    }
    next = i;
    return kept;
}

struct VectorUnits
{
    bool avx, avx512;
};

const VectorUnits& ProcessorVectorUnits()
{
    // Asked once, at the first cull: a static initialiser could run before the runtime's own
    // processor detection.
    static const VectorUnits units = []
    {
        __builtin_cpu_init();
        return VectorUnits{__builtin_cpu_supports("avx") != 0, __builtin_cpu_supports("avx512f") != 0};
    }();
    return units;
}
#endif
} // namespace

int CullBoxesByPlanes(const AABB* boxes, int first, int count, const Plane* planes, int planeCount, int* out,
                      const BoxCenterLimit* limit)
{
    int kept = 0;
    int i = first;
    const int end = first + count;
    // Indices from here on still have the centre limit to pass.
    int limitFrom = 0;
    if (planeCount <= kMaxLanePlanes)
    {
#if defined(TOVRA_BOX_CULLING_AVX)
        const VectorUnits& units = ProcessorVectorUnits();
        if (units.avx512)
            limitFrom = kept = limit != nullptr
                                   ? CullSixteenWithinLimit(boxes, i, end, planes, planeCount, *limit, out, kept)
                                   : CullSixteenAtATime(boxes, i, end, planes, planeCount, out, kept);
        // The rest of a sixteen-box run, eight at a time.
        if (units.avx)
            kept = CullEightAtATime(boxes, i, end, planes, planeCount, out, kept);
#endif
#if defined(__SSE2__)
        kept = CullFourAtATime(boxes, i, end, planes, planeCount, out, kept);
#endif
    }
    for (; i < end; ++i)
        if (AABBInsidePlanes(boxes[i], planes, planeCount)) out[kept++] = i;
    if (limit == nullptr) return kept;
    int limited = limitFrom;
    for (int k = limitFrom; k < kept; ++k)
    {
        const Vector3f offset = boxes[out[k]].m_Center - limit->point;
        if (!(Dot(offset, offset) > limit->maxSquared)) out[limited++] = out[k];
    }
    return limited;
}
