#pragma once
// A sample script on a canvas: at its third Update (the layout of the first frames has run) it
// prints its canvas's scale factor and, depth first, every rectangle below it as its inset from
// the parent's left and top edges and its size, then quits.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace SampleScripts
{
class LayoutReporter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t updates;

    void Update()
    {
        if (++updates != 3) return;
        TovraEngine::Canvas* canvas = GetComponent<TovraEngine::Canvas>();
        ScriptLog("LayoutReporter", "scale %g", double(TovraEngine::Object::op_Implicit(canvas) ? canvas->get_scaleFactor() : 0));
        Report(get_transform());
        TovraEngine::Application::Quit();
    }

    QORVAX_CLASS(LayoutReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "LayoutReporter")
    {
        c.Field("updates", &LayoutReporter::updates, qorvax::kFieldPrivate);
        c.Method("Update", &LayoutReporter::Update);
    }

private:
    static void Report(TovraEngine::Transform* parent)
    {
        auto* outer = static_cast<TovraEngine::RectTransform*>(parent);
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
        {
            TovraEngine::Transform* transform = parent->GetChild(i);
            if (transform->GetClass() != qorvax::ClassOf<TovraEngine::RectTransform>()) continue;
            auto* child = static_cast<TovraEngine::RectTransform*>(transform);
            const TovraEngine::Rect own = child->get_rect();
            const TovraEngine::Vector3 at = child->get_localPosition();
            ScriptLog("LayoutReporter", "%s at %g, %g size %g x %g",
                      qorvax::StringToUTF8(child->get_gameObject()->get_name()).c_str(),
                      double(at.x + own.get_x() - outer->get_rect().get_x()),
                      double(outer->get_rect().get_yMax() - (at.y + own.get_yMax())), double(own.get_width()),
                      double(own.get_height()));
            Report(child);
        }
    }
};
} // namespace SampleScripts
