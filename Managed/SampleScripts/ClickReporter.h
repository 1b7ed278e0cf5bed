#pragma once
// A sample script: prints every mouse message its game object receives, one line each; a click
// (released over the object it was pressed on) ends the run.
#include <cstdio>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class ClickReporter : public TovraEngine::QorvaxBehaviour
{
public:
    void OnMouseDown() { Print("OnMouseDown"); }
    void OnMouseUp() { Print("OnMouseUp"); }
    void OnMouseDrag() { Print("OnMouseDrag"); }
    void OnMouseEnter() { Print("OnMouseEnter"); }
    void OnMouseOver() { Print("OnMouseOver"); }
    void OnMouseExit() { Print("OnMouseExit"); }
    void OnMouseUpAsButton()
    {
        Print("OnMouseUpAsButton");
        TovraEngine::Application::Quit();
    }

    QORVAX_CLASS(ClickReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "ClickReporter")
    {
        c.Method("OnMouseDown", &ClickReporter::OnMouseDown);
        c.Method("OnMouseUpAsButton", &ClickReporter::OnMouseUpAsButton);
        c.Method("OnMouseUp", &ClickReporter::OnMouseUp);
        c.Method("OnMouseDrag", &ClickReporter::OnMouseDrag);
        c.Method("OnMouseEnter", &ClickReporter::OnMouseEnter);
        c.Method("OnMouseOver", &ClickReporter::OnMouseOver);
        c.Method("OnMouseExit", &ClickReporter::OnMouseExit);
    }

private:
    void Print(const char* message)
    {
        std::printf("ClickReporter %s: %s\n", qorvax::StringToUTF8(get_name()).c_str(), message);
        std::fflush(stdout);
    }
};
} // namespace SampleScripts
