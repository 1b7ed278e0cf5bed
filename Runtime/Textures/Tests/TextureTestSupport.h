#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

inline void EnsureTextureClassesRegistered()
{
    if (Object::FindClassRecord(Tovra::GameObject::kClassID) != nullptr)
        return;
    RegisterGeneratedClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    InitializeAllClasses();
    BuildMessageHandlerTable();
}

// A recording device installed as the current one, caps restored and textures destroyed after
// each test, process-wide texture controls back at their start values.
class TextureFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTextureClassesRegistered();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotSupport = 2;
        GetGraphicsCaps().compressedTexturesNeedPOT = false;
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        for (Texture2D* texture : m_Textures)
            Object::DeleteObjectNow(texture);
        Texture::SetMasterTextureLimit(0, false);
        Texture::SetAnisotropicFilteringMode(1);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    Texture2D* NewTexture(const char* name = "TestTexture")
    {
        Texture2D* texture = NewObjectWithLabel<Texture2D>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(texture);
        texture->SetName(name);
        m_Textures.push_back(texture);
        return texture;
    }
    // An RGBA32 texture whose pixel (x, y) of level 0 is (x, y, 7, 255).
    Texture2D* MakeGradient(int width, int height, bool mipChain)
    {
        Texture2D* texture = NewTexture();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, mipChain ? 1 : 0, 1, -1, nullptr));
        ImageReference level;
        EXPECT_TRUE(texture->GetWriteImageReference(0, 0, level));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t* p = level.GetRowPtr(y) + x * 4;
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = 7;
                p[3] = 255;
            }
        return texture;
    }
    std::vector<std::string> CallsStartingWith(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& call : m_Device.GetCalls())
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
        return out;
    }

    RecordingGfxDevice m_Device;
    std::vector<Texture2D*> m_Textures;
    GraphicsCaps m_SavedCaps;
};
