#pragma once
// A line over the top of the play field that says, for as long as it holds, what the player
// must know about where the progress goes: the backend cannot be reached (the game plays on
// and keeps the save on this device), or the browser will not keep the save. Each source is
// asked once a frame; the first with something to say is shown.
#include <functional>
#include <string>
#include <vector>

#include "platform/render/SceneRenderer.h"

namespace app {

inline constexpr const char* kBackendUnreachableText =
    "The game's server cannot be reached. Your progress is kept on this device.";

class StatusLine : public pw::OverlayDrawer {
public:
    // Empty: nothing to say now.
    using Source = std::function<std::string()>;
    void AddSource(Source source) { sources_.push_back(std::move(source)); }

    // Asks the sources; the text shown, empty when none has anything to say.
    const std::string& Refresh();

    void DrawOverlay(pw::RenderDevice& device) override;

private:
    std::vector<Source> sources_;
    std::string text_;
};

// The backend's source: the unreachable text while online play is on and the last transfer
// to the backend found no backend.
std::string BackendStatusText();

}  // namespace app
