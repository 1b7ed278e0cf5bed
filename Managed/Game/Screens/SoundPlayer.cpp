#include "Managed/Game/Screens/SoundPlayer.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Screens/TransformUtil.h"
#include "Managed/TovraEngine/PlayerPrefs.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
bool Gone(te::Object* object)
{
    return te::Object::op_Equality(object, nullptr);
}

te::GameObject* Kept(const char* name)
{
    auto* made = qorvax::New<te::GameObject>(qorvax::StringLiteral(name));
    te::Object::DontDestroyOnLoad(made);
    return made;
}

te::AudioSource* FlatSource(te::GameObject* root, const char* name, bool loop, float volume)
{
    auto* holder = qorvax::New<te::GameObject>(qorvax::StringLiteral(name));
    TransformUtil::AttachAndReset(holder->get_transform(), root->get_transform());
    te::AudioSource* source = holder->AddComponent<te::AudioSource>();
    source->set_loop(loop);
    source->set_spatialBlend(0.0f);
    source->set_volume(volume);
    return source;
}
} // namespace

void SoundPlayer::ctor()
{
    soundVolume = 1.0f;
    pool = qorvax::New<qorvax::List<SoundSource*>>();
    Setup(te::PlayerPrefs::GetFloat(qorvax::StringLiteral(Literals::kPrefMusicVolume), kDefaultMusicVolume),
          te::PlayerPrefs::GetFloat(qorvax::StringLiteral(Literals::kPrefSoundVolume), kDefaultSoundVolume));
}

void SoundPlayer::Setup(float musicVolume, float volume)
{
    soundVolume = volume;
    if (Gone(rootObject))
        rootObject = Kept(Literals::kObjectSoundRoot);
    if (Gone(musicSource))
        musicSource = FlatSource(rootObject, Literals::kObjectMusic, true, musicVolume);
    if (Gone(clickSource))
    {
        clickSource = FlatSource(rootObject, Literals::kObjectClick, false, volume);
        clickSource->set_clip(ResourceUtil::LoadAudioClip(qorvax::StringLiteral(Literals::kSoundClick)));
    }
}

bool SoundPlayer::IsMusicPlaying()
{
    return !Gone(musicSource) && musicSource->get_isPlaying();
}

float SoundPlayer::GetMusicVolume()
{
    return Gone(musicSource) ? 0.0f : musicSource->get_volume();
}

void SoundPlayer::SetMusicVolume(float volume, bool save)
{
    if (Gone(musicSource))
        return;
    musicSource->set_volume(volume);
    if (save)
    {
        te::PlayerPrefs::SetFloat(qorvax::StringLiteral(Literals::kPrefMusicVolume), volume);
        te::PlayerPrefs::Save();
    }
}

void SoundPlayer::PlayMusic(qorvax::String* path)
{
    if (Gone(musicSource))
        return;
    te::AudioClip* clip = ResourceUtil::LoadAudioClip(path);
    musicSource->set_clip(clip);
    if (clip != nullptr)
        musicSource->Play();
}

void SoundPlayer::StopMusic()
{
    if (!Gone(musicSource))
        musicSource->Stop();
}

void SoundPlayer::PauseMusic(bool pause)
{
    if (Gone(musicSource))
        return;
    if (pause)
        musicSource->Pause();
    else
        musicSource->Play();
}

void SoundPlayer::PlayClick()
{
    if (!Gone(clickSource))
        clickSource->Play();
}

void SoundPlayer::ClearSounds()
{
    for (int32_t i = 0; i < pool->get_Count(); ++i)
    {
        SoundSource* entry = pool->get_Item(i);
        if (!Gone(entry))
            te::Object::Destroy(entry->get_gameObject());
    }
    pool->Clear();
    if (!Gone(poolParent))
        te::Object::Destroy(poolParent);
    // The parent goes at the end of the frame: a sound asked for before then needs a new one.
    poolParent = nullptr;
}

void SoundPlayer::SetSoundVolume(float volume, bool save)
{
    soundVolume = volume;
    if (!Gone(clickSource))
        clickSource->set_volume(volume);
    if (save)
    {
        te::PlayerPrefs::SetFloat(qorvax::StringLiteral(Literals::kPrefSoundVolume), volume);
        te::PlayerPrefs::Save();
    }
}

te::AudioSource* SoundPlayer::PlaySound(qorvax::String* path, te::Vector3 position, int32_t mode)
{
    (void)position;
    if (Gone(poolParent))
        poolParent = Kept(Literals::kObjectSoundPool);
    for (int32_t i = 0; i < pool->get_Count(); ++i)
    {
        SoundSource* entry = pool->get_Item(i);
        if (!Gone(entry) && !entry->get_gameObject()->get_activeSelf() && qorvax::StringEquals(entry->clipName, path))
        {
            entry->get_gameObject()->SetActive(true);
            return entry->Play(mode, soundVolume, {0.0f, 0.0f, 0.0f});
        }
    }
    auto* holder = qorvax::New<te::GameObject>(path);
    TransformUtil::AttachAndReset(holder->get_transform(), poolParent->get_transform());
    SoundSource* entry = holder->AddComponent<SoundSource>();
    te::AudioSource* source = entry->Init(path, mode, soundVolume, {0.0f, 0.0f, 0.0f});
    pool->Add(entry);
    return source;
}

void SoundPlayer::StopSource(te::AudioSource* source)
{
    if (!Gone(source))
        source->Stop();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SoundPlayer);
