#include "Runtime/GraphicsDevice/Threaded/ThreadedDisplayList.h"

#include <cstring>
#include <new>

#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Memory/MemoryManager.h"

ThreadedDisplayList* ThreadedDisplayList::Create(GfxDeviceClient& client,
                                                 const DisplayListRecording& recording)
{
    void* block = NewWithLabel(sizeof(ThreadedDisplayList), kMemGfxDevice, 16, __FILE__, __LINE__);
    if (block == nullptr) return nullptr;
    ThreadedDisplayList* list = new (block) ThreadedDisplayList(&client, recording.bytes, recording.size);
    list->m_Patches = *recording.patches;
    list->m_CalledLists = *recording.calledLists;
    list->m_ShaderSet = recording.shaderSet;
    std::memcpy(list->m_StageActive, recording.stageActive, sizeof(list->m_StageActive));
    list->m_RenderStateTag = recording.renderStateTag;
    return list;
}

ThreadedDisplayList* ThreadedDisplayList::Create(const void* recordedBytes, size_t size)
{
    void* block = NewWithLabel(sizeof(ThreadedDisplayList), kMemGfxDevice, 16, __FILE__, __LINE__);
    return block != nullptr ? new (block) ThreadedDisplayList(nullptr, recordedBytes, size) : nullptr;
}

ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient* client, const void* recordedBytes, size_t size)
    : m_Client(client), m_Data(kMemGfxDevice), m_CalledLists(kMemGfxDevice)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(recordedBytes);
    m_Data.assign(bytes, bytes + size);
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* called : m_CalledLists)
        called->Release();
}

void ThreadedDisplayList::DeleteSelf()
{
    this->~ThreadedDisplayList();
    DeleteWithLabel(this, kMemGfxDevice);
}

void ThreadedDisplayList::Call(const ShaderPropertySheet* sheet)
{
    if (m_Client != nullptr) m_Client->CallDisplayList(*this, sheet);
}

void ThreadedDisplayList::WritePatchValues(DisplayListPatchKind kind, const uint8_t* values)
{
    const size_t size = GetPatchValueSize(kind);
    for (const DisplayListPatch& patch : GetPatchList(m_Patches, kind))
    {
        // Places come from the recording of these very bytes; a value never ends past them.
        if (patch.offset >= 0 && size_t(patch.offset) + size <= m_Data.size())
            std::memcpy(m_Data.data() + patch.offset, values, size);
        values += size;
    }
}
