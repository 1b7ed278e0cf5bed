#include "Kits/OcclusionKit/OcclusionKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace OcclusionKit
{
bool MemInputStream::Read(void* out, size_t bytes)
{
    if (bytes > Remaining())
    {
        m_Position = m_Size;
        return false;
    }
    std::memcpy(out, m_Data + m_Position, bytes);
    m_Position += bytes;
    return true;
}

namespace
{
bool ReadU32(MemInputStream& stream, uint32_t& value)
{
    uint8_t b[4];
    if (!stream.Read(b, 4)) return false;
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool ReadI32(MemInputStream& stream, int32_t& value)
{
    uint32_t u;
    if (!ReadU32(stream, u)) return false;
    value = int32_t(u);
    return true;
}

bool ReadBox(MemInputStream& stream, Box& box)
{
    float* lanes[6] = {&box.min[0], &box.min[1], &box.min[2], &box.max[0], &box.max[1], &box.max[2]};
    for (float* lane : lanes)
    {
        uint32_t bits;
        if (!ReadU32(stream, bits)) return false;
        std::memcpy(lane, &bits, 4);
        if (!std::isfinite(*lane)) return false;
    }
    return box.min[0] <= box.max[0] && box.min[1] <= box.max[1] && box.min[2] <= box.max[2];
}

LoadStatus ReadTome(MemInputStream& stream, Tome& tome)
{
    if (stream.Size() < kHeaderSize) return LoadStatus::kWrongFormat;
    uint32_t magic = 0, version = 0, objectCount = 0, clusterCount = 0, portalCount = 0;
    if (!ReadU32(stream, magic) || magic != kMagic) return LoadStatus::kWrongFormat;
    if (!ReadU32(stream, version) || version != kVersion) return LoadStatus::kOtherVersion;
    if (stream.Size() % 4 != 0) return LoadStatus::kBadAlignment;
    if (!ReadU32(stream, objectCount) || !ReadU32(stream, clusterCount) || !ReadU32(stream, portalCount))
        return LoadStatus::kDamaged;
    for (int i = 0; i < 3; ++i)
    {
        uint32_t reserved = 0;
        if (!ReadU32(stream, reserved) || reserved != 0) return LoadStatus::kDamaged;
    }
    const uint64_t expected = uint64_t(objectCount) * kObjectRecordSize + uint64_t(clusterCount) * kClusterRecordSize +
                              uint64_t(portalCount) * kPortalRecordSize;
    if (expected != stream.Remaining() || clusterCount > uint32_t(std::numeric_limits<int32_t>::max()))
        return LoadStatus::kDamaged;

    tome.objects.resize(objectCount);
    for (StaticObject& object : tome.objects)
    {
        if (!ReadI32(stream, object.userID) || !ReadI32(stream, object.cluster) || !ReadU32(stream, object.flags) ||
            !ReadBox(stream, object.bounds))
            return LoadStatus::kDamaged;
        if (object.userID < -1 || object.cluster < -1 || object.cluster >= int32_t(clusterCount))
            return LoadStatus::kDamaged;
    }
    tome.clusters.resize(clusterCount);
    for (Cluster& cluster : tome.clusters)
        if (!ReadBox(stream, cluster.bounds)) return LoadStatus::kDamaged;
    tome.portals.resize(portalCount);
    for (Portal& portal : tome.portals)
    {
        if (!ReadI32(stream, portal.userID) || !ReadI32(stream, portal.clusters[0]) ||
            !ReadI32(stream, portal.clusters[1]) || !ReadBox(stream, portal.bounds))
            return LoadStatus::kDamaged;
        if (portal.userID < -1) return LoadStatus::kDamaged;
        for (int32_t c : portal.clusters)
            if (c < 0 || c >= int32_t(clusterCount)) return LoadStatus::kDamaged;
    }
    return LoadStatus::kUsable;
}
} // namespace

Tome* LoadTome(MemInputStream& stream)
{
    Tome* tome = new Tome();
    tome->status = ReadTome(stream, *tome);
    if (tome->IsUsable())
        tome->byteSize = stream.Size();
    else
    {
        tome->objects.clear();
        tome->clusters.clear();
        tome->portals.clear();
    }
    return tome;
}

void ReleaseTome(Tome* tome)
{
    delete tome;
}

namespace
{
struct Clip
{
    float x, y, z, w;
};

Clip Transform(const float m[16], const float p[3])
{
    Clip c;
    c.x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    c.y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    c.z = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
    c.w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
    return c;
}

constexpr float kMinW = 1e-5f;

// A screen coordinate as a cell index in [0, limit]; infinite and not-a-number coordinates (from
// corners barely in front of the camera) never reach the integer conversion.
int ClampCell(float v, int limit)
{
    if (!(v > 0.0f)) return 0;
    if (v >= float(limit)) return limit;
    return int(v);
}

void Corners(const float center[3], const float extent[3], float out[8][3])
{
    for (int i = 0; i < 8; ++i)
        for (int a = 0; a < 3; ++a)
            out[i][a] = center[a] + ((i >> a) & 1 ? extent[a] : -extent[a]);
}

Plane MakePlane(float a, float b, float c, float d)
{
    const float length = std::sqrt(a * a + b * b + c * c);
    if (length <= 0.0f) return Plane{{0, 0, 0}, 1.0f};
    return Plane{{a / length, b / length, c / length}, d / length};
}

bool BoxInPlanes(const Plane* planes, int count, const float center[3], const float extent[3])
{
    for (int i = 0; i < count; ++i)
    {
        const Plane& p = planes[i];
        const float d = p.normal[0] * center[0] + p.normal[1] * center[1] + p.normal[2] * center[2] + p.distance;
        const float r = std::fabs(p.normal[0]) * extent[0] + std::fabs(p.normal[1]) * extent[1] +
                        std::fabs(p.normal[2]) * extent[2];
        if (d + r < 0.0f) return false;
    }
    return true;
}

void BoxCenterExtent(const Box& box, float center[3], float extent[3])
{
    for (int a = 0; a < 3; ++a)
    {
        center[a] = (box.min[a] + box.max[a]) * 0.5f;
        extent[a] = (box.max[a] - box.min[a]) * 0.5f;
    }
}

bool BoxesOverlap(const Box& a, const Box& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.max[i] < b.min[i] || b.max[i] < a.min[i]) return false;
    return true;
}

bool BoxContains(const Box& box, const float p[3])
{
    for (int i = 0; i < 3; ++i)
        if (p[i] < box.min[i] || p[i] > box.max[i]) return false;
    return true;
}

// Writes the face's farthest depth into every cell it covers completely, so an occluder never
// hides more than it really covers. A box face stays a convex quad on screen while it lies wholly
// in front of the camera, so the whole face is tested at once (two triangles would leave their
// shared diagonal's cells uncovered).
void DrawFace(OcclusionBuffer& buffer, const float sx[4], const float sy[4], float depth)
{
    const float minX = std::min({sx[0], sx[1], sx[2], sx[3]}), maxX = std::max({sx[0], sx[1], sx[2], sx[3]});
    const float minY = std::min({sy[0], sy[1], sy[2], sy[3]}), maxY = std::max({sy[0], sy[1], sy[2], sy[3]});
    const int x0 = ClampCell(std::floor(minX), kBufferWidth - 1), x1 = ClampCell(std::ceil(maxX), kBufferWidth - 1);
    const int y0 = ClampCell(std::floor(minY), kBufferHeight - 1), y1 = ClampCell(std::ceil(maxY), kBufferHeight - 1);
    float area = 0.0f;
    for (int e = 0; e < 4; ++e)
        area += sx[e] * sy[(e + 1) % 4] - sx[(e + 1) % 4] * sy[e];
    if (area == 0.0f) return;
    auto inside = [&](float px, float py) {
        for (int e = 0; e < 4; ++e)
        {
            const int n = (e + 1) % 4;
            const float edge = (sx[n] - sx[e]) * (py - sy[e]) - (sy[n] - sy[e]) * (px - sx[e]);
            if ((area > 0.0f ? edge : -edge) < 0.0f) return false;
        }
        return true;
    };
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            if (!inside(float(x), float(y)) || !inside(float(x + 1), float(y)) || !inside(float(x), float(y + 1)) ||
                !inside(float(x + 1), float(y + 1)))
                continue;
            float& cell = buffer.depth[y * kBufferWidth + x];
            cell = std::min(cell, depth);
        }
}

void DrawOccluder(OcclusionBuffer& buffer, const Box& box)
{
    float center[3], extent[3], corners[8][3];
    BoxCenterExtent(box, center, extent);
    Corners(center, extent, corners);
    float sx[8], sy[8], sz[8];
    for (int i = 0; i < 8; ++i)
    {
        const Clip c = Transform(buffer.worldToClip, corners[i]);
        if (c.w <= kMinW) return;
        sx[i] = (c.x / c.w * 0.5f + 0.5f) * kBufferWidth;
        sy[i] = (c.y / c.w * 0.5f + 0.5f) * kBufferHeight;
        sz[i] = c.z / c.w;
    }
    // Corner i has bit a set when it lies on the max side of axis a.
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : kFaces)
    {
        const float x[4] = {sx[f[0]], sx[f[1]], sx[f[2]], sx[f[3]]}, y[4] = {sy[f[0]], sy[f[1]], sy[f[2]], sy[f[3]]};
        DrawFace(buffer, x, y, std::max({sz[f[0]], sz[f[1]], sz[f[2]], sz[f[3]]}));
    }
}
} // namespace

