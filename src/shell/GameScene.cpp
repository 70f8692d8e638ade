#include "shell/GameScene.h"

#include "notices/ConsentController.h"
#include "platform/services/Advertising.h"

#include "interface/AskForReviewPrefab.h"
#include "interface/InterfaceLayout.h"
#include "interface/SettingsLayouts.h"
#include "interface/TutorialLayout.h"
#include "notices/NoticesScene.h"
#include "notices/SaveNoticePrefab.h"
#include "online/OnlineLayouts.h"
#include "persistence/SaveGameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "playfield/GameController.h"
#include "playfield/PlayFieldLayout.h"
#include "progression/GrinderController.h"
#include "shell/LoadingScreen.h"
#include "shell/ProgressionScene.h"
#include "shell/TransistionScene.h"

namespace game {

GameFieldParts BuildGameField(pw::Scene& scene) {
    GameFieldParts parts;
    // First, so that the save is loaded before any other object of the scene reads it.
    parts.controller = scene.CreateGameObject("GameController")->AddComponent<GameController>();
    parts.field = BuildPlayField(scene);
    GameController& controller = *parts.controller;
    controller.motor1 = parts.field.motor1;
    controller.motor2 = parts.field.motor2;
    controller.spinLeftCog = parts.field.spinLeftCog;
    controller.spinRightCog = parts.field.spinRightCog;
    controller.backgroundCogLeft = parts.field.backgroundCogLeft;
    controller.backgroundCogRight = parts.field.backgroundCogRight;
    controller.gemExplosionArea = parts.field.gemExplosionArea;
    return parts;
}

void BuildGameScene(pw::Scene& scene) {
    GameController* controller = BuildGameField(scene).controller;
    controller->soundAudioMixer = &pw::AudioSystem::Mixer();

    const InterfaceRefs ui = BuildInterface(scene);
    controller->safeArea = ui.safeArea;
    BuildProgression(scene, ui);
    controller->askForReviewPrefab = &AskForReviewTemplate();
    controller->createPromptPrefab = &CreatePromptTemplate();
    BuildNotices(scene, ui);
    BuildTutorial(scene, ui);

    pw::GameObject* music = scene.CreateGameObject("Music");
    auto* source = music->AddComponent<pw::AudioSource>(&pw::SoundBank::Get(pw::Sound::MusicLoop), "Music");
    source->setLoop(true);
    source->Play();

    // Last, so they are drawn over the interface: the warning while saving fails, and what loading
    // the save had to recover, if anything.
    BuildSaveWarningBanner(scene, ui.safeArea);
    ShowPendingSaveNotice(scene, ui.safeArea);
}

void RegisterGameScenes(pw::SceneManager& scenes) {
    scenes.RegisterScene(LoadingScreen::LoadingScene, BuildLoadingScene);
    scenes.RegisterScene(GameController::GameScene, BuildGameScene);
    scenes.RegisterScene(GameController::TransitionScene, [](pw::Scene& scene) {
        scene.CreateGameObject("TransistionScene")->AddComponent<TransistionScene>();
    });
    // Start-up's consent step: advertising comes up only after the player has answered the
    // consent question; until then every data-privacy consent is revoked.
    LoadingScreenHooks& loading = LoadingScreen::Hooks();
    loading.disableEngineAnalytics = [] { ConsentController::DisableEngineAnalytics(); };
    loading.getConsentSet = [] { return ConsentController::GetConsentSet() ? 1 : 0; };
    loading.initialiseAdvertising = [] {
        if (!pw::Advertising::IsInitialised()) pw::Advertising::Initialise();
    };
    loading.revokeAllConsents = [] { ConsentController::RevokeAll(); };
    GrinderController::Hooks().playGemExplosion = [] {
        if (GameController::Instance) GameController::Instance->PlayGemExplosion();
    };
    // A cloud save that replaces the running game goes through the transition scene.
    auto& hooks = SaveGameController::Hooks();
    hooks.returnAllToPool = [] { pw::ObjectPool::Current().ReturnAll(); };
    hooks.loadTransitionScene = [] { pw::SceneManager::Get().LoadScene(GameController::TransitionScene); };
}

}  // namespace game
