#pragma once
// The managed half of the GUI's pass control: what the engine calls around every OnGUI, and the
// control-id, hot-control, keyboard, clipboard and mouse-used state the native GUI keeps.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class GUISkin;

// Ends a GUI pass early when raised from OnGUI; the engine takes it, alone or wrapped, as a
// normal end of the pass.
class GUIExitSignal : public qorvax::Exception
{
    QORVAX_CLASS(GUIExitSignal, qorvax::Exception, "TovraEngine.dll", "TovraEngine", "GUIExitSignal")
    {
        c.Sealed();
        c.Constructor(static_cast<void (GUIExitSignal::*)()>(&GUIExitSignal::ctor));
    }
};

class GUIUtility : public qorvax::Object
{
public:
    static int32_t s_SkinMode;
    static int32_t s_OwnerId;

    static float get_pixelsPerPoint();
    static int32_t GetControlID(int32_t hint, int32_t focusType);
    static int32_t GetControlIDForRect(int32_t hint, int32_t focusType, Rect rect);
    static int32_t get_hotControl();
    static void set_hotControl(int32_t value);
    static int32_t get_keyboardControl();
    static qorvax::String* get_systemCopyBuffer();
    static void set_systemCopyBuffer(qorvax::String* value);
    static bool get_mouseUsed();
    static void set_mouseUsed(bool value);
    static GUISkin* GetDefaultSkin();
    // Raises the argument error outside OnGUI.
    static void RequireGUIPass();

    // The engine's calls around one OnGUI of one owner.
    static void BeginGUI(int32_t skinMode, int32_t ownerId, int32_t layoutMode);
    static void EndGUI(int32_t layoutMode);
    static bool EndGUIFromException(qorvax::Exception* exception);

    QORVAX_CLASS(GUIUtility, qorvax::Object, "TovraEngine.dll", "TovraEngine", "GUIUtility")
    {
        c.StaticField("s_SkinMode", &GUIUtility::s_SkinMode, qorvax::kFieldPrivate);
        c.StaticField("s_OwnerId", &GUIUtility::s_OwnerId, qorvax::kFieldPrivate);
        c.Property("pixelsPerPoint", &GUIUtility::get_pixelsPerPoint);
        c.Method("GetControlID", &GUIUtility::GetControlID);
        c.Method("GetControlID", &GUIUtility::GetControlIDForRect);
        c.Property("hotControl", &GUIUtility::get_hotControl, &GUIUtility::set_hotControl);
        c.Property("keyboardControl", &GUIUtility::get_keyboardControl);
        c.Property("systemCopyBuffer", &GUIUtility::get_systemCopyBuffer, &GUIUtility::set_systemCopyBuffer);
        c.Property("mouseUsed", &GUIUtility::get_mouseUsed, &GUIUtility::set_mouseUsed);
        c.Method("GetDefaultSkin", &GUIUtility::GetDefaultSkin);
        c.Method("RequireGUIPass", &GUIUtility::RequireGUIPass);
        c.Method("BeginGUI", &GUIUtility::BeginGUI);
        c.Method("EndGUI", &GUIUtility::EndGUI);
        c.Method("EndGUIFromException", &GUIUtility::EndGUIFromException);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUIExitSignal);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::GUIUtility);