bool SetupCamera(Camera& camera, const float worldToClip[16], const float position[3], const Plane* extraPlanes,
                 int extraPlaneCount, bool reversedDepth, bool infiniteFar)
{
    if (reversedDepth || infiniteFar || extraPlaneCount < 0 || extraPlaneCount > kMaxExtraPlanes) return false;
    std::memcpy(camera.worldToClip, worldToClip, sizeof(camera.worldToClip));
    std::memcpy(camera.position, position, sizeof(camera.position));
    const float* m = worldToClip;
    auto row = [&](int r, int c) { return m[c * 4 + r]; };
    for (int i = 0; i < 6; ++i)
    {
        const int r = i / 2;
        const float s = (i % 2 == 0) ? 1.0f : -1.0f;
        camera.planes[i] = MakePlane(row(3, 0) + s * row(r, 0), row(3, 1) + s * row(r, 1), row(3, 2) + s * row(r, 2),
                                     row(3, 3) + s * row(r, 3));
    }
    for (int i = 0; i < extraPlaneCount; ++i)
        camera.planes[6 + i] = extraPlanes[i];
    camera.planeCount = 6 + extraPlaneCount;
    return true;
}

struct Query
{
    const Tome* tome;
    const uint32_t* portalStates;
    uint32_t flags;
    Plane planes[6 + kMaxExtraPlanes];
    int planeCount;
};
static_assert(sizeof(Query) <= kQuerySize);

