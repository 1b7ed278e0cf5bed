#pragma once
// The displays the engine reports; the engine replaces the list when the set of displays changes
// and then announces it.
#include "Kits/Qorvax/Delegate.h"

namespace TovraEngine
{
class DisplaysUpdatedCallback : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(DisplaysUpdatedCallback, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine",
                 "DisplaysUpdatedCallback")
    {
    }
};

class Display : public qorvax::Object
{
public:
    qorvax::IntPtr nativeDisplay; // zero for the display made before the engine reports any

    static qorvax::Array<Display*>* s_Displays;
    static Display* s_MainDisplay;
    static DisplaysUpdatedCallback* s_OnDisplaysUpdated;

    static qorvax::Array<Display*>* get_displays();
    static Display* get_main();
    static void RecreateDisplayList(qorvax::Array<qorvax::IntPtr>* nativeDisplays);
    static void FireDisplaysUpdated();

    QORVAX_CLASS(Display, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Display")
    {
        c.Field("nativeDisplay", &Display::nativeDisplay, qorvax::kFieldPrivate);
        c.StaticField("displays", &Display::s_Displays);
        c.StaticField("_mainDisplay", &Display::s_MainDisplay, qorvax::kFieldPrivate);
        c.StaticField("onDisplaysUpdated", &Display::s_OnDisplaysUpdated);
        c.Method("get_displays", &Display::get_displays);
        c.Method("get_main", &Display::get_main);
        c.Method("RecreateDisplayList", &Display::RecreateDisplayList);
        c.Method("FireDisplaysUpdated", &Display::FireDisplaysUpdated);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::DisplaysUpdatedCallback);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Display);
