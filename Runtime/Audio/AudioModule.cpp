#include "Runtime/Audio/AudioModule.h"

#include "Kits/AudioKit/DSP.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/DestroyObject.h"

namespace
{
AudioModule* gAudioModule = nullptr;

void AudioModuleStage() {}

void AudioModuleSceneChange()
{
    if (IAudio* audio = GetAudioModule()) audio->SceneChangeVideoTextures();
}
} // namespace

void AudioModule::SetListenerPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr()) manager->SetListenerPause(paused);
}

void AudioModule::SetPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr()) manager->SetPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr()) manager->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManagerPtr()) manager->Update();
    if (SoundManager* sounds = GetSoundManager()) sounds->Update();
}

Object* AudioModule::CreateAudioClipFromWWW(WWW& request, bool stream, bool passThrough, int audioType)
{
    AudioClip* clip = NewObjectWithLabel<AudioClip>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(clip);
    clip->EnsureLegacyData();
    clip->Reset();
    if (clip->InitFromWWW(&request, 0, stream, passThrough, audioType)) return clip;
    DestroyObjectWithChecks(clip, true);
    return nullptr;
}

bool AudioModule::IsSupportedAudioExtension(const char* extension)
{
    return extension != nullptr && AudioClip::IsSupportedAudioExtension(extension);
}

void* AudioModule::GetOrCreateAudioCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
}

AudioCustomFilter* AudioModule::CreateAudioCustomFilter(QorvaxBehaviour& behaviour)
{
    return new AudioCustomFilter(behaviour);
}

void AudioModule::ReleaseAudioCustomFilter(AudioCustomFilter* filter)
{
    delete filter;
}

void* AudioModule::GetAudioCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

void AudioModule::SetDSPBypass(void* dsp, bool bypass)
{
    if (dsp != nullptr) static_cast<audiokit::DSP*>(dsp)->setBypass(bypass);
}

void AudioModule::ReapplyAudioSettings(int mode)
{
    if (AudioManager* manager = GetAudioManagerPtr()) manager->AwakeAfterLoad(mode);
}

bool AudioModule::SelectOutputDriver(const uint8_t* id)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->SelectOutputDriver(id);
}

const uint8_t* AudioModule::SetOutputDeviceId(const uint8_t* id)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->SetOutputDeviceId(id) : nullptr;
}

void CreateAudioModule()
{
    // One audio module: a module published before this one stays in place.
    if (gAudioModule != nullptr || GetAudioModule() != nullptr) return;
    gAudioModule = NewObjectWithLabel<AudioModule>(kMemAudio);
    SetAudioModule(gAudioModule);
    GetSceneLoadServices().audioLevelChange = &AudioModuleSceneChange;
}

void DestroyAudioModule()
{
    if (GetAudioModule() == gAudioModule) SetAudioModule(nullptr);
    if (GetSceneLoadServices().audioLevelChange == &AudioModuleSceneChange)
        GetSceneLoadServices().audioLevelChange = nullptr;
    DeleteObjectWithLabel(gAudioModule, kMemAudio);
    gAudioModule = nullptr;
}

void RegisterAudioModule()
{
    EngineModuleCallbacks& callbacks = GetEngineModuleCallbacks();
    if (callbacks.initialize.IsRegistered(&CreateAudioModule)) return;
    callbacks.initialize.Register(&CreateAudioModule);
    callbacks.stage.Register(&AudioModuleStage);
    callbacks.shutdown.Register(&DestroyAudioModule);
}
