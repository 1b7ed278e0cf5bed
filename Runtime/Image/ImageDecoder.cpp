#include "Runtime/Image/ImageDecoder.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>

#include "Runtime/Image/TextureFormat.h"

void ImageDecoder::SetSource(const void* data, size_t length)
{
    if (data == nullptr)
    {
        SetFailed("no image data");
        return;
    }
    m_Cursor = static_cast<const uint8_t*>(data);
    m_BytesLeft = length;
    SetReader(this, &ImageDecoder::ReadMemory);
}

void ImageDecoder::SetReader(void* context, ReadFunction read)
{
    m_ReadContext = context;
    m_Read = read;
    ReadHeader();
}

void ImageDecoder::SetFailed(const char* message)
{
    m_Error = true;
    m_Width = m_Height = 0;
    if (m_ErrorMessage.empty() && message != nullptr)
        m_ErrorMessage = message;
}

size_t ImageDecoder::ReadMemory(void* context, void* destination, size_t count)
{
    ImageDecoder& decoder = *static_cast<ImageDecoder*>(context);
    const size_t n = count < decoder.m_BytesLeft ? count : decoder.m_BytesLeft;
    if (n != 0)
        memcpy(destination, decoder.m_Cursor, n);
    decoder.m_Cursor += n;
    decoder.m_BytesLeft -= n;
    return n;
}

// ---- PNG ----

namespace
{
void PngRead(png_structp png, png_bytep destination, size_t count)
{
    if (static_cast<ImageDecoder*>(png_get_io_ptr(png))->Read(destination, count) < count)
        png_error(png, "Read Error");
}

void PngWarning(png_structp, png_const_charp) {}
} // namespace

void PngDecoder::OnError(void* png, const char* message)
{
    auto* decoder = static_cast<PngDecoder*>(png_get_error_ptr(static_cast<png_structp>(png)));
    if (decoder->m_ErrorMessage.empty())
        decoder->m_ErrorMessage = message;
    png_longjmp(static_cast<png_structp>(png), 1);
}

void PngDecoder::Destroy()
{
    if (m_Png == nullptr)
        return;
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    m_Png = m_Info = nullptr;
}

void PngDecoder::Fail(const char* message)
{
    Destroy();
    SetFailed(message);
}

void PngDecoder::ReadHeader()
{
    // The version is the installed header's, so a mismatched library is refused by libpng itself.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this,
                                             reinterpret_cast<png_error_ptr>(&PngDecoder::OnError), PngWarning);
    if (png == nullptr)
        return SetFailed("could not create the PNG reader");
    m_Png = png;
    m_Info = png_create_info_struct(png);
    if (m_Info == nullptr)
        return Fail("could not create the PNG reader");
    if (setjmp(png_jmpbuf(png)))
        return Fail("damaged PNG data");
    png_set_read_fn(png, static_cast<ImageDecoder*>(this), PngRead);
    png_infop info = static_cast<png_infop>(m_Info);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    m_Width = int(width);
    m_Height = int(height);
}

