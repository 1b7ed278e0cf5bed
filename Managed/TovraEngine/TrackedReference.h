#pragma once
// The base of handles to native engine things that are not engine objects with an instance
// identifier: its one field is the native address, zero once the thing is gone. Equality is the
// only behaviour; a handle whose thing is gone equals null.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class TrackedReference : public qorvax::Object
{
public:
    qorvax::IntPtr m_Ptr;

    static bool op_Equality(TrackedReference* x, TrackedReference* y)
    {
        if (x == nullptr && y == nullptr) return true;
        if (x == nullptr) return y->m_Ptr.value == 0;
        if (y == nullptr) return x->m_Ptr.value == 0;
        return x->m_Ptr == y->m_Ptr;
    }
    static bool op_Inequality(TrackedReference* x, TrackedReference* y) { return !op_Equality(x, y); }
    static bool op_Implicit(TrackedReference* exists) { return op_Inequality(exists, nullptr); }
    // An object of another type compares as null.
    bool Equals(qorvax::Object* o) override
    {
        TrackedReference* other =
            o != nullptr && o->GetClass()->IsSubclassOf(qorvax::ClassOf<TrackedReference>())
                ? static_cast<TrackedReference*>(o)
                : nullptr;
        return op_Equality(other, this);
    }
    int32_t GetHashCode() override { return static_cast<int32_t>(m_Ptr.value); }

    QORVAX_CLASS(TrackedReference, qorvax::Object, "TovraEngine.dll", "TovraEngine", "TrackedReference")
    {
        c.Field("m_Ptr", &TrackedReference::m_Ptr, qorvax::kFieldPrivate);
        c.Method("op_Equality", &TrackedReference::op_Equality);
        c.Method("op_Inequality", &TrackedReference::op_Inequality);
        c.Method("op_Implicit", &TrackedReference::op_Implicit);
        c.VirtualMethod("Equals", &TrackedReference::Equals);
        c.VirtualMethod("GetHashCode", &TrackedReference::GetHashCode);
    }
};
} // namespace TovraEngine
