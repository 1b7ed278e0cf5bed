#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The occlusion-culling kit: baked visibility data (static objects, clusters, portals) and the
// queries the engine runs on it. The kit owns the loaded data; every work area it writes into
// (culling context, visibility record, occlusion buffer, query) is memory its caller hands it.
//
// Stored form, little-endian, 4-byte aligned throughout:
//   header   "TOCD", version, object count, cluster count, portal count, 12 reserved zero bytes
//   objects  user id (int32, -1 none), cluster (int32, -1 none), flags (bit 0 occluder), box min, box max
//   clusters box min, box max
//   portals  user id (int32), cluster a, cluster b (int32), box min, box max
namespace OcclusionKit
{
constexpr uint32_t kMagic = 0x44434F54; // "TOCD"
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 32;
constexpr size_t kObjectRecordSize = 36;
constexpr size_t kClusterRecordSize = 24;
constexpr size_t kPortalRecordSize = 36;
constexpr uint32_t kObjectOccluder = 1;

struct Box
{
    float min[3];
    float max[3];
};

struct StaticObject
{
    int32_t userID;
    int32_t cluster;
    uint32_t flags;
    Box bounds;
};

struct Cluster
{
    Box bounds;
};

struct Portal
{
    int32_t userID;
    int32_t clusters[2];
    Box bounds;
};

// Reads a byte range; a read past the end fails and leaves the stream failed.
class MemInputStream
{
public:
    MemInputStream(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size) {}
    bool Read(void* out, size_t bytes);
    size_t Remaining() const { return m_Size - m_Position; }
    size_t Size() const { return m_Size; }
    const void* Data() const { return m_Data; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

enum class LoadStatus
{
    kUsable,
    kWrongFormat,
    kOtherVersion,
    kBadAlignment,
    kDamaged,
};

// Loaded data. A load always gives a tome; one that is not usable holds nothing and must still
// be released.
struct Tome
{
    LoadStatus status = LoadStatus::kDamaged;
    size_t byteSize = 0;
    std::vector<StaticObject> objects;
    std::vector<Cluster> clusters;
    std::vector<Portal> portals;

    bool IsUsable() const { return status == LoadStatus::kUsable; }
};

Tome* LoadTome(MemInputStream& stream);
void ReleaseTome(Tome* tome);

// Software depth buffer of the occluders as one camera saw them; depth is the clip-space z / w of
// the nearest occluder surface covering each cell's centre, +infinity where nothing is drawn.
constexpr int kBufferWidth = 128;
constexpr int kBufferHeight = 128;
struct OcclusionBuffer
{
    float worldToClip[16];
    uint32_t valid;
    uint8_t reserved[2048 - 16 * sizeof(float) - sizeof(uint32_t)];
    float depth[kBufferWidth * kBufferHeight];
};
static_assert(sizeof(OcclusionBuffer) == 67584);

struct IndexListRecord
{
    int32_t* indices;
    int32_t capacity;
    int32_t size;
    int32_t Usable() const { return size < capacity ? size : capacity; }
};

struct Visibility
{
    IndexListRecord* objects;
    IndexListRecord* clusters;
    OcclusionBuffer* buffer;
    uint8_t reserved[128 - 3 * sizeof(void*)];
};
static_assert(sizeof(Visibility) == 128);

constexpr size_t kCullingContextSize = 53248;
constexpr size_t kQuerySize = 102400;

struct Plane
{
    float normal[3];
    float distance; // a point p is inside when dot(normal, p) + distance >= 0
};

constexpr int kMaxExtraPlanes = 16;
struct Camera
{
    float worldToClip[16]; // column-major
    float position[3];
    Plane planes[6 + kMaxExtraPlanes];
    int planeCount = 0;
};

// Frustum planes from the matrix, then the extra planes; the two optional modes (reversed depth,
// no far plane) are not supported and must be off. Returns false for bad arguments.
bool SetupCamera(Camera& camera, const float worldToClip[16], const float position[3], const Plane* extraPlanes,
                 int extraPlaneCount, bool reversedDepth, bool infiniteFar);

// Query flags.
constexpr uint32_t kQueryWriteOcclusionBuffer = 2;

// Query result codes.
enum Result : int
{
    kResultBadArgument = 1,
    kResultOutsideClusters = 3, // camera in no cluster: every cluster in the frustum counts as visible
    kResultOk = 5,
};

// A query: bound to loaded data and portal states (null = every portal open) in caller memory of
// kQuerySize bytes.
struct Query;
Query* CreateQuery(void* memory, size_t size, const Tome& tome, const uint32_t* portalStates, uint32_t flags);
void DestroyQuery(Query* query);
void SetQueryFrustum(Query& query, const Camera& camera);

// Visible clusters and objects of `camera` into `out`; with kQueryWriteOcclusionBuffer the
// occluders are drawn into the visibility's buffer first and objects hidden behind them dropped.
int QueryPortalVisibility(Query& query, const Camera& camera, Visibility& out, uint32_t flags);

// Shadow casters: of the caster boxes (min, max pairs), those whose volume swept along `direction`
// reaches a visible cluster are written to `outIndices`; returns their count.
int QueryShadowCasters(Query& query, const Visibility& visibility, const float direction[3], const float* boxes,
                       int boxCount, int32_t* outIndices);

// Static objects (by index) in the query's frustum whose cluster is visible in `visibility`
// (when given); returns the count written.
int QueryObjects(Query& query, const Visibility* visibility, int32_t* outIndices, int capacity);

// Keeps, in place and in order, the static-object indices whose cluster is listed visible.
int FilterByClusters(const Query& query, const IndexListRecord& visibleClusters, int32_t* indices, int count);

// The box given by centre and half extent is possibly visible in the buffer.
bool TestBox(const OcclusionBuffer& buffer, const float center[3], const float extent[3]);
// The box passes the query's frustum planes.
bool TestFrustum(const Query& query, const float center[3], const float extent[3]);

void ClearBuffer(OcclusionBuffer& buffer);
// Every cell keeps the nearer of the two depths.
void MergeBuffer(OcclusionBuffer& into, const OcclusionBuffer& from);

void InitCullingContext(void* memory, size_t size);
} // namespace OcclusionKit
