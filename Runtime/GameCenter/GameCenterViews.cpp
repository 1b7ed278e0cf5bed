#include "Runtime/GameCenter/GameCenterViews.h"

#include "Kits/UIKit/UIApplication.h"
#include "Runtime/GameCenter/GameKitClasses.h"
#include "Runtime/Player/PlayerLifecycle.h"

std::unique_ptr<gamekit::GKGameCenterViewController>
PresentGameCenterView(gamekit::GKGameCenterControllerDelegate* delegate, int viewState)
{
    if (GetGameKitClasses().gameCenterViewController == nullptr) return nullptr;
    auto controller = std::make_unique<gamekit::GKGameCenterViewController>();
    controller->gameCenterDelegate = delegate;
    controller->viewState = viewState;
    uikit::UIWindow* window = uikit::UIApplication::sharedApplication().keyWindow();
    if (uikit::UIViewController* root = window != nullptr ? window->rootViewController() : nullptr)
        root->presentViewController(controller.get(), true);
    SetApplicationFocus(false);
    return controller;
}

void DismissGameCenterView(gamekit::GKGameCenterViewController& controller)
{
    controller.dismissViewControllerAnimated(true);
    SetApplicationFocus(true);
}
