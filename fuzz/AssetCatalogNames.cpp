// "res:" paths of arbitrary text: the asset name never leaves the catalogue folder, and opening
// one either fails or reads exactly the named asset's bytes.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "EngineShell/AssetCatalogFileSystemHandler.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string bundle = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovra-fuzz-res-XXXXXX").string();
        std::string home = mkdtemp(pattern.data());
        uikit::SetSandboxHome(home);
        uikit::NSBundle::SetMainBundlePath("");
        std::filesystem::create_directories(home + "/Tovra.app/Assets/folder");
        std::ofstream(home + "/Tovra.app/Assets/asset") << "asset";
        std::ofstream(home + "/Tovra.app/Assets/folder/inner") << "inner";
        std::ofstream(home + "/Tovra.app/outside") << "outside";
        std::ofstream(home + "/secret") << "secret";
        atexit([] { std::filesystem::remove_all(uikit::NSHomeDirectory()); });
        return home + "/Tovra.app";
    }();
    static AssetCatalogFileSystemHandler handler("res:");

    std::string path(reinterpret_cast<const char*>(data), size);
    path = path.substr(0, std::min(path.find('\0'), size_t(kMaxPathLength - 1)));
    const std::string name = handler.AssetName(path.c_str());
    const std::string file = uikit::DataAssetFilePath(bundle, name);
    if (!file.empty())
    {
        if (file.compare(0, bundle.size() + 8, bundle + "/Assets/") != 0)
            abort();
        std::filesystem::path normal = std::filesystem::path(file).lexically_normal();
        if (normal.string().compare(0, bundle.size() + 8, bundle + "/Assets/") != 0)
            abort();
    }

    FileEntry entry;
    CopyPathText(entry.m_Path, path.c_str());
    handler.InitEntry(entry);
    if (handler.Open(entry, kFileReadMode, 0))
    {
        char buffer[16];
        uint64_t read = 0;
        handler.Read(entry, sizeof buffer, buffer, &read);
        std::string bytes(buffer, read);
        if (bytes != "asset" && bytes != "inner")
            abort();
        handler.Seek(entry, int64_t(read), kSeekCurrent);
        handler.Close(entry);
    }
    return 0;
}
