#pragma once
// One pooled sound object of the sound player: it plays its clip and goes back to the pool by
// switching its object off once the sound has ended (a clipless entry on the frame after).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Audio.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class SoundSource : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::AudioSource* audioSource;
    // The resource path the entry was made for, kept with or without a clip, so a request for a
    // missing clip reuses its entry.
    qorvax::String* clipName;

    // Loads the clip and plays it; none, with no audio source added, when there is no clip.
    TovraEngine::AudioSource* Init(qorvax::String* path, int32_t mode, float volume, TovraEngine::Vector3 position);
    // Mode 2 loops, any other plays once; a non-zero position places a full 3D sound there.
    TovraEngine::AudioSource* Play(int32_t mode, float volume, TovraEngine::Vector3 position);
    void Update();

    QORVAX_CLASS(SoundSource, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "SoundSource")
    {
        c.Field("audioSource", &SoundSource::audioSource);
        c.Field("clipName", &SoundSource::clipName);
        c.Method("Init", &SoundSource::Init);
        c.Method("Play", &SoundSource::Play);
        c.Method("Update", &SoundSource::Update);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SoundSource);
