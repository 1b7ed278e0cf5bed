#pragma once
// The automatic-layout state of every script and every window: the tree recorded in the layout
// pass of a frame, handed out cell by cell in its later passes.
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/GUILayoutCells.h"

namespace TovraEngine
{
class GUILayoutState : public qorvax::Object
{
public:
    GUILayoutContainer* topLevel;
    qorvax::Stack<GUILayoutContainer*>* containerStack;
    // The fixed regions opened with BeginRegion.
    GUILayoutContainer* windows;

    void ctor();

    QORVAX_CLASS(GUILayoutState, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUILayoutState")
    {
        c.Sealed();
        c.Field("topLevel", &GUILayoutState::topLevel);
        c.Field("containerStack", &GUILayoutState::containerStack);
        c.Field("windows", &GUILayoutState::windows);
        c.Constructor(&GUILayoutState::ctor);
    }
};

class GUILayoutUtility : public qorvax::Object
{
public:
    using StateMap = qorvax::Dictionary<int32_t, GUILayoutState*>;
    static StateMap* s_StoredLayouts;
    static StateMap* s_StoredWindows;
    // A view on the selected owner's state, not an owner itself.
    static GUILayoutState* s_Current;

    static GUILayoutState* get_current();
    static GUILayoutState* SelectStateForId(int32_t id, bool isWindow);
    static void BeginFrame(int32_t id);
    static void BeginWindowFrame(int32_t windowId, GUIStyle* style, GUILayoutConstraints* constraints);
    static void LayoutAll();
    static void LayoutAllUnclamped();
    static void LayoutFreeContainer(GUILayoutContainer* container);
    static void LayoutSingleContainer(GUILayoutContainer* container);
    // Raises the argument error for a type that is no container type.
    static GUILayoutContainer* CreateContainerOfType(qorvax::SystemType* type);
    static GUILayoutContainer* BeginContainer(GUIStyle* style, GUILayoutConstraints* constraints,
                                              qorvax::SystemType* type);
    static void EndContainer();
    static GUILayoutContainer* BeginRegionContainer(GUIStyle* style, qorvax::SystemType* type);
    static Rect GetRect(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints);
    static Rect GetRectForSize(float width, float height, GUIStyle* style, GUILayoutConstraints* constraints);
    static GUIStyle* get_gapStyle();
    static Rect GetWindowRect(int32_t windowId);
    static void MoveWindow(int32_t windowId, Rect rect);

    QORVAX_CLASS(GUILayoutUtility, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUILayoutUtility")
    {
        c.StaticField("s_StoredLayouts", &GUILayoutUtility::s_StoredLayouts, qorvax::kFieldPrivate);
        c.StaticField("s_StoredWindows", &GUILayoutUtility::s_StoredWindows, qorvax::kFieldPrivate);
        c.StaticField("s_Current", &GUILayoutUtility::s_Current, qorvax::kFieldPrivate);
        c.Property("current", &GUILayoutUtility::get_current);
        c.Method("SelectStateForId", &GUILayoutUtility::SelectStateForId);
        c.Method("BeginFrame", &GUILayoutUtility::BeginFrame);
        c.Method("BeginWindowFrame", &GUILayoutUtility::BeginWindowFrame);
        c.Method("LayoutAll", &GUILayoutUtility::LayoutAll);
        c.Method("LayoutAllUnclamped", &GUILayoutUtility::LayoutAllUnclamped);
        c.Method("LayoutFreeContainer", &GUILayoutUtility::LayoutFreeContainer);
        c.Method("LayoutSingleContainer", &GUILayoutUtility::LayoutSingleContainer);
        c.Method("CreateContainerOfType", &GUILayoutUtility::CreateContainerOfType);
        c.Method("BeginContainer", &GUILayoutUtility::BeginContainer);
        c.Method("EndContainer", &GUILayoutUtility::EndContainer);
        c.Method("BeginRegionContainer", &GUILayoutUtility::BeginRegionContainer);
        c.Method("GetRect", &GUILayoutUtility::GetRect);
        c.Method("GetRect", &GUILayoutUtility::GetRectForSize);
        c.Property("gapStyle", &GUILayoutUtility::get_gapStyle);
        c.Method("GetWindowRect", &GUILayoutUtility::GetWindowRect);
        c.Method("MoveWindow", &GUILayoutUtility::MoveWindow);
    }
};

} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUILayoutState);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUILayoutUtility);
