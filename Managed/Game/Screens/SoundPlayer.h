#pragma once
// The game's audio front end: a looping music source, the click source buttons play first, and a
// pool of one-shot sound objects reused by clip path (grown by one whenever every object of the
// path is busy, emptied only by ClearSounds). The two volumes are kept in the preference store.
// Its objects survive scene loads. Main thread only.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/Singleton.h"
#include "Managed/Game/Screens/SoundSource.h"

namespace Game
{
class SoundPlayer : public Singleton<SoundPlayer>
{
public:
    static constexpr float kDefaultMusicVolume = 0.3f;
    static constexpr float kDefaultSoundVolume = 1.0f;

    TovraEngine::GameObject* rootObject;
    TovraEngine::GameObject* poolParent;
    TovraEngine::AudioSource* musicSource;
    TovraEngine::AudioSource* clickSource;
    float soundVolume;
    qorvax::List<SoundSource*>* pool;

    // The stored volumes, 0.3 and 1.0 when absent.
    void ctor();
    // Makes what is missing of the root, the music and the click.
    void Setup(float musicVolume, float volume);
    bool IsMusicPlaying();
    float GetMusicVolume();
    // With save the value is stored and the store saved at once.
    void SetMusicVolume(float volume, bool save);
    void PlayMusic(qorvax::String* path);
    void StopMusic();
    // False plays again (from the start when it was stopped).
    void PauseMusic(bool pause);
    void PlayClick();
    // Every pooled object and the pool's parent go; the next sound makes a new parent.
    void ClearSounds();
    float GetSoundVolume() { return soundVolume; }
    // Later sounds and the click; sounds already playing keep theirs.
    void SetSoundVolume(float volume, bool save);
    // The screens' sound toggle: the default volumes on, silence off, both saved.
    void SetSoundOn(bool on)
    {
        SetMusicVolume(on ? kDefaultMusicVolume : 0.0f, true);
        SetSoundVolume(on ? kDefaultSoundVolume : 0.0f, true);
    }
    // A free pooled object of the path, or a new one; its audio source, none without a clip. Every
    // pooled sound starts at the zero position, unplaced.
    TovraEngine::AudioSource* PlaySound(qorvax::String* path, TovraEngine::Vector3 position, int32_t mode);
    TovraEngine::AudioSource* PlaySound(qorvax::String* path, int32_t mode) { return PlaySound(path, {0, 0, 0}, mode); }
    static void StopSource(TovraEngine::AudioSource* source);

    QORVAX_CLASS(SoundPlayer, Singleton<SoundPlayer>, "Game.dll", "Game", "SoundPlayer")
    {
        using TovraEngine::AudioSource;
        using TovraEngine::Vector3;
        c.Field("rootObject", &SoundPlayer::rootObject);
        c.Field("poolParent", &SoundPlayer::poolParent);
        c.Field("musicSource", &SoundPlayer::musicSource);
        c.Field("clickSource", &SoundPlayer::clickSource);
        c.Field("soundVolume", &SoundPlayer::soundVolume);
        c.Field("pool", &SoundPlayer::pool);
        c.Constructor(&SoundPlayer::ctor);
        c.Method("Setup", &SoundPlayer::Setup);
        c.Method("IsMusicPlaying", &SoundPlayer::IsMusicPlaying);
        c.Method("GetMusicVolume", &SoundPlayer::GetMusicVolume);
        c.Method("SetMusicVolume", &SoundPlayer::SetMusicVolume);
        c.Method("PlayMusic", &SoundPlayer::PlayMusic);
        c.Method("StopMusic", &SoundPlayer::StopMusic);
        c.Method("PauseMusic", &SoundPlayer::PauseMusic);
        c.Method("PlayClick", &SoundPlayer::PlayClick);
        c.Method("ClearSounds", &SoundPlayer::ClearSounds);
        c.Method("GetSoundVolume", &SoundPlayer::GetSoundVolume);
        c.Method("SetSoundVolume", &SoundPlayer::SetSoundVolume);
        c.Method("SetSoundOn", &SoundPlayer::SetSoundOn);
        c.Method("PlaySound", static_cast<AudioSource* (SoundPlayer::*)(qorvax::String*, Vector3, int32_t)>(&SoundPlayer::PlaySound));
        c.Method("PlaySound", static_cast<AudioSource* (SoundPlayer::*)(qorvax::String*, int32_t)>(&SoundPlayer::PlaySound));
        c.Method("StopSource", &SoundPlayer::StopSource);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::SoundPlayer);
