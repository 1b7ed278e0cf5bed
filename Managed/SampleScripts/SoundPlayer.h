#pragma once
// A sample script for the audio scene: at its `shotUpdate`-th Update it plays `shot` once on its
// game object's audio source at `volumeScale`; from then on, once neither that source nor `far`
// plays, it asks the application to quit. The run lasts as long as the sounds, however many
// frames that takes.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Audio.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class SoundPlayer : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::AudioClip* shot;
    TovraEngine::AudioSource* far;
    int32_t shotUpdate;
    float volumeScale;
    int32_t updates;
    bool quitting;

    void Update()
    {
        ++updates;
        auto* near = GetComponent<TovraEngine::AudioSource>();
        if (updates == shotUpdate)
        {
            near->PlayOneShot(shot, volumeScale);
            ScriptLog("SoundPlayer", "one-shot at update %d, playing %s", updates, near->get_isPlaying() ? "yes" : "no");
        }
        if (updates > shotUpdate && !quitting && !near->get_isPlaying() && !far->get_isPlaying())
        {
            ScriptLog("SoundPlayer", "quiet at update %d", updates);
            quitting = true;
            TovraEngine::Application::Quit();
        }
    }

    QORVAX_CLASS(SoundPlayer, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "SoundPlayer")
    {
        c.Field("shot", &SoundPlayer::shot);
        c.Field("far", &SoundPlayer::far);
        c.Field("shotUpdate", &SoundPlayer::shotUpdate);
        c.Field("volumeScale", &SoundPlayer::volumeScale);
        c.Field("updates", &SoundPlayer::updates, qorvax::kFieldPrivate);
        c.Field("quitting", &SoundPlayer::quitting, qorvax::kFieldPrivate);
        c.Method("Update", &SoundPlayer::Update);
    }
};
} // namespace SampleScripts
