#pragma once
// A sample script on a canvas above a row of laid-out images that an animation resizes: it logs the
// clock's time at load; in each Update the row's width and each child's inset from the row's left
// and top edges and its size (what the last layout pass left); in each LateUpdate the clock's time,
// the row's width and its second child's width as the frame's animation left them.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/RectTransform.h"
#include "Managed/TovraEngine/Time.h"

namespace SampleScripts
{
class AnimatedLayoutReporter : public TovraEngine::QorvaxBehaviour
{
public:
    int32_t frames;

    void Awake() { ScriptLog("AnimatedLayoutReporter", "loaded, time %.9g", double(TovraEngine::Time::get_time())); }

    void Update()
    {
        ++frames;
        TovraEngine::RectTransform* row = Row();
        if (row == nullptr) return;
        const TovraEngine::Rect outer = row->get_rect();
        for (int32_t i = 0; i < row->get_childCount(); ++i)
        {
            auto* cell = static_cast<TovraEngine::RectTransform*>(row->GetChild(i));
            const TovraEngine::Rect own = cell->get_rect();
            const TovraEngine::Vector3 at = cell->get_localPosition();
            ScriptLog("AnimatedLayoutReporter", "update %d row %.9g cell %d at %.9g, %.9g size %.9g x %.9g", frames,
                      double(outer.get_width()), i, double(at.x + own.get_x() - outer.get_x()),
                      double(outer.get_yMax() - (at.y + own.get_yMax())), double(own.get_width()),
                      double(own.get_height()));
        }
    }

    void LateUpdate()
    {
        TovraEngine::RectTransform* row = Row();
        if (row == nullptr || row->get_childCount() < 2) return;
        auto* second = static_cast<TovraEngine::RectTransform*>(row->GetChild(1));
        ScriptLog("AnimatedLayoutReporter", "late %d time %.9g row %.9g second %.9g", frames,
                  double(TovraEngine::Time::get_time()), double(row->get_rect().get_width()),
                  double(second->get_rect().get_width()));
    }

    QORVAX_CLASS(AnimatedLayoutReporter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "AnimatedLayoutReporter")
    {
        c.Field("frames", &AnimatedLayoutReporter::frames, qorvax::kFieldPrivate);
        c.Method("Awake", &AnimatedLayoutReporter::Awake);
        c.Method("Update", &AnimatedLayoutReporter::Update);
        c.Method("LateUpdate", &AnimatedLayoutReporter::LateUpdate);
    }

private:
    TovraEngine::RectTransform* Row()
    {
        TovraEngine::Transform* canvas = get_transform();
        if (canvas->get_childCount() == 0) return nullptr;
        return static_cast<TovraEngine::RectTransform*>(canvas->GetChild(0));
    }
};
} // namespace SampleScripts
