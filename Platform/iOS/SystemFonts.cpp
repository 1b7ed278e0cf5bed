#include "Platform/iOS/SystemFonts.h"

#include <cstdlib>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <mutex>

namespace
{
const char* const kFallbackFonts[] = {
    "Hiragino Kaku Gothic ProN",
    "Heiti TC",
    "Heiti SC",
    "AppleSDGothic Neo",
    "Apple SD Gothic Neo",
    ".Sukhumvit Set UI",
    "AppleGothic",
    "Noto Sans Yi",
    "Helvetica",
    "Helvetica Neue",
    "Arial Hebrew",
    "Kohinoor Devanagari",
    "Kohinoor Bangla",
    "Kohinoor Telugu",
    "Lao Sangam MN",
    ".LastResort",
    nullptr,
};

EngineString PatternString(FcPattern* pattern, const char* object, int index = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || value == nullptr)
        return EngineString();
    return EngineString(reinterpret_cast<const char*>(value));
}

// fontconfig keeps its configuration for the life of the process; it is handed back at exit so
// that leak checkers see a clean process.
void InitializeFontconfig()
{
    static std::once_flag once;
    std::call_once(once, [] {
        FcInit();
        atexit(FcFini);
    });
}

// The configuration of SetSystemFontFolder; null for the system's own. Guarded, as fontconfig
// configurations are replaced while another thread may be matching.
std::mutex gFolderConfigMutex;
FcConfig* gFolderConfig = nullptr;

void DestroyFolderConfig()
{
    std::lock_guard<std::mutex> lock(gFolderConfigMutex);
    if (gFolderConfig != nullptr)
        FcConfigDestroy(gFolderConfig);
    gFolderConfig = nullptr;
}

bool HasFamily(FcPattern* pattern, const char* familyName)
{
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(familyName)) == 0)
            return true;
    return false;
}
} // namespace

FontDescription FindSystemFont(const char* familyName, bool bold, bool italic)
{
    FontDescription description;
    if (familyName == nullptr || familyName[0] == '\0')
        return description;

    InitializeFontconfig();
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return description;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcResult result = FcResultNoMatch;
    FcPattern* match = nullptr;
    {
        std::lock_guard<std::mutex> lock(gFolderConfigMutex);
        FcConfigSubstitute(gFolderConfig, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        match = FcFontMatch(gFolderConfig, pattern, &result);
    }
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return description;

    // fontconfig always offers its best font; only one of the asked family counts as a match.
    if (result == FcResultMatch && HasFamily(match, familyName))
    {
        description.familyName = PatternString(match, FC_FAMILY);
        description.styleName = PatternString(match, FC_STYLE);
        description.name = PatternString(match, FC_POSTSCRIPT_NAME);
        if (description.name.empty())
            description.name = PatternString(match, FC_FULLNAME);
        EngineString path = PatternString(match, FC_FILE);
        if (path.size() < kMaxFontPathLength)
            description.path = path;
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        description.bold = weight >= FC_WEIGHT_BOLD;
        description.italic = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return description;
}

bool SetSystemFontFolder(const char* folder)
{
    InitializeFontconfig();
    // Registered after fontconfig's own clean-up, so it runs before it.
    static std::once_flag once;
    std::call_once(once, [] { atexit(DestroyFolderConfig); });
    if (folder == nullptr)
    {
        DestroyFolderConfig();
        return true;
    }
    std::error_code error;
    std::filesystem::directory_iterator file(folder, error);
    if (error)
        return false;
    FcConfig* config = FcConfigCreate();
    if (config == nullptr)
        return false;
    // File by file: a folder would be cached, and this configuration has no cache folder. Paths
    // are absolute, so what is found stays valid when the working folder changes.
    for (; !error && file != std::filesystem::directory_iterator(); file.increment(error))
        if (file->is_regular_file(error))
        {
            const std::filesystem::path path = std::filesystem::absolute(file->path(), error);
            if (!error)
                FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()));
        }
    DestroyFolderConfig();
    std::lock_guard<std::mutex> lock(gFolderConfigMutex);
    gFolderConfig = config;
    return true;
}

const char* const* GetPlatformFallbackFonts()
{
    return kFallbackFonts;
}
