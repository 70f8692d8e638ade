#pragma once
// A small scene of falling, colliding bodies: every layer of the platform at work (physics,
// contacts, drawing, particles, sound, taps) without the game. `--scene Sandbox`.
namespace pw {
class Scene;
}

namespace app {

inline constexpr const char* kSandboxScene = "Sandbox";
void BuildSandboxScene(pw::Scene& scene);

}  // namespace app
