#pragma once
// The short scene that rebuilds the game scene after a cloud save replaced the local one:
// it loads "GameScene" in the background with activation held, and lets it activate on the
// frame after the load reached 0.9.
#include <memory>

#include "platform/engine/Component.h"

namespace pw {
class AsyncOperation;
}

namespace game {

class TransistionScene : public pw::Component {
public:
    std::shared_ptr<pw::AsyncOperation> loading;
    bool loadingIsDone = false;
    bool loadingBegun = false;

    void Start() override;
    void Update() override;

private:
    pw::Routine LoadGameScene();
};

}  // namespace game
