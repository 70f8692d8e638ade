#pragma once
// A layout check computed from the widget tree: every enabled canvas of a scene is walked as it
// would be drawn and tapped, and each rule names the widget that breaks it by its path of names.
//
//   text      a label's laid-out text fits its rect (after any shrinking); a word is never split
//             between characters; a short text (one or two words: a caption, a price with its
//             icon) stays on one line.
//   overlap   no two texts of one layer run into each other; no two tappable widgets that a
//             finger can reach share more than a sliver, and no text, gauge or bar lies over (or
//             under) a reachable tappable widget it is not part of.
//   inside    everything drawn lies inside the canvas's safe area (the part a scroll list shows,
//             for its rows).
//   close     the topmost window's close control (the cancel button Escape presses) can be
//             reached by a tap and lies inside the safe area.
//   even      buttons of one row (same parent, same size, same top) show their captions at one
//             font size.
//
// WidenNumbers fills the interface with the longest texts the number formats produce: every number
// written in the suffix or exponent form becomes the widest such text.
#include <string>
#include <vector>

namespace pw {
class Scene;
}

namespace game::testing {

struct LayoutFault {
    std::string widget;  // path of object names from the canvas
    std::string rule;    // one of the rules above
    std::string detail;
};

std::vector<LayoutFault> CheckLayout(pw::Scene& scene);

// Replaces every number of the suffix form ("151.43K", "17.34Qi") or the exponent form ("1.73E19")
// in every active label by the widest text of those forms, measured with the current measurer.
// Returns how many labels changed.
int WidenNumbers(pw::Scene& scene);

// The widest text of the two number forms in the current measurer, at a font size.
std::string WidestNumberText(float fontSize, bool bold);

}  // namespace game::testing
