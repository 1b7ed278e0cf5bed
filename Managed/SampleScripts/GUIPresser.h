#pragma once
// A sample script drawing with the immediate-mode GUI in the default skin: a button with its own
// rectangle that counts its presses (each press logs the count), a label showing the count below
// it, and inside a fixed region a column the automatic layout places (a label, then a button).
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/GUI.h"
#include "Managed/TovraEngine/GUIAutoLayout.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class GUIPresser : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Rect buttonRect;
    qorvax::String* buttonText;
    TovraEngine::Rect countRect;
    qorvax::String* countPrefix;
    TovraEngine::Rect regionRect;
    qorvax::String* columnLabel;
    qorvax::String* columnButton;
    int32_t presses = 0;

    void OnGUI()
    {
        namespace te = TovraEngine;
        if (te::GUI::Button(buttonRect, buttonText))
        {
            ++presses;
            ScriptLog("GUIPresser", "%s%d", qorvax::StringToUTF8(countPrefix).c_str(), presses);
        }
        const std::string count = qorvax::StringToUTF8(countPrefix) + std::to_string(presses);
        te::GUI::Label(countRect, qorvax::StringNew(count.c_str()));
        te::GUIAutoLayout::BeginRegion(regionRect);
        te::GUIAutoLayout::BeginColumn(nullptr);
        te::GUIAutoLayout::Label(columnLabel, nullptr);
        if (te::GUIAutoLayout::Button(columnButton, nullptr)) ScriptLog("GUIPresser", "column button pressed");
        te::GUIAutoLayout::EndRow();
        te::GUIAutoLayout::EndRegion();
    }

    QORVAX_CLASS(GUIPresser, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "GUIPresser")
    {
        c.Field("buttonRect", &GUIPresser::buttonRect);
        c.Field("buttonText", &GUIPresser::buttonText);
        c.Field("countRect", &GUIPresser::countRect);
        c.Field("countPrefix", &GUIPresser::countPrefix);
        c.Field("regionRect", &GUIPresser::regionRect);
        c.Field("columnLabel", &GUIPresser::columnLabel);
        c.Field("columnButton", &GUIPresser::columnButton);
        c.Method("OnGUI", &GUIPresser::OnGUI);
    }
};
} // namespace SampleScripts
