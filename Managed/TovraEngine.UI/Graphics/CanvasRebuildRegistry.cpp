#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"

#include "Managed/TovraEngine.UI/Graphics/RectClipperRegistry.h"
#include "Managed/TovraEngine/ApiString.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine::UI
{
namespace
{
// The element's transform as a log context; none when even that throws.
TovraEngine::Object* RebuildLogContext(IRebuildElement* element)
{
    try
    {
        return element != nullptr ? element->ElementTransform() : nullptr;
    }
    catch (const qorvax::ManagedException&)
    {
        return nullptr;
    }
}

// Runs one notification or test of an element; a throw is logged with the element as context.
template <class Call> void Contained(IRebuildElement* element, Call&& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        Debug::LogException(e.Get(), RebuildLogContext(element));
    }
}
} // namespace

void CanvasRebuildRegistry::ctor()
{
    m_LayoutRebuildQueue = qorvax::New<IndexedUniqueList<qorvax::Object*>>();
    m_GraphicRebuildQueue = qorvax::New<IndexedUniqueList<qorvax::Object*>>();
    Canvas::add_willRenderCanvases(static_cast<WillRenderCanvases*>(qorvax::DelegateCreate(
        qorvax::ClassOf<WillRenderCanvases>(), this, qorvax::ClassOf<CanvasRebuildRegistry>()->GetMethod("PerformRebuild"))));
}

CanvasRebuildRegistry* CanvasRebuildRegistry::get_instance()
{
    if (s_Instance == nullptr) s_Instance = qorvax::New<CanvasRebuildRegistry>();
    return s_Instance;
}

IRebuildElement* CanvasRebuildRegistry::ElementOf(qorvax::Object* entry)
{
    return qorvax::detail::CrossCast<IRebuildElement>(entry);
}

qorvax::Object* CanvasRebuildRegistry::ObjectOf(IRebuildElement* element)
{
    if (element == nullptr) qorvax::RaiseNullReference("");
    return qorvax::detail::CrossCast<qorvax::Object>(element);
}

bool CanvasRebuildRegistry::TryRegisterForLayoutRebuild(IRebuildElement* element)
{
    return get_instance()->m_LayoutRebuildQueue->AddUnique(ObjectOf(element));
}

bool CanvasRebuildRegistry::TryRegisterForGraphicRebuild(IRebuildElement* element)
{
    CanvasRebuildRegistry* self = get_instance();
    qorvax::Object* entry = ObjectOf(element);
    if (self->m_PerformingGraphicUpdate)
    {
        Debug::LogError(ApiString::Format(
            "Trying to add {0} for a graphic rebuild while the graphics are being rebuilt. This is not supported.", {entry}));
        return false;
    }
    return self->m_GraphicRebuildQueue->AddUnique(entry);
}

void CanvasRebuildRegistry::UnregisterFromRebuild(IRebuildElement* element)
{
    CanvasRebuildRegistry* self = get_instance();
    qorvax::Object* entry = ObjectOf(element);
    constexpr const char* kDuringRebuild = "Trying to remove {0} from the rebuild list while it is being rebuilt. "
                                           "This is not supported.";
    if (self->m_PerformingLayoutUpdate)
        Debug::LogError(ApiString::Format(kDuringRebuild, {entry}));
    else
    {
        element->OnLayoutRebuildDone();
        self->m_LayoutRebuildQueue->Remove(entry);
    }
    if (self->m_PerformingGraphicUpdate)
        Debug::LogError(ApiString::Format(kDuringRebuild, {entry}));
    else
    {
        element->OnGraphicRebuildDone();
        self->m_GraphicRebuildQueue->Remove(entry);
    }
}

int32_t CanvasRebuildRegistry::HierarchyDepth(Transform* t)
{
    if (t == nullptr) return 0;
    int32_t depth = 0;
    for (Transform* parent = t->get_parent(); parent != nullptr; parent = parent->get_parent())
        ++depth;
    return depth;
}

int32_t CanvasRebuildRegistry::CompareByHierarchyDepth(IRebuildElement* a, IRebuildElement* b)
{
    return HierarchyDepth(a->ElementTransform()) - HierarchyDepth(b->ElementTransform());
}

bool CanvasRebuildRegistry::IsValidForUpdate(qorvax::Object* entry)
{
    if (entry == nullptr) return false;
    if (!entry->GetClass()->IsSubclassOf(qorvax::ClassOf<TovraEngine::Object>())) return true;
    return TovraEngine::Object::op_Inequality(static_cast<TovraEngine::Object*>(entry), nullptr);
}

void CanvasRebuildRegistry::DropInvalid(IndexedUniqueList<qorvax::Object*>* queue, bool layoutQueue)
{
    for (int32_t i = queue->get_Count() - 1; i >= 0; --i)
    {
        qorvax::Object* entry = queue->get_Item(i);
        if (entry == nullptr)
        {
            queue->RemoveAt(i);
            continue;
        }
        IRebuildElement* element = ElementOf(entry);
        bool destroyed = false;
        Contained(element, [&] { destroyed = element->IsDestroyed(); });
        if (!destroyed) continue;
        queue->RemoveAt(i);
        Contained(element, [&] {
            if (layoutQueue)
                element->OnLayoutRebuildDone();
            else
                element->OnGraphicRebuildDone();
        });
    }
}

// The count is read again on every step: elements queued during a stage are visited in it.
void CanvasRebuildRegistry::RunStages(IndexedUniqueList<qorvax::Object*>* queue, RebuildStage first, RebuildStage last)
{
    for (int32_t stage = int32_t(first); stage <= int32_t(last); ++stage)
        for (int32_t i = 0; i < queue->get_Count(); ++i)
        {
            qorvax::Object* entry = queue->get_Item(i);
            if (!IsValidForUpdate(entry)) continue;
            IRebuildElement* element = ElementOf(entry);
            Contained(element, [&] { element->Rebuild(RebuildStage(stage)); });
        }
}

void CanvasRebuildRegistry::NotifyDone(IndexedUniqueList<qorvax::Object*>* queue, bool layoutQueue)
{
    for (int32_t i = 0; i < queue->get_Count(); ++i)
    {
        IRebuildElement* element = ElementOf(queue->get_Item(i));
        if (element == nullptr) continue;
        Contained(element, [&] {
            if (layoutQueue)
                element->OnLayoutRebuildDone();
            else
                element->OnGraphicRebuildDone();
        });
    }
    queue->Clear();
}

void CanvasRebuildRegistry::PerformRebuild()
{
    DropInvalid(m_LayoutRebuildQueue, true);
    DropInvalid(m_GraphicRebuildQueue, false);

    m_PerformingLayoutUpdate = true;
    m_LayoutRebuildQueue->Sort([](qorvax::Object* a, qorvax::Object* b) {
        int32_t order = 0;
        Contained(ElementOf(a), [&] { order = CompareByHierarchyDepth(ElementOf(a), ElementOf(b)); });
        return order;
    });
    RunStages(m_LayoutRebuildQueue, RebuildStage::BeforeLayout, RebuildStage::AfterLayout);
    NotifyDone(m_LayoutRebuildQueue, true);
    m_PerformingLayoutUpdate = false;

    RectClipperRegistry::get_instance()->ApplyAllClipping();

    m_PerformingGraphicUpdate = true;
    RunStages(m_GraphicRebuildQueue, RebuildStage::BeforeRender, RebuildStage::LateBeforeRender);
    NotifyDone(m_GraphicRebuildQueue, false);
    m_PerformingGraphicUpdate = false;
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::CanvasRebuildRegistry);
