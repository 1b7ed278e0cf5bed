#include "Managed/TovraEngine.UI/Graphics/Graphic.h"

#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine.UI/EventSystem/CanvasGraphicRegistry.h"
#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Layout/LayoutRebuildEntry.h"
#include "Managed/TovraEngine/RectTransformUtility.h"

namespace TovraEngine::UI
{
namespace
{
Events::EventCallback<>* Combined(Events::EventCallback<>* listeners, Events::EventCallback<>* action)
{
    return static_cast<Events::EventCallback<>*>(qorvax::DelegateCombine(listeners, action));
}

Events::EventCallback<>* Removed(Events::EventCallback<>* listeners, Events::EventCallback<>* action)
{
    return static_cast<Events::EventCallback<>*>(qorvax::DelegateRemove(listeners, action));
}

void Notify(Events::EventCallback<>* listeners)
{
    if (listeners != nullptr) listeners->Invoke();
}

bool IsOfClass(qorvax::Object* object, const qorvax::Class* klass)
{
    return object != nullptr && object->GetClass()->IsSubclassOf(klass);
}
} // namespace

void Graphic::ctor()
{
    m_Color = Color{1, 1, 1, 1};
    m_IsRaycastTarget = true;
    if (m_ColorTweenRunner == nullptr) m_ColorTweenRunner = qorvax::New<TweenCoroutineRunner<ColorTweenInfo>>();
    m_ColorTweenRunner->Init(this);
    m_LegacyMeshGeneration = true;
}

Material* Graphic::DefaultGraphicMaterial()
{
    if (TovraEngine::Object::op_Equality(s_DefaultGraphicMaterial, nullptr))
        s_DefaultGraphicMaterial = Canvas::GetDefaultCanvasMaterial();
    return s_DefaultGraphicMaterial;
}

Mesh* Graphic::WorkerMesh()
{
    if (TovraEngine::Object::op_Equality(s_WorkerMesh, nullptr))
    {
        s_WorkerMesh = qorvax::New<Mesh>();
        s_WorkerMesh->set_name(qorvax::StringNew("Shared Graphic Mesh"));
        s_WorkerMesh->set_hideFlags(HideFlags::HideAndDontSave);
    }
    return s_WorkerMesh;
}

VertexHelper* Graphic::SharedVertexHelper()
{
    if (s_SharedVertexHelper == nullptr) s_SharedVertexHelper = qorvax::New<VertexHelper>();
    return s_SharedVertexHelper;
}

void Graphic::set_color(Color value)
{
    if (PropertySetHelper::SetColor(m_Color, value)) MarkVerticesDirty();
}

RectTransform* Graphic::get_rectTransform()
{
    if (m_RectTransform == nullptr) m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Canvas* Graphic::get_canvas()
{
    if (TovraEngine::Object::op_Equality(m_Canvas, nullptr)) FindOwningCanvas();
    return m_Canvas;
}

CanvasRenderer* Graphic::get_canvasRenderer()
{
    if (TovraEngine::Object::op_Equality(m_CanvasRenderer, nullptr)) m_CanvasRenderer = GetComponent<CanvasRenderer>();
    return m_CanvasRenderer;
}

void Graphic::MarkAllDirty()
{
    MarkLayoutDirty();
    MarkVerticesDirty();
    MarkMaterialDirty();
}

void Graphic::MarkLayoutDirty()
{
    if (!IsActive()) return;
    LayoutRebuildEntry::QueueLayoutRebuild(get_rectTransform());
    Notify(m_LayoutDirtyListeners);
}

void Graphic::MarkVerticesDirty()
{
    if (!IsActive()) return;
    m_VerticesDirty = true;
    CanvasRebuildRegistry::RegisterForGraphicRebuild(this);
    Notify(m_VerticesDirtyListeners);
}

void Graphic::MarkMaterialDirty()
{
    if (!IsActive()) return;
    m_MaterialDirty = true;
    CanvasRebuildRegistry::RegisterForGraphicRebuild(this);
    Notify(m_MaterialDirtyListeners);
}

Material* Graphic::get_material()
{
    return TovraEngine::Object::op_Inequality(m_Material, nullptr) ? m_Material : get_defaultMaterial();
}

void Graphic::set_material(Material* value)
{
    if (TovraEngine::Object::op_Equality(m_Material, value)) return;
    m_Material = value;
    MarkMaterialDirty();
}

Material* Graphic::get_renderMaterial()
{
    Material* current = get_material();
    qorvax::List<Component*>* components = ListRecyclePool<Component*>::Get();
    GetComponents<Component>(components);
    const qorvax::Class* modifier = qorvax::ClassOf<IRenderMaterialModifier>();
    for (int32_t i = 0; i < components->get_Count(); ++i)
        if (IsOfClass(components->get_Item(i), modifier))
            current = qorvax::detail::CrossCast<IRenderMaterialModifier>(components->get_Item(i))->ModifyRenderMaterial(current);
    ListRecyclePool<Component*>::Release(components);
    return current;
}

// A culled renderer keeps its flags until it is rebuilt unculled.
void Graphic::Rebuild(RebuildStage stage)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    if (renderer == nullptr) qorvax::RaiseNullReference("");
    if (renderer->get_cull() || stage != RebuildStage::BeforeRender) return;
    if (m_VerticesDirty)
    {
        RebuildGeometry();
        m_VerticesDirty = false;
    }
    if (m_MaterialDirty)
    {
        ApplyMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::ApplyMaterial()
{
    if (!IsActive()) return;
    CanvasRenderer* renderer = get_canvasRenderer();
    if (renderer == nullptr) qorvax::RaiseNullReference("");
    renderer->set_materialCount(1);
    renderer->SetMaterial(get_renderMaterial(), 0);
    renderer->SetTexture(get_mainTexture());
}

void Graphic::RebuildGeometry()
{
    RectTransform* rect = get_rectTransform();
    const bool fills = rect != nullptr && rect->get_rect().get_width() >= 0 && rect->get_rect().get_height() >= 0;
    qorvax::List<Component*>* components = ListRecyclePool<Component*>::Get();
    GetComponents<Component>(components);
    const qorvax::Class* modifier = qorvax::ClassOf<IMeshModifier>();
    if (m_LegacyMeshGeneration)
    {
        if (fills)
            OnPopulateMesh(WorkerMesh());
        else
            WorkerMesh()->Clear(true);
        for (int32_t i = 0; i < components->get_Count(); ++i)
            if (IsOfClass(components->get_Item(i), modifier))
                qorvax::detail::CrossCast<IMeshModifier>(components->get_Item(i))->ModifyMesh(WorkerMesh());
    }
    else
    {
        VertexHelper* helper = SharedVertexHelper();
        if (fills)
            OnPopulateMesh(helper);
        else
            helper->Clear();
        for (int32_t i = 0; i < components->get_Count(); ++i)
            if (IsOfClass(components->get_Item(i), modifier))
                qorvax::detail::CrossCast<IMeshModifier>(components->get_Item(i))->ModifyMesh(helper);
        helper->FillMesh(WorkerMesh());
    }
    ListRecyclePool<Component*>::Release(components);
    CanvasRenderer* renderer = get_canvasRenderer();
    if (renderer == nullptr) qorvax::RaiseNullReference("");
    renderer->SetMesh(WorkerMesh());
}

void Graphic::OnPopulateMesh(Mesh* mesh)
{
    OnPopulateMesh(SharedVertexHelper());
    SharedVertexHelper()->FillMesh(mesh);
}

void Graphic::OnPopulateMesh(VertexHelper* vh)
{
    const Rect r = PixelAdjustedRect();
    const float x0 = r.get_x(), y0 = r.get_y(), x1 = r.get_x() + r.get_width(), y1 = r.get_y() + r.get_height();
    const Color32 color = Color32::FromColor(m_Color);
    vh->Clear();
    vh->AddVert(Vector3{x0, y0, 0}, color, Vector2{0, 0});
    vh->AddVert(Vector3{x0, y1, 0}, color, Vector2{0, 1});
    vh->AddVert(Vector3{x1, y1, 0}, color, Vector2{1, 1});
    vh->AddVert(Vector3{x1, y0, 0}, color, Vector2{1, 0});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

void Graphic::AddLayoutDirtyListener(Events::EventCallback<>* action)
{
    m_LayoutDirtyListeners = Combined(m_LayoutDirtyListeners, action);
}
void Graphic::RemoveLayoutDirtyListener(Events::EventCallback<>* action)
{
    m_LayoutDirtyListeners = Removed(m_LayoutDirtyListeners, action);
}
void Graphic::AddVerticesDirtyListener(Events::EventCallback<>* action)
{
    m_VerticesDirtyListeners = Combined(m_VerticesDirtyListeners, action);
}
void Graphic::RemoveVerticesDirtyListener(Events::EventCallback<>* action)
{
    m_VerticesDirtyListeners = Removed(m_VerticesDirtyListeners, action);
}
void Graphic::AddMaterialDirtyListener(Events::EventCallback<>* action)
{
    m_MaterialDirtyListeners = Combined(m_MaterialDirtyListeners, action);
}
void Graphic::RemoveMaterialDirtyListener(Events::EventCallback<>* action)
{
    m_MaterialDirtyListeners = Removed(m_MaterialDirtyListeners, action);
}

Rect Graphic::PixelAdjustedRect()
{
    Canvas* owner = get_canvas();
    if (TovraEngine::Object::op_Inequality(owner, nullptr) && owner->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustRect(get_rectTransform(), owner);
    return get_rectTransform()->get_rect();
}

Vector2 Graphic::AdjustPointToPixels(Vector2 point)
{
    Canvas* owner = get_canvas();
    if (TovraEngine::Object::op_Inequality(owner, nullptr) && owner->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustPoint(point, get_transform(), owner);
    return point;
}

bool Graphic::Raycast(Vector2 screenPoint, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled()) return false;
    qorvax::List<Component*>* components = ListRecyclePool<Component*>::Get();
    const qorvax::Class* filterClass = qorvax::ClassOf<IRaycastLocationFilter>();
    bool ignoreParentGroups = false;
    bool valid = true;
    bool goOn = true;
    for (Transform* t = get_transform(); t != nullptr && goOn && valid; t = t->get_parent())
    {
        t->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->get_Count() && valid; ++i)
        {
            Component* component = components->get_Item(i);
            if (IsOfClass(component, qorvax::ClassOf<Canvas>()) && static_cast<Canvas*>(component)->get_overrideSorting())
                goOn = false;
            if (!IsOfClass(component, filterClass)) continue;
            auto* filter = qorvax::detail::CrossCast<IRaycastLocationFilter>(component);
            if (IsOfClass(component, qorvax::ClassOf<CanvasGroup>()))
            {
                if (ignoreParentGroups) continue;
                const bool ignoresParents = static_cast<CanvasGroup*>(component)->get_ignoreParentGroups();
                valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
                ignoreParentGroups = ignoresParents;
            }
            else
                valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
        }
    }
    ListRecyclePool<Component*>::Release(components);
    return valid;
}

void Graphic::FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
{
    FadeColorTo(targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    if (TovraEngine::Object::op_Equality(renderer, nullptr) || (!useRGB && !useAlpha)) return;
    const Color current = renderer->GetColor();
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b && current.a == targetColor.a)
        return;
    ColorTweenInfo info{};
    info.set_startColor(current);
    info.set_targetColor(targetColor);
    info.set_duration(duration);
    info.set_ignoreTimeScale(ignoreTimeScale);
    info.set_tweenMode(useRGB && useAlpha ? ColorTweenMode::All : useRGB ? ColorTweenMode::RGB : ColorTweenMode::Alpha);
    info.AddOnChangedCallback(
        Events::NewEventCallback<Color>(renderer, qorvax::ClassOf<CanvasRenderer>()->GetMethod("SetColor")));
    m_ColorTweenRunner->StartTween(info);
}

void Graphic::FadeAlphaTo(float alpha, float duration, bool ignoreTimeScale)
{
    FadeColorTo(Color{0, 0, 0, alpha}, duration, ignoreTimeScale, true, false);
}

void Graphic::FindOwningCanvas()
{
    qorvax::List<Canvas*>* canvases = ListRecyclePool<Canvas*>::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    if (canvases->get_Count() == 0)
        m_Canvas = nullptr;
    else
        for (int32_t i = 0; i < canvases->get_Count(); ++i)
            if (canvases->get_Item(i)->get_isActiveAndEnabled())
            {
                m_Canvas = canvases->get_Item(i);
                break;
            }
    ListRecyclePool<Canvas*>::Release(canvases);
}

void Graphic::OnEnable()
{
    FindOwningCanvas();
    CanvasGraphicRegistry::RegisterGraphicForCanvas(m_Canvas, this);
    if (TovraEngine::Object::op_Equality(s_WhiteTexture, nullptr)) s_WhiteTexture = Texture2D::get_whiteTexture();
    MarkAllDirty();
}

void Graphic::OnDisable()
{
    CanvasGraphicRegistry::UnregisterGraphicForCanvas(m_Canvas, this);
    CanvasRebuildRegistry::UnregisterFromRebuild(this);
    if (TovraEngine::Object::op_Inequality(get_canvasRenderer(), nullptr)) get_canvasRenderer()->Clear();
    LayoutRebuildEntry::QueueLayoutRebuild(get_rectTransform());
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy()) return;
    if (CanvasRebuildRegistry::IsRebuildingLayout())
        MarkVerticesDirty();
    else
    {
        MarkVerticesDirty();
        MarkLayoutDirty();
    }
}

void Graphic::OnBeforeTransformParentChanged()
{
    CanvasGraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    LayoutRebuildEntry::QueueLayoutRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    m_Canvas = nullptr;
    if (!IsActive()) return;
    FindOwningCanvas();
    CanvasGraphicRegistry::RegisterGraphicForCanvas(m_Canvas, this);
    MarkAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    Canvas* previous = m_Canvas;
    m_Canvas = nullptr;
    if (!IsActive()) return;
    FindOwningCanvas();
    if (TovraEngine::Object::op_Equality(previous, m_Canvas)) return;
    CanvasGraphicRegistry::UnregisterGraphicForCanvas(previous, this);
    if (IsActive()) CanvasGraphicRegistry::RegisterGraphicForCanvas(m_Canvas, this);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Graphic);
