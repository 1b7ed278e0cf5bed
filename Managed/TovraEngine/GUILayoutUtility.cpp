#include "Managed/TovraEngine/GUILayoutUtility.h"

#include <algorithm>

#include "Managed/TovraEngine/Event.h"
#include "Managed/TovraEngine/GUIStyle.h"
#include "Managed/TovraEngine/GUIUtility.h"
#include "Managed/TovraEngine/Screen.h"

namespace TovraEngine
{
GUILayoutUtility::StateMap* GUILayoutUtility::s_StoredLayouts = nullptr;
GUILayoutUtility::StateMap* GUILayoutUtility::s_StoredWindows = nullptr;
GUILayoutState* GUILayoutUtility::s_Current = nullptr;

namespace
{
constexpr int32_t kLayoutPass = 8;
constexpr int32_t kUsedEvent = 12;

int32_t PassKind()
{
    return Event::get_current()->get_type();
}

bool IsContainerClass(const qorvax::Class* klass)
{
    const qorvax::Class* base = qorvax::ClassOf<GUILayoutContainer>();
    return klass == base || klass->IsSubclassOf(base);
}

// Null when the cell is no container.
GUILayoutContainer* ContainerOrNull(GUILayoutCell* cell)
{
    return cell != nullptr && IsContainerClass(cell->GetClass()) ? static_cast<GUILayoutContainer*>(cell) : nullptr;
}

GUILayoutContainer* AsContainer(GUILayoutCell* cell)
{
    GUILayoutContainer* container = ContainerOrNull(cell);
    if (container == nullptr && cell != nullptr)
        qorvax::RaiseInvalidCast(cell->GetClass(), qorvax::ClassOf<GUILayoutContainer>());
    return container;
}

// Starts a fresh tree for the layout pass, or re-selects the recorded one.
void BeginTree(GUILayoutState* state, GUILayoutContainer* root)
{
    GUILayoutState* current = GUILayoutUtility::get_current();
    if (PassKind() == kLayoutPass)
    {
        state->topLevel = root;
        state->containerStack = qorvax::New<qorvax::Stack<GUILayoutContainer*>>();
        state->containerStack->Push(root);
        state->windows = qorvax::New<GUILayoutContainer>();
    }
    current->topLevel = state->topLevel;
    current->containerStack = state->containerStack;
    current->windows = state->windows;
}

// A window declared without a style lays out as one of no style.
GUIStyle* StyleOrNone(GUIStyle* style)
{
    return style != nullptr ? style : GUIStyle::get_none();
}

float LimitTo(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

GUILayoutContainer* OpenContainer(GUIStyle* style, GUILayoutConstraints* constraints, qorvax::SystemType* type,
                                  GUILayoutContainer* parent)
{
    GUILayoutState* current = GUILayoutUtility::get_current();
    GUILayoutContainer* container = nullptr;
    const int32_t kind = PassKind();
    if (kind == kLayoutPass || kind == kUsedEvent)
    {
        container = GUILayoutUtility::CreateContainerOfType(type);
        container->set_style(StyleOrNone(style));
        if (constraints != nullptr) container->ApplyConstraints(constraints);
        parent->Add(container);
    }
    else
    {
        container = ContainerOrNull(parent->GetNext());
        if (container == nullptr)
            qorvax::RaiseArgument("GUI layout: a container was expected in the same place as in the layout pass; "
                                  "event " + std::to_string(Event::get_current()->get_rawType()));
        container->ResetCursor();
    }
    current->containerStack->Push(container);
    current->topLevel = container;
    return container;
}
} // namespace

void GUILayoutState::ctor()
{
    topLevel = qorvax::New<GUILayoutContainer>();
    containerStack = qorvax::New<qorvax::Stack<GUILayoutContainer*>>();
    containerStack->Push(topLevel);
    windows = qorvax::New<GUILayoutContainer>();
}

GUILayoutState* GUILayoutUtility::get_current()
{
    if (s_Current == nullptr) s_Current = qorvax::New<GUILayoutState>();
    return s_Current;
}

GUILayoutState* GUILayoutUtility::SelectStateForId(int32_t id, bool isWindow)
{
    StateMap*& map = isWindow ? s_StoredWindows : s_StoredLayouts;
    if (map == nullptr) map = qorvax::New<StateMap>();
    GUILayoutState* state = nullptr;
    if (!map->TryGetValue(id, state))
    {
        state = qorvax::New<GUILayoutState>();
        map->set_Item(id, state);
    }
    GUILayoutState* current = get_current();
    current->topLevel = state->topLevel;
    current->containerStack = state->containerStack;
    current->windows = state->windows;
    return state;
}

void GUILayoutUtility::BeginFrame(int32_t id)
{
    GUILayoutState* state = SelectStateForId(id, false);
    BeginTree(state, PassKind() == kLayoutPass ? qorvax::New<GUILayoutContainer>() : nullptr);
}

void GUILayoutUtility::BeginWindowFrame(int32_t windowId, GUIStyle* style, GUILayoutConstraints* constraints)
{
    GUILayoutState* state = SelectStateForId(windowId, true);
    GUILayoutContainer* root = nullptr;
    if (PassKind() == kLayoutPass)
    {
        root = qorvax::New<GUILayoutContainer>();
        root->set_style(StyleOrNone(style));
        root->windowId = windowId;
        if (constraints != nullptr) root->ApplyConstraints(constraints);
    }
    BeginTree(state, root);
}

void GUILayoutUtility::LayoutAll()
{
    GUILayoutContainer* root = get_current()->topLevel;
    if (root->windowId == -1)
    {
        const float points = GUIUtility::get_pixelsPerPoint();
        root->CalcWidth();
        root->SetHorizontal(0, std::min(float(Screen::get_width()) / points, root->maxWidth));
        root->CalcHeight();
        root->SetVertical(0, std::min(float(Screen::get_height()) / points, root->maxHeight));
    }
    else
        LayoutSingleContainer(root);
    LayoutFreeContainer(get_current()->windows);
}

void GUILayoutUtility::LayoutAllUnclamped()
{
    GUILayoutContainer* root = get_current()->topLevel;
    const float points = GUIUtility::get_pixelsPerPoint();
    root->CalcWidth();
    root->SetHorizontal(0, float(Screen::get_width()) / points);
    root->CalcHeight();
    root->SetVertical(0, float(Screen::get_height()) / points);
    LayoutFreeContainer(get_current()->windows);
}

void GUILayoutUtility::LayoutFreeContainer(GUILayoutContainer* container)
{
    for (int32_t i = 0; i < container->cells->get_Count(); ++i)
        LayoutSingleContainer(AsContainer(container->cells->get_Item(i)));
    container->ResetCursor();
}

void GUILayoutUtility::LayoutSingleContainer(GUILayoutContainer* c)
{
    if (!c->isWindow)
    {
        const float minWidth = c->minWidth, maxWidth = c->maxWidth;
        c->CalcWidth();
        c->SetHorizontal(c->rect.get_x(), LimitTo(c->maxWidth, minWidth, maxWidth));
        const float minHeight = c->minHeight, maxHeight = c->maxHeight;
        c->CalcHeight();
        c->SetVertical(c->rect.get_y(), LimitTo(c->maxHeight, minHeight, maxHeight));
        return;
    }
    c->CalcWidth();
    const Rect r = GetWindowRect(c->windowId);
    c->SetHorizontal(r.get_x(), LimitTo(r.get_width(), c->minWidth, c->maxWidth));
    c->CalcHeight();
    c->SetVertical(r.get_y(), LimitTo(r.get_height(), c->minHeight, c->maxHeight));
    MoveWindow(c->windowId, c->rect);
}

GUILayoutContainer* GUILayoutUtility::CreateContainerOfType(qorvax::SystemType* type)
{
    qorvax::Class* klass = type != nullptr ? qorvax::ClassFromSystemType(type) : nullptr;
    if (klass == nullptr || !IsContainerClass(klass))
        qorvax::RaiseArgument("GUI layout: the container type must be GUILayoutContainer or derive from it");
    auto* container = static_cast<GUILayoutContainer*>(qorvax::ObjectNew(klass));
    qorvax::ObjectInit(container);
    return container;
}

GUILayoutContainer* GUILayoutUtility::BeginContainer(GUIStyle* style, GUILayoutConstraints* constraints,
                                                     qorvax::SystemType* type)
{
    return OpenContainer(style, constraints, type, get_current()->topLevel);
}

void GUILayoutUtility::EndContainer()
{
    GUILayoutState* current = get_current();
    current->containerStack->Pop();
    current->topLevel = AsContainer(current->containerStack->Peek());
}

GUILayoutContainer* GUILayoutUtility::BeginRegionContainer(GUIStyle* style, qorvax::SystemType* type)
{
    return OpenContainer(style, nullptr, type, get_current()->windows);
}

Rect GUILayoutUtility::GetRect(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints)
{
    GUIUtility::RequireGUIPass();
    const int32_t kind = PassKind();
    if (kind == kUsedEvent) return GUILayoutCell::placeholderRect;
    GUILayoutContainer* top = get_current()->topLevel;
    if (kind != kLayoutPass) return top->GetNext()->rect;
    if (style->get_heightDependsOnWidth())
    {
        top->Add(qorvax::New<GUIWrappedTextCell>(style, content, constraints));
        return GUILayoutCell::placeholderRect;
    }
    Vector2 limits{0, 0};
    if (constraints != nullptr)
        for (int32_t i = 0; i < constraints->Length(); ++i)
        {
            GUILayoutConstraint* constraint = (*constraints)[i];
            if (constraint->kind == GUILayoutConstraint::kMaxWidth) limits.x = qorvax::UnboxValue<float>(constraint->value);
            if (constraint->kind == GUILayoutConstraint::kMaxHeight) limits.y = qorvax::UnboxValue<float>(constraint->value);
        }
    const Vector2 size = style->CalcSizeWithConstraints(content, limits);
    top->Add(qorvax::New<GUILayoutCell>(size.x, size.x, size.y, size.y, style, constraints));
    return GUILayoutCell::placeholderRect;
}

Rect GUILayoutUtility::GetRectForSize(float width, float height, GUIStyle* style, GUILayoutConstraints* constraints)
{
    const int32_t kind = PassKind();
    if (kind == kUsedEvent) return GUILayoutCell::placeholderRect;
    GUILayoutContainer* top = get_current()->topLevel;
    if (kind != kLayoutPass) return top->GetNext()->rect;
    top->Add(qorvax::New<GUILayoutCell>(width, width, height, height, style, constraints));
    return GUILayoutCell::placeholderRect;
}

Rect GUIGridCell::GetRect(qorvax::Array<GUIContent*>* contents, int32_t columns, GUIStyle* style,
                          GUILayoutConstraints* constraints)
{
    const int32_t kind = PassKind();
    if (kind == kUsedEvent) return GUILayoutCell::placeholderRect;
    GUILayoutContainer* top = GUILayoutUtility::get_current()->topLevel;
    if (kind != kLayoutPass) return top->GetNext()->rect;
    top->Add(qorvax::New<GUIGridCell>(contents, columns, style, constraints));
    return Rect{};
}

GUIStyle* GUILayoutUtility::get_gapStyle()
{
    GUIStyle* style = GUILayoutCell::get_gapStyle();
    style->set_stretchWidth(false);
    return style;
}

Rect GUILayoutUtility::GetWindowRect(int32_t windowId)
{
    static qorvax::InternalCall<void(int32_t, Rect*)> s_Call(
        "TovraEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,TovraEngine.Rect&)");
    Rect rect{};
    s_Call(windowId, &rect);
    return rect;
}

void GUILayoutUtility::MoveWindow(int32_t windowId, Rect rect)
{
    static qorvax::InternalCall<void(int32_t, Rect*)> s_Call(
        "TovraEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,TovraEngine.Rect&)");
    s_Call(windowId, &rect);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::GUILayoutState);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUILayoutUtility);
