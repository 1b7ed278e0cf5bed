#pragma once
// The built-in default font, all under the name "Arial.ttf": a dynamic font (local identifier
// 10102) embedding the bytes of a free font file (the fixture font, DejaVu Sans, by default), its
// material (10100) drawing with "Font.shader" (10101, FontShader.h) and sampling the font's
// texture (10103, an alpha texture the font rebuilds for its glyphs on load).
#include <cstdio>
#include <string>
#include <vector>

class SerializedFileWriter;

namespace builtin_font
{
inline constexpr long long kFontMaterialIdentifier = 10100;
inline constexpr long long kFontIdentifier = 10102;
inline constexpr long long kFontTextureIdentifier = 10103;
// The font's own size: what styles and texts of size 0 draw it at.
inline constexpr int kFontSize = 16;
// Installed by scripts/setup.sh (fonts-dejavu-core).
inline const char kDefaultFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The font file's bytes; empty (with a message) when it cannot be read.
inline std::vector<char> ReadFontFile(const std::string& path)
{
    std::vector<char> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "could not read the font file %s\n", path.c_str());
        return bytes;
    }
    char buffer[65536];
    for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + read);
    std::fclose(file);
    return bytes;
}
bool AddBuiltinFont(SerializedFileWriter& writer, const std::vector<char>& fontFile);
} // namespace builtin_font
