#pragma once
// Where pooled panels and prompts are placed: the game controller's safe-area parent, or the given
// fallback when there is no game controller (tests, tools).
namespace pw {
class GameObject;
class Transform;
struct PoolTemplate;
}  // namespace pw

namespace game {

pw::Transform* PanelParent(pw::Transform* fallback);

// Takes `tmpl` from the active scene's pool under PanelParent(fallback); nullptr without a template.
pw::GameObject* SpawnPanel(const pw::PoolTemplate* tmpl, pw::Transform* fallback);

}  // namespace game
