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
} // namespace TovraEngine
