#pragma once
// The small value types fonts are made of: style bits, names and the kerning table.
#include <string>
#include <vector>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Style bits of a glyph request (the managed FontStyle): 0 normal, 3 bold and italic.
enum FontStyleBits
{
    kFontStyleBold = 1 << 0,
    kFontStyleItalic = 1 << 1,
};

// Every container a font owns lives under the font label.
typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemFont>> FontString;
typedef std::vector<FontString, LabelAllocator<FontString, kMemFont>> FontNames;

// The key of a kerning pair: the previous and the current character code.
struct KerningPair
{
    UInt16 first = 0;
    UInt16 second = 0;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
    friend bool operator<(const KerningPair& a, const KerningPair& b)
    {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    }
    friend bool operator==(const KerningPair& a, const KerningPair& b)
    {
        return a.first == b.first && a.second == b.second;
    }
};

struct KerningEntry
{
    KerningPair pair;
    float adjustment = 0.0f;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pair, "first");
        transfer.Transfer(adjustment, "second");
    }
};

// Kerning pairs kept sorted by key, stored as a map.
class KerningValues : public dynamic_array<KerningEntry>
{
public:
    KerningValues() : dynamic_array<KerningEntry>(kMemFont) {}

    // Restores the key order after a read; of equal keys the first stays in front.
    void Sort();
    // The adjustment of the exact pair, or null.
    const float* Find(UInt16 previous, UInt16 current) const;
};

template <> struct ArraySerializeType<KerningValues> : std::true_type
{
    typedef KerningEntry Element;
    static constexpr const char* kTypeName = "map";
};
