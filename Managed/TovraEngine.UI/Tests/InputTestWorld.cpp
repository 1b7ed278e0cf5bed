#include "Managed/TovraEngine.UI/Tests/InputTestWorld.h"

#include "EngineShell/IOSScreenState.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Transform/Transform.h"

namespace ui_tests
{
namespace
{
uikit::UIView* s_InputTestView = nullptr;

// The tag manager's stored form, as far as sorting layers need it.
struct StoredSortingLayerList
{
    std::vector<std::string> tags;
    std::vector<std::string> layers = std::vector<std::string>(32);
    std::vector<SortingLayerEntry> sortingLayers;

    static const char* GetTypeString() { return "TagManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tags, "tags");
        transfer.Transfer(layers, "layers");
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};
} // namespace

uikit::UIView* InputTestWorld::MainView()
{
    return s_InputTestView;
}

void InputTestWorld::SetUp()
{
    UITestWorld::SetUp();
    m_SavedInput = GetGlobalManagerSlot(kInputManager);
    m_Input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
    m_Input->Reset();
    SetGlobalManagerSlot(kInputManager, m_Input);

    ResetIOSScreenState();
    GetIOSScreenState().screenWidth = m_Screen.width;
    GetIOSScreenState().screenHeight = m_Screen.height;
    s_InputTestView = &m_View;
    m_SavedShell = GetTouchInputShell();
    GetTouchInputShell() = TouchInputShell();
    GetTouchInputShell().mainView = &MainView;
    ResetInputForGraphics();

    // The kit itself runs from the engine's class initialisation, as in the player.
    m_Physics = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManagerSlot(kPhysicsManager, m_Physics);
    m_Physics->AwakeAfterLoad(0);
    m_SavedTags = GetGlobalManagerSlot(kTagManager);
}

void InputTestWorld::TearDown()
{
    UITestWorld::TearDown();
    SetGlobalManagerSlot(kTagManager, m_SavedTags);
    if (m_Tags != nullptr) Object::DeleteObjectNow(m_Tags);
    SetGlobalManagerSlot(kPhysicsManager, nullptr);
    Object::DeleteObjectNow(m_Physics);
    CleanupInput();
    GetTouchInputShell() = m_SavedShell;
    s_InputTestView = nullptr;
    ResetIOSScreenState();
    SetGlobalManagerSlot(kInputManager, m_SavedInput);
    DeleteObjectWithLabel(m_Input, kMemBaseObject);
}

TovraEngine::Camera* InputTestWorld::NewCamera(const char* name, const Vector3f& position, float depth,
                                               bool orthographic, bool main)
{
    Tovra::GameObject& gameObject = NewGameObject(name);
    const uint16_t kMainCameraTag = 5;
    if (main) gameObject.SetTag(kMainCameraTag);
    Place(gameObject, position);
    auto& camera = static_cast<::Camera&>(AddEngineComponent(gameObject, ::Camera::kClassID));
    camera.SetDepth(depth);
    camera.SetOrthographic(orthographic);
    camera.SetOrthographicSize(5.0f);
    return Managed<TovraEngine::Camera>(camera);
}

Tovra::GameObject& InputTestWorld::NewBox(const char* name, const Vector3f& position, Tovra::GameObject* parent)
{
    Tovra::GameObject& gameObject = NewGameObject(name);
    if (parent != nullptr)
        static_cast<Transform*>(gameObject.QueryTransform())->SetParent(static_cast<Transform*>(parent->QueryTransform()), false);
    Place(gameObject, position);
    AddEngineComponent(gameObject, BoxCollider::kClassID);
    return gameObject;
}

void InputTestWorld::Place(Tovra::GameObject& gameObject, const Vector3f& position)
{
    static_cast<Transform*>(gameObject.QueryTransform())->SetPosition(position);
}

void InputTestWorld::UseSortingLayers(const std::vector<std::pair<std::string, uint32_t>>& layers)
{
    StoredSortingLayerList stored;
    for (const auto& [name, id] : layers)
    {
        SortingLayerEntry entry;
        entry.name = name;
        entry.uniqueID = id;
        stored.sortingLayers.push_back(entry);
    }
    const dynamic_array<UInt8> bytes = WriteBinary(stored);
    if (m_Tags == nullptr)
        m_Tags = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    m_Tags->TransferBinaryRead(transfer);
    SetGlobalManagerSlot(kTagManager, m_Tags);
}

void InputTestWorld::Touch(uint64_t finger, uikit::UITouch::Phase phase, float x, float y, uikit::UITouch::Type type)
{
    uikit::UITouch touch;
    touch.identity = finger;
    touch.phase = phase;
    touch.type = type;
    // View points run from the top; screen pixels from the bottom.
    touch.location = touch.previousLocation = {double(x), double(m_Screen.height) - double(y)};
    touch.view = &m_View;
    m_Pending.push_back(touch);
}

void InputTestWorld::InputFrame(double seconds)
{
    if (!m_Pending.empty()) ProcessTouches(m_Pending, m_Pending);
    m_Pending.clear();
    UpdateTouchesForFrame();
    Frame(seconds);
}
} // namespace ui_tests