Query* CreateQuery(void* memory, size_t size, const Tome& tome, const uint32_t* portalStates, uint32_t flags)
{
    if (memory == nullptr || size < sizeof(Query)) return nullptr;
    Query* query = new (memory) Query();
    query->tome = &tome;
    query->portalStates = portalStates;
    query->flags = flags;
    query->planeCount = 0;
    return query;
}

void DestroyQuery(Query* query)
{
    if (query != nullptr) query->~Query();
}

void SetQueryFrustum(Query& query, const Camera& camera)
{
    std::copy(camera.planes, camera.planes + camera.planeCount, query.planes);
    query.planeCount = camera.planeCount;
}

bool TestFrustum(const Query& query, const float center[3], const float extent[3])
{
    return BoxInPlanes(query.planes, query.planeCount, center, extent);
}

void ClearBuffer(OcclusionBuffer& buffer)
{
    std::memset(buffer.worldToClip, 0, sizeof(buffer.worldToClip));
    buffer.valid = 0;
    std::fill(buffer.depth, buffer.depth + kBufferWidth * kBufferHeight, std::numeric_limits<float>::infinity());
}

void MergeBuffer(OcclusionBuffer& into, const OcclusionBuffer& from)
{
    if (!from.valid) return;
    if (!into.valid)
    {
        std::memcpy(&into, &from, sizeof(OcclusionBuffer));
        return;
    }
    for (int i = 0; i < kBufferWidth * kBufferHeight; ++i)
        into.depth[i] = std::min(into.depth[i], from.depth[i]);
}

