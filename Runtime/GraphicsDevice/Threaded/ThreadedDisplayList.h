#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/Threaded/DisplayListPatch.h"

class GfxDeviceClient;
class ShaderPropertySheet;
class ThreadedDisplayList;

// What a recording leaves behind besides its bytes: its patches, the lists it calls (it holds a
// reference to each for as long as it lives) and the shader-binding state and render-state tag
// its commands leave.
struct DisplayListRecording
{
    const void* bytes = nullptr;
    size_t size = 0;
    const DisplayListPatches* patches = nullptr;
    const dynamic_array<ThreadedDisplayList*>* calledLists = nullptr;
    bool shaderSet = false;
    const uint8_t* stageActive = nullptr;
    int32_t renderStateTag = 0;
};

// A recorded run of device commands (the command stream's encoding, ending with the end-of-list
// command) that the render worker replays as a nested stream, with new shader values patched in
// before each call. Each call in flight holds a reference, so the list outlives every replay even
// when its owner lets go at once. Only the thread that records for its client calls it.
class ThreadedDisplayList : public ThreadSharedObject
{
public:
    // Allocated under label 23 "GfxDevice", 16-byte aligned; Release gives it back there.
    static ThreadedDisplayList* Create(GfxDeviceClient& client, const DisplayListRecording& recording);
    // The bytes alone, for the worker's own tests of nesting.
    static ThreadedDisplayList* Create(const void* recordedBytes, size_t size);

    // Replays the list through its client with the sheet's values (null: none).
    void Call(const ShaderPropertySheet* sheet);

    const uint8_t* GetData() const { return m_Data.data(); }
    size_t GetSize() const { return m_Data.size(); }
    const DisplayListPatches& GetPatches() const { return m_Patches; }
    bool IsShaderSet() const { return m_ShaderSet; }
    const uint8_t* GetStageActive() const { return m_StageActive; }
    int32_t GetRenderStateTag() const { return m_RenderStateTag; }
    // Writes count values of the kind (in patch order, each its kind's size) at their places.
    void WritePatchValues(DisplayListPatchKind kind, const uint8_t* values);

private:
    ThreadedDisplayList(GfxDeviceClient* client, const void* recordedBytes, size_t size);
    ~ThreadedDisplayList();
    void DeleteSelf() override;

    GfxDeviceClient* m_Client;
    dynamic_array<uint8_t> m_Data;
    DisplayListPatches m_Patches;
    dynamic_array<ThreadedDisplayList*> m_CalledLists;
    bool m_ShaderSet = false;
    uint8_t m_StageActive[kShaderStageCount] = {};
    int32_t m_RenderStateTag = 0;
};
