#include "interface/LayoutCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "balance/NumberCache.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Toggle.h"

namespace game::testing {
namespace {

using pw::Rect;
using pw::Vec2;

// Overlaps thinner than this (canvas pixels) are rounding, not a fault.
constexpr float kSliver = 1.5f;
constexpr float kTolerance = 0.75f;
constexpr float kTextSliver = 4.f;

std::string PathOf(const pw::GameObject& go) {
    std::string path = go.name();
    for (const pw::Transform* t = go.transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<pw::Canvas>()) break;
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

std::string RectText(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.w, r.h);
    return buf;
}

bool Significant(const Rect& a, const Rect& b) {
    const Rect i = a.Intersect(b);
    return i.w > kSliver && i.h > kSliver;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kTolerance && inner.y >= outer.y - kTolerance &&
           inner.xMax() <= outer.xMax() + kTolerance && inner.yMax() <= outer.yMax() + kTolerance;
}

struct Node {
    pw::GameObject* object = nullptr;
    int layer = 0;  // the window it belongs to (0: the screen's fixed parts)
    Rect rect;      // canvas pixels
    Rect visible;   // rect cut by the scroll lists above it
    float alpha = 1.f;
};

struct Tree {
    std::vector<Node> tappables;  // buttons, toggles, dropdowns, input fields, draggable sliders
    std::vector<Node> contents;   // laid-out text (its ink box), gauges and display bars
    std::vector<Node> drawn;      // everything that draws, for the safe-area rule
    std::vector<Node> texts;      // the ink boxes of laid-out text
    std::vector<std::pair<pw::Label*, Node>> labels;
};

bool IsTappable(pw::GameObject& go) {
    if (auto* slider = go.GetComponent<pw::Slider>()) return slider->draggable && slider->enabled();
    for (pw::Selectable* s : {static_cast<pw::Selectable*>(go.GetComponent<pw::Button>()),
                              static_cast<pw::Selectable*>(go.GetComponent<pw::Toggle>()),
                              static_cast<pw::Selectable*>(go.GetComponent<pw::Dropdown>()),
                              static_cast<pw::Selectable*>(go.GetComponent<pw::InputField>())})
        if (s && s->enabled()) return true;
    return false;
}

// The ink box of a label's laid-out text, in canvas pixels.
Rect InkBox(pw::Label& label, const pw::UiFrame& f) {
    const pw::TextBlock& block = label.Layout();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const pw::TextPiece& p : block.pieces()) {
        x0 = std::min(x0, p.box.x);
        y0 = std::min(y0, p.box.y);
        x1 = std::max(x1, p.box.xMax());
        y1 = std::max(y1, p.box.yMax());
    }
    if (x1 < x0) return {};
    const Vec2 a = f.ToCanvas(f.local.min() + Vec2{x0, y0});
    return Rect(a.x, a.y, (x1 - x0) * f.scale.x, (y1 - y0) * f.scale.y);
}

bool HasCancel(pw::GameObject& go) {
    std::vector<pw::Button*> buttons;
    go.GetComponentsInChildren<pw::Button>(buttons);
    for (pw::Button* b : buttons)
        if (b->cancel) return true;
    return false;
}

void Walk(pw::GameObject& go, const pw::UiFrame& parentFrame, const Rect& clip, float alpha, int layer,
          Tree& out) {
    if (!go.activeSelf()) return;
    auto* rt = go.GetComponent<pw::RectTransform>();
    const pw::UiFrame f = rt ? rt->FrameIn(parentFrame) : parentFrame;
    const Rect r = f.canvasRect();
    bool clips = false;
    pw::UiBehaviour::Look look;
    for (const auto& c : go.components()) {
        auto* b = dynamic_cast<pw::UiBehaviour*>(c.get());
        if (!b || !b->enabled()) continue;
        b->ModifyLook(look);
        if (b->ClipsChildren()) clips = true;
    }
    alpha *= look.alpha;
    if (alpha <= 0.01f || r.w <= 0.f || r.h <= 0.f) return;  // faded out or collapsed: not shown
    const Rect visible = clip.Intersect(r);
    const bool shown = visible.w > 0.f && visible.h > 0.f;
    if (shown) {
        const Node node{&go, layer, r, visible, alpha};
        if (IsTappable(go)) out.tappables.push_back(node);
        auto* label = go.GetComponent<pw::Label>();
        if (label && label->enabled() && !label->text().empty()) {
            out.labels.push_back({label, node});
            const Rect ink = InkBox(*label, f);
            if (ink.w > 0.f) {
                out.contents.push_back({&go, layer, ink, clip.Intersect(ink), alpha});
                out.texts.push_back({&go, layer, ink, clip.Intersect(ink), alpha});
                out.drawn.push_back({&go, layer, ink, clip.Intersect(ink), alpha});
            }
        }
        auto* slider = go.GetComponent<pw::Slider>();
        if ((slider && !slider->draggable) || go.GetComponent<pw::CircleGauge>())
            out.contents.push_back(node);
        auto* image = go.GetComponent<pw::Image>();
        if ((image && image->enabled() && image->color.a > 0.f) || IsTappable(go)) out.drawn.push_back(node);
    }
    const Rect inner = clips ? clip.Intersect(r) : clip;
    for (pw::Transform* child : go.transform().children())
        Walk(child->gameObject(), f, inner, alpha, layer, out);
}

// The top of the tree: under the canvas and its safe area, each object with a close control is a
// window of its own; everything else is the screen's fixed layer.
void WalkTop(pw::GameObject& go, const pw::UiFrame& parentFrame, const Rect& clip, pw::RectTransform* safe,
             int& windows, Tree& out) {
    if (!go.activeSelf()) return;
    if (safe && &go == &safe->gameObject()) {
        const pw::UiFrame f = safe->FrameIn(parentFrame);
        for (pw::Transform* child : go.transform().children())
            WalkTop(child->gameObject(), f, clip, nullptr, windows, out);
        return;
    }
    Walk(go, parentFrame, clip, 1.f, HasCancel(go) ? ++windows : 0, out);
}

pw::GameObject* HitAt(Vec2 p) {
    const auto& all = pw::Canvas::All();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (pw::GameObject* hit = (*it)->Raycast(p)) return hit;
    return nullptr;
}

bool Within(const pw::GameObject* hit, const pw::GameObject& widget) {
    return hit && (hit == &widget || hit->transform().IsChildOf(&widget.transform()));
}

// Whether a tap can land on the widget somewhere in `area` (a grid of points).
bool ReachableIn(const pw::GameObject& widget, const Rect& area) {
    constexpr int kSteps = 4;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            const Vec2 p{area.x + area.w * (0.05f + 0.9f * static_cast<float>(i) / kSteps),
                         area.y + area.h * (0.05f + 0.9f * static_cast<float>(j) / kSteps)};
            if (Within(HitAt(p), widget)) return true;
        }
    return false;
}

