#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// Media times, pixel buffers and sample buffers.
namespace avf
{
extern const char* const AVMediaTypeVideo;
extern const char* const AVMediaTypeAudio;

enum CMTimeFlags : uint32_t
{
    kCMTimeFlags_Valid = 1,
};

struct CMTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;
};

inline CMTime CMTimeMake(int64_t value, int32_t timescale)
{
    return CMTime{value, timescale, kCMTimeFlags_Valid, 0};
}
inline bool CMTimeIsValid(const CMTime& t)
{
    return (t.flags & kCMTimeFlags_Valid) != 0 && t.timescale > 0;
}
double CMTimeGetSeconds(const CMTime& t);
// -1, 0 or 1 as a is earlier than, equal to or later than b (invalid times order first).
int CMTimeCompare(const CMTime& a, const CMTime& b);

// 32-bit BGRA, the one pixel format the kit produces ('BGRA').
constexpr uint32_t kCVPixelFormatType_32BGRA = 0x42475241;

// A BGRA image, rows top first, `bytesPerRow` apart.
class CVPixelBuffer
{
public:
    CVPixelBuffer(int width, int height) : m_Width(width), m_Height(height), m_Bytes(size_t(width) * height * 4) {}
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    size_t bytesPerRow() const { return size_t(m_Width) * 4; }
    uint32_t pixelFormatType() const { return kCVPixelFormatType_32BGRA; }
    uint8_t* baseAddress() { return m_Bytes.data(); }
    const uint8_t* baseAddress() const { return m_Bytes.data(); }

private:
    int m_Width, m_Height;
    std::vector<uint8_t> m_Bytes;
};
using CVPixelBufferRef = std::shared_ptr<CVPixelBuffer>;
using CVImageBufferRef = CVPixelBufferRef;

class CMSampleBuffer
{
public:
    CMSampleBuffer(CVImageBufferRef image, CMTime presentationTime)
        : m_Image(std::move(image)), m_Time(presentationTime) {}
    const CVImageBufferRef& imageBuffer() const { return m_Image; }
    CMTime presentationTimeStamp() const { return m_Time; }

private:
    CVImageBufferRef m_Image;
    CMTime m_Time;
};
using CMSampleBufferRef = std::shared_ptr<CMSampleBuffer>;
} // namespace avf
