#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/GpuProgramParamBlob.h"

// Writes parameter blobs field by field and remembers where each field starts, so tests can cut a
// blob at every field.
class GpuProgramParamBlobBuilder
{
public:
    void Word(const std::string& field, uint32_t value)
    {
        Mark(field);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(value >> shift));
    }
    void String(const std::string& field, const std::string& text)
    {
        Word(field + " length", uint32_t(text.size()));
        Mark(field + " text");
        bytes.insert(bytes.end(), text.begin(), text.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    void Bytes(const std::string& field, const std::vector<uint8_t>& data)
    {
        Word(field + " size", uint32_t(data.size()));
        Mark(field + " bytes");
        bytes.insert(bytes.end(), data.begin(), data.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    void Constant(const std::string& name, int a, int b, int c, int d, int e, int f)
    {
        String("constant " + name + " name", name);
        const int words[6] = {a, b, c, d, e, f};
        const char* letters = "abcdef";
        for (int i = 0; i < 6; ++i)
            Word("constant " + name + " " + letters[i], uint32_t(words[i]));
    }
    void Resource(const std::string& name, uint32_t kind, uint32_t v, uint32_t w)
    {
        String("resource " + name + " name", name);
        Word("resource " + name + " kind", kind);
        Word("resource " + name + " v", v);
        Word("resource " + name + " w", w);
    }

    const uint8_t* Begin() const { return bytes.data(); }
    const uint8_t* End() const { return bytes.data() + bytes.size(); }

    std::vector<uint8_t> bytes;
    // (field, offset) in blob order.
    std::vector<std::pair<std::string, size_t>> fields;

private:
    void Mark(const std::string& field) { fields.emplace_back(field, bytes.size()); }
};
