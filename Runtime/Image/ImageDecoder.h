#pragma once
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads one PNG or JPEG file into caller-owned pixel rows. The header is read when the source is
// set; after any failure the decoder stays failed, reports zero size and decodes nothing.
class ImageDecoder
{
public:
    using ReadFunction = size_t (*)(void* context, void* destination, size_t count);

    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Without data the decoder fails at once.
    void SetSource(const void* data, size_t length);
    virtual void SetReader(void* context, ReadFunction read);
    // Writes `height` rows of `rowBytes` each; with flip the first file row lands in the last row.
    virtual bool Decode(void* pixels, int rowBytes, bool flip, int format) = 0;

    bool HasError() const { return m_Error; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Why the last failure happened, for the caller's log.
    const std::string& GetErrorMessage() const { return m_ErrorMessage; }
    // Pulls compressed bytes from the source; the codecs' input callbacks call it.
    size_t Read(void* destination, size_t count) { return m_Read(m_ReadContext, destination, count); }

protected:
    ImageDecoder() = default;
    virtual void ReadHeader() = 0;
    void SetFailed(const char* message);

    bool m_Error = false;
    int m_Width = 0;
    int m_Height = 0;
    std::string m_ErrorMessage;

private:
    static size_t ReadMemory(void* context, void* destination, size_t count);

    void* m_ReadContext = nullptr;
    ReadFunction m_Read = nullptr;
    const uint8_t* m_Cursor = nullptr;
    size_t m_BytesLeft = 0;
};

class PngDecoder final : public ImageDecoder
{
public:
    // Accepts BGRA32, ARGB32 and RGBA32 destinations.
    bool Decode(void* pixels, int rowBytes, bool flip, int format) override;
    ~PngDecoder() override { Destroy(); }

private:
    void ReadHeader() override;
    void Destroy();
    void Fail(const char* message);
    static void OnError(void* png, const char* message);

    void* m_Png = nullptr;
    void* m_Info = nullptr;
    std::vector<uint8_t*> m_Rows;
};

class JpegDecoder final : public ImageDecoder
{
public:
    // Accepts RGB24, RGBA32, ARGB32, BGR24 and BGRA32 destinations.
    bool Decode(void* pixels, int rowBytes, bool flip, int format) override;
    ~JpegDecoder() override;

private:
    struct State;
    void ReadHeader() override;
    void Destroy();
    void Fail();

    State* m_State = nullptr;
};
