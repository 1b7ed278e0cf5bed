#include "Runtime/Networking/ViewIDBatchAllocator.h"

#include <algorithm>

ViewIDBatchAllocator::ViewIDBatchAllocator()
{
    Initialize(kDefaultViewIDBatchSize, kDefaultMinimumViewIDs, 0, -1);
}

void ViewIDBatchAllocator::Initialize(int32_t batchSize, int32_t minimumAvailable, int32_t serverPlayer,
                                      int32_t ownPlayer)
{
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayer = serverPlayer;
    m_OwnPlayer = ownPlayer;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_BatchCounts.clear();
    m_PendingRequests = 0;
}

int32_t ViewIDBatchAllocator::GetBatchCountOf(int32_t owner) const
{
    const auto found = m_BatchCounts.find(owner);
    return found != m_BatchCounts.end() ? found->second : 0;
}

int32_t ViewIDBatchAllocator::AllocateBatch(int32_t owner, int32_t maxBatchesPerOwner)
{
    if (m_BatchSize <= 0) return -1;
    const int64_t next = int64_t(m_BatchOwners.size());
    if ((next + 1) * m_BatchSize > kMaxAllocatedViewIDs) return -1;
    int32_t& count = m_BatchCounts[owner];
    if (count >= maxBatchesPerOwner) return -1;
    ++count;
    m_BatchOwners.push_back(owner);
    return int32_t(next);
}

bool ViewIDBatchAllocator::AddBatch(int32_t batch)
{
    if (!UseServerBatch(batch)) return false;
    m_OwnBatches.push_back(batch);
    return true;
}

bool ViewIDBatchAllocator::UseServerBatch(int32_t batch)
{
    if (batch < 0 || m_BatchSize <= 0 || (int64_t(batch) + 1) * m_BatchSize > kMaxAllocatedViewIDs) return false;
    m_FreeRanges.emplace_back(batch * m_BatchSize, m_BatchSize);
    return true;
}

int32_t ViewIDBatchAllocator::FindOwner(uint32_t number, uint32_t type) const
{
    if (type != 0) return m_ServerPlayer;
    if (m_BatchSize <= 0) return -1;
    const uint32_t batch = number / uint32_t(m_BatchSize);
    if (m_OwnBatches.empty()) return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    return std::find(m_OwnBatches.begin(), m_OwnBatches.end(), int32_t(batch)) != m_OwnBatches.end()
               ? m_OwnPlayer
               : m_ServerPlayer;
}

int32_t ViewIDBatchAllocator::AllocateViewID()
{
    while (!m_FreeRanges.empty())
    {
        std::pair<int32_t, int32_t>& range = m_FreeRanges.front();
        const int32_t id = range.first;
        ++range.first;
        if (--range.second <= 0) m_FreeRanges.erase(m_FreeRanges.begin());
        if (id != 0) return id;
    }
    return -1;
}

int64_t ViewIDBatchAllocator::GetAvailableViewIDs() const
{
    int64_t count = 0;
    for (const auto& range : m_FreeRanges)
        count += range.second - (range.first == 0 ? 1 : 0);
    return count;
}