bool TestBox(const OcclusionBuffer& buffer, const float center[3], const float extent[3])
{
    if (!buffer.valid) return true;
    float corners[8][3];
    Corners(center, extent, corners);
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX, minZ = minX;
    for (auto& corner : corners)
    {
        const Clip c = Transform(buffer.worldToClip, corner);
        if (c.w <= kMinW) return true;
        const float x = (c.x / c.w * 0.5f + 0.5f) * kBufferWidth, y = (c.y / c.w * 0.5f + 0.5f) * kBufferHeight;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        minZ = std::min(minZ, c.z / c.w);
    }
    if (!(maxX >= 0.0f && minX <= kBufferWidth && maxY >= 0.0f && minY <= kBufferHeight)) return true;
    const int x0 = ClampCell(std::floor(minX), kBufferWidth - 1), x1 = ClampCell(std::floor(maxX), kBufferWidth - 1);
    const int y0 = ClampCell(std::floor(minY), kBufferHeight - 1), y1 = ClampCell(std::floor(maxY), kBufferHeight - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (buffer.depth[y * kBufferWidth + x] >= minZ) return true;
    return false;
}

namespace
{
bool PortalOpen(const Query& query, size_t portal)
{
    return query.portalStates == nullptr || ((query.portalStates[portal / 32] >> (portal % 32)) & 1u) != 0;
}

void WriteList(IndexListRecord* list, const std::vector<int32_t>& values)
{
    if (list == nullptr) return;
    const int32_t n = std::min<int32_t>(int32_t(values.size()), list->capacity);
    std::copy(values.begin(), values.begin() + n, list->indices);
    list->size = n;
}
} // namespace

int QueryPortalVisibility(Query& query, const Camera& camera, Visibility& out, uint32_t flags)
{
    if (out.objects == nullptr || out.clusters == nullptr) return kResultBadArgument;
    SetQueryFrustum(query, camera);
    const Tome& tome = *query.tome;

    if (out.buffer != nullptr)
    {
        ClearBuffer(*out.buffer);
        if (flags & kQueryWriteOcclusionBuffer)
        {
            std::memcpy(out.buffer->worldToClip, camera.worldToClip, sizeof(camera.worldToClip));
            out.buffer->valid = 1;
            for (const StaticObject& object : tome.objects)
            {
                float center[3], extent[3];
                BoxCenterExtent(object.bounds, center, extent);
                if ((object.flags & kObjectOccluder) && TestFrustum(query, center, extent))
                    DrawOccluder(*out.buffer, object.bounds);
            }
        }
    }

    std::vector<uint8_t> visible(tome.clusters.size(), 0);
    int start = -1;
    for (size_t i = 0; i < tome.clusters.size() && start < 0; ++i)
        if (BoxContains(tome.clusters[i].bounds, camera.position)) start = int(i);
    int result = kResultOk;
    if (start < 0)
    {
        result = kResultOutsideClusters;
        for (size_t i = 0; i < tome.clusters.size(); ++i)
        {
            float center[3], extent[3];
            BoxCenterExtent(tome.clusters[i].bounds, center, extent);
            visible[i] = TestFrustum(query, center, extent);
        }
    }
    else
    {
        std::vector<int32_t> stack{start};
        visible[size_t(start)] = 1;
        while (!stack.empty())
        {
            const int32_t cluster = stack.back();
            stack.pop_back();
            for (size_t p = 0; p < tome.portals.size(); ++p)
            {
                const Portal& portal = tome.portals[p];
                if (portal.clusters[0] != cluster && portal.clusters[1] != cluster) continue;
                const int32_t other = portal.clusters[0] == cluster ? portal.clusters[1] : portal.clusters[0];
                if (visible[size_t(other)] || !PortalOpen(query, p)) continue;
                float center[3], extent[3];
                BoxCenterExtent(portal.bounds, center, extent);
                if (!TestFrustum(query, center, extent)) continue;
                if (out.buffer != nullptr && !TestBox(*out.buffer, center, extent)) continue;
                visible[size_t(other)] = 1;
                stack.push_back(other);
            }
        }
    }

    std::vector<int32_t> clusters;
    for (size_t i = 0; i < visible.size(); ++i)
        if (visible[i]) clusters.push_back(int32_t(i));
    WriteList(out.clusters, clusters);

    std::vector<int32_t> objects;
    for (size_t i = 0; i < tome.objects.size(); ++i)
    {
        const StaticObject& object = tome.objects[i];
        if (object.cluster >= 0 && !visible[size_t(object.cluster)]) continue;
        float center[3], extent[3];
        BoxCenterExtent(object.bounds, center, extent);
        if (!TestFrustum(query, center, extent)) continue;
        if (out.buffer != nullptr && !TestBox(*out.buffer, center, extent)) continue;
        objects.push_back(int32_t(i));
    }
    WriteList(out.objects, objects);
    return result;
}

namespace
{
std::vector<uint8_t> VisibleClusterFlags(const Tome& tome, const Visibility* visibility)
{
    std::vector<uint8_t> flags(tome.clusters.size(), visibility == nullptr ? 1 : 0);
    if (visibility != nullptr && visibility->clusters != nullptr)
    {
        const IndexListRecord& list = *visibility->clusters;
        for (int32_t i = 0; i < list.Usable(); ++i)
            if (list.indices[i] >= 0 && size_t(list.indices[i]) < flags.size()) flags[size_t(list.indices[i])] = 1;
    }
    return flags;
}
} // namespace

int QueryShadowCasters(Query& query, const Visibility& visibility, const float direction[3], const float* boxes,
                       int boxCount, int32_t* outIndices)
{
    const Tome& tome = *query.tome;
    if (boxCount <= 0 || boxes == nullptr || outIndices == nullptr) return 0;
    const std::vector<uint8_t> visible = VisibleClusterFlags(tome, &visibility);
    // Sweep far enough to cross every cluster.
    float reach = 0.0f;
    for (const Cluster& cluster : tome.clusters)
        for (int a = 0; a < 3; ++a)
            reach += cluster.bounds.max[a] - cluster.bounds.min[a];
    int count = 0;
    for (int i = 0; i < boxCount; ++i)
    {
        Box swept;
        for (int a = 0; a < 3; ++a)
        {
            const float lo = boxes[i * 6 + a], hi = boxes[i * 6 + 3 + a], shift = direction[a] * reach;
            swept.min[a] = std::min(lo, lo + shift);
            swept.max[a] = std::max(hi, hi + shift);
        }
        bool reaches = tome.clusters.empty();
        for (size_t c = 0; c < tome.clusters.size() && !reaches; ++c)
            reaches = visible[c] && BoxesOverlap(swept, tome.clusters[c].bounds);
        if (reaches) outIndices[count++] = i;
    }
    return count;
}

int QueryObjects(Query& query, const Visibility* visibility, int32_t* outIndices, int capacity)
{
    const Tome& tome = *query.tome;
    const std::vector<uint8_t> visible = VisibleClusterFlags(tome, visibility);
    int count = 0;
    for (size_t i = 0; i < tome.objects.size() && count < capacity; ++i)
    {
        const StaticObject& object = tome.objects[i];
        if (object.cluster >= 0 && !visible[size_t(object.cluster)]) continue;
        float center[3], extent[3];
        BoxCenterExtent(object.bounds, center, extent);
        if (TestFrustum(query, center, extent)) outIndices[count++] = int32_t(i);
    }
    return count;
}

int FilterByClusters(const Query& query, const IndexListRecord& visibleClusters, int32_t* indices, int count)
{
    const Tome& tome = *query.tome;
    Visibility v{};
    IndexListRecord list = visibleClusters;
    v.clusters = &list;
    const std::vector<uint8_t> visible = VisibleClusterFlags(tome, &v);
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const int32_t index = indices[i];
        // Indices the data does not know are not ours to drop.
        const bool known = index >= 0 && size_t(index) < tome.objects.size();
        if (!known || tome.objects[size_t(index)].cluster < 0 || visible[size_t(tome.objects[size_t(index)].cluster)])
            indices[kept++] = index;
    }
    return kept;
}

void InitCullingContext(void* memory, size_t size)
{
    if (memory != nullptr) std::memset(memory, 0, size);
}
} // namespace OcclusionKit