bool PngDecoder::Decode(void* pixels, int rowBytes, bool flip, int format)
{
    if (m_Error || m_Png == nullptr)
        return false;
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    m_Rows.resize(size_t(m_Height));
    for (int y = 0; y < m_Height; ++y)
        m_Rows[size_t(y)] = static_cast<uint8_t*>(pixels) + int64_t(flip ? m_Height - 1 - y : y) * rowBytes;
    if (setjmp(png_jmpbuf(png)))
    {
        Fail("damaged PNG data");
        return false;
    }
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    switch (format)
    {
    case kTexFormatBGRA32:
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        break;
    case kTexFormatARGB32:
        if (!hasAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(png);
        break;
    case kTexFormatRGBA32:
        if (!hasAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        break;
    default:
        Fail("unsupported destination format");
        return false;
    }
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, m_Rows.data(), nullptr, png_uint_32(m_Height));
    png_read_end(png, nullptr);
    return true;
}

// ---- JPEG ----

namespace
{
constexpr size_t kJpegSourceBufferSize = 65536;

struct JpegSource
{
    jpeg_source_mgr manager;
    ImageDecoder* decoder;
    JOCTET buffer[kJpegSourceBufferSize];
};

void JpegOutputMessage(j_common_ptr) {}

void JpegInitSource(j_decompress_ptr) {}
void JpegTermSource(j_decompress_ptr) {}

boolean JpegFillInput(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    size_t count = source->decoder->Read(source->buffer, kJpegSourceBufferSize);
    // A premature end reads as an end-of-image marker, which the library completes like any
    // short file.
    if (count < kJpegSourceBufferSize - 1)
    {
        source->buffer[count++] = 0xFF;
        source->buffer[count++] = JPEG_EOI;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    return TRUE;
}

void JpegSkipInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr& manager = *info->src;
    while (size_t(count) > manager.bytes_in_buffer)
    {
        count -= long(manager.bytes_in_buffer);
        JpegFillInput(info);
    }
    manager.next_input_byte += count;
    manager.bytes_in_buffer -= size_t(count);
}
} // namespace

struct JpegDecoder::State
{
    // The library's error manager comes first: its exit callback finds the jump and the message
    // behind it.
    struct Error
    {
        jpeg_error_mgr standard;
        jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };
    static void ErrorExit(j_common_ptr info)
    {
        auto* error = reinterpret_cast<Error*>(info->err);
        (*info->err->format_message)(info, error->message);
        longjmp(error->jump, 1);
    }

    jpeg_decompress_struct info;
    Error error;
    bool created = false;
};

JpegDecoder::~JpegDecoder()
{
    Destroy();
}

void JpegDecoder::Destroy()
{
    if (m_State == nullptr)
        return;
    if (m_State->created)
        jpeg_destroy_decompress(&m_State->info);
    delete m_State;
    m_State = nullptr;
}

void JpegDecoder::Fail()
{
    const char* message = m_State != nullptr && m_State->error.message[0] != 0 ? m_State->error.message
                                                                                 : "damaged JPEG data";
    SetFailed(message);
    Destroy();
}

void JpegDecoder::ReadHeader()
{
    m_State = new State();
    State& state = *m_State;
    state.info.err = jpeg_std_error(&state.error.standard);
    state.error.standard.error_exit = State::ErrorExit;
    state.error.standard.output_message = JpegOutputMessage;
    if (setjmp(state.error.jump))
        return Fail();
    jpeg_create_decompress(&state.info);
    state.created = true;
    auto* source = static_cast<JpegSource*>((*state.info.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&state.info), JPOOL_PERMANENT, sizeof(JpegSource)));
    source->manager.init_source = JpegInitSource;
    source->manager.fill_input_buffer = JpegFillInput;
    source->manager.skip_input_data = JpegSkipInput;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = JpegTermSource;
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    source->decoder = this;
    state.info.src = &source->manager;
    if (jpeg_read_header(&state.info, TRUE) != JPEG_HEADER_OK || state.info.image_height == 0)
        return Fail();
    m_Width = int(state.info.image_width);
    m_Height = int(state.info.image_height);
}

bool JpegDecoder::Decode(void* pixels, int rowBytes, bool flip, int format)
{
    if (m_Error || m_State == nullptr)
        return false;
    State& state = *m_State;
    if (setjmp(state.error.jump))
    {
        Fail();
        return false;
    }
    switch (format)
    {
    case kTexFormatRGB24: state.info.out_color_space = JCS_RGB; break;
    case kTexFormatRGBA32: state.info.out_color_space = JCS_EXT_RGBA; break;
    case kTexFormatARGB32: state.info.out_color_space = JCS_EXT_ARGB; break;
    case kTexFormatBGR24: state.info.out_color_space = JCS_EXT_BGR; break;
    case kTexFormatBGRA32: state.info.out_color_space = JCS_EXT_BGRA; break;
    default:
        SetFailed("unsupported destination format");
        Destroy();
        return false;
    }
    jpeg_start_decompress(&state.info);
    while (state.info.output_scanline < state.info.output_height)
    {
        const int y = int(state.info.output_scanline);
        JSAMPROW row = static_cast<uint8_t*>(pixels) + int64_t(flip ? m_Height - 1 - y : y) * rowBytes;
        jpeg_read_scanlines(&state.info, &row, 1);
    }
    jpeg_finish_decompress(&state.info);
    Destroy();
    return true;
}
