#include "platform/engine/SceneManager.h"

#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/services/Log.h"

namespace pw {

SceneManager& SceneManager::Get() {
    Engine* e = Engine::Instance();
    if (!e) throw std::logic_error("SceneManager: no engine is running");
    return e->scenes();
}

void SceneManager::RegisterScene(const std::string& name, Builder build) {
    builders_[name] = std::move(build);
}

void SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Error("LoadScene: no scene named \"" + name + "\" is registered");
        return;
    }
    if (inFrame_)
        pendingImmediate_ = name;
    else
        Activate(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    if (!IsRegistered(name)) {
        Log::Error("LoadSceneAsync: no scene named \"" + name + "\" is registered");
        // Done with progress still 0, so a caller polling the handle does not wait for ever.
        op->isDone_ = true;
        return op;
    }
    // A newer request replaces an older one still pending.
    pendingAsync_ = op;
    return op;
}

void SceneManager::EndOfFrame() {
    if (!pendingImmediate_.empty()) {
        std::string name = std::move(pendingImmediate_);
        // Cleared before Activate, so a load requested by the builder is kept.
        pendingImmediate_.clear();
        Activate(name);
        return;
    }
    if (!pendingAsync_) return;
    auto op = pendingAsync_;
    if (!op->readied_) {
        op->readied_ = true;
        op->progress_ = 0.9f;
        return;  // ready: activation at the earliest at the end of the next frame
    }
    if (op->allowSceneActivation) {
        pendingAsync_.reset();
        Activate(op->sceneName_);
        op->progress_ = 1.f;
        op->isDone_ = true;
    }
}

void SceneManager::Activate(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) return;
    if (active_) {
        // Unloaded while active_ still points at it, so OnDisable and OnDestroy handlers can reach
        // the scene and its pool.
        active_->Unload();
        active_.reset();
    }
    active_ = std::make_unique<Scene>(name);
    // The new scene is already active here, so the builder may use ObjectPool::Current.
    it->second(*active_);
}

void SceneManager::UnloadAll() {
    pendingAsync_.reset();
    pendingImmediate_.clear();
    if (active_) {
        active_->Unload();
        active_.reset();
    }
}

}  // namespace pw
