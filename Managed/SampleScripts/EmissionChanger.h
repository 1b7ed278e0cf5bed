#pragma once
// A sample script that changes its renderer's emission at a chosen frame, the way an animated
// emissive surface reaches realtime GI: in its `atFrame`-th Update it plays the clip `clip` of its
// Animation, whose curves set the renderer's "_EmissionColor", and logs the frame.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Animation.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class EmissionChanger : public TovraEngine::QorvaxBehaviour
{
public:
    qorvax::String* clip;
    int32_t atFrame;
    int32_t frames;

    void Update()
    {
        if (++frames != atFrame) return;
        TovraEngine::Animation* animation = GetComponent<TovraEngine::Animation>();
        const bool played = animation != nullptr && animation->Play(clip);
        ScriptLog("EmissionChanger", "%s %s at frame %d", played ? "playing" : "could not play",
                  qorvax::StringToUTF8(clip).c_str(), frames);
    }

    QORVAX_CLASS(EmissionChanger, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "EmissionChanger")
    {
        c.Field("clip", &EmissionChanger::clip);
        c.Field("atFrame", &EmissionChanger::atFrame);
        c.Field("frames", &EmissionChanger::frames, qorvax::kFieldPrivate);
        c.Method("Update", &EmissionChanger::Update);
    }
};
} // namespace SampleScripts
