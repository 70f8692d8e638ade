#include "shell/GameSession.h"

#include "online/OnlineLayouts.h"
#include "online/OnlineServices.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "shell/GameScene.h"
#include "shell/LoadingScreen.h"

namespace game {
namespace {

pw::Vec2 CanvasToWorld(pw::Vec2 canvas) {
    pw::Camera* cam = pw::Camera::main();
    return cam ? cam->CanvasToWorld(canvas) : canvas;
}

}  // namespace

GameSession::GameSession() : taps_(CanvasToWorld) {}

GameSession::~GameSession() {
    // A front end that did not stop (it failed on the way) leaves without the quit save, but the
    // online side still closes before the statics go.
    if (online_ && !stopped_) OnlineServices::Stop();
    engine_.RemoveInputHandler(&taps_);
}

void GameSession::RegisterScene(const std::string& name, pw::SceneManager::Builder build) {
    engine_.scenes().RegisterScene(name, std::move(build));
}

bool GameSession::Start(const Options& options, std::string* error) {
    RegisterGameScenes(engine_.scenes());
    RegisterOnlineScenes(engine_.scenes());
    const std::string start = options.startScene.empty() ? LoadingScreen::LoadingScene : options.startScene;
    if (!engine_.scenes().IsRegistered(start)) {
        if (error) *error = "no scene named \"" + start + "\"";
        return false;
    }
    started_ = true;
    online_ = options.online;
    // The loading scene connects to the backend; a scene started directly connects at once.
    if (online_) OnlineServices::Start(start != LoadingScreen::LoadingScene);
    engine_.AddInputHandler(&taps_, pw::PhysicsTapRouter::kPriority);
    engine_.scenes().LoadScene(start);
    return true;
}

void GameSession::Frame(float dt, pw::FrameDrawer* drawer) {
    if (online_) OnlineServices::Frame(dt);
    engine_.Frame(dt, drawer);
}

void GameSession::Quit() {
    if (!started_ || quit_) return;
    quit_ = true;
    engine_.SendApplicationQuit();
}

void GameSession::Stop() {
    if (!started_ || stopped_) return;
    Quit();
    stopped_ = true;
    if (online_) OnlineServices::Stop();
    pw::Preferences::Save();
    engine_.RemoveInputHandler(&taps_);
}

}  // namespace game
