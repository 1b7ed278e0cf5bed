#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Loading/SingleProducerBlockQueue.h"

class Object;

// Reads a list of objects on the loading thread and integrates them on the main thread a few
// milliseconds per frame, while later objects are still being read. Objects whose after-load set-up
// is heavy (textures, meshes, clips) and objects with a pending GPU upload go through the two lists
// and integrate piecemeal; the rest integrate when the whole load has been read.
class LoadOperation : public PreloadManagerOperation
{
public:
    // An object whose asynchronous GPU upload must finish before it integrates.
    struct UploadEntry
    {
        void* uploadRecord;
        int32_t fence;
        int32_t instanceID;
    };

    enum
    {
        kObjectListFirstBlockBytes = 4096,
        kUploadListFirstBlockBytes = 16384,
    };
    // The share of the progress that reading covers.
    static constexpr float kReadProgressScale = 0.9f;

    LoadOperation();
    ~LoadOperation() override;

    void Perform() override;
    bool CanIntegrateMainThread(int budgetMilliseconds) override;
    void IntegrateMainThread() override;

    // The objects to read; filled by the creator before queuing.
    dynamic_array<int32_t>& GetInstanceIDs() { return m_InstanceIDs; }

    // Progress callback of every load: sorts each object just read into the lists (loading thread).
    static void OnObjectLoaded(Object* object, void* operation);

protected:
    // Pushes every object still waiting in the activation queue onto the object list, except
    // those on the upload list: they wait for their upload (loading thread).
    void QueueActivationQueueForIntegration();
    // Progress output of the persistent manager's reads: private to the loading thread, copied
    // into the operation's progress as each object arrives.
    float* GetReadProgressOutput() { return &m_ReadProgress; }

    dynamic_array<int32_t> m_InstanceIDs;
    SingleProducerBlockQueue<int32_t> m_ObjectList;
    SingleProducerBlockQueue<UploadEntry> m_UploadList;

private:
    float m_ReadProgress = 0.0f;
    // The IDs pushed onto the upload list: written by the loading thread, freed on integration.
    dynamic_array<int32_t> m_UploadIDs;
};
