#include "Kits/AudioKit/Reverb.h"

#include <algorithm>
#include <cmath>

#include "Kits/AudioKit/DSP.h"
#include "Kits/AudioKit/MixGraph.h"
#include "Kits/AudioKit/MixMath.h"
#include "Kits/AudioKit/System.h"

namespace audiokit
{
AUDIOKIT_RESULT Reverb::release()
{
    m_System->DestroyReverb(this);
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Reverb::set3DAttributes(const AUDIOKIT_VECTOR* position, float minDistance, float maxDistance)
{
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0 || maxDistance < minDistance ||
        (position != nullptr && !(std::isfinite(position->x) && std::isfinite(position->y) && std::isfinite(position->z))))
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (position != nullptr) m_Position = *position;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Reverb::get3DAttributes(AUDIOKIT_VECTOR* position, float* minDistance, float* maxDistance)
{
    if (position != nullptr) *position = m_Position;
    if (minDistance != nullptr) *minDistance = m_MinDistance;
    if (maxDistance != nullptr) *maxDistance = m_MaxDistance;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Reverb::setProperties(const AUDIOKIT_REVERB_PROPERTIES* properties)
{
    if (properties == nullptr || !std::isfinite(properties->decayTime) || properties->decayTime < 0.1f || properties->decayTime > 20.0f)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_Properties = *properties;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Reverb::getProperties(AUDIOKIT_REVERB_PROPERTIES* properties)
{
    if (properties == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *properties = m_Properties;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Reverb::setActive(bool active)
{
    m_Active = active;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Reverb::getActive(bool* active)
{
    if (active == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *active = m_Active;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Reverb::setUserData(void* userData)
{
    m_UserData = userData;
    return AUDIOKIT_OK;
}

AUDIOKIT_RESULT Reverb::getUserData(void** userData)
{
    if (userData == nullptr) return AUDIOKIT_ERR_INVALID_PARAM;
    *userData = m_UserData;
    return AUDIOKIT_OK;
}

// Four feedback combs in parallel and two all-passes in series per output channel; each comb's
// feedback makes it fall 60 dB over the decay time. The wet level is Room + Reverb (millibels)
// times the reverb's weight at the listener.
void MixGraph::ProcessReverb(System& system, DSP& unit, float* buffer, unsigned int frames, int channels)
{
    const Reverb* strongest = nullptr;
    float weight = 0.0f;
    for (const Reverb* reverb : system.m_Reverbs)
    {
        if (!reverb->m_Active) continue;
        const float dx = system.m_ListenerPosition.x - reverb->m_Position.x;
        const float dy = system.m_ListenerPosition.y - reverb->m_Position.y;
        const float dz = system.m_ListenerPosition.z - reverb->m_Position.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float w = distance <= reverb->m_MinDistance ? 1.0f
                        : distance >= reverb->m_MaxDistance ? 0.0f
                                                            : (reverb->m_MaxDistance - distance) / (reverb->m_MaxDistance - reverb->m_MinDistance);
        if (w > weight)
        {
            weight = w;
            strongest = reverb;
        }
    }
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if (strongest == nullptr || strongest->m_Properties.room <= -10000)
    {
        std::fill(buffer, buffer + samples, 0.0f);
        return;
    }
    static const unsigned int kCombs[4] = {1557, 1617, 1491, 1422};
    static const unsigned int kAllPasses[2] = {556, 441};
    const float scale = static_cast<float>(system.m_SampleRate) / 48000.0f;
    unsigned int lengths[6];
    size_t total = 0;
    for (int n = 0; n < 6; ++n)
    {
        lengths[n] = std::max(1u, static_cast<unsigned int>((n < 4 ? kCombs[n] : kAllPasses[n - 4]) * scale));
        total += lengths[n];
    }
    // Lines of every channel, then one write position per line and channel.
    const size_t lineStorage = total * static_cast<size_t>(channels);
    if (unit.m_Memory.size() != lineStorage + 6 * static_cast<size_t>(channels)) unit.m_Memory.assign(lineStorage + 6 * static_cast<size_t>(channels), 0.0f);
    const AUDIOKIT_REVERB_PROPERTIES& p = strongest->m_Properties;
    const float wet = MillibelsToGain(static_cast<float>(std::min(0, p.room) + std::min(2000, p.reverb))) * weight * 0.25f;
    for (int c = 0; c < channels; ++c)
    {
        float* line = unit.m_Memory.data() + total * static_cast<size_t>(c);
        float* positions = unit.m_Memory.data() + lineStorage + 6 * static_cast<size_t>(c);
        for (unsigned int f = 0; f < frames; ++f)
        {
            float& sample = buffer[f * static_cast<unsigned int>(channels) + static_cast<unsigned int>(c)];
            const float in = sample;
            float sum = 0.0f;
            float* l = line;
            for (int n = 0; n < 4; ++n)
            {
                const unsigned int pos = static_cast<unsigned int>(positions[n]);
                const float feedback = std::pow(10.0f, -3.0f * static_cast<float>(lengths[n]) / (p.decayTime * static_cast<float>(system.m_SampleRate)));
                const float delayed = l[pos];
                l[pos] = in + delayed * feedback;
                sum += delayed;
                positions[n] = static_cast<float>((pos + 1) % lengths[n]);
                l += lengths[n];
            }
            for (int n = 4; n < 6; ++n)
            {
                const unsigned int pos = static_cast<unsigned int>(positions[n]);
                const float delayed = l[pos];
                l[pos] = sum + delayed * 0.5f;
                sum = delayed - sum * 0.5f;
                positions[n] = static_cast<float>((pos + 1) % lengths[n]);
                l += lengths[n];
            }
            sample = sum * wet;
        }
    }
}
} // namespace audiokit
