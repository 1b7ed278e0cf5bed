#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

// A screen of a fixed size.
class CanvasTestScreen : public ScreenManager
{
public:
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    int width = 1024;
    int height = 768;
};

// Counts the transform notifications and dimension changes its game object receives (a class
// without an engine implementation, Rigidbody, carries the handlers).
class NotificationCounter : public Component
{
public:
    enum { kCounterClassID = 54 };
    explicit NotificationCounter(MemoryLabel label) : Component(label) {}
    int GetClassID() const override { return kCounterClassID; }

    std::vector<int> transformMasks;
    int dimensionChanges = 0;
};

// The managed runtime with the engine's assembly and internal calls, as scripts reach the canvas:
// started once for the program (as the player has one), the engine's slots and a QorvaxManager for
// the life of this object.
class CanvasScriptRuntime
{
public:
    CanvasScriptRuntime();
    ~CanvasScriptRuntime();
    CanvasScriptRuntime(const CanvasScriptRuntime&) = delete;
    CanvasScriptRuntime& operator=(const CanvasScriptRuntime&) = delete;

    // The managed object of an engine object.
    template <class Managed> static Managed* Wrap(Object* native)
    {
        return reinterpret_cast<Managed*>(Wrapper(native));
    }
    // The engine object of a managed one, of the class; else null.
    template <class Native> static Native* NativeOf(void* managed) { return dynamic_cast<Native*>(NativeObject(managed)); }

private:
    static void* Wrapper(Object* native);
    static Object* NativeObject(void* managed);
    Object* m_SavedManager = nullptr;
    Object* m_Manager = nullptr;
};

// Game objects with RectTransforms, canvases, groups, renderers and cameras on a 1024 x 768 screen;
// all of them go after the test.
class CanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    UI::RectTransform* Make(const char* name, Transform* parent = nullptr);
    UI::Canvas* AddCanvas(Transform* at, bool enabled = true);
    UI::CanvasGroup* AddGroup(Transform* at, float alpha);
    UI::CanvasRenderer* AddRenderer(Transform* at);
    NotificationCounter* AddCounter(Transform* at);
    Camera* MakeCamera(const Vector3f& position, const Quaternionf& rotation);
    // A mesh of `subMeshes` sub-meshes; sub-mesh i has i + 1 vertices and 3 (i + 1) indices. Its
    // bounds are the box from `lo` to `hi`.
    Mesh* MakeMesh(int subMeshes, const Vector3f& lo = Vector3f(-1, -1, 0), const Vector3f& hi = Vector3f(1, 1, 0));
    // Rebuilds the canvas's instruction list and its sort root's depths as its update does.
    void RegisterRenderers(UI::Canvas& canvas);
    // Synchronises the canvas's pending renderers and empties its set.
    void Synchronise(UI::Canvas& canvas);

    static CanvasManager& Manager() { return *GetCanvasManagerPtr(); }
    static std::vector<std::string> Names(const std::vector<UI::Canvas*>& canvases);

    CanvasTestScreen m_Screen;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Assets;

private:
    ScreenManager* m_SavedScreen = nullptr;
};
