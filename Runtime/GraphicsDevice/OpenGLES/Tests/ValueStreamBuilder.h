#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/Serialize/ShaderPropertyID.h"

// A program's value stream written the way PrepareValues writes it: the named values, then the
// texture bindings.
class ValueStreamBuilder
{
public:
    explicit ValueStreamBuilder(const GpuProgramParameters& parameters) : m_Parameters(parameters) {}
    ValueStreamBuilder& Value(const char* name, std::initializer_list<float> value)
    {
        const auto* parameter = m_Parameters.FindValueParam(ShaderPropertyID::GetID(name));
        EXPECT_NE(parameter, nullptr) << name;
        if (parameter == nullptr) return *this;
        Word(int32_t(parameter - m_Parameters.GetValueParams().begin()));
        float payload[16] = {};
        std::copy(value.begin(), value.end(), payload);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(payload);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + ValueStreamPayloadSize(*parameter));
        return *this;
    }
    ValueStreamBuilder& Texture(int32_t textureID, int unit)
    {
        m_Textures.push_back(GfxTextureBinding{textureID, unit, -1});
        return *this;
    }
    const uint8_t* Finish()
    {
        Word(-1);
        Word(int32_t(m_Textures.size()));
        for (const GfxTextureBinding& binding : m_Textures)
        {
            Word(binding.textureID);
            Word(binding.unit);
            Word(binding.samplerID);
        }
        Word(-1);
        return m_Bytes.data();
    }

private:
    void Word(int32_t word)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&word);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + 4);
    }
    const GpuProgramParameters& m_Parameters;
    std::vector<GfxTextureBinding> m_Textures;
    std::vector<uint8_t> m_Bytes;
};
