#pragma once
// The scene's root of world anchors: the camera that renders the canvas and the prefabs of the
// anchors and their two kinds of floating label.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/TovraEngine/Camera.h"

namespace Game
{
class UIWorldLabelRoot : public SceneSingleton<UIWorldLabelRoot>
{
public:
    TovraEngine::Camera* uiCamera;
    TovraEngine::GameObject* anchorPrefab;
    TovraEngine::GameObject* firstLabelPrefab;
    TovraEngine::GameObject* secondLabelPrefab;
    // Not read by the anchors.
    float labelSetting;

    void ctor() { labelSetting = 0.5f; }

    QORVAX_CLASS(UIWorldLabelRoot, SceneSingleton<UIWorldLabelRoot>, "Game.dll", "Game", "UIWorldLabelRoot")
    {
        c.Field("uiCamera", &UIWorldLabelRoot::uiCamera);
        c.Field("anchorPrefab", &UIWorldLabelRoot::anchorPrefab);
        c.Field("firstLabelPrefab", &UIWorldLabelRoot::firstLabelPrefab);
        c.Field("secondLabelPrefab", &UIWorldLabelRoot::secondLabelPrefab);
        c.Field("labelSetting", &UIWorldLabelRoot::labelSetting);
        c.Constructor(&UIWorldLabelRoot::ctor);
    }
};
} // namespace Game
