#pragma once
#include <sparsehash/dense_hash_map>

#include "Runtime/Core/dynamic_array.h"

class Object;
class TypeTree;

// One object between production and integration.
struct ThreadedAwakeData
{
    int instanceID = 0;
    // The stored layout handed out by the read; null until read or when the file has none.
    const TypeTree* storedTypeTree = nullptr;
    Object* object = nullptr;
    bool readThroughTypeTree = false;
    // Read, and its off-main-thread set-up has run.
    bool completed = false;
    // To be read; an entry produced only as the target of a reference waits with false.
    bool loadRequested = false;
    // A script component produced without its script (see ReadUnboundBehaviourAhead).
    bool scriptUnbound = false;
};

// Objects produced by the loader and not yet registered, keyed by instance ID. An open-addressing
// table (Jenkins hash, triangular probing, keys -1 empty and -2 deleted, at least 32 buckets) so
// that every reference read can check it in constant time. Guarded by the persistent manager's
// integration lock; it takes no lock of its own.
class ActivationQueue
{
public:
    ActivationQueue();

    ThreadedAwakeData* Find(int instanceID);
    // The entry of the ID, created empty when absent.
    ThreadedAwakeData& Insert(int instanceID);
    void Erase(int instanceID);
    void Clear();
    size_t Size() const { return m_Map.size(); }
    bool Empty() const { return m_Map.empty(); }
    size_t BucketCount() const { return m_Map.bucket_count(); }

    template <class Visit> void ForEach(Visit visit)
    {
        for (auto& entry : m_Map)
            visit(entry.second);
    }

private:
    struct JenkinsHash
    {
        size_t operator()(int key) const;
    };
    typedef google::dense_hash_map<int, ThreadedAwakeData, JenkinsHash> Map;

    static void InitializeKeys(Map& map);

    Map m_Map;
};
