#include "Managed/TovraEngine.UI/Layout/LayoutRebuildEntry.h"

#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine/ApiString.h"

namespace TovraEngine::UI
{
RecyclePool<LayoutRebuildEntry*>* LayoutRebuildEntry::EntryPool()
{
    if (s_EntryPool == nullptr)
    {
        const qorvax::Class* klass = qorvax::ClassOf<LayoutRebuildEntry>();
        s_EntryPool = qorvax::New<RecyclePool<LayoutRebuildEntry*>>(
            nullptr, Events::NewEventCallback<LayoutRebuildEntry*>(nullptr, klass->GetMethod("ClearEntry")));
        RectTransform::add_reapplyDrivenProperties(static_cast<ReapplyDrivenProperties*>(qorvax::DelegateCreate(
            qorvax::ClassOf<ReapplyDrivenProperties>(), nullptr, klass->GetMethod("OnReapplyDriven"))));
    }
    return s_EntryPool;
}

void LayoutRebuildEntry::Initialize(RectTransform* root)
{
    m_Root = root;
    m_CachedHash = root != nullptr ? root->GetHashCode() : 0;
}

bool LayoutRebuildEntry::Equals(qorvax::Object* other)
{
    if (other == nullptr || !other->GetClass()->IsSubclassOf(qorvax::ClassOf<LayoutRebuildEntry>())) return false;
    return static_cast<LayoutRebuildEntry*>(other)->m_Root == m_Root;
}

qorvax::String* LayoutRebuildEntry::ToString()
{
    return ApiString::Format("(Layout Rebuild for) {0}", {m_Root});
}

bool LayoutRebuildEntry::HasEnabledComponent(RectTransform* rect, bool container)
{
    if (rect == nullptr) return false;
    qorvax::List<Component*>* components = ListRecyclePool<Component*>::Get();
    if (container)
        LayoutComponents::Fill<ILayoutContainer>(rect, components);
    else
        LayoutComponents::Fill<ILayoutDriver>(rect, components);
    LayoutComponents::StripDisabled(components);
    const bool found = components->get_Count() > 0;
    ListRecyclePool<Component*>::Release(components);
    return found;
}

void LayoutRebuildEntry::QueueLayoutRebuild(RectTransform* rect)
{
    if (rect == nullptr) return;
    RectTransform* root = rect;
    for (;;)
    {
        RectTransform* parent = LayoutComponents::AsRectTransform(root->get_parent());
        if (!HasEnabledComponent(parent, true)) break;
        root = parent;
    }
    if (root == rect && !HasEnabledComponent(rect, false)) return;
    LayoutRebuildEntry* entry = EntryPool()->Get();
    entry->Initialize(root);
    if (!CanvasRebuildRegistry::TryRegisterForLayoutRebuild(entry)) EntryPool()->Release(entry);
}

void LayoutRebuildEntry::RebuildLayoutNow(RectTransform* root)
{
    LayoutRebuildEntry* entry = EntryPool()->Get();
    entry->Initialize(root);
    entry->Rebuild(RebuildStage::Layout);
    EntryPool()->Release(entry);
}

void LayoutRebuildEntry::Rebuild(RebuildStage stage)
{
    if (stage != RebuildStage::Layout) return;
    ComputePass(m_Root, &ILayoutSizeSource::ComputeHorizontalInputs);
    DrivePass(m_Root, &ILayoutDriver::DriveHorizontal);
    ComputePass(m_Root, &ILayoutSizeSource::ComputeVerticalInputs);
    DrivePass(m_Root, &ILayoutDriver::DriveVertical);
}

// Bottom-up: children first. An object without an enabled size source ends the descent.
void LayoutRebuildEntry::ComputePass(RectTransform* rect, void (ILayoutSizeSource::*action)())
{
    if (rect == nullptr) return;
    qorvax::List<Component*>* components = ListRecyclePool<Component*>::Get();
    LayoutComponents::Fill<ILayoutSizeSource>(rect, components);
    LayoutComponents::StripDisabled(components);
    if (components->get_Count() > 0)
    {
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            ComputePass(LayoutComponents::AsRectTransform(rect->GetChild(i)), action);
        for (int32_t i = 0; i < components->get_Count(); ++i)
            (qorvax::detail::CrossCast<ILayoutSizeSource>(components->get_Item(i))->*action)();
    }
    ListRecyclePool<Component*>::Release(components);
}

// Top-down: self drivers, then the other drivers, then the children. An object without an enabled
// driver ends the descent.
void LayoutRebuildEntry::DrivePass(RectTransform* rect, void (ILayoutDriver::*action)())
{
    if (rect == nullptr) return;
    qorvax::List<Component*>* components = ListRecyclePool<Component*>::Get();
    LayoutComponents::Fill<ILayoutDriver>(rect, components);
    LayoutComponents::StripDisabled(components);
    if (components->get_Count() > 0)
    {
        const qorvax::Class* selfDriver = qorvax::ClassOf<ILayoutSelfDriver>();
        for (bool selfDrivers : {true, false})
            for (int32_t i = 0; i < components->get_Count(); ++i)
            {
                Component* component = components->get_Item(i);
                if (component->GetClass()->IsSubclassOf(selfDriver) == selfDrivers)
                    (qorvax::detail::CrossCast<ILayoutDriver>(component)->*action)();
            }
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            DrivePass(LayoutComponents::AsRectTransform(rect->GetChild(i)), action);
    }
    ListRecyclePool<Component*>::Release(components);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::LayoutRebuildEntry);
