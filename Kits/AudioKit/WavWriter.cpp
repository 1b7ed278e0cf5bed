#include "Kits/AudioKit/WavWriter.h"

#include <sndfile.h>

namespace audiokit
{
WavWriter::~WavWriter()
{
    if (m_File != nullptr) sf_close(m_File);
}

AUDIOKIT_RESULT WavWriter::Open(const std::string& path, int sampleRate, int channels)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    m_File = sf_open(path.c_str(), SFM_WRITE, &info);
    if (m_File == nullptr) return AUDIOKIT_ERR_OUTPUT_INIT;
    // The peak chunk would stamp the time of writing: two mixes of one recorded run give one file.
    sf_command(m_File, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    return AUDIOKIT_OK;
}

bool WavWriter::Write(const float* frames, uint64_t count)
{
    const sf_count_t written = sf_writef_float(m_File, frames, static_cast<sf_count_t>(count));
    // Keeps the header's length true at every block, so a run cut short leaves a valid file.
    sf_command(m_File, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    return written == static_cast<sf_count_t>(count);
}
} // namespace audiokit
