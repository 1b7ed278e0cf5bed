#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevice/Threaded/ThreadedDisplayList.h"

// A recording redirects every serialized operation into the recording holder's growable buffer;
// operations that belong to the worker's timeline (program creation, the context hand-over) keep
// using the main ring.
void GfxDeviceClient::BeginRecording()
{
    // The client has one recording holder: a second recording would overwrite the open one.
    if (m_RecordingDepth > 0)
    {
        ErrorString("GfxDevice: a display list is already being recorded; BeginRecording refused");
        return;
    }
    CommandStreamHolder& holder = m_Holders[1];
    std::memcpy(holder.stageActive, m_CurrentHolder->stageActive, sizeof(holder.stageActive));
    holder.shaderSet = false;
    holder.renderStateTag = 0;
    holder.notReplayable = false;
    m_RecordingDepth = 1;
    m_CurrentHolder = &holder;
    m_CurrentStream = holder.stream;
    m_Serialize = true;
}

bool GfxDeviceClient::EndRecording(ThreadedDisplayList** outList, const ShaderPropertySheet* sheet)
{
    if (outList != nullptr) *outList = nullptr;
    if (m_RecordingDepth == 0)
    {
        ErrorString("GfxDevice: EndRecording without a display list being recorded");
        return false;
    }
    CommandStreamHolder& holder = *m_CurrentHolder;
    Record(kGfxCmd_EndDisplayList);
    const bool replayable = !holder.notReplayable;
    DisplayListRecording recording;
    recording.bytes = holder.stream->GetBuffer();
    recording.size = holder.stream->GetDataSize();
    recording.patches = &holder.patches;
    recording.calledLists = &holder.calledLists;
    recording.shaderSet = holder.shaderSet;
    recording.stageActive = holder.stageActive;
    recording.renderStateTag = holder.renderStateTag;
    ThreadedDisplayList* list = ThreadedDisplayList::Create(*this, recording);
    if (list == nullptr)
        for (ThreadedDisplayList* called : holder.calledLists)
            called->Release();

    // The buffer keeps its memory for the next recording.
    holder.stream->ResetGrowable();
    holder.patches.Clear();
    holder.calledLists.clear();
    holder.shaderSet = false;
    holder.renderStateTag = 0;
    holder.notReplayable = false;
    m_RecordingDepth = 0;
    m_CurrentHolder = &m_Holders[0];
    m_CurrentStream = m_CurrentHolder->stream;
    m_Serialize = m_Threaded && m_ThreadContextNesting == 0;
    if (list == nullptr) return false;

    list->Call(sheet);
    if (!replayable || outList == nullptr)
    {
        list->Release();
        return replayable;
    }
    *outList = list;
    return true;
}

void GfxDeviceClient::CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* sheet)
{
    const DisplayListPatches& patches = list.GetPatches();
    if (m_Serialize)
    {
        // On the main ring the call's reference is released at the list's end; in a recording
        // it is the recording's, and each replay takes one of its own.
        list.AddRef();
        if (m_RecordingDepth > 0) m_CurrentHolder->calledLists.push_back(&list);
        Record(kGfxCmd_CallDisplayList, &list);
        for (int kind = 0; kind < kPatchKindCount; ++kind)
        {
            const DisplayListPatchKind patchKind = DisplayListPatchKind(kind);
            const dynamic_array<DisplayListPatch>& patchList = GetPatchList(patches, patchKind);
            if (patchList.empty()) continue;
            const size_t size = GetPatchValueSize(patchKind);
            uint8_t* values = static_cast<uint8_t*>(Stream().GetWritePointer(
                RoundUpToCommandField(patchList.size() * size), kGfxCommandFieldAlignment));
            if (values == nullptr) break;
            for (const DisplayListPatch& patch : patchList)
            {
                ResolvePatchValue(patchKind, patch, sheet, m_BuiltinParamValues, values);
                values += size;
            }
        }
    }
    else
    {
        dynamic_array<uint8_t> values(kMemTempAlloc);
        for (int kind = 0; kind < kPatchKindCount; ++kind)
        {
            const DisplayListPatchKind patchKind = DisplayListPatchKind(kind);
            const dynamic_array<DisplayListPatch>& patchList = GetPatchList(patches, patchKind);
            if (patchList.empty()) continue;
            const size_t size = GetPatchValueSize(patchKind);
            values.resize_uninitialized(patchList.size() * size);
            for (size_t i = 0; i < patchList.size(); ++i)
                ResolvePatchValue(patchKind, patchList[i], sheet, m_BuiltinParamValues,
                                  values.data() + i * size);
            list.WritePatchValues(patchKind, values.data());
        }
        if (m_Worker != nullptr) m_Worker->CallDisplayListNow(&list);
    }
    if (list.IsShaderSet())
        std::memcpy(m_CurrentHolder->stageActive, list.GetStageActive(),
                    sizeof(m_CurrentHolder->stageActive));
    SetAuxiliaryState(list.GetRenderStateTag());
}
