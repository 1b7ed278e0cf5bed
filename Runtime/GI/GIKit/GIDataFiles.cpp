#include "Runtime/GI/GIKit/GIDataFiles.h"

#include "Kits/GIKit/PrecomputedData.h"
#include "Kits/GIKit/RGBXTexture.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/GIKit/GIEcmImage.h"
#include "Runtime/GI/GIKit/ProbeSetPositions.h"
#include "Runtime/GI/GIKit/TovraGeoStream.h"

namespace
{
const char* const kArchivePrefix = "archive:/";

struct KindName
{
    const char* base;
    bool platformSpecific;
};
const KindName kKindNames[] = {
    {"iws", true}, {"vis", false}, {"rsc", true}, {"rgb", false},
    {"ecm", false}, {"caw", false}, {"rpc", true}, {"pos", false},
};

// A folder that no handler claims is local, relative to the current directory.
std::string ResolveGIPath(const std::string& folder, const std::string& relativeName)
{
    const std::string path = JoinPath(folder, relativeName);
    FileSystem* fileSystem = GetFileSystemIfExists();
    if (fileSystem == nullptr || fileSystem->IsAbsolutePath(folder.c_str())) return path;
    return fileSystem->ToAbsolutePath(path.c_str());
}

// Shared by every kind: open, read through a stream, log what failed.
template <class T, class Read>
bool ReadGIDataFile(T*& out, const std::string& folder, const Hash128& hash, GIDataKind kind, Read read)
{
    out = nullptr;
    const std::string name = GetGIDataFileName(hash, GetGIDataFileExtension(kind));
    FileAccessor file;
    if (!OpenGIDataFile(file, folder, name)) return false;
    T* object = nullptr;
    {
        TovraGeoStream stream(file);
        object = read(stream);
    }
    if (object == nullptr)
    {
        ErrorString(FormatString("Failed reading from: '%s'.\n", name.c_str()));
        return false;
    }
    out = object;
    return true;
}

// A kit object is kept only while the stream stayed good.
template <class T> T* KeepIfOk(T* object, const TovraGeoStream& stream)
{
    if (object != nullptr && !stream.IsOk())
    {
        gikit::Release(object);
        return nullptr;
    }
    return object;
}
} // namespace

const char* GetGIPlatformName(int platform)
{
    static const char* const kNames[] = {"ref", "sse", "nil", "ps3", "nil", "neo"};
    if (platform == -1) return "neo";
    return platform >= 0 && platform <= 5 ? kNames[platform] : "nil";
}

std::string GetGIDataFileExtension(GIDataKind kind)
{
    const KindName& name = kKindNames[kind];
    return name.platformSpecific ? std::string(name.base) + "." + GetGIPlatformName(-1) : std::string(name.base);
}

std::string GetGIDataFileName(const Hash128& hash, const std::string& extension)
{
    const std::string hex = Hash128ToHexString(hash);
    return hex.substr(0, 2) + "/" + hex + "." + extension;
}

bool OpenGIDataFile(FileAccessor& file, const std::string& folder, const std::string& relativeName)
{
    FileEntry entry(ResolveGIPath(folder, relativeName).c_str());
    if (file.Open(entry, kFileReadMode, 3)) return true;
    if (StartsWith(folder.c_str(), kArchivePrefix))
    {
        // A bundle keeps its lightmaps beside its scenes rather than in their GI folders.
        const std::string lightmaps =
            JoinPath(DeleteLastPathComponent(DeleteLastPathComponent(folder)), "Lightmaps");
        file.Close();
        entry.SetPath(ResolveGIPath(lightmaps, relativeName).c_str());
        if (file.Open(entry, kFileReadMode, 3)) return true;
    }
    ErrorString(FormatString("Failed opening GI file: '%s'.\n", relativeName.c_str()));
    return false;
}

bool ReadGIInputWorkspace(gikit::InputWorkspace*& out, const std::string& folder, const Hash128& hash)
{
    return ReadGIDataFile(out, folder, hash, kGIInputWorkspace,
                          [](TovraGeoStream& s) { return KeepIfOk(gikit::LoadInputWorkspace(s), s); });
}

bool ReadGIVisibilityData(gikit::VisibilityData*& out, const std::string& folder, const Hash128& hash)
{
    return ReadGIDataFile(out, folder, hash, kGIVisibilityData,
                          [](TovraGeoStream& s) { return KeepIfOk(gikit::LoadVisibilityData(s), s); });
}

bool ReadGIRadiosityCore(gikit::RadiosityCore*& out, const std::string& folder, const Hash128& hash)
{
    return ReadGIDataFile(out, folder, hash, kGIRadiosityCore,
                          [](TovraGeoStream& s) { return KeepIfOk(gikit::LoadRadiosityCore(s), s); });
}

bool ReadGIClusterAlbedoData(gikit::ClusterAlbedoData*& out, const std::string& folder, const Hash128& hash)
{
    return ReadGIDataFile(out, folder, hash, kGIClusterAlbedoData,
                          [](TovraGeoStream& s) { return KeepIfOk(gikit::LoadClusterAlbedoData(s), s); });
}

bool ReadGIProbeSetCore(gikit::ProbeSetCore*& out, const std::string& folder, const Hash128& hash)
{
    return ReadGIDataFile(out, folder, hash, kGIProbeSetCore,
                          [](TovraGeoStream& s) { return KeepIfOk(gikit::LoadProbeSetCore(s), s); });
}

bool ReadGIDirectionalityImage(gikit::RGBXTexture*& out, const std::string& folder, const Hash128& hash)
{
    return ReadGIDataFile(out, folder, hash, kGIDirectionalityImage, [](TovraGeoStream& s) {
        gikit::RGBXTexture* texture = gikit::CreateRGBXTexture();
        if (texture != nullptr && !texture->Load(s, -1))
        {
            texture->Release();
            texture = nullptr;
        }
        return texture;
    });
}

bool ReadGIEcmImage(GIEcmImage*& out, const std::string& folder, const Hash128& hash)
{
    return ReadGIDataFile(out, folder, hash, kGIEcmImage, [](TovraGeoStream& s) { return LoadGIEcmImage(s); });
}

bool ReadGIProbePositions(ProbeSetPositions*& out, const std::string& folder, const Hash128& hash)
{
    return ReadGIDataFile(out, folder, hash, kGIProbePositions,
                          [](TovraGeoStream& s) { return LoadProbeSetPositions(s); });
}
