#include "Runtime/Settings/GIKitSceneMapping.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "Runtime/Core/Log.h"

namespace
{
bool InRange(int64_t index, size_t count)
{
    return index >= 0 && uint64_t(index) < count;
}

bool RefuseTable(const char* what, size_t index)
{
    char message[160];
    std::snprintf(message, sizeof(message), "Invalid global illumination scene mapping: %s %zu points outside its table.",
                  what, index);
    ErrorString(static_cast<const char*>(message));
    return false;
}

template <class T> void EraseRange(dynamic_array<T>& array, size_t first, size_t last)
{
    array.erase(array.begin() + first, array.begin() + last);
}
} // namespace

const GIKitRendererInformation* GIKitSceneMapping::GetSystemRenderer(int systemIndex) const
{
    if (!InRange(systemIndex, m_Systems.size())) return nullptr;
    const uint32_t first = m_Systems[size_t(systemIndex)].rendererIndex;
    return first < m_Renderers.size() ? &m_Renderers[first] : nullptr;
}

uint32_t GIKitSceneMapping::GetSystemRendererCount(int systemIndex) const
{
    return InRange(systemIndex, m_Systems.size()) ? m_Systems[size_t(systemIndex)].rendererSize : 0;
}

const GIKitRendererInformation* GIKitSceneMapping::FindRendererInformation(int32_t rendererInstanceID) const
{
    const auto found = std::lower_bound(m_RendererIndex.begin(), m_RendererIndex.end(), rendererInstanceID,
                                        [](const std::pair<int32_t, int32_t>& entry, int32_t id) { return entry.first < id; });
    if (found == m_RendererIndex.end() || found->first != rendererInstanceID) return nullptr;
    return InRange(found->second, m_Renderers.size()) ? &m_Renderers[size_t(found->second)] : nullptr;
}

Hash128 GIKitSceneMapping::GetRendererInputSystemHash(int32_t rendererInstanceID) const
{
    const GIKitRendererInformation* record = FindRendererInformation(rendererInstanceID);
    if (record == nullptr || !InRange(record->systemId, m_Systems.size())) return Hash128();
    return m_Systems[size_t(record->systemId)].inputSystemHash;
}

void GIKitSceneMapping::CollectRadiositySystemHashes(dynamic_array<Hash128>& out) const
{
    out.resize_uninitialized(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        out[i] = m_Systems[i].radiositySystemHash;
}

int GIKitSceneMapping::FindSystemIndexByInputHash(const Hash128& hash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == hash) return int(i);
    return -1;
}

const GIKitSystemInformation* GIKitSceneMapping::FindSystemByInputHash(const Hash128& hash) const
{
    const int index = FindSystemIndexByInputHash(hash);
    return index < 0 ? nullptr : &m_Systems[size_t(index)];
}

const GIKitSystemAtlasInformation* GIKitSceneMapping::GetSystemAtlas(const GIKitSystemInformation& system) const
{
    return InRange(system.atlasIndex, m_SystemAtlases.size()) ? &m_SystemAtlases[size_t(system.atlasIndex)] : nullptr;
}

const GIKitSystemAtlasInformation* GIKitSceneMapping::FindSystemAtlasByInputHash(const Hash128& hash) const
{
    const GIKitSystemInformation* system = FindSystemByInputHash(hash);
    return system != nullptr ? GetSystemAtlas(*system) : nullptr;
}

int GIKitSceneMapping::FindTerrainChunks(int32_t rendererInstanceID, int* numChunksInX, int* numChunksInY) const
{
    for (const GIKitTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const GIKitRendererInformation* first = GetSystemRenderer(terrain.firstSystemId);
        if (first == nullptr || first->renderer.GetInstanceID() != rendererInstanceID) continue;
        if (numChunksInX != nullptr) *numChunksInX = terrain.numChunksInX;
        if (numChunksInY != nullptr) *numChunksInY = terrain.numChunksInY;
        return terrain.firstSystemId;
    }
    return -1;
}

