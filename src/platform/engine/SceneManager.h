#pragma once
// Scenes by name. A scene is registered with the function that lays it out in code; one
// scene is active at a time, and loading another unloads it.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pw {

class Scene;

// The handle of a background scene load. Progress is 0 when asked, 0.9 once the scene is
// ready, 1 when it is active. While allowSceneActivation is false the load holds at
// exactly 0.9.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return isDone_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string sceneName_;
    float progress_ = 0.f;
    bool isDone_ = false;
    bool readied_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // The manager of the running Engine.
    static SceneManager& Get();

    void RegisterScene(const std::string& name, Builder build);
    bool IsRegistered(const std::string& name) const { return builders_.count(name) != 0; }

    // Switches at the end of the current frame (at once when no frame is running).
    void LoadScene(const std::string& name);
    // Starts a background load. The scene is ready (0.9) at the end of the frame it was
    // asked in; it becomes active at the end of the first frame in which activation is
    // allowed.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    Scene* activeScene() const { return active_.get(); }

    // Engine: advances loads at the end of each frame.
    void EndOfFrame();
    // Engine: unloads the active scene (shutdown).
    void UnloadAll();
    void SetInFrame(bool inFrame) { inFrame_ = inFrame; }
    bool InFrame() const { return inFrame_; }

private:
    void Activate(const std::string& name);

    std::map<std::string, Builder> builders_;
    std::unique_ptr<Scene> active_;
    std::string pendingImmediate_;
    std::shared_ptr<AsyncOperation> pendingAsync_;
    bool inFrame_ = false;
};

}  // namespace pw
