#pragma once
// A culling group as scripts hold it: the native group's handle and the callback the engine hands
// each state change to (SendEvents, called by name). Scripts dispose of it on the main thread; one
// left to the finaliser is reported and released there.
#include "Kits/Qorvax/Delegate.h"

namespace TovraEngine
{
// One change of a sphere's state, as the engine passes them: 8 bytes with the padding.
struct CullingStateRecord
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;

    QORVAX_STRUCT(CullingStateRecord, "TovraEngine.dll", "TovraEngine", "CullingStateRecord")
    {
        c.Field("index", &CullingStateRecord::index, qorvax::kFieldPrivate);
        c.Field("previousState", &CullingStateRecord::previousState, qorvax::kFieldPrivate);
        c.Field("currentState", &CullingStateRecord::currentState, qorvax::kFieldPrivate);
    }
};
static_assert(sizeof(CullingStateRecord) == 8, "the engine passes 8-byte records");

// Takes one CullingStateRecord.
class CullingStateChanged : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(CullingStateChanged, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine",
                 "CullingStateChanged")
    {
    }
};

class CullingGroup : public qorvax::Object
{
public:
    qorvax::IntPtr m_Ptr; // zero once disposed
    CullingStateChanged* m_OnStateChanged;

    // Hands each of the `count` records at `events` to the callback, in order; the callback is read
    // again before each record.
    static void SendEvents(CullingGroup* group, qorvax::IntPtr events, int32_t count);
    void Dispose();
    void FinalizerFailure();
    void Finalize();

    QORVAX_CLASS(CullingGroup, qorvax::Object, "TovraEngine.dll", "TovraEngine", "CullingGroup")
    {
        c.Sealed();
        c.Field("m_Ptr", &CullingGroup::m_Ptr, qorvax::kFieldPrivate);
        c.Field("m_OnStateChanged", &CullingGroup::m_OnStateChanged, qorvax::kFieldPrivate);
        c.Method("SendEvents", &CullingGroup::SendEvents);
        c.Method("Dispose", &CullingGroup::Dispose);
        c.Method("FinalizerFailure", &CullingGroup::FinalizerFailure);
        c.Finalizer(&CullingGroup::Finalize);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::CullingStateRecord);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::CullingStateChanged);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::CullingGroup);
