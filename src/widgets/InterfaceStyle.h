#pragma once
// Colours and measures of the game scene's interface, in canvas pixels of the 540 x 960 portrait
// canvas. Body text is at least 18 px and every button at least 56 px tall, for a thumb on a phone.
#include "platform/engine/Math.h"

namespace game::style {

using pw::Color;

// ---- colours ----
inline constexpr Color kBar = Color::Hex(0x121829, 0.96f);  // header and footer
inline constexpr Color kBarEdge = Color::Hex(0x3C4A73);
inline constexpr Color kPanel = Color::Hex(0x1A2133);  // work panels: opaque, so nothing behind shows through
inline constexpr Color kPanelEdge = Color::Hex(0x3C4A73);
inline constexpr Color kRow = Color::Hex(0x252E45);   // option rows
inline constexpr Color kPill = Color::Hex(0x0B101C);  // wallet pills
inline constexpr Color kText = Color::Hex(0xF2F4F8);
inline constexpr Color kTextDim = Color::Hex(0xA3ADC2);
inline constexpr Color kGood = Color::Hex(0x7EE08F);  // per-level gains
inline constexpr Color kGold = Color::Hex(0xFFD75E);
inline constexpr Color kGem = Color::Hex(0x8FE3FF);
inline constexpr Color kBuy = Color::Hex(0x3FAE5A);         // affordable price buttons
inline constexpr Color kBuyOff = Color::Hex(0x454C5E);      // too expensive or maxed
inline constexpr Color kPriceShort = Color::Hex(0xFF9C9C);  // a price the wallet cannot pay
inline constexpr Color kClose = Color::Hex(0xC9505C);
inline constexpr Color kFooterButton = Color::Hex(0x2E3650);
inline constexpr Color kFooterButtonOpen = Color::Hex(0x4C6FD1);
inline constexpr Color kDropdown = Color::Hex(0x2F3852);
inline constexpr Color kLocked = Color::Hex(0x161C2C);
inline constexpr Color kDim = Color::Hex(0x000000, 0.6f);

// ---- font sizes ----
inline constexpr float kWalletFont = 34.f;
inline constexpr float kTitleFont = 28.f;
inline constexpr float kRowTitleFont = 24.f;
inline constexpr float kBodyFont = 21.f;
inline constexpr float kCaptionFont = 18.f;
inline constexpr float kButtonFont = 24.f;

// ---- measures ----
inline constexpr float kMargin = 12.f;
inline constexpr float kHeaderHeight = 128.f;
inline constexpr float kFooterHeight = 136.f;
inline constexpr float kPanelGap = 8.f;  // between a panel and the bars
inline constexpr float kTouch = 60.f;    // smallest button side
inline constexpr float kOptionRowHeight = 108.f;
inline constexpr float kRowSpacing = 8.f;
inline constexpr float kPriceButtonWidth = 150.f;
inline constexpr float kPriceButtonHeight = 80.f;
inline constexpr float kCorner = 14.f;

}  // namespace game::style
