#pragma once
// A persistent data folder of the test's own for its lifetime: made under the temporary folder,
// known to the runtime's file roots and answered as the platform's documents folder; the old
// platform layer is put back and the folder removed at the end.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Platform/iOS/PlatformLayer.h"

namespace game_tests
{
class TestDocuments
{
public:
    explicit TestDocuments(const std::string& name)
        : m_Folder(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))),
          m_Previous(&GetPlatformLayer()), m_Layer(*m_Previous), m_Folders(*m_Layer.folders)
    {
        std::filesystem::create_directories(m_Folder);
        qorvax::AddFileRoot(m_Folder.string());
        Current() = m_Folder.string();
        m_Folders.GetDocumentsFolder = [] { return Current(); };
        m_Layer.folders = &m_Folders;
        SetPlatformLayer(&m_Layer);
    }
    ~TestDocuments()
    {
        SetPlatformLayer(m_Previous);
        std::filesystem::remove_all(m_Folder);
    }
    TestDocuments(const TestDocuments&) = delete;
    TestDocuments& operator=(const TestDocuments&) = delete;

private:
    static std::string& Current()
    {
        static std::string folder;
        return folder;
    }
    std::filesystem::path m_Folder;
    const PlatformLayer* m_Previous;
    PlatformLayer m_Layer;
    ApplicationFolderServices m_Folders;
};
} // namespace game_tests