bool Related(const pw::GameObject& a, const pw::GameObject& b) {
    return &a == &b || a.transform().IsChildOf(&b.transform()) || b.transform().IsChildOf(&a.transform());
}

int WordCount(const pw::TextBlock& block) {
    const std::string& text = block.parsed().text();
    int words = 0;
    bool inWord = false;
    for (char c : text) {
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    for (const auto& run : block.parsed().runs())
        if (run.kind == pw::TextRun::Kind::Sprite) ++words;
    return words;
}

bool HasNumber(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool HasBreak(const pw::TextBlock& block) {
    for (const auto& run : block.parsed().runs())
        if (run.kind == pw::TextRun::Kind::LineBreak) return true;
    return false;
}

void CheckCanvas(pw::Canvas& canvas, std::vector<LayoutFault>& faults) {
    Tree tree;
    const pw::UiFrame root = canvas.RootFrame();
    int windows = 0;
    for (pw::Transform* child : canvas.transform().children())
        WalkTop(child->gameObject(), root, Rect(-1e6f, -1e6f, 2e6f, 2e6f), canvas.safeArea(), windows, tree);
    const Rect safe = canvas.safeArea() ? canvas.safeArea()->GetWorldRect() : root.canvasRect();

    // text
    for (auto& [label, node] : tree.labels) {
        const pw::TextBlock& block = label->Layout();
        const Vec2 size = label->rectTransform()->GetFrame().local.size();
        const Vec2 content = block.contentSize();
        const std::string path = PathOf(*node.object);
        if (content.x > size.x + kTolerance || content.y > size.y + kTolerance) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "\"%s\" needs %.0fx%.0f at %.1f px in %.0fx%.0f",
                          label->text().c_str(), content.x, content.y, block.fontSize(), size.x, size.y);
            faults.push_back({path, "text", buf});
        } else if (block.splitWord()) {
            faults.push_back({path, "text", "\"" + label->text() + "\" splits a word"});
        } else if (block.lineCount() > 1 && !HasBreak(block) &&
                   (WordCount(block) == 1 || (WordCount(block) <= 2 && HasNumber(label->text())))) {
            faults.push_back(
                {path, "text",
                 "\"" + label->text() + "\" wraps onto " + std::to_string(block.lineCount()) + " lines"});
        }
    }

    // overlap
    std::vector<const Node*> reachable;
    for (const Node& t : tree.tappables)
        if (ReachableIn(*t.object, t.visible)) reachable.push_back(&t);
    for (size_t i = 0; i < reachable.size(); ++i)
        for (size_t j = i + 1; j < reachable.size(); ++j) {
            const Node& a = *reachable[i];
            const Node& b = *reachable[j];
            if (Related(*a.object, *b.object) || !Significant(a.visible, b.visible)) continue;
            faults.push_back(
                {PathOf(*a.object), "overlap",
                 "overlaps " + PathOf(*b.object) + " " + RectText(a.visible.Intersect(b.visible))});
        }
    for (const Node* t : reachable)
        for (const Node& c : tree.contents) {
            // A window covers the fixed layer and the windows under it: only what shares a layer crowds.
            if (c.layer != t->layer || Related(*t->object, *c.object) || !Significant(t->visible, c.visible))
                continue;
            faults.push_back(
                {PathOf(*c.object), "overlap",
                 "lies over " + PathOf(*t->object) + " " + RectText(t->visible.Intersect(c.visible))});
        }

    // Two texts of one layer never run into each other.
    for (size_t i = 0; i < tree.texts.size(); ++i)
        for (size_t j = i + 1; j < tree.texts.size(); ++j) {
            const Node& a = tree.texts[i];
            const Node& b = tree.texts[j];
            // Line boxes carry a little leading above and below the ink: touching lines are fine.
            const Rect both = a.visible.Intersect(b.visible);
            if (a.layer != b.layer || Related(*a.object, *b.object) || both.w <= kTextSliver ||
                both.h <= kTextSliver)
                continue;
            faults.push_back(
                {PathOf(*a.object), "overlap",
                 "runs into " + PathOf(*b.object) + " " + RectText(a.visible.Intersect(b.visible))});
        }

    // inside
    for (const Node& n : tree.drawn)
        if (!Inside(n.visible, safe))
            faults.push_back(
                {PathOf(*n.object), "inside", RectText(n.visible) + " outside " + RectText(safe)});

    // close
    if (pw::Button* close = canvas.TopmostCancelButton()) {
        const Rect r = close->rectTransform()->GetWorldRect();
        if (!Inside(r, safe) || !Within(HitAt(r.center()), close->gameObject()))
            faults.push_back({PathOf(close->gameObject()), "close", "not reachable at " + RectText(r)});
    }

    // even
    std::map<std::tuple<const pw::Transform*, int, int, int>,
             std::vector<std::pair<pw::GameObject*, pw::Label*>>>
        rows;
    for (const Node& t : tree.tappables) {
        auto* button = t.object->GetComponent<pw::Button>();
        auto* caption = t.object->GetComponentInChildren<pw::Label>();
        if (!button || !caption || caption->text().empty()) continue;
        rows[{t.object->transform().parent(), static_cast<int>(std::lround(t.rect.y)),
              static_cast<int>(std::lround(t.rect.w)), static_cast<int>(std::lround(t.rect.h))}]
            .push_back({t.object, caption});
    }
    for (auto& [key, captions] : rows) {
        if (captions.size() < 3) continue;  // a row of a few equal buttons, not a pair
        float lo = 1e9f, hi = 0.f;
        pw::GameObject* smallest = nullptr;
        for (auto& [button, c] : captions) {
            if (c->Layout().fontSize() < lo) smallest = button;
            lo = std::min(lo, c->Layout().fontSize());
            hi = std::max(hi, c->Layout().fontSize());
        }
        if (hi - lo > 0.5f) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "captions from %.1f to %.1f px", lo, hi);
            faults.push_back({PathOf(*smallest), "even", buf});
        }
    }
}

