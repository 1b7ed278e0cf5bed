#pragma once
// Canvases, canvas groups and canvas renderers in their stored layouts, and a sample scene of
// nested canvases built from them, for fixtures of the canvas readers and for scenes with canvas UI.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace sample_canvas
{
// A reference in its stored form: a file index (0, this file) and a path identifier in that file.
template <const char* TypeName> struct StoredReference
{
    SInt32 fileID = 0;
    SInt64 pathID = 0;

    StoredReference() = default;
    explicit StoredReference(SInt64 path) : pathID(path) {}
    static const char* GetTypeString() { return TypeName; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(fileID, "m_FileID", 1);
        transfer.Transfer(pathID, "m_PathID", 1);
    }
};
inline constexpr char kGameObjectReference[] = "PPtr<GameObject>";
inline constexpr char kComponentReference[] = "PPtr<Component>";
inline constexpr char kTransformReference[] = "PPtr<Transform>";
inline constexpr char kCameraReference[] = "PPtr<Camera>";

struct StoredCanvas
{
    StoredReference<kGameObjectReference> gameObject;
    uint8_t enabled = 1;
    int32_t renderMode = 0;
    StoredReference<kCameraReference> camera;
    float planeDistance = 100.0f;
    bool pixelPerfect = false;
    bool receivesEvents = true;
    bool overrideSorting = false;
    bool overridePixelPerfect = false;
    float sortingBucketNormalizedSize = 0.0f;
    int32_t sortingLayerID = 0;
    int16_t sortingOrder = 0;
    int8_t targetDisplay = 0;

    static const char* GetTypeString() { return "Canvas"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Transfer(camera, "m_Camera", 2048);
        transfer.Transfer(planeDistance, "m_PlaneDistance");
        transfer.Transfer(pixelPerfect, "m_PixelPerfect");
        transfer.Transfer(receivesEvents, "m_ReceivesEvents");
        transfer.Transfer(overrideSorting, "m_OverrideSorting");
        transfer.Transfer(overridePixelPerfect, "m_OverridePixelPerfect");
        transfer.Transfer(sortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
        transfer.Align();
        transfer.Transfer(sortingLayerID, "m_SortingLayerID", 1);
        transfer.Transfer(sortingOrder, "m_SortingOrder", 1);
        transfer.Transfer(targetDisplay, "m_TargetDisplay", 1);
    }
};

struct StoredCanvasGroup
{
    StoredReference<kGameObjectReference> gameObject;
    uint8_t enabled = 1;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static const char* GetTypeString() { return "CanvasGroup"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
        transfer.Transfer(alpha, "m_Alpha");
        transfer.Transfer(interactable, "m_Interactable");
        transfer.Transfer(blocksRaycasts, "m_BlocksRaycasts");
        transfer.Transfer(ignoreParentGroups, "m_IgnoreParentGroups");
        transfer.Align();
    }
};

struct StoredCanvasRenderer
{
    StoredReference<kGameObjectReference> gameObject;

    static const char* GetTypeString() { return "CanvasRenderer"; }
    template <class T> void Transfer(T& transfer) { transfer.Transfer(gameObject, "m_GameObject", 0x10041); }
};

struct StoredComponentEntry
{
    int32_t classID = 0;
    StoredReference<kComponentReference> component;
    static const char* GetTypeString() { return "pair"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(classID, "first");
        transfer.Transfer(component, "second");
    }
};

struct StoredGameObject
{
    std::vector<StoredComponentEntry> components;
    uint32_t layer = 5;
    std::string name;
    uint16_t tag = 0;
    bool isActive = true;

    static const char* GetTypeString() { return "GameObject"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(components, "m_Component", 0x10041);
        transfer.Transfer(layer, "m_Layer");
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(tag, "m_Tag");
        transfer.Transfer(isActive, "m_IsActive");
    }
};

struct StoredRectTransform
{
    StoredReference<kGameObjectReference> gameObject;
    Quaternionf rotation = Quaternionf(0, 0, 0, 1);
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f scale = Vector3f(1, 1, 1);
    std::vector<StoredReference<kTransformReference>> children;
    StoredReference<kTransformReference> father;
    Vector2f anchorMin = Vector2f(0.5f, 0.5f);
    Vector2f anchorMax = Vector2f(0.5f, 0.5f);
    Vector2f anchoredPosition = Vector2f(0, 0);
    Vector2f sizeDelta = Vector2f(100, 100);
    Vector2f pivot = Vector2f(0.5f, 0.5f);

    static const char* GetTypeString() { return "RectTransform"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(rotation, "m_LocalRotation", 0x200800);
        transfer.Transfer(position, "m_LocalPosition", 0x200800);
        transfer.Transfer(scale, "m_LocalScale", 0x200800);
        transfer.Transfer(children, "m_Children", 0x10041);
        transfer.Transfer(father, "m_Father", 0x10001);
        transfer.Transfer(anchorMin, "m_AnchorMin", 0x200000);
        transfer.Transfer(anchorMax, "m_AnchorMax", 0x200000);
        transfer.Transfer(anchoredPosition, "m_AnchoredPosition", 0x200000);
        transfer.Transfer(sizeDelta, "m_SizeDelta", 0x200000);
        transfer.Transfer(pivot, "m_Pivot", 0x200000);
    }
};

// One game object of the sample scene: its place, its canvas, group and renderer.
struct SceneNode
{
    const char* name;
    int parent; // index of the parent node, -1 for a root
    bool canvas;
    bool canvasEnabled;
    bool overrideSorting;
    int16_t sortingOrder;
    float groupAlpha; // below 0: no group
    bool ignoreParentGroups;
    bool renderer;
};

// The sample scene: an overlay root canvas "Root" (sorting order 3, scale factor from the screen)
// holding a panel with a group of alpha 0.5, a nested canvas "Nested" whose own group has alpha
// 0.5, a disabled canvas "Off" and below it "Inner", which therefore nests in "Root"; a second
// root "Second" of sorting order -1; a nested canvas "Popup" that overrides sorting with order 7.
// Every leaf draws through a canvas renderer.
inline const std::vector<SceneNode>& SampleCanvasScene()
{
    static const std::vector<SceneNode> nodes = {
        {"Root", -1, true, true, false, 3, -1.0f, false, false},
        {"Panel", 0, false, false, false, 0, 0.5f, false, true},
        {"Image", 1, false, false, false, 0, 0.5f, false, true},
        {"Nested", 1, true, true, false, 9, 0.5f, false, false},
        {"Label", 3, false, false, false, 0, -1.0f, false, true},
        {"Off", 0, true, false, false, 0, -1.0f, false, false},
        {"Inner", 5, true, true, false, 0, -1.0f, false, true},
        {"Popup", 0, true, true, true, 7, -1.0f, false, true},
        {"Second", -1, true, true, false, -1, -1.0f, false, true},
    };
    return nodes;
}

// Writes the scene from path identifier `firstPathID` on (game objects, transforms and components
// take consecutive identifiers); answers the number of objects written.
inline int AddSampleCanvasScene(SerializedFileWriter& writer, SInt64 firstPathID)
{
    const std::vector<SceneNode>& nodes = SampleCanvasScene();
    SInt64 next = firstPathID;
    struct Ids
    {
        SInt64 gameObject, transform, canvas = 0, group = 0, renderer = 0;
    };
    std::vector<Ids> ids(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        ids[i].gameObject = next++;
        ids[i].transform = next++;
        if (nodes[i].canvas)
            ids[i].canvas = next++;
        if (nodes[i].groupAlpha >= 0.0f)
            ids[i].group = next++;
        if (nodes[i].renderer)
            ids[i].renderer = next++;
    }
    auto ref = [](SInt64 pathID) { return pathID; };
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const SceneNode& node = nodes[i];
        const Ids& id = ids[i];
        StoredGameObject gameObject;
        gameObject.name = node.name;
        auto add = [&gameObject, &ref](int classID, SInt64 pathID)
        {
            StoredComponentEntry entry;
            entry.classID = classID;
            entry.component = StoredReference<kComponentReference>(ref(pathID));
            gameObject.components.push_back(entry);
        };
        add(kRectTransformClassID, id.transform);
        if (id.canvas != 0)
            add(UI::Canvas::kClassID, id.canvas);
        if (id.group != 0)
            add(UI::CanvasGroup::kClassID, id.group);
        if (id.renderer != 0)
            add(UI::CanvasRenderer::kClassID, id.renderer);
        writer.AddObjectFromTransfer(id.gameObject, kGameObjectClassID, gameObject, "GameObject");

        StoredRectTransform transform;
        transform.gameObject = StoredReference<kGameObjectReference>(ref(id.gameObject));
        if (node.parent >= 0)
            transform.father = StoredReference<kTransformReference>(ref(ids[size_t(node.parent)].transform));
        for (size_t c = 0; c < nodes.size(); ++c)
            if (nodes[c].parent == int(i))
                transform.children.push_back(StoredReference<kTransformReference>(ref(ids[c].transform)));
        writer.AddObjectFromTransfer(id.transform, kRectTransformClassID, transform, "RectTransform");

        if (id.canvas != 0)
        {
            StoredCanvas canvas;
            canvas.gameObject = transform.gameObject;
            canvas.enabled = node.canvasEnabled ? 1 : 0;
            canvas.overrideSorting = node.overrideSorting;
            canvas.sortingOrder = node.sortingOrder;
            writer.AddObjectFromTransfer(id.canvas, UI::Canvas::kClassID, canvas, "Canvas");
        }
        if (id.group != 0)
        {
            StoredCanvasGroup group;
            group.gameObject = transform.gameObject;
            group.alpha = node.groupAlpha;
            group.ignoreParentGroups = node.ignoreParentGroups;
            writer.AddObjectFromTransfer(id.group, UI::CanvasGroup::kClassID, group, "CanvasGroup");
        }
        if (id.renderer != 0)
        {
            StoredCanvasRenderer renderer;
            renderer.gameObject = transform.gameObject;
            writer.AddObjectFromTransfer(id.renderer, UI::CanvasRenderer::kClassID, renderer, "CanvasRenderer");
        }
    }
    return int(next - firstPathID);
}
} // namespace sample_canvas
