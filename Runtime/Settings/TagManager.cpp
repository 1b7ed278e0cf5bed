#include "Runtime/Settings/TagManager.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"

IMPLEMENT_OBJECT_SERIALIZE(TagManager)

void TagManager::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(TagManager, GlobalGameManager, &ProduceHelper<TagManager>, false);
}

namespace
{
const std::string& EmptyName()
{
    static const std::string s_Empty;
    return s_Empty;
}

void LogTagMessage(const std::string& message, int line, int mode, int context)
{
    WriteLogMessage(message.c_str(), 0, "", line, mode, context);
}
} // namespace

TagManager* GetTagManager()
{
    return static_cast<TagManager*>(GetGlobalManagerSlot(kTagManager));
}

TagManager::TagManager(MemoryLabel label)
    : GlobalGameManager(label), m_TagsByName(nullptr), m_NamesByTag(nullptr), m_LayersByName(nullptr),
      m_DefaultSortingLayerPosition(0)
{
    m_TagsByName = NewObjectWithLabel<TagsByName>(kMemResource);
    m_NamesByTag = NewObjectWithLabel<NamesByTag>(kMemResource);
    m_LayersByName = NewObjectWithLabel<LayersByName>(kMemResource);
}

TagManager::~TagManager()
{
    DeleteObjectWithLabel(m_TagsByName, kMemResource);
    DeleteObjectWithLabel(m_NamesByTag, kMemResource);
    DeleteObjectWithLabel(m_LayersByName, kMemResource);
}

void TagManager::ClearAll()
{
    m_TagsByName->clear();
    m_NamesByTag->clear();
    m_LayersByName->clear();
    for (std::string& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();
}

void TagManager::Reset()
{
    ClearAll();
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.push_back(defaultLayer);
    m_DefaultSortingLayerPosition = 0;

    RegisterDefaultTag(kUntagged, "Untagged");
    RegisterDefaultTag(kRespawnTag, "Respawn");
    RegisterDefaultTag(kFinishTag, "Finish");
    RegisterDefaultTag(kEditorOnlyTag, "EditorOnly");
    RegisterDefaultTag(kMainCameraTag, "MainCamera");
    RegisterDefaultTag(kGameControllerTag, "GameController");
    RegisterDefaultTag(kPlayerTag, "Player");

    RegisterDefaultLayer(0, "Default");
    RegisterDefaultLayer(1, "TransparentFX");
    RegisterDefaultLayer(2, "Ignore Raycast");
    RegisterDefaultLayer(4, "Water");
    RegisterDefaultLayer(5, "UI");
}

int TagManager::StringToTag(const std::string& name) const
{
    auto found = m_TagsByName->find(name);
    return found != m_TagsByName->end() ? int(found->second) : -1;
}

const std::string& TagManager::TagToString(uint32_t tag) const
{
    auto found = m_NamesByTag->find(tag);
    return found != m_NamesByTag->end() ? found->second : EmptyName();
}

int TagManager::NameToLayer(const std::string& name) const
{
    auto found = m_LayersByName->find(name);
    return found != m_LayersByName->end() ? found->second : -1;
}

const std::string& TagManager::LayerToName(uint32_t index) const
{
    if (index >= kLayerCount)
    {
        LogTagMessage("Layer index out of bounds", 296, kLogModeError, GetInstanceID());
        return EmptyName();
    }
    return m_LayerNames[index];
}

void TagManager::RegisterDefaultTag(uint32_t tag, const std::string& name)
{
    if (!m_TagsByName->emplace(name, tag).second && !name.empty())
        LogTagMessage("Default GameObject Tag: " + name + " already registered", 88, kLogModeLog, GetInstanceID());
    if (!m_NamesByTag->emplace(tag, name).second)
        LogTagMessage("Default GameObject Tag for name: " + name + " already registered", 91, kLogModeLog,
                      GetInstanceID());
}

void TagManager::RegisterDefaultLayer(uint32_t index, const std::string& name)
{
    if (index >= kLayerCount)
    {
        LogTagMessage("Layer index out of bounds", 296, kLogModeError, GetInstanceID());
        return;
    }
    if (!m_LayersByName->emplace(name, int(index)).second && !name.empty())
        LogTagMessage("Default GameObject BitMask: " + name + " already registered", 98, kLogModeLog, GetInstanceID());
    if (!m_LayerNames[index].empty())
        LogTagMessage("Default GameObject BitMask for name: " + name + " already registered", 103, kLogModeLog,
                      GetInstanceID());
    else
        m_LayerNames[index] = name;
}

std::vector<std::string> TagManager::GetUserTagNames() const
{
    std::vector<std::string> names;
    for (auto entry = m_NamesByTag->lower_bound(kFirstUserTag);
         entry != m_NamesByTag->end() && entry->first <= uint32_t(kLastUserTag); ++entry)
        names.push_back(entry->second);
    return names;
}

void TagManager::RegisterUserTags(const std::vector<std::string>& names)
{
    uint32_t tag = kFirstUserTag;
    for (const std::string& name : names)
        if (!name.empty())
            RegisterDefaultTag(tag++, name);
}

void TagManager::RegisterUserLayers(const std::vector<std::string>& names)
{
    const size_t end = std::min<size_t>(names.size(), kLayerCount);
    for (size_t index = kFirstUserLayer; index < end; ++index)
        RegisterDefaultLayer(uint32_t(index), names[index]);
}

int TagManager::GetSortingLayerValueFromID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return int(i) - m_DefaultSortingLayerPosition;
    return 0;
}

bool TagManager::IsSortingLayerIDValid(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == uniqueID)
            return true;
    return false;
}

void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == 0)
            return;
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.insert(m_SortingLayers.begin(), defaultLayer);
    m_DefaultSortingLayerPosition = 0;
}

void TagManager::UpdateDefaultSortingLayerPosition()
{
    m_DefaultSortingLayerPosition = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerPosition = int(i);
            return;
        }
}
