#pragma once
#include <cstdint>

class ImageReference;

// One row of work for a converter or scaler. Positions are 16.16 fixed point.
struct BlitRowArgs
{
    void* destination;
    const uint8_t* source;
    const uint8_t* source2; // the next source row (bilinear only)
    int count;
    int sourceWidth; // scalers only: the last column has no right neighbour
    uint32_t start;
    uint32_t step;
    uint32_t fraction; // low 16 bits: the vertical weight (bilinear only)
};

typedef void (*BlitRowFunction)(const BlitRowArgs& args);

// A converter between two unorm formats: one row function, or two through ARGB32 with a scratch
// row. Invalid when the pair has none.
class RowConverter
{
public:
    RowConverter(int sourceFormat, int destinationFormat);
    ~RowConverter();
    RowConverter(const RowConverter&) = delete;
    RowConverter& operator=(const RowConverter&) = delete;

    bool IsValid() const { return m_First != nullptr; }
    void Convert(void* destination, const uint8_t* source, int count);

private:
    BlitRowFunction m_First = nullptr;
    BlitRowFunction m_Second = nullptr;
    uint8_t* m_Scratch = nullptr;
    int m_ScratchPixels = 0;
};

// The blitter core: mode 0 copies or converts the overlapping top-left region, 1 scales by
// nearest sample, 2 bilinearly. Float and half formats go through the floating-point blitter.
void BlitImage(const ImageReference& source, ImageReference& destination, int mode);
void BlitImageFloat(const ImageReference& source, ImageReference& destination, bool scale);

// Unorm rows to and from ARGB32 (bytes A, R, G, B); null for formats that are not unorm.
BlitRowFunction GetUnormToARGB32(int format);
BlitRowFunction GetARGB32ToUnorm(int format);
bool IsUnormImageFormat(int format);

// 16.16 position start and step along one axis.
void ComputeScaleStep(int sourceSize, int destinationSize, int mode, uint32_t& start, uint32_t& step);

void FillImage(ImageReference& image, const uint8_t color[4], int channelFlags);
