#pragma once
// What every builder of the control factory does to the objects it makes: reach their rectangle,
// place it and give it a graphic.
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace TovraEngine::UI::DefaultControlParts
{
inline RectTransform* RectOf(GameObject* gameObject)
{
    return gameObject->GetComponent<RectTransform>();
}

inline void Fill(RectTransform* rect)
{
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 1});
    rect->set_sizeDelta({0, 0});
}

inline void Anchor(RectTransform* rect, Vector2 min, Vector2 max)
{
    rect->set_anchorMin(min);
    rect->set_anchorMax(max);
}

// A graphic draws through the canvas renderer beside it, which nothing else adds.
template <class T> T* AddGraphic(GameObject* gameObject)
{
    gameObject->AddComponent<CanvasRenderer>();
    return gameObject->AddComponent<T>();
}

// 9-slice sprites draw sliced; the others keep the simple type.
inline Image* AddImage(GameObject* gameObject, Sprite* sprite, bool sliced)
{
    auto* image = AddGraphic<Image>(gameObject);
    image->set_sprite(sprite);
    if (sliced) image->set_type(ImageType::Sliced);
    return image;
}

inline Image* AddImage(GameObject* gameObject, Sprite* sprite, bool sliced, Color color)
{
    Image* image = AddImage(gameObject, sprite, sliced);
    image->set_color(color);
    return image;
}
} // namespace TovraEngine::UI::DefaultControlParts