bool GIKitSceneMapping::GetTerrainChunkLightmapST(int32_t rendererInstanceID, const Hash128& inputSystemHash,
                                                  Vector4f& out) const
{
    for (const GIKitTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const GIKitRendererInformation* first = GetSystemRenderer(terrain.firstSystemId);
        if (first == nullptr || first->renderer.GetInstanceID() != rendererInstanceID) continue;
        const int64_t x = terrain.numChunksInX, y = terrain.numChunksInY;
        if (x <= 0 || y <= 0) continue;
        for (int64_t j = 0; j < x * y; ++j)
        {
            const int64_t system = int64_t(terrain.firstSystemId) + j;
            if (!InRange(system, m_Systems.size())) break;
            if (!(m_Systems[size_t(system)].inputSystemHash == inputSystemHash)) continue;
            const float sx = 1.0f / float(x), sy = 1.0f / float(y);
            out = Vector4f(sx, sy, sx * float(j % x), sy * float(j / x));
            return true;
        }
    }
    return false;
}

bool GIKitSceneMapping::FindTerrainChunkSize(const Hash128& inputSystemHash, int& numChunksInX, int& numChunksInY) const
{
    for (const GIKitTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (!InRange(terrain.firstSystemId, m_Systems.size())) continue;
        if (!(m_Systems[size_t(terrain.firstSystemId)].inputSystemHash == inputSystemHash)) continue;
        numChunksInX = terrain.numChunksInX;
        numChunksInY = terrain.numChunksInY;
        return true;
    }
    return false;
}

int GIKitSceneMapping::FindSceneRange(const void* sceneKey) const
{
    for (size_t i = 0; i < m_SceneRanges.size(); ++i)
        if (m_SceneRanges[i].sceneKey == sceneKey) return int(i);
    return -1;
}

void GIKitSceneMapping::ResetSceneRanges(const void* sceneKey)
{
    m_SceneRanges.clear();
    if (!m_Systems.empty()) AppendSceneRange(sceneKey, 0, int(m_Systems.size()));
}

void GIKitSceneMapping::AppendSceneRange(const void* sceneKey, int first, int count)
{
    GIKitSceneRange range;
    range.sceneKey = sceneKey;
    range.first = first;
    range.count = count;
    m_SceneRanges.push_back(range);
}

bool GIKitSceneMapping::IsConsistent() const
{
    const size_t R = m_Renderers.size(), S = m_Systems.size(), A = m_SystemAtlases.size();
    for (size_t i = 0; i < R; ++i)
        if (!InRange(m_Renderers[i].systemId, S)) return RefuseTable("the system of renderer", i);
    for (size_t i = 0; i < S; ++i)
    {
        const GIKitSystemInformation& system = m_Systems[i];
        if (uint64_t(system.rendererIndex) + system.rendererSize > R) return RefuseTable("the renderers of system", i);
        if (!InRange(system.atlasIndex, A)) return RefuseTable("the atlas of system", i);
    }
    for (size_t i = 0; i < A; ++i)
        if (!InRange(m_SystemAtlases[i].firstSystemId, S)) return RefuseTable("the first system of atlas", i);
    for (size_t i = 0; i < m_TerrainChunks.size(); ++i)
    {
        const GIKitTerrainChunksInformation& terrain = m_TerrainChunks[i];
        const int64_t chunks = int64_t(terrain.numChunksInX) * terrain.numChunksInY;
        if (!InRange(terrain.firstSystemId, S) || terrain.numChunksInX <= 0 || terrain.numChunksInY <= 0 ||
            terrain.firstSystemId + chunks > int64_t(S))
            return RefuseTable("the systems of terrain entry", i);
    }
    for (size_t i = 0; i < m_SceneRanges.size(); ++i)
    {
        const GIKitSceneRange& range = m_SceneRanges[i];
        if (range.first < 0 || range.count < 0 || int64_t(range.first) + range.count > int64_t(S))
            return RefuseTable("scene range", i);
    }
    return true;
}

