#pragma once
// A canvas element's rect transform as scripts see it, as far as the engine names it: it
// announces, through a class-wide event the engine raises by name, that properties a layout
// drives must be applied again.
#include "Kits/Qorvax/Delegate.h"
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
class RectTransform;

// RectTransform.ReapplyDrivenProperties: takes the driven rect transform.
class ReapplyDrivenProperties : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(ReapplyDrivenProperties, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine",
                 "ReapplyDrivenProperties")
    {
        c.DeclaringType(qorvax::type<RectTransform>);
    }
};

class RectTransform : public Transform
{
public:
    static ReapplyDrivenProperties* s_ReapplyDrivenProperties;

    // Subscribers join and leave by delegate combination; another delegate class raises the
    // invalid-cast error.
    static void add_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    static void remove_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    static void SendReapplyDrivenProperties(RectTransform* driven);

    QORVAX_CLASS(RectTransform, Transform, "TovraEngine.dll", "TovraEngine", "RectTransform")
    {
        c.Sealed();
        c.StaticField("reapplyDrivenProperties", &RectTransform::s_ReapplyDrivenProperties, qorvax::kFieldPrivate);
        c.Method("add_reapplyDrivenProperties", &RectTransform::add_reapplyDrivenProperties);
        c.Method("remove_reapplyDrivenProperties", &RectTransform::remove_reapplyDrivenProperties);
        c.Method("SendReapplyDrivenProperties", &RectTransform::SendReapplyDrivenProperties);
    }
};
} // namespace TovraEngine