bool IsSuffixChar(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool KnownSuffix(std::string_view s) {
    for (const auto& f : NumberCache::NumberFormats())
        if (f.abbrev == s) return true;
    return false;
}

}  // namespace

std::string WidestNumberText(float fontSize, bool bold) {
    pw::TextMeasurer& m = pw::CurrentTextMeasurer();
    std::string best;
    float widest = -1.f;
    auto consider = [&](std::string text) {
        const float w = m.Width(text, fontSize, bold);
        if (w > widest) {
            widest = w;
            best = std::move(text);
        }
    };
    for (const auto& f : NumberCache::NumberFormats())
        for (const char* mantissa : {"888.88", "999.99", "444.44", "000.00"})
            consider(std::string(mantissa) + std::string(f.abbrev));
    for (const char* sci : {"8.88E88", "9.99E99", "4.44E44", "0.00E00"}) consider(sci);
    return best;
}

int WidenNumbers(pw::Scene& /*scene*/) {
    int changed = 0;
    for (pw::Canvas* canvas : pw::Canvas::All()) {
        std::vector<pw::Label*> labels;
        canvas->gameObject().GetComponentsInChildren<pw::Label>(labels);
        for (pw::Label* label : labels) {
            const std::string& text = label->text();
            std::string out;
            bool any = false;
            size_t i = 0;
            while (i < text.size()) {
                // A number: optional minus, digits, optional decimals, then a suffix or an exponent.
                size_t j = i;
                const bool startOk = i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) ||
                                                 text[i - 1] == '.' || text[i - 1] == '=');
                if (startOk && text[j] == '-') ++j;
                const size_t digits = j;
                while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
                if (startOk && j > digits) {
                    if (j < text.size() && text[j] == '.') {
                        size_t k = j + 1;
                        while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
                        if (k > j + 1) j = k;
                    }
                    size_t k = j;
                    bool form = false;
                    if (k + 2 < text.size() && text[k] == 'E' &&
                        std::isdigit(static_cast<unsigned char>(text[k + 1])) &&
                        std::isdigit(static_cast<unsigned char>(text[k + 2]))) {
                        k += 3;
                        form = true;
                    } else {
                        while (k < text.size() && IsSuffixChar(text[k])) ++k;
                        form = k > j && KnownSuffix(std::string_view(text).substr(j, k - j));
                    }
                    // An amount of cash or gems (after its icon) grows without bound: any form fits there.
                    const std::string_view before = std::string_view(text).substr(0, i);
                    const size_t lastTag = before.find_last_not_of(' ');
                    // So does a count the game writes after one of these captions.
                    for (std::string_view caption : {"Have: ", "Req: ", "Average damage dealt: "})
                        if (!form && before.ends_with(caption)) {
                            form = true;
                            k = j;
                        }
                    if (!form && lastTag != std::string_view::npos &&
                        before.substr(0, lastTag + 1).ends_with(">") &&
                        before.substr(0, lastTag + 1).rfind("<sprite=") != std::string_view::npos &&
                        before.substr(0, lastTag + 1).rfind("<sprite=") + 10 == lastTag + 1) {
                        form = true;
                        k = j;
                    }
                    if (form && (k == text.size() || !std::isalnum(static_cast<unsigned char>(text[k])))) {
                        out += WidestNumberText(label->style.fontSize, label->style.bold);
                        any = true;
                        i = k;
                        continue;
                    }
                }
                out += text[i];
                ++i;
            }
            if (any) {
                label->SetText(out);
                ++changed;
            }
        }
    }
    return changed;
}

std::vector<LayoutFault> CheckLayout(pw::Scene& /*scene*/) {
    std::vector<LayoutFault> faults;
    for (pw::Canvas* canvas : pw::Canvas::All()) CheckCanvas(*canvas, faults);
    return faults;
}

}  // namespace game::testing
