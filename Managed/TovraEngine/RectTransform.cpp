#include "Managed/TovraEngine/RectTransform.h"

namespace TovraEngine
{
ReapplyDrivenProperties* RectTransform::s_ReapplyDrivenProperties;

namespace
{
ReapplyDrivenProperties* AsReapplyEvent(qorvax::MulticastDelegate* combined)
{
    return qorvax::DownCast<ReapplyDrivenProperties>(combined);
}
} // namespace

void RectTransform::add_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    s_ReapplyDrivenProperties = AsReapplyEvent(qorvax::DelegateCombine(s_ReapplyDrivenProperties, value));
}

void RectTransform::remove_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    s_ReapplyDrivenProperties = AsReapplyEvent(qorvax::DelegateRemove(s_ReapplyDrivenProperties, value));
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    if (s_ReapplyDrivenProperties == nullptr) return;
    void* args[] = {driven};
    qorvax::DelegateInvoke(s_ReapplyDrivenProperties, args);
}
} // namespace TovraEngine
