#include "Runtime/Networking/ViewIDBatchAllocator.h"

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
    if (batch < 0 || m_BatchSize <= 0 || (int64_t(batch) + 1) * m_BatchSize > kMaxAllocatedViewIDs) return false;
    m_OwnBatches.push_back(batch);
    m_FreeRanges.emplace_back(batch * m_BatchSize, m_BatchSize);
    return true;
}
