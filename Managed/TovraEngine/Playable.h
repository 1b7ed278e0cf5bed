#pragma once
// The managed node of the engine's playable graph: the native playable it owns, its process-wide
// identifier, and the hooks the engine looks up by name on a playable's class and calls every frame
// and on state changes (empty here; scripts' playables override them).
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine::Experimental::Director
{
enum class PlayState : int32_t
{
    Paused = 0,
    Playing = 1,
};
QORVAX_ENUM(PlayState, "TovraEngine.dll", "TovraEngine.Experimental.Director", "PlayState")
{
    c.Value("Paused", PlayState::Paused);
    c.Value("Playing", PlayState::Playing);
}

// The clock record of one frame: 28 bytes, the three doubles right after the integer.
#pragma pack(push, 4)
struct FrameData
{
    int32_t updateId;
    double time;
    double lastTime;
    double timeScale;

    QORVAX_STRUCT(FrameData, "TovraEngine.dll", "TovraEngine.Experimental.Director", "FrameData")
    {
        c.Field("updateId", &FrameData::updateId);
        c.Field("time", &FrameData::time);
        c.Field("lastTime", &FrameData::lastTime);
        c.Field("timeScale", &FrameData::timeScale);
    }
};
#pragma pack(pop)
static_assert(sizeof(FrameData) == 28, "the native form is 28 bytes");

class Playable : public qorvax::Object
{
public:
    qorvax::IntPtr m_Ptr; // zero when there is no native playable
    int32_t m_UniqueId;

    int32_t GetUniqueID() { return m_UniqueId; }
    virtual void PrepareFrame(FrameData) {}
    virtual void ProcessFrame(FrameData, qorvax::Object*) {}
    virtual void OnSetTime(float) {}
    virtual void OnSetPlayState(PlayState) {}

    QORVAX_CLASS(Playable, qorvax::Object, "TovraEngine.dll", "TovraEngine.Experimental.Director", "Playable")
    {
        c.Field("m_Ptr", &Playable::m_Ptr, qorvax::kFieldPrivate);
        c.Field("m_UniqueId", &Playable::m_UniqueId, qorvax::kFieldPrivate);
        c.Method("GetUniqueID", &Playable::GetUniqueID);
        c.VirtualMethod("PrepareFrame", &Playable::PrepareFrame);
        c.VirtualMethod("ProcessFrame", &Playable::ProcessFrame);
        c.VirtualMethod("OnSetTime", &Playable::OnSetTime);
        c.VirtualMethod("OnSetPlayState", &Playable::OnSetPlayState);
    }
};
} // namespace TovraEngine::Experimental::Director
