#pragma once
// A sample script: an audio filter that multiplies every sample passing it by its stored gain.
#include "Kits/Qorvax/Array.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
class GainFilter : public TovraEngine::QorvaxBehaviour
{
public:
    float gain;

    void OnAudioFilterRead(qorvax::Array<float>* data, int32_t /*channels*/)
    {
        float* samples = data->Data();
        for (int32_t i = 0; i < data->Length(); ++i)
            samples[i] *= gain;
    }

    QORVAX_CLASS(GainFilter, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "GainFilter")
    {
        c.Field("gain", &GainFilter::gain);
        c.Method("OnAudioFilterRead", &GainFilter::OnAudioFilterRead);
    }
};
} // namespace SampleScripts
