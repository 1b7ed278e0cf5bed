#pragma once
// The rectangle clippers, run between the layout and the graphic halves of each rebuild.
#include "Managed/TovraEngine.UI/Core/IndexedUniqueList.h"

namespace TovraEngine::UI
{
class IRectClipper : public qorvax::Interface
{
public:
    virtual void ApplyClipping() = 0;
    QORVAX_INTERFACE(IRectClipper, "TovraEngine.UI.dll", "TovraEngine.UI", "IRectClipper")
    {
        c.VirtualMethod("ApplyClipping", &IRectClipper::ApplyClipping);
    }
};

class RectClipperRegistry : public qorvax::Object
{
public:
    static inline RectClipperRegistry* s_Instance = nullptr;
    // Clippers travel as their objects: an interface reference is not the address of an object.
    IndexedUniqueList<qorvax::Object*>* m_Clippers;

    void ctor() { m_Clippers = qorvax::New<IndexedUniqueList<qorvax::Object*>>(); }
    static RectClipperRegistry* get_instance();
    static void Register(IRectClipper* c);
    static void Unregister(IRectClipper* c);
    // A throwing clipper is logged and the others still clip: one bad mask must not leave the
    // rest of the frame unclipped.
    void ApplyAllClipping();

    QORVAX_CLASS(RectClipperRegistry, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "RectClipperRegistry")
    {
        c.Sealed();
        c.StaticField("s_Instance", &RectClipperRegistry::s_Instance, qorvax::kFieldPrivate);
        c.Field("m_Clippers", &RectClipperRegistry::m_Clippers, qorvax::kFieldPrivate);
        c.Constructor(&RectClipperRegistry::ctor);
        c.Property("instance", &RectClipperRegistry::get_instance);
        c.Method("Register", &RectClipperRegistry::Register);
        c.Method("Unregister", &RectClipperRegistry::Unregister);
        c.Method("ApplyAllClipping", &RectClipperRegistry::ApplyAllClipping);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::RectClipperRegistry);
