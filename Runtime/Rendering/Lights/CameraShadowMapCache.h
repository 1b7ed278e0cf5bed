#pragma once
#include <map>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

class RenderTexture;

// A light's shadow map rendered during one render of a camera, with the shadow set-up it goes with.
struct CachedShadowMap
{
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow[4];
    float splitDistances[5] = {};
    Vector4f splitSphereCentersAndSquaredRadii[4] = {};
    int cascadeCount = 0;
};

// A camera's shadow maps of the current render, by light instance ID, so passes that need the same
// light's shadows share one map. Emptied when the camera's render ends.
class CameraShadowMapCache
{
public:
    static CameraShadowMapCache* Create();
    static void Destroy(CameraShadowMapCache* cache);

    // Null when the light has no entry.
    CachedShadowMap* Find(int lightInstanceID);
    // Keeps an existing entry for the light unchanged.
    void Insert(int lightInstanceID, const CachedShadowMap& shadowMap);
    // Returns every cached map to the pool once, in key order, and forgets them all.
    void Clear();
    size_t GetCount() const { return m_Entries.size(); }

private:
    std::map<int, CachedShadowMap> m_Entries;
};
