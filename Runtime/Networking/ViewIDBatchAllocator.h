#pragma once
// Who owns which allocated view IDs: IDs are handed out in batches of a fixed size, batch i
// holding the IDs from i times the batch size. The server records the owner of every batch it
// hands out; a client keeps the batches it was given and their free ranges.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

enum : int32_t
{
    // Allocated view IDs the wire can carry (29 bits): no batch may reach beyond them.
    kMaxAllocatedViewIDs = 1 << 29,
    kDefaultViewIDBatchSize = 50,
    kDefaultMinimumViewIDs = 100,
};

class ViewIDBatchAllocator
{
public:
    ViewIDBatchAllocator();

    // Sets the four values and forgets every batch; no request is pending afterwards.
    void Initialize(int32_t batchSize, int32_t minimumAvailable, int32_t serverPlayer, int32_t ownPlayer);

    // Server side: records a new batch owned by `owner` and answers its number (its place in the
    // owner table), or -1 when the owner already holds `maxBatchesPerOwner` batches or the next
    // batch would reach beyond the IDs the wire can carry.
    int32_t AllocateBatch(int32_t owner, int32_t maxBatchesPerOwner);
    // Client side: a batch the server granted; its IDs become free. False, nothing kept, for a
    // batch whose IDs could not travel.
    bool AddBatch(int32_t batch);
    // Server side: the IDs of a batch the server recorded for itself become free; the owner table
    // keeps answering who owns them. False for a batch whose IDs could not travel.
    bool UseServerBatch(int32_t batch);

    // The player owning an allocated ID's batch (-1 for a batch nobody got) on the peer that hands
    // batches out; on a client this player for its own batches and the server for any other. A
    // scene ID (a type other than 0) belongs to the server.
    int32_t FindOwner(uint32_t number, uint32_t type) const;

    // The next free ID of the oldest range, or -1 when none is left. ID 0 of batch 0 is passed
    // over: with type 0 and no prefix it is the unassigned ID.
    int32_t AllocateViewID();
    int64_t GetAvailableViewIDs() const;

    // Batch requests sent and not yet answered.
    void AddPendingRequest() { ++m_PendingRequests; }
    // An answer never takes the count below 0 (a batch the server sent unasked).
    void AnswerPendingRequest()
    {
        if (m_PendingRequests > 0) --m_PendingRequests;
    }

    int32_t GetBatchSize() const { return m_BatchSize; }
    int32_t GetMinimumAvailable() const { return m_MinimumAvailable; }
    int32_t GetServerPlayer() const { return m_ServerPlayer; }
    int32_t GetOwnPlayer() const { return m_OwnPlayer; }
    int32_t GetPendingRequests() const { return m_PendingRequests; }
    const std::vector<int32_t>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<int32_t>& GetOwnBatches() const { return m_OwnBatches; }
    // (first ID, count) of each received batch's IDs not yet used.
    const std::vector<std::pair<int32_t, int32_t>>& GetFreeRanges() const { return m_FreeRanges; }
    int32_t GetBatchCountOf(int32_t owner) const;

private:
    std::vector<int32_t> m_BatchOwners;
    std::vector<int32_t> m_OwnBatches;
    std::vector<std::pair<int32_t, int32_t>> m_FreeRanges;
    std::unordered_map<int32_t, int32_t> m_BatchCounts; // per owner, of the owner table
    int32_t m_BatchSize = kDefaultViewIDBatchSize;
    int32_t m_MinimumAvailable = kDefaultMinimumViewIDs;
    int32_t m_PendingRequests = 0;
    int32_t m_OwnPlayer = -1;
    int32_t m_ServerPlayer = 0;
};
