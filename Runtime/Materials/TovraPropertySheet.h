#pragma once
// A material's saved property values: texture environments, floats and colours by property name,
// in gamma space as authored, kept for every property any of the material's shaders ever had.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SerializedMap.h"

class Texture;
class ShaderPropertySheet;
struct ShaderTextureInfo;

// The sheet-side description of a texture (its device identifier, dimension, sizes).
void FillShaderTextureInfo(const Texture& texture, ShaderTextureInfo& info);

// In memory scale, offset, texture; stored texture, scale, offset.
struct TovraTexEnv
{
    Vector2f m_Scale = Vector2f(1.0f, 1.0f);
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    PPtr<Texture> m_Texture;

    static const char* GetTypeString() { return "TovraTexEnv"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

namespace PropertySheetDetail
{
// True when a type-tree read found no such field (other kinds always read what they ask for).
template <class TransferFunction> bool FieldWasAbsent(TransferFunction& transfer)
{
    if constexpr (requires { transfer.DidReadLastField(); })
        return !transfer.DidReadLastField();
    else
        return false;
}
} // namespace PropertySheetDetail

class TovraPropertySheet
{
public:
    // Keyed by the run-time property identifier.
    typedef std::map<int32_t, TovraTexEnv> TexEnvMap;
    typedef std::map<int32_t, float> FloatMap;
    typedef std::map<int32_t, ColorRGBAf> ColorMap;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    static const char* GetTypeString() { return "TovraPropertySheet"; }

    void Clear()
    {
        m_TexEnvs.clear();
        m_Floats.clear();
        m_Colors.clear();
    }
    // Inserts the sheet's floats, non-derived vectors and textures (scale and offset from the
    // texture's "_ST" vector) whose names are missing; existing entries stay.
    void AddMissingFromSheet(const ShaderPropertySheet& sheet);
    // Every saved value whose name the sheet has with the same kind goes into the sheet.
    void ApplyToSheet(ShaderPropertySheet& sheet) const;
    // Entries of the source whose names are missing here.
    void MergeMissing(const TovraPropertySheet& source);

    // The map's entries ordered by property name byte-wise, so written bytes do not depend on the
    // order in which names were interned.
    template <class Value>
    static std::vector<std::pair<int32_t, Value>> SortedForWrite(const std::map<int32_t, Value>& map);

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferMap(transfer, m_TexEnvs, "m_TexEnvs");
        TransferMap(transfer, m_Floats, "m_Floats");
        TransferMap(transfer, m_Colors, "m_Colors");
    }

private:
    template <class TransferFunction, class Value>
    static void TransferMap(TransferFunction& transfer, std::map<int32_t, Value>& map, const char* name);
};

template <class Value>
std::vector<std::pair<int32_t, Value>> TovraPropertySheet::SortedForWrite(const std::map<int32_t, Value>& map)
{
    std::vector<std::pair<std::string, std::pair<int32_t, Value>>> named;
    named.reserve(map.size());
    for (const auto& entry : map)
        named.emplace_back(ShaderPropertyID::GetName(ShaderPropertyID{entry.first}), entry);
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<int32_t, Value>> sorted;
    sorted.reserve(named.size());
    for (auto& entry : named)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

template <class TransferFunction, class Value>
void TovraPropertySheet::TransferMap(TransferFunction& transfer, std::map<int32_t, Value>& map, const char* name)
{
    SerializedMap<FastPropertyName, Value> stored;
    if constexpr (TransferFunction::IsWriting())
    {
        for (auto& [id, value] : SortedForWrite(map))
        {
            stored.emplace_back();
            stored.back().first.id = ShaderPropertyID{id};
            stored.back().second = value;
        }
        transfer.Transfer(stored, name);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        transfer.Transfer(stored, name);
        if (PropertySheetDetail::FieldWasAbsent(transfer)) return;
        map.clear();
        // Outside data: a name listed twice keeps its first value.
        for (const auto& entry : stored)
            if (entry.first.id.IsInitialized()) map.emplace(entry.first.id.index, entry.second);
    }
    else
    {
        // Type-tree building and reference remapping visit the entries in map order.
        for (const auto& [id, value] : map)
        {
            stored.emplace_back();
            stored.back().first.id = ShaderPropertyID{id};
            stored.back().second = value;
        }
        transfer.Transfer(stored, name);
        size_t i = 0;
        for (auto& entry : map)
            entry.second = stored[i++].second;
    }
}
