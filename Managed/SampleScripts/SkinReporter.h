#pragma once
// A sample script holding a skin: in Start it looks a custom style up by a name in another case and
// prints what loading gave it (its font and normal background come from references resolved after
// loading), then quits.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/GUISkin.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class SkinReporter : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr const char* kLookedUpName = "bAdGe";

    TovraEngine::GUISkin* skin;

    void Start()
    {
        using TovraEngine::Object;
        if (!Object::op_Implicit(skin))
            ScriptLog("SkinReporter", "no skin");
        else if (TovraEngine::GUIStyle* style = skin->FindStyle(qorvax::StringNew(kLookedUpName)))
            ScriptLog("SkinReporter", "%s: %s found, font %s, size %d, fixed height %g, margin left %d, background %s",
                      qorvax::StringToUTF8(skin->get_name()).c_str(), qorvax::StringToUTF8(style->get_name()).c_str(),
                      NameOf(style->get_font()).c_str(), style->get_fontSize(), double(style->get_fixedHeight()),
                      style->get_margin()->get_left(), NameOf(style->get_normal()->get_background()).c_str());
        else
            ScriptLog("SkinReporter", "no style %s", kLookedUpName);
        TovraEngine::Application::Quit();
    }

    QORVAX_CLASS(SkinReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "SkinReporter")
    {
        c.Field("skin", &SkinReporter::skin);
        c.Method("Start", &SkinReporter::Start);
    }

private:
    static std::string NameOf(TovraEngine::Object* object)
    {
        return TovraEngine::Object::op_Implicit(object) ? qorvax::StringToUTF8(object->get_name()) : "none";
    }
};
} // namespace SampleScripts
