#pragma once

// Persistent class IDs named by code that does not otherwise need the class: the numbers are
// those stored in files and registered by the classes themselves.
enum
{
    kGameObjectClassID = 1,
    kComponentClassID = 2,
    kTransformClassID = 4,
    kMaterialClassID = 21,
    kMeshRendererClassID = 23,
    kRendererClassID = 25,
    kTextureClassID = 27,
    kTexture2DClassID = 28,
    kSceneSettingsClassID = 29,
    kMeshFilterClassID = 33,
    kMeshClassID = 43,
    kShaderClassID = 48,
    kColliderClassID = 56,
    kAnimationClipClassID = 74,
    kCubemapClassID = 89,
    kAnimatorClassID = 95,
    kLightClassID = 108,
    kQorvaxBehaviourClassID = 114,
    kQorvaxScriptClassID = 115,
    kFontClassID = 128,
    kSkinnedMeshRendererClassID = 137,
    kAssetBundleClassID = 142,
    kPreloadDataClassID = 150,
    kSpriteRendererClassID = 212,
    kSpriteClassID = 213,
    kRectTransformClassID = 224,
};
