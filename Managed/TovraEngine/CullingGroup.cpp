#include "Managed/TovraEngine/CullingGroup.h"

namespace TovraEngine
{
void CullingGroup::SendEvents(CullingGroup* group, qorvax::IntPtr events, int32_t count)
{
    const auto* records = reinterpret_cast<const CullingStateRecord*>(events.value);
    for (int32_t i = 0; group != nullptr && records != nullptr && i < count; ++i)
    {
        if (group->m_OnStateChanged == nullptr) return;
        CullingStateRecord record = records[i];
        void* args[] = {&record};
        qorvax::DelegateInvoke(group->m_OnStateChanged, args);
    }
}

void CullingGroup::Dispose()
{
    static qorvax::InternalCall<void(CullingGroup*)> s_Call("TovraEngine.CullingGroup::Dispose()");
    s_Call(this);
}

void CullingGroup::FinalizerFailure()
{
    static qorvax::InternalCall<void(CullingGroup*)> s_Call("TovraEngine.CullingGroup::FinalizerFailure()");
    s_Call(this);
}

// A disposed group finalizes without a message.
void CullingGroup::Finalize()
{
    if (m_Ptr.value != 0) FinalizerFailure();
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::CullingStateRecord);
QORVAX_DESCRIBE_CLASS(TovraEngine::CullingStateChanged);
QORVAX_DESCRIBE_CLASS(TovraEngine::CullingGroup);
