#pragma once
// The one-atlas scene loaded into a recording runtime manager on a recording device, for the
// tests of the output textures and of the frame that uploads them.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GI/GIKit/GIAtlasTextures.h"
#include "Runtime/GI/GIKit/Tests/GITestSupport.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

namespace gi_test
{
// The one-atlas scene loaded into a recording runtime manager on a recording device.
class AtlasTest : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        EnsureGITestEngine();
        m_Settings = std::make_unique<SceneSettingsScope>(scene);
        m_Recording = std::make_unique<RecordingManager>();
        Manager().LoadSceneData(folder.Path().c_str());
        m_Recording->Commands();
    }
    void TearDown() override
    {
        m_Recording.reset();
        m_Settings.reset();
        TextureFixture::TearDown();
    }

    GIKitRuntimeManager& Manager() { return m_Recording->manager; }
    // The commands that reached the kit's worker since the last call.
    std::vector<std::string> Commands() { return m_Recording->Commands(); }
    HLRTManager& Kit() { return *Manager().GetUpdateManager(); }
    GIAtlasTextureRecord& Record() { return *Manager().GetAtlasTextures().at(scene.atlases[0].hash); }
    Texture2D* TextureOf(int slot)
    {
        return dynamic_cast<Texture2D*>(FindInstanceIDInMap(Record().textures[slot]));
    }
    uint8_t* PixelsOf(int slot) { return TextureOf(slot)->GetWriteImageData(0); }
    void ClearDirty()
    {
        for (std::atomic<bool>& dirty : Record().dirty)
            dirty = false;
    }
    // Every system and probe set sees an environment of this colour at the next update.
    void SendEnvironment(const float colour[3])
    {
        std::vector<float> texels;
        for (int t = 0; t < 6 * 2 * 2; ++t)
            texels.insert(texels.end(), {colour[0], colour[1], colour[2], 1.0f});
        Kit().UpdateEnvironment(Manager().GetEnvironmentIdentifier(), 2, texels.data());
    }
    const GIDataWriter::SystemDescription& A() const { return scene.systems[0].data; }
    const GIDataWriter::SystemDescription& B() const { return scene.systems[1].data; }

    GIScene scene = OneAtlasScene();
    GIFolder folder{scene};

private:
    std::unique_ptr<SceneSettingsScope> m_Settings;
    std::unique_ptr<RecordingManager> m_Recording;
};

} // namespace gi_test
