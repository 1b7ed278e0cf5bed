#include "Runtime/Audio/ReverbZone.h"

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr const char* kZonePath = "Runtime/Audio/ReverbZone";
}

ReverbZone::ReverbZone(Transform& transform) : m_Transform(transform), m_ZoneNode(this)
{
    if (AudioManager* manager = GetAudioManagerPtr()) manager->AddReverbZone(*this);
}

ReverbZone::~ReverbZone()
{
    ReleaseReverb();
}

void ReverbZone::InitReverb()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio || manager->GetAudioKitSystem() == nullptr) return;
    audiokit::System* system = manager->GetAudioKitSystem();
    if (m_KitReverb == nullptr)
    {
        const audiokit::AUDIOKIT_RESULT result = system->createReverb(&m_KitReverb);
        if (result != audiokit::AUDIOKIT_OK)
        {
            m_KitReverb = nullptr;
            ErrorString((audiokit::ErrorString)(result));
            return;
        }
    }
    AUDIOKIT_CHECK_CALL(kZonePath, m_KitReverb->setActive(true));
    manager->RerouteReverb();
    UpdateReverb();
    AUDIOKIT_CHECK_CALL(kZonePath, system->update());
}

void ReverbZone::UpdateReverb()
{
    if (m_KitReverb == nullptr) return;
    const Vector3f position = m_Transform.GetPosition();
    const audiokit::AUDIOKIT_VECTOR at{position.x, position.y, position.z};
    AUDIOKIT_CHECK_CALL(kZonePath, m_KitReverb->set3DAttributes(&at, m_MinDistance, m_MaxDistance));
    const audiokit::AUDIOKIT_REVERB_PROPERTIES properties = GetReverbProperties();
    AUDIOKIT_CHECK_CALL(kZonePath, m_KitReverb->setProperties(&properties));
}

void ReverbZone::ReleaseReverb()
{
    if (m_KitReverb == nullptr) return;
    AUDIOKIT_CHECK_CALL(kZonePath, m_KitReverb->release());
    m_KitReverb = nullptr;
}

audiokit::AUDIOKIT_REVERB_PROPERTIES ReverbZone::GetReverbProperties() const
{
    // Negative presets select no row: they read as the "off" row.
    if (m_ReverbPreset >= 0 && m_ReverbPreset < audiokit::kReverbPresetCount)
        return audiokit::ReverbPreset(m_ReverbPreset);
    audiokit::AUDIOKIT_REVERB_PROPERTIES properties = audiokit::ReverbPreset(0);
    if (m_ReverbPreset < 0) return properties;
    properties.room = m_Room;
    properties.roomHF = m_RoomHF;
    properties.roomLF = m_RoomLF;
    properties.decayTime = m_DecayTime;
    properties.decayHFRatio = m_DecayHFRatio;
    properties.reflections = m_Reflections;
    properties.reflectionsDelay = m_ReflectionsDelay;
    properties.reverb = m_Reverb;
    properties.reverbDelay = m_ReverbDelay;
    properties.hfReference = m_HFReference;
    properties.lfReference = m_LFReference;
    properties.diffusion = m_Diffusion;
    properties.density = m_Density;
    return properties;
}
