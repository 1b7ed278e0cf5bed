#include "Managed/TovraEngine/GUIUtility.h"

#include "Managed/TovraEngine/Event.h"
#include "Managed/TovraEngine/GUI.h"
#include "Managed/TovraEngine/GUIContent.h"
#include "Managed/TovraEngine/GUILayoutUtility.h"
#include "Managed/TovraEngine/GUISkin.h"

namespace TovraEngine
{
int32_t GUIUtility::s_SkinMode = 0;
int32_t GUIUtility::s_OwnerId = 0;

namespace
{
constexpr int32_t kEndLayoutPass = 8;

void ExitGUI()
{
    static qorvax::InternalCall<void()> s_Call("TovraEngine.GUIUtility::Internal_ExitGUI()");
    s_Call();
}

bool IsExitSignal(const qorvax::Exception* exception)
{
    return exception != nullptr && exception->GetClass() == qorvax::ClassOf<GUIExitSignal>();
}
} // namespace

float GUIUtility::get_pixelsPerPoint()
{
    static qorvax::InternalCall<float()> s_Call("TovraEngine.GUIUtility::Internal_GetPixelsPerPoint()");
    return s_Call();
}

int32_t GUIUtility::GetControlID(int32_t hint, int32_t focusType)
{
    static qorvax::InternalCall<int32_t(int32_t, int32_t)> s_Call(
        "TovraEngine.GUIUtility::GetControlID(System.Int32,TovraEngine.FocusType)");
    return s_Call(hint, focusType);
}

int32_t GUIUtility::GetControlIDForRect(int32_t hint, int32_t focusType, Rect rect)
{
    static qorvax::InternalCall<int32_t(int32_t, int32_t, Rect*)> s_Call(
        "TovraEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,TovraEngine.FocusType,"
        "TovraEngine.Rect&)");
    return s_Call(hint, focusType, &rect);
}

int32_t GUIUtility::get_hotControl()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.GUIUtility::Internal_GetHotControl()");
    return s_Call();
}

void GUIUtility::set_hotControl(int32_t value)
{
    static qorvax::InternalCall<void(int32_t)> s_Call("TovraEngine.GUIUtility::Internal_SetHotControl(System.Int32)");
    s_Call(value);
}

int32_t GUIUtility::get_keyboardControl()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.GUIUtility::get_keyboardControl()");
    return s_Call();
}

qorvax::String* GUIUtility::get_systemCopyBuffer()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call("TovraEngine.GUIUtility::get_systemCopyBuffer()");
    return s_Call();
}

void GUIUtility::set_systemCopyBuffer(qorvax::String* value)
{
    static qorvax::InternalCall<void(qorvax::String*)> s_Call(
        "TovraEngine.GUIUtility::set_systemCopyBuffer(System.String)");
    s_Call(value);
}

bool GUIUtility::get_mouseUsed()
{
    static qorvax::InternalCall<bool()> s_Call("TovraEngine.GUIUtility::get_mouseUsed()");
    return s_Call();
}

void GUIUtility::set_mouseUsed(bool value)
{
    static qorvax::InternalCall<void(bool)> s_Call("TovraEngine.GUIUtility::set_mouseUsed(System.Boolean)");
    s_Call(value);
}

GUISkin* GUIUtility::GetDefaultSkin()
{
    static qorvax::InternalCall<GUISkin*(int32_t)> s_Call(
        "TovraEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)");
    return s_Call(s_SkinMode);
}

void GUIUtility::RequireGUIPass()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.GUIUtility::Internal_GetGUIDepth()");
    if (s_Call() <= 0) qorvax::RaiseArgument("You can only call GUI functions from inside OnGUI.");
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t ownerId, int32_t layoutMode)
{
    s_SkinMode = skinMode;
    s_OwnerId = ownerId;
    GUI::set_skin(nullptr);
    if (layoutMode != 0)
    {
        GUILayoutUtility::SelectStateForId(ownerId, false);
        GUILayoutUtility::BeginFrame(ownerId);
    }
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t layoutMode)
{
    try
    {
        if (Event::get_current()->get_type() == kEndLayoutPass)
        {
            if (layoutMode == 1) GUILayoutUtility::LayoutAll();
            else if (layoutMode == 2) GUILayoutUtility::LayoutAllUnclamped();
        }
        GUILayoutUtility::SelectStateForId(s_OwnerId, false);
        GUIContent::ClearScratch();
    }
    catch (...)
    {
        ExitGUI();
        throw;
    }
    ExitGUI();
}

bool GUIUtility::EndGUIFromException(qorvax::Exception* exception)
{
    if (exception == nullptr) return false;
    if (!IsExitSignal(exception) && !IsExitSignal(exception->_innerException)) return false;
    ExitGUI();
    return true;
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::GUIExitSignal);
QORVAX_DESCRIBE_CLASS(TovraEngine::GUIUtility);
