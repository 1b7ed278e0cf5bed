// Hostile GI data files read through the engine's GI stream over a file: the first byte picks what
// reads them. Page reads are driven by the input itself and checked against the file's bytes; the
// engine's "ecm" and "pos" files and the kit's envelopes (magic and version put in front, so the
// fuzzer works past them) are read as the GI data cache reads them.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Kits/GIKit/GIKit.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/GIKit/GIEcmImage.h"
#include "Runtime/GI/GIKit/ProbeSetPositions.h"
#include "Runtime/GI/GIKit/TovraGeoStream.h"
#include "tools/gi_data_writer/GIDataWriter.h"

// Named, not anonymous: the replay program compiles several targets in one file.
namespace gi_data_files_fuzz
{
const char* const kPath = "mem:/fuzz/gi-data";

void Quiet(const char*) {}

uint32_t Word(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Each 4 input bytes are a read: 16 bits of position (in the first 64 KB), then the size: a byte
// count, or an element count of 4-byte elements when the top bit is set. Whatever a read returns
// must be the file's own bytes, and a short read must leave the position alone.
void PageReads(FileAccessor& file, const uint8_t* script, size_t scriptSize, const std::vector<uint8_t>& bytes)
{
    TovraGeoStream stream(file);
    std::vector<uint8_t> buffer;
    for (size_t i = 0; i + 4 <= scriptSize && i < 256; i += 4)
    {
        const uint64_t position = uint64_t(script[i]) | uint64_t(script[i + 1]) << 8;
        const uint16_t size = uint16_t(script[i + 2] | script[i + 3] << 8);
        const size_t elementSize = (size & 0x8000) != 0 ? 4 : 1;
        const size_t count = size & 0x7FFF;
        buffer.assign(elementSize * count, 0);
        stream.SetPosition(position);
        const size_t read = stream.Read(buffer.data(), elementSize, count);
        const uint64_t got = uint64_t(read) * elementSize;
        if (read > count || (got != 0 && position + got > bytes.size())) __builtin_trap();
        if (got != 0 && std::memcmp(buffer.data(), bytes.data() + position, size_t(got)) != 0) __builtin_trap();
        if (read == count && stream.GetPosition() != position + got) __builtin_trap();
        if (read < count && stream.GetPosition() != position) __builtin_trap();
    }
}

void ReadKitKind(TovraGeoStream& stream, int kind)
{
    switch (kind)
    {
    case 0:
        gikit::Release(gikit::LoadInputWorkspace(stream));
        break;
    case 1:
        gikit::Release(gikit::LoadClusterAlbedoData(stream));
        break;
    case 2:
        gikit::Release(gikit::LoadRadiosityCore(stream));
        break;
    case 3:
        gikit::Release(gikit::LoadProbeSetCore(stream));
        break;
    case 4:
        gikit::Release(gikit::LoadVisibilityData(stream));
        break;
    default:
        if (gikit::RGBXTexture* texture = gikit::CreateRGBXTexture())
        {
            texture->Load(stream, -1);
            texture->Release();
        }
        break;
    }
}
} // namespace gi_data_files_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace gi_data_files_fuzz;
    static const bool initialised = [] {
        CreateFileSystem();
        GetFileSystem().AcquireMemoryFileSystem();
        return true;
    }();
    (void)initialised;
    if (size < 1) return 0;
    gikit::SetLogHandler(&Quiet);
    const int mode = data[0] % 9;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (mode >= 3)
    {
        static const uint32_t kVersions[] = {gikit::kInputWorkspaceVersion, gikit::kClusterAlbedoDataVersion,
                                             gikit::kRadiosityCoreVersion,  gikit::kProbeSetCoreVersion,
                                             gikit::kVisibilityDataVersion, gikit::kRGBXTextureVersion};
        GIDataWriter::Bytes framed;
        if (mode - 3 == 4) GIDataWriter::PutI32(framed, int32_t(bytes.size() + 8));
        GIDataWriter::PutU32(framed, gikit::kDataMagic);
        GIDataWriter::PutU32(framed, kVersions[mode - 3]);
        framed.insert(framed.end(), bytes.begin(), bytes.end());
        bytes.swap(framed);
    }
    {
        FileAccessor file;
        uint64_t written = 0;
        if (!file.OpenPath(kPath, kFileWriteMode) || !file.Write(bytes.size(), bytes.data(), &written)) return 0;
    }
    FileAccessor file;
    if (!file.OpenPath(kPath, kFileReadMode)) return 0;
    if (mode == 0)
    {
        // The script is the file itself.
        PageReads(file, bytes.data(), bytes.size(), bytes);
    }
    else if (mode == 1)
    {
        TovraGeoStream stream(file);
        if (GIEcmImage* image = LoadGIEcmImage(stream))
        {
            uint32_t sum = 0;
            for (int64_t i = 0; image->values != nullptr && i < int64_t(image->width) * image->height; ++i)
                sum += image->values[i];
            (void)sum;
            ReleaseGIEcmImage(image);
        }
    }
    else if (mode == 2)
    {
        TovraGeoStream stream(file);
        if (ProbeSetPositions* positions = LoadProbeSetPositions(stream))
        {
            uint32_t sum = 0;
            for (const ProbeSetPosition& p : positions->positions)
                sum += Word(reinterpret_cast<const uint8_t*>(p.values));
            (void)sum;
            ReleaseProbeSetPositions(positions);
        }
    }
    else
    {
        TovraGeoStream stream(file);
        ReadKitKind(stream, mode - 3);
    }
    gikit::SetLogHandler(nullptr);
    return 0;
}
