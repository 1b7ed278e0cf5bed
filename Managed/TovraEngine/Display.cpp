#include "Managed/TovraEngine/Display.h"

namespace TovraEngine
{
qorvax::Array<Display*>* Display::s_Displays;
Display* Display::s_MainDisplay;
DisplaysUpdatedCallback* Display::s_OnDisplaysUpdated;

namespace
{
// The list before the engine reports any display: one display with a zero handle.
void EnsureDisplayList()
{
    if (Display::s_Displays != nullptr) return;
    Display::s_Displays = qorvax::NewArray<Display*>(1);
    (*Display::s_Displays)[0] = qorvax::New<Display>();
    Display::s_MainDisplay = (*Display::s_Displays)[0];
}
} // namespace

qorvax::Array<Display*>* Display::get_displays()
{
    EnsureDisplayList();
    return s_Displays;
}

Display* Display::get_main()
{
    EnsureDisplayList();
    return s_MainDisplay;
}

void Display::RecreateDisplayList(qorvax::Array<qorvax::IntPtr>* nativeDisplays)
{
    const intptr_t count = intptr_t(qorvax::ArrayLength(nativeDisplays));
    auto* displays = qorvax::NewArray<Display*>(count);
    for (intptr_t i = 0; i < count; ++i)
    {
        (*displays)[i] = qorvax::New<Display>();
        (*displays)[i]->nativeDisplay = (*nativeDisplays)[i];
    }
    s_Displays = displays;
    s_MainDisplay = count > 0 ? (*displays)[0] : nullptr;
}

void Display::FireDisplaysUpdated()
{
    if (s_OnDisplaysUpdated != nullptr) qorvax::DelegateInvoke(s_OnDisplaysUpdated, nullptr);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::DisplaysUpdatedCallback);
QORVAX_DESCRIBE_CLASS(TovraEngine::Display);
