#pragma once
#include <string>

#include "Runtime/Core/Hash128.h"

class FileAccessor;
struct GIEcmImage;
struct ProbeSetPositions;
namespace gikit
{
struct InputWorkspace;
struct VisibilityData;
struct RadiosityCore;
struct ClusterAlbedoData;
struct ProbeSetCore;
class RGBXTexture;
} // namespace gikit

// The GI data files: one per kind and hash, at "<two hex digits>/<32 hex digits>.<extension>" in the
// GI folder of a scene.
enum GIDataKind
{
    kGIInputWorkspace,
    kGIVisibilityData,
    kGIRadiosityCore,
    kGIDirectionalityImage,
    kGIEcmImage,
    kGIClusterAlbedoData,
    kGIProbeSetCore,
    kGIProbePositions,
};

// The kit's name of a platform: -1 gives "neo"; 0 to 5 "ref", "sse", "nil", "ps3", "nil", "neo";
// anything else "nil".
const char* GetGIPlatformName(int platform);
// "iws.neo", "vis", "rsc.neo", "rgb", "ecm", "caw", "rpc.neo", "pos".
std::string GetGIDataFileExtension(GIDataKind kind);
std::string GetGIDataFileName(const Hash128& hash, const std::string& extension);

// Opens the file for reading, retrying a folder under "archive:/" in the "Lightmaps" folder two
// levels up. Logs the failure.
bool OpenGIDataFile(FileAccessor& file, const std::string& folder, const std::string& relativeName);

// One reader per kind: true with the object read from the hash's file in the folder; false (logged)
// with none.
bool ReadGIInputWorkspace(gikit::InputWorkspace*& out, const std::string& folder, const Hash128& hash);
bool ReadGIVisibilityData(gikit::VisibilityData*& out, const std::string& folder, const Hash128& hash);
bool ReadGIRadiosityCore(gikit::RadiosityCore*& out, const std::string& folder, const Hash128& hash);
bool ReadGIDirectionalityImage(gikit::RGBXTexture*& out, const std::string& folder, const Hash128& hash);
bool ReadGIEcmImage(GIEcmImage*& out, const std::string& folder, const Hash128& hash);
bool ReadGIClusterAlbedoData(gikit::ClusterAlbedoData*& out, const std::string& folder, const Hash128& hash);
bool ReadGIProbeSetCore(gikit::ProbeSetCore*& out, const std::string& folder, const Hash128& hash);
bool ReadGIProbePositions(ProbeSetPositions*& out, const std::string& folder, const Hash128& hash);
