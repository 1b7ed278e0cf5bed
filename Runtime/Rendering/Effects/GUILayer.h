#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Objects/Behaviour.h"

class Camera;

// A screen-space element the GUI layer of every camera draws and hit-tests, placed by its
// transform in viewport space.
class GUIElement : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUIElement, Behaviour, 133, "GUIElement")

public:
    explicit GUIElement(MemoryLabel label) : Behaviour(label) {}

    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // Joins or leaves the registry at the next render.
    void AddToManager() override;
    void RemoveFromManager() override;

    static bool HitTest(GUIElement& element, const Vector2f& point, const Rectf& cameraRect);
};

// Every enabled GUI element of all scenes, by instance identifier; changes wait for the next render.
class GUIElementRegistry
{
public:
    void ApplyPending();
    void AddPending(bool add, int32_t instanceID) { m_Pending.push_back({uint8_t(add ? 1 : 0), instanceID}); }

    const std::set<int32_t>& GetElements() const { return m_Elements; }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    struct Change
    {
        uint8_t add;
        int32_t instanceID;
    };
    std::set<int32_t> m_Elements;
    std::vector<Change> m_Pending;
};

// Null before the GUI layer's class initialisation and after its clean-up.
GUIElementRegistry* GetGUIElementRegistry();

// The component that makes its camera draw the GUI elements on the layers it sees.
class GUILayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUILayer, Behaviour, 92, "GUILayer")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit GUILayer(MemoryLabel label) : Behaviour(label) {}
    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override {}
    void RemoveFromManager() override {}

    void Render();
    // The element under a screen point, null for none.
    GUIElement* HitTest(const Vector2f& screenPosition);
};

// Fills the camera's GUI-layer step (start-up).
void InstallGUILayerRendering();
