// The interface drawn to a headless device through ui::PaintCanvases (recorded, then played
// with translucent fills leaving out what later opaque fills cover) gives exactly the pixels
// of painting every widget straight to the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRenderBridge.h"

namespace {

class PaintToDevice : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        std::string error;
        ASSERT_TRUE(
            device.Open(pw::RenderDevice::Options{.headless = true, .width = 1080, .height = 1920}, &error))
            << error;
        pw::ui::AttachRenderDevice(&device);
    }
    void TearDown() override { pw::ui::AttachRenderDevice(nullptr); }

    std::vector<std::uint8_t> Draw(bool recorded) {
        device.BeginFrame(pw::Color::Hex(0x406080));
        device.FillCircle({270.f, 480.f}, 300.f, pw::Color::Hex(0xE0A040));  // the scene under it
        if (recorded) {
            pw::ui::PaintCanvases(device);
        } else {
            pw::RenderUiPainter painter(device);
            canvas->Paint(painter);
        }
        device.Present();
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(device.ReadCanvasPixels(px, w, h));
        return px;
    }

    static pw::Image* Fill(pw::RectTransform& rt, pw::Color c, float radius = 0.f) {
        auto* image = rt.gameObject().AddComponent<pw::Image>();
        image->color = c;
        image->cornerRadius = radius;
        return image;
    }

    pw::RenderDevice device;
};

TEST_F(PaintToDevice, ADialogOverADimmedBackdropLooksAsPaintedStraight) {
    // A backdrop over everything, an opaque panel with rounded corners and an outline, a text
    // on it, a second opaque panel reaching off the canvas, and a translucent band drawn after
    // the panels across one of them (nothing later covers it).
    pw::RectTransform* dim = pw::ui::CreateRect(root(), "Dim");
    dim->Stretch();
    Fill(*dim, pw::Color::Hex(0x000000, 0.6f));
    pw::RectTransform* panel = pw::ui::CreateRect(root(), "Panel");
    PlaceAt(*panel, {13.3f, 120.7f}, {512.f, 704.f});
    pw::Image* look = Fill(*panel, pw::Color::Hex(0x1A2133), 18.f);
    look->outlineColor = pw::Color::Hex(0x3A4563);
    look->outlineWidth = 2.f;
    pw::RectTransform* text = pw::ui::CreateRect(*panel, "Text");
    PlaceAt(*text, {20.f, 20.f}, {400.f, 40.f});
    pw::ui::CreateLabel(*text, "Title", "Consent Required", 28.f);
    pw::RectTransform* edge = pw::ui::CreateRect(root(), "Edge");
    PlaceAt(*edge, {-40.f, 860.f}, {300.f, 200.f});
    Fill(*edge, pw::Color::Hex(0x20C060));
    pw::RectTransform* band = pw::ui::CreateRect(root(), "Band");
    PlaceAt(*band, {0.f, 400.f}, {540.f, 90.f});
    Fill(*band, pw::Color::Hex(0xFFFFFF, 0.3f));
    Frames(1);
    const std::vector<std::uint8_t> straight = Draw(false);
    const std::vector<std::uint8_t> recorded = Draw(true);
    ASSERT_EQ(straight.size(), recorded.size());
    size_t differ = 0;
    for (size_t i = 0; i < straight.size(); ++i) differ += straight[i] != recorded[i];
    EXPECT_EQ(differ, 0u);
}

}  // namespace