bool GIKitSceneMapping::MergeSceneMapping(const GIKitSceneMapping& other, const void* sceneKey)
{
    if (!other.IsConsistent()) return false;
    const size_t R = m_Renderers.size(), S = m_Systems.size(), A = m_SystemAtlases.size(), T = m_TerrainChunks.size();
    const uint64_t kLimit = uint64_t(std::numeric_limits<int32_t>::max());
    if (R + other.m_Renderers.size() > kLimit || S + other.m_Systems.size() > kLimit ||
        A + other.m_SystemAtlases.size() > kLimit)
    {
        ErrorString("Invalid global illumination scene mapping: the merged tables are too large.");
        return false;
    }

    AppendSceneRange(sceneKey, int(S), int(other.m_Systems.size()));
    m_Renderers.insert(m_Renderers.end(), other.m_Renderers.begin(), other.m_Renderers.end());
    m_Systems.insert(m_Systems.end(), other.m_Systems.begin(), other.m_Systems.end());
    m_SystemAtlases.insert(m_SystemAtlases.end(), other.m_SystemAtlases.begin(), other.m_SystemAtlases.end());
    m_TerrainChunks.insert(m_TerrainChunks.end(), other.m_TerrainChunks.begin(), other.m_TerrainChunks.end());

    for (size_t i = R; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += int32_t(S);
    for (size_t i = S; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += uint32_t(R);
        m_Systems[i].atlasIndex += int32_t(A);
    }
    for (size_t i = A; i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += int32_t(S);
    for (size_t i = T; i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += int32_t(S);
    RebuildRendererIndex();
    return true;
}

std::pair<int, int> GIKitSceneMapping::RemoveSceneMapping(int rangeIndex)
{
    if (!InRange(rangeIndex, m_SceneRanges.size()))
    {
        ErrorString("Invalid global illumination scene mapping: no scene range to remove.");
        return {-1, 0};
    }
    if (!IsConsistent()) return {-1, 0};
    const bool wasLast = size_t(rangeIndex) + 1 == m_SceneRanges.size();
    const GIKitSceneRange range = m_SceneRanges[size_t(rangeIndex)];
    const size_t s = size_t(range.first), n = size_t(range.count);

    size_t rendererFirst = 0, rendererEnd = 0;
    int lo = int(m_SystemAtlases.size()), hi = 0;
    if (n > 0)
    {
        rendererFirst = m_Systems[s].rendererIndex;
        rendererEnd = size_t(m_Systems[s + n - 1].rendererIndex) + m_Systems[s + n - 1].rendererSize;
        if (rendererEnd < rendererFirst)
        {
            ErrorString("Invalid global illumination scene mapping: the renderers of a scene are out of order.");
            return {-1, 0};
        }
        for (size_t i = s; i < s + n; ++i)
        {
            lo = std::min(lo, m_Systems[i].atlasIndex);
            hi = std::max(hi, m_Systems[i].atlasIndex + 1);
        }
    }
    else
        lo = hi = 0;
    const size_t removedRenderers = rendererEnd - rendererFirst;

    EraseRange(m_Renderers, rendererFirst, rendererEnd);
    EraseRange(m_Systems, s, s + n);
    EraseRange(m_SceneRanges, size_t(rangeIndex), size_t(rangeIndex) + 1);
    EraseRange(m_SystemAtlases, size_t(lo), size_t(hi));

    for (size_t i = rendererFirst; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= int32_t(n);
    for (size_t i = s; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= uint32_t(removedRenderers);
        m_Systems[i].atlasIndex -= hi - lo;
    }
    for (size_t i = size_t(rangeIndex); i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].first -= int32_t(n);
    for (size_t i = size_t(lo); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= int32_t(n);

    size_t kept = 0;
    for (size_t i = 0; i < m_TerrainChunks.size(); ++i)
    {
        GIKitTerrainChunksInformation terrain = m_TerrainChunks[i];
        if (size_t(terrain.firstSystemId) >= s && size_t(terrain.firstSystemId) < s + n) continue;
        if (size_t(terrain.firstSystemId) >= s + n) terrain.firstSystemId -= int32_t(n);
        m_TerrainChunks[kept++] = terrain;
    }
    m_TerrainChunks.resize_uninitialized(kept);

    RebuildRendererIndex();
    if (wasLast) return {-1, 0};
    return {hi, lo - hi};
}

void GIKitSceneMapping::RebuildRendererIndex()
{
    m_RendererIndex.clear();
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererIndex.push_back({m_Renderers[i].renderer.GetInstanceID(), int32_t(i)});
    std::stable_sort(m_RendererIndex.begin(), m_RendererIndex.end(),
                     [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) { return a.first < b.first; });
    const auto last = std::unique(m_RendererIndex.begin(), m_RendererIndex.end(),
                                  [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) {
                                      return a.first == b.first;
                                  });
    m_RendererIndex.resize_uninitialized(size_t(last - m_RendererIndex.begin()));
}

Vector4f ComputeDynamicLightmapST(uint32_t staticBatchMeshID, const Vector4f& tilingOffset,
                                  const GIKitRendererInformation& record)
{
    const Vector4f& st = record.dynamicLightmapSTInSystem;
    if (staticBatchMeshID == 0) return st;
    return Vector4f(st.x / tilingOffset.x, st.y / tilingOffset.y, st.z - tilingOffset.z / tilingOffset.x * st.x,
                    st.w - tilingOffset.w / tilingOffset.y * st.y);
}
