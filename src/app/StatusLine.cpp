#include "app/StatusLine.h"

#include <algorithm>

#include "online/OnlineServices.h"
#include "platform/net/PlayFabApi.h"
#include "platform/render/RenderDevice.h"

namespace app {
namespace {

// Canvas pixels: the line's foot sits on the field's floor, above the rail, clear of the
// header's buttons and of the button bar.
constexpr float kBottom = 778.f;
constexpr float kTextSize = 15.f;
constexpr float kPadX = 14.f;
constexpr float kPadY = 7.f;
constexpr float kMaxWidth = 516.f;

// Breaks `text` into lines no wider than `width` at spaces.
std::vector<std::string> Wrap(pw::RenderDevice& device, const std::string& text, float width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        const std::string tried = line.empty() ? word : line + " " + word;
        if (!line.empty() && device.MeasureText(tried, kTextSize, false) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = tried;
        }
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

const std::string& StatusLine::Refresh() {
    text_.clear();
    for (const Source& source : sources_) {
        if (!source) continue;
        text_ = source();
        if (!text_.empty()) break;
    }
    return text_;
}

void StatusLine::DrawOverlay(pw::RenderDevice& device) {
    if (Refresh().empty()) return;
    device.ResetTransform();
    const std::vector<std::string> lines = Wrap(device, text_, kMaxWidth - 2 * kPadX);
    float widest = 0.f;
    for (const std::string& l : lines) widest = std::max(widest, device.MeasureText(l, kTextSize, false));
    const float lineHeight = device.LineHeight(kTextSize, false);
    const float w = widest + 2 * kPadX;
    const float h = lineHeight * static_cast<float>(lines.size()) + 2 * kPadY;
    const float x = (device.canvasSize().x - w) / 2.f;
    const float top = kBottom - h;
    device.FillRoundedRect({x, top, w, h}, 10.f, pw::Color::Hex(0x3A1E1E, 0.92f));
    device.StrokeRoundedRect({x, top, w, h}, 10.f, 1.5f, pw::Color::Hex(0xE0A040, 0.9f));
    pw::TextStyle style;
    style.size = kTextSize;
    style.color = pw::Color::Hex(0xFFE9C8);
    style.align = pw::TextAlign::Center;
    float y = top + kPadY;
    for (const std::string& l : lines) {
        device.DrawText(l, {x + w / 2.f, y}, style);
        y += lineHeight;
    }
}

std::string BackendStatusText() {
    if (!game::OnlineServices::IsStarted()) return {};
    auto& client = pw::net::PlayFabApi::Instance().Client();
    if (client.BaseUrl().empty() || client.BackendReachable()) return {};
    return kBackendUnreachableText;
}

}  // namespace app
