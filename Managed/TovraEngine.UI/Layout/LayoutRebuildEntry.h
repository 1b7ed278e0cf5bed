#pragma once
// One queued layout: the topmost rectangle of an affected layout, rebuilt in four whole-tree
// passes (horizontal sizes bottom-up, horizontal placement top-down, then the same vertically), so
// a height may depend on a final width.
#include "Managed/TovraEngine.UI/Core/RecyclePool.h"
#include "Managed/TovraEngine.UI/Graphics/RebuildStage.h"
#include "Managed/TovraEngine.UI/Layout/LayoutInterfaces.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace TovraEngine::UI
{
class LayoutRebuildEntry : public qorvax::Object, public IRebuildElement
{
public:
    static inline RecyclePool<LayoutRebuildEntry*>* s_EntryPool = nullptr;

    RectTransform* m_Root;
    int32_t m_CachedHash;

    // Finds the layout root above the rectangle and queues it; nothing when nothing there is driven.
    static void QueueLayoutRebuild(RectTransform* rect);
    // Lays the root's subtree out at once: no root search, no queue.
    static void RebuildLayoutNow(RectTransform* root);
    static void OnReapplyDriven(RectTransform* driven) { QueueLayoutRebuild(driven); }
    static void ClearEntry(LayoutRebuildEntry* entry) { entry->Clear(); }

    void Initialize(RectTransform* root);
    void Clear() { m_Root = nullptr; }
    void Rebuild(RebuildStage stage) override;
    Transform* ElementTransform() override { return m_Root; }
    bool IsDestroyed() override { return TovraEngine::Object::op_Equality(m_Root, nullptr); }
    void OnLayoutRebuildDone() override { EntryPool()->Release(this); }
    void OnGraphicRebuildDone() override {}
    // Two entries are one when they lay out the same root (equal hash codes of different roots
    // must not merge two layouts).
    bool Equals(qorvax::Object* other) override;
    int32_t GetHashCode() override { return m_CachedHash; }
    qorvax::String* ToString() override;

    QORVAX_CLASS(LayoutRebuildEntry, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "LayoutRebuildEntry")
    {
        using Self = LayoutRebuildEntry;
        c.Implements(qorvax::type<IRebuildElement>);
        c.StaticField("s_EntryPool", &Self::s_EntryPool, qorvax::kFieldPrivate);
        c.Field("m_Root", &Self::m_Root, qorvax::kFieldPrivate);
        c.Field("m_CachedHash", &Self::m_CachedHash, qorvax::kFieldPrivate);
        c.Method("QueueLayoutRebuild", &Self::QueueLayoutRebuild);
        c.Method("RebuildLayoutNow", &Self::RebuildLayoutNow);
        c.Method("OnReapplyDriven", &Self::OnReapplyDriven);
        c.Method("ClearEntry", &Self::ClearEntry, qorvax::kMethodStatic);
        c.Method("Initialize", &Self::Initialize);
        c.Method("Clear", &Self::Clear);
        c.VirtualMethod("Rebuild", &Self::Rebuild);
        c.VirtualMethod("ElementTransform", &Self::ElementTransform);
        c.VirtualMethod("IsDestroyed", &Self::IsDestroyed);
        c.VirtualMethod("OnLayoutRebuildDone", &Self::OnLayoutRebuildDone);
        c.VirtualMethod("OnGraphicRebuildDone", &Self::OnGraphicRebuildDone);
        c.VirtualMethod("Equals", &Self::Equals);
        c.VirtualMethod("GetHashCode", &Self::GetHashCode);
        c.VirtualMethod("ToString", &Self::ToString);
    }

private:
    // Made on first use, when the rebuild also starts listening to the engine's reapply event.
    static RecyclePool<LayoutRebuildEntry*>* EntryPool();
    static bool HasEnabledComponent(RectTransform* rect, bool container);
    static void ComputePass(RectTransform* rect, void (ILayoutSizeSource::*action)());
    static void DrivePass(RectTransform* rect, void (ILayoutDriver::*action)());
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::LayoutRebuildEntry);
