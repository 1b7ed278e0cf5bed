#pragma once
#include <cstdint>

#include "Kits/AudioKit/Types.h"
#include "Runtime/Core/LinkedList.h"

class Transform;
namespace audiokit
{
class Reverb;
}

// A place in the scene where one of the kit's 3D reverbs acts: full strength within its minimum
// distance, none beyond its maximum, shaped by a standard preset (0 to 26) or by its own values
// (above 26). No stored class of this ID is registered, so zones are made by the host; each joins
// the audio manager's list, which updates them every frame and re-creates their reverbs around a
// kit restart.
class ReverbZone
{
public:
    static constexpr int kClassID = 167;

    explicit ReverbZone(Transform& transform);
    ~ReverbZone();
    ReverbZone(const ReverbZone&) = delete;
    ReverbZone& operator=(const ReverbZone&) = delete;

    void InitReverb();
    void UpdateReverb();
    void ReleaseReverb();
    audiokit::AUDIOKIT_REVERB_PROPERTIES GetReverbProperties() const;
    audiokit::Reverb* GetKitReverb() const { return m_KitReverb; }
    ListNode<ReverbZone>& GetZoneNode() { return m_ZoneNode; }

    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    int32_t m_ReverbPreset = 1;
    int32_t m_Room = -1000;
    int32_t m_RoomHF = -100;
    int32_t m_RoomLF = 0;
    float m_DecayTime = 1.49f;
    float m_DecayHFRatio = 0.83f;
    int32_t m_Reflections = -2602;
    float m_ReflectionsDelay = 0.007f;
    int32_t m_Reverb = 200;
    float m_ReverbDelay = 0.011f;
    float m_HFReference = 5000.0f;
    float m_LFReference = 250.0f;
    float m_Diffusion = 100.0f;
    float m_Density = 100.0f;

private:
    Transform& m_Transform;
    audiokit::Reverb* m_KitReverb = nullptr;
    ListNode<ReverbZone> m_ZoneNode;
};
