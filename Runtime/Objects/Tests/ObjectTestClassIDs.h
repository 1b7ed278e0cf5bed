#pragma once
// Class IDs the object tests produce by number; one enum, so that test files compiled together
// share it.
enum ObjectTestClassID
{
    kTransform = 4,
    kCamera = 20,
    kMaterial = 21,
    kMeshRenderer = 23,
    kRenderer = 25,
    kTexture2D = 28,
    kMeshFilter = 33,
    kShader = 48,
    kCollider2D = 53,
    kRigidbody = 54,
    kCollider = 56,
    kCircleCollider2D = 58,
    kBoxCollider = 65,
    kTextMesh = 102,
    kLight = 108,
    kScript = 114,
    kQorvaxBehaviour = 114,
    kQorvaxScript = 115,
    kAssetBundle = 142,
    kSpriteRenderer = 212,
    kRectTransform = 224,
};
