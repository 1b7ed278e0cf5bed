#include "Managed/Game/Tests/GameTestWorld.h"

#include <cstdlib>
#include <unistd.h>

#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Runtime.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/TextAsset.h"

namespace game_tests
{
namespace
{
std::string g_Documents;

std::string TestDocumentsFolder()
{
    return g_Documents;
}

void DeclareGameTestClasses()
{
    for (void (*declare)() : TestClassDeclarers())
        declare();
}
} // namespace

std::vector<void (*)()>& TestClassDeclarers()
{
    static std::vector<void (*)()> declarers;
    return declarers;
}

void GameWorld::SetUp()
{
    managed_api_tests::EnsureManagedRuntime();
    ScriptWorld::SetUp();
    static const bool registered =
        (RegisterGameAssembly(), qorvax::RegisterAssemblyDefinition("GameTests.dll", &DeclareGameTestClasses), true);
    (void)registered;
    m_Manager.reset();
    m_Manager = std::make_unique<bridge_tests::ReadyManager>(
        std::vector<std::string>{"TovraEngine.dll", "ScriptTests.dll", "Game.dll", "GameTests.dll"});

    m_Root = std::filesystem::temp_directory_path() / ("game-world-" + std::to_string(::getpid()));
    m_Persistent = m_Root / "Documents";
    m_Tools = m_Root / "ToolsOutput";
    std::filesystem::create_directories(m_Persistent);
    std::filesystem::create_directories(m_Tools);
    qorvax::AddFileRoot(m_Persistent.string());
    qorvax::AddFileRoot(m_Tools.string());
    g_Documents = m_Persistent.string();
    m_Layer = GetPlatformLayer();
    m_Folders = *m_Layer.folders;
    m_Folders.GetDocumentsFolder = &TestDocumentsFolder;
    m_Layer.folders = &m_Folders;
    SetPlatformLayer(&m_Layer);
    ::setenv(Game::Literals::kToolsOutputSetting, m_Tools.c_str(), 1);
}

void GameWorld::TearDown()
{
    ::unsetenv(Game::Literals::kToolsOutputSetting);
    SetPlatformLayer(nullptr);
    if (m_Resources != nullptr)
    {
        SetGlobalManagerSlot(kResourceManager, nullptr);
        m_Objects.insert(m_Objects.begin(), m_Resources->GetInstanceID());
        m_Resources = nullptr;
    }
    ScriptWorld::TearDown();
    std::filesystem::remove_all(m_Root);
}

void GameWorld::EndFrame()
{
    GetDelayedCallManager().Update(DelayedCallModeFrame);
}

TovraEngine::GameObject* GameWorld::Managed(Tovra::GameObject& gameObject)
{
    return reinterpret_cast<TovraEngine::GameObject*>(GetOrCreateScriptingWrapper(&gameObject));
}

void GameWorld::AddTextAsset(const std::string& path, const std::string& bytes)
{
    auto* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemResource, kCreateObjectDefault));
    asset->SetScriptText(bytes);
    m_Objects.push_back(asset->GetInstanceID());
    AddResource(path, *asset);
}

void GameWorld::AddResource(const std::string& path, ::Object& object)
{
    AddResourceTo(m_Resources, path, object);
}

void AddResourceTo(ResourceManager*& resources, const std::string& path, ::Object& object)
{
    if (resources == nullptr)
    {
        resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemResource, kCreateObjectDefault));
        SetGlobalManagerSlot(kResourceManager, resources);
    }
    std::string key = path;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    resources->GetContainer().emplace(key.c_str(), PPtr<Object>(object.GetInstanceID()));
}
} // namespace game_tests
