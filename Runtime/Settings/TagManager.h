#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/GameManager.h"

enum
{
    kLayerCount = 32,
    kFirstUserLayer = 8,
    kFirstUserTag = 20000,
    kLastUserTag = 30000,
};

enum BuiltinTag
{
    kUntagged = 0,
    kRespawnTag = 1,
    kFinishTag = 2,
    kEditorOnlyTag = 3,
    kMainCameraTag = 5,
    kPlayerTag = 6,
    kGameControllerTag = 7,
};

struct SortingLayerEntry
{
    std::string name;
    uint32_t uniqueID = 1;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(uniqueID, "uniqueID");
    }
};

// Names the game-object tags, the 32 layers and the sorting layers, and turns names into numbers
// and back. A constructed manager is empty; Reset or a read brings the built-in entries.
class TagManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager, 78, "TagManager")
    DECLARE_OBJECT_SERIALIZE()

    explicit TagManager(MemoryLabel label);
    ~TagManager() override;

    // Only the built-in tags and layers and the "Default" sorting layer.
    void Reset() override;
    bool BooleanClassQuery() const override { return true; }

    int StringToTag(const std::string& name) const;
    const std::string& TagToString(uint32_t tag) const;
    int NameToLayer(const std::string& name) const;
    const std::string& LayerToName(uint32_t index) const;

    // The first registration of a name or number wins; later ones are logged and ignored.
    void RegisterDefaultTag(uint32_t tag, const std::string& name);
    void RegisterDefaultLayer(uint32_t index, const std::string& name);

    // Drawing position of the sorting layer relative to "Default"; 0 for "Default" and unknown IDs.
    int GetSortingLayerValueFromID(uint32_t uniqueID) const;
    bool IsSortingLayerIDValid(uint32_t uniqueID) const;
    void EnsureDefaultSortingLayer();
    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayerPosition() const { return m_DefaultSortingLayerPosition; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void ClearAll();
    void UpdateDefaultSortingLayerPosition();
    std::vector<std::string> GetUserTagNames() const;
    void RegisterUserTags(const std::vector<std::string>& names);
    void RegisterUserLayers(const std::vector<std::string>& names);

    typedef std::map<std::string, uint32_t> TagsByName;
    typedef std::map<uint32_t, std::string> NamesByTag;
    typedef std::map<std::string, int> LayersByName;

    TagsByName* m_TagsByName;
    NamesByTag* m_NamesByTag;
    LayersByName* m_LayersByName;
    std::string m_LayerNames[kLayerCount];
    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerPosition;
};

// The manager of global manager slot 2; null until the settings are loaded.
TagManager* GetTagManager();

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if (transfer.IsReading())
    {
        Reset();
        std::vector<std::string> tags;
        transfer.Transfer(tags, "tags", 2048);
        RegisterUserTags(tags);

        std::vector<std::string> layers(m_LayerNames, m_LayerNames + kLayerCount);
        if (transfer.IsStoredVersionAtMost(1))
        {
            for (int i = 0; i < kLayerCount; ++i)
            {
                const std::string field =
                    i < kFirstUserLayer ? FormatString("Builtin Layer %d", i) : FormatString("User Layer %d", i);
                transfer.Transfer(layers[i], field.c_str());
            }
        }
        else
            transfer.Transfer(layers, "layers", 2048);
        RegisterUserLayers(layers);

        // Stored entries start from default-constructed ones; without stored sorting layers the
        // default one is put back below.
        m_SortingLayers.clear();
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        EnsureDefaultSortingLayer();
        UpdateDefaultSortingLayerPosition();
    }
    else
    {
        std::vector<std::string> tags = GetUserTagNames();
        transfer.Transfer(tags, "tags", 2048);
        std::vector<std::string> layers(m_LayerNames, m_LayerNames + kLayerCount);
        transfer.Transfer(layers, "layers", 2048);
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
}
