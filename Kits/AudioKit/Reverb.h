#pragma once
#include "Kits/AudioKit/Types.h"

// A 3D reverb: full strength within its minimum distance of the listener, none beyond its
// maximum. The strongest active one at the listener shapes the system's reverb unit, which
// every channel with a reverb send feeds.
namespace audiokit
{
// The standard presets: row 0 is "off", rows 1 to 26 the environments 0 to 25.
constexpr int kReverbPresetCount = 27;
const AUDIOKIT_REVERB_PROPERTIES& ReverbPreset(int row);

class Reverb
{
public:
    AUDIOKIT_RESULT release();
    AUDIOKIT_RESULT set3DAttributes(const AUDIOKIT_VECTOR* position, float minDistance, float maxDistance);
    AUDIOKIT_RESULT get3DAttributes(AUDIOKIT_VECTOR* position, float* minDistance, float* maxDistance);
    AUDIOKIT_RESULT setProperties(const AUDIOKIT_REVERB_PROPERTIES* properties);
    AUDIOKIT_RESULT getProperties(AUDIOKIT_REVERB_PROPERTIES* properties);
    AUDIOKIT_RESULT setActive(bool active);
    AUDIOKIT_RESULT getActive(bool* active);
    AUDIOKIT_RESULT setUserData(void* userData);
    AUDIOKIT_RESULT getUserData(void** userData);

    // Made by the system alone.
    explicit Reverb(System* system) : m_System(system), m_Properties(ReverbPreset(0)) {}

private:
    friend class MixGraph;
    System* m_System;
    AUDIOKIT_VECTOR m_Position{0, 0, 0};
    float m_MinDistance = 1;
    float m_MaxDistance = 10;
    AUDIOKIT_REVERB_PROPERTIES m_Properties;
    bool m_Active = false;
    void* m_UserData = nullptr;
};
} // namespace audiokit
