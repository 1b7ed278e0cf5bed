#pragma once
#include "Runtime/Settings/ModuleInterfaces.h"

// The audio subsystem behind `IAudio`: every operation goes to the audio manager or to a script's
// custom filter. No video texture registers, so their hooks have nothing to walk.
class AudioModule : public IAudio
{
public:
    void SetListenerPause(bool paused) override;
    void SetPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    Object* CreateAudioClipFromWWW(WWW& request, bool stream, bool passThrough, int audioType) override;
    bool IsSupportedAudioExtension(const char* extension) override;
    void* GetOrCreateAudioCustomFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateAudioCustomFilter(QorvaxBehaviour& behaviour) override;
    void ReleaseAudioCustomFilter(AudioCustomFilter* filter) override;
    void* GetAudioCustomFilterDSP(AudioCustomFilter* filter) override;
    void SetDSPBypass(void* dsp, bool bypass) override;
    void ReapplyAudioSettings(int mode) override;
    bool SelectOutputDriver(const uint8_t* id) override;
    const uint8_t* SetOutputDeviceId(const uint8_t* id) override;
};

// Puts the module's creation and destruction in the engine-module lifecycle lists (once).
void RegisterAudioModule();
void CreateAudioModule();
void DestroyAudioModule();
