#pragma once

// Persistent class IDs named by code that does not otherwise need the class: the numbers are
// those stored in files and registered by the classes themselves.
enum
{
    kGameObjectClassID = 1,
    kComponentClassID = 2,
    kTransformClassID = 4,
    kMaterialClassID = 21,
    kTextureClassID = 27,
    kTexture2DClassID = 28,
    kMeshClassID = 43,
    kShaderClassID = 48,
    kAnimationClipClassID = 74,
    kQorvaxBehaviourClassID = 114,
    kQorvaxScriptClassID = 115,
    kFontClassID = 128,
    kAssetBundleClassID = 142,
    kSpriteClassID = 213,
    kRectTransformClassID = 224,
};
