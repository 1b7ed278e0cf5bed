#pragma once
// The two rebuild queues, drained once per rendered frame just before the canvases render: all
// layout work, then the rectangle clipping, then all graphic work. Components queue themselves and
// do no work in their setters.
#include "Managed/TovraEngine.UI/Core/IndexedUniqueList.h"
#include "Managed/TovraEngine.UI/Graphics/RebuildStage.h"

namespace TovraEngine::UI
{
class CanvasRebuildRegistry : public qorvax::Object
{
public:
    static inline CanvasRebuildRegistry* s_Instance = nullptr;
    bool m_PerformingLayoutUpdate;
    bool m_PerformingGraphicUpdate;
    // Elements travel as their objects: an interface reference is not the address of an object.
    IndexedUniqueList<qorvax::Object*>* m_LayoutRebuildQueue;
    IndexedUniqueList<qorvax::Object*>* m_GraphicRebuildQueue;

    void ctor();
    static CanvasRebuildRegistry* get_instance();

    static bool RegisterForLayoutRebuild(IRebuildElement* element) { return TryRegisterForLayoutRebuild(element); }
    static bool TryRegisterForLayoutRebuild(IRebuildElement* element);
    static bool RegisterForGraphicRebuild(IRebuildElement* element) { return TryRegisterForGraphicRebuild(element); }
    static bool TryRegisterForGraphicRebuild(IRebuildElement* element);
    static void UnregisterFromRebuild(IRebuildElement* element);
    static bool IsRebuildingLayout() { return get_instance()->m_PerformingLayoutUpdate; }
    static bool IsRebuildingGraphics() { return get_instance()->m_PerformingGraphicUpdate; }

    // The will-render listener. It always ends with both flags clear and both queues empty: a
    // throwing notification, destroyed test or clipper is logged with its element and the pass
    // goes on, since a stuck flag would refuse every later registration and freeze the UI.
    void PerformRebuild();

    // The number of ancestors; 0 for none or a root.
    static int32_t HierarchyDepth(Transform* t);
    static int32_t CompareByHierarchyDepth(IRebuildElement* a, IRebuildElement* b);

    QORVAX_CLASS(CanvasRebuildRegistry, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "CanvasRebuildRegistry")
    {
        c.Sealed();
        c.StaticField("s_Instance", &CanvasRebuildRegistry::s_Instance, qorvax::kFieldPrivate);
        c.Field("m_PerformingLayoutUpdate", &CanvasRebuildRegistry::m_PerformingLayoutUpdate, qorvax::kFieldPrivate);
        c.Field("m_PerformingGraphicUpdate", &CanvasRebuildRegistry::m_PerformingGraphicUpdate, qorvax::kFieldPrivate);
        c.Field("m_LayoutRebuildQueue", &CanvasRebuildRegistry::m_LayoutRebuildQueue, qorvax::kFieldPrivate);
        c.Field("m_GraphicRebuildQueue", &CanvasRebuildRegistry::m_GraphicRebuildQueue, qorvax::kFieldPrivate);
        c.Constructor(&CanvasRebuildRegistry::ctor);
        c.Property("instance", &CanvasRebuildRegistry::get_instance);
        c.Method("RegisterForLayoutRebuild", &CanvasRebuildRegistry::RegisterForLayoutRebuild);
        c.Method("TryRegisterForLayoutRebuild", &CanvasRebuildRegistry::TryRegisterForLayoutRebuild);
        c.Method("RegisterForGraphicRebuild", &CanvasRebuildRegistry::RegisterForGraphicRebuild);
        c.Method("TryRegisterForGraphicRebuild", &CanvasRebuildRegistry::TryRegisterForGraphicRebuild);
        c.Method("UnregisterFromRebuild", &CanvasRebuildRegistry::UnregisterFromRebuild);
        c.Method("IsRebuildingLayout", &CanvasRebuildRegistry::IsRebuildingLayout);
        c.Method("IsRebuildingGraphics", &CanvasRebuildRegistry::IsRebuildingGraphics);
        c.Method("PerformRebuild", &CanvasRebuildRegistry::PerformRebuild);
        c.Method("HierarchyDepth", &CanvasRebuildRegistry::HierarchyDepth);
        c.Method("CompareByHierarchyDepth", &CanvasRebuildRegistry::CompareByHierarchyDepth);
    }

private:
    static IRebuildElement* ElementOf(qorvax::Object* entry);
    static qorvax::Object* ObjectOf(IRebuildElement* element);
    static bool IsValidForUpdate(qorvax::Object* entry);
    void DropInvalid(IndexedUniqueList<qorvax::Object*>* queue, bool layoutQueue);
    void RunStages(IndexedUniqueList<qorvax::Object*>* queue, RebuildStage first, RebuildStage last);
    void NotifyDone(IndexedUniqueList<qorvax::Object*>* queue, bool layoutQueue);
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::CanvasRebuildRegistry);
