#pragma once
#include "Kits/AudioKit/DSP.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class AudioListener;
class AudioSource;
class QorvaxBehaviour;

// The DSP unit of a script with "OnAudioFilterRead": every block that passes the unit is copied
// into a managed array, handed to the script on the kit's mixing thread and copied back as the
// unit's output. The unit follows an audio source's channel or sits in the listener's effects
// group; it is bypassed while its script component is disabled.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(QorvaxBehaviour& owner);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Makes the unit (bypassed) unless audio is off or already made.
    void Init();
    audiokit::DSP* GetOrCreateDSP();
    audiokit::DSP* GetDSP() const { return m_DSP; }
    void Release();

    // The filter whose unit this is, or null for any other unit.
    static AudioCustomFilter* FromDSP(audiokit::DSP* dsp);

    QorvaxBehaviour& GetOwner() const { return m_Owner; }
    AudioSource* GetAttachedSource() const { return m_AttachedSource; }
    void SetAttachedSource(AudioSource* source) { m_AttachedSource = source; }
    AudioListener* GetAttachedListener() const { return m_AttachedListener; }
    void SetAttachedListener(AudioListener* listener) { m_AttachedListener = listener; }

    // Kept by the audio manager while it re-creates the sound system.
    bool m_SavedBypassState = false;

private:
    static audiokit::AUDIOKIT_RESULT ReadCallback(audiokit::AUDIOKIT_DSP_STATE* state, float* inBuffer,
                                                  float* outBuffer, unsigned int length, int inChannels,
                                                  int outChannels);
    void Process(const float* inBuffer, float* outBuffer, size_t count, int channels);

    ScriptingDomainPtr m_RootDomain = nullptr;
    audiokit::DSP* m_DSP = nullptr;
    QorvaxBehaviour& m_Owner;
    SoundUserData m_UserData;
    AudioSource* m_AttachedSource = nullptr;
    AudioListener* m_AttachedListener = nullptr;
};
