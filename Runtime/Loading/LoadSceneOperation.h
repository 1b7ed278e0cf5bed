#pragma once
#include <string>

#include "Runtime/Loading/LoadOperation.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

class RuntimeScene;

// Loads one scene: on the loading thread its shared-assets file, with everything that file's
// PreloadData lists, then the scene file itself; on the main thread, once activation is allowed,
// the scene's objects join their scene and wake, after the old world has gone for a single load.
// Made and queued by the RuntimeSceneManager.
class LoadSceneOperation : public LoadOperation
{
public:
    // The scene record is in the loading state; its shared-assets path is read now.
    LoadSceneOperation(RuntimeScene* scene, const std::string& scenePath, int loadMode, bool mustCompleteNow);
    // Removes a scene that never finished loading from the scene manager.
    ~LoadSceneOperation() override;

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    void Perform() override;
    bool CanIntegrateMainThread(int budgetMilliseconds) override;
    void IntegrateMainThread() override;
    bool MustCompleteNow() override { return m_MustCompleteNow; }

    RuntimeScene* GetScene() const { return m_Scene; }
    const std::string& GetScenePath() const { return m_ScenePath; }
    int GetLoadMode() const { return m_LoadMode; }
    // The scene file could not be read: the load is reported and leaves no scene behind.
    bool HasFailed() const { return m_SceneFileFailed; }

private:
    void UnloadSceneFiles();
    void IntegrateSingle();
    void IntegrateAdditive();
    void AwakeScene();
    void AbandonScene();

    RuntimeScene* m_Scene;
    std::string m_ScenePath;
    AwakeFromLoadQueue m_AwakeQueue;
    int m_LoadMode;
    bool m_AllowSceneActivation = true;
    bool m_IntegrationDelayed = false;
    bool m_MustCompleteNow;

    // Copied from the record, so the loading thread never reads the record.
    std::string m_SharedAssetsPath;
    // Written by the loading thread before the performed state is published.
    bool m_SceneFileFailed = false;
    std::string m_LoadError;
};
