#include "Runtime/Image/ImageEncoders.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <jpeglib.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"

void AppendEncodedBytes(std::vector<uint8_t>& output, const void* bytes, size_t count)
{
    const size_t need = output.size() + count;
    if (need > output.capacity())
        output.reserve(std::max(need, output.capacity() + output.capacity() / 2));
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    output.insert(output.end(), begin, begin + count);
}

namespace
{
struct PngWriteTarget
{
    std::vector<uint8_t>* output;
    ImageWriteFunction write;
};

void PngWrite(png_structp png, png_bytep bytes, size_t count)
{
    auto* target = static_cast<PngWriteTarget*>(png_get_io_ptr(png));
    target->write(*target->output, bytes, count);
}

void PngFlush(png_structp) {}

void PngEncodeError(png_structp png, png_const_charp message)
{
    ErrorString(std::string("PNG encoding failed: ") + message);
    png_longjmp(png, 1);
}

void PngEncodeWarning(png_structp, png_const_charp) {}

// The image itself when already in the target format, else a copy in it.
const ImageReference& InFormat(const ImageReference& image, int format, Image& scratch)
{
    if (image.GetFormat() == format)
        return image;
    scratch.SetImageSize(image.GetWidth(), image.GetHeight(), format, true);
    BlitImageInto(image, scratch, kImageBlitCopy);
    // An alpha-only image reads as a white mask in an image viewer.
    if (image.GetFormat() == kTexFormatAlpha8)
    {
        const uint8_t white[4] = {255, 255, 255, 255};
        scratch.ClearImage(white, 1);
    }
    return scratch;
}
} // namespace

bool WritePNGToMemory(const uint8_t* pixels, int width, int height, int rowBytes, int format,
                      std::vector<uint8_t>& output, ImageWriteFunction write)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngEncodeError, PngEncodeWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngWriteTarget target{&output, write};
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &target, PngWrite, PngFlush);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, pixels + int64_t(y) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool EncodeImageToPNG(const ImageReference& image, std::vector<uint8_t>& output)
{
    if (!image.IsValid())
        return false;
    const int format = HasAlphaTextureFormat(image.GetFormat()) ? kTexFormatRGBA32 : kTexFormatRGB24;
    Image scratch;
    const ImageReference& source = InFormat(image, format, scratch);
    output.reserve(output.size() + 4096);
    WritePNGToMemory(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(), format,
                     output, AppendEncodedBytes);
    return !output.empty();
}

bool WriteImageToPNGFile(const ImageReference& image, const char* path)
{
    std::vector<uint8_t> bytes;
    return EncodeImageToPNG(image, bytes) && WriteBytesToFile(bytes.data(), bytes.size(), path);
}

namespace
{
constexpr size_t kJpegOutputBufferSize = 65535;

struct JpegDestination
{
    jpeg_destination_mgr manager;
    std::vector<uint8_t>* output;
    ImageWriteFunction write;
    JOCTET* buffer;
    size_t pending;
};

struct JpegEncodeError
{
    jpeg_error_mgr standard;
    jmp_buf jump;
};

void JpegInitDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegOutputBufferSize;
    destination->pending = 0;
}

boolean JpegEmptyBuffer(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    destination->write(*destination->output, destination->buffer, kJpegOutputBufferSize);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegOutputBufferSize;
    return TRUE;
}

void JpegTermDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    destination->pending = kJpegOutputBufferSize - destination->manager.free_in_buffer;
}

void JpegEncodeErrorExit(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    ErrorString(std::string("JPG encoding failed: ") + message);
    longjmp(reinterpret_cast<JpegEncodeError*>(info->err)->jump, 1);
}
} // namespace

bool WriteJPGToMemory(const uint8_t* pixels, int width, int height, int rowBytes, int quality,
                      std::vector<uint8_t>& output, ImageWriteFunction write)
{
    std::vector<JOCTET> buffer(kJpegOutputBufferSize);
    jpeg_compress_struct info;
    memset(&info, 0, sizeof(info));
    JpegEncodeError error;
    info.err = jpeg_std_error(&error.standard);
    error.standard.error_exit = JpegEncodeErrorExit;
    JpegDestination destination{};
    destination.output = &output;
    destination.write = write;
    destination.buffer = buffer.data();
    if (setjmp(error.jump))
    {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    destination.manager.init_destination = JpegInitDestination;
    destination.manager.empty_output_buffer = JpegEmptyBuffer;
    destination.manager.term_destination = JpegTermDestination;
    info.dest = &destination.manager;
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    for (int y = height - 1; y >= 0; --y)
    {
        JSAMPROW row = const_cast<uint8_t*>(pixels + int64_t(y) * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    write(output, buffer.data(), destination.pending);
    jpeg_destroy_compress(&info);
    return true;
}

bool EncodeImageToJPG(const ImageReference& image, std::vector<uint8_t>& output, int quality)
{
    if (!image.IsValid())
        return false;
    Image scratch;
    const ImageReference& source = InFormat(image, kTexFormatRGB24, scratch);
    WriteJPGToMemory(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(), quality,
                     output, AppendEncodedBytes);
    return !output.empty();
}
