#pragma once
// What the game's status line says about the save in a browser (the browser build's
// WebPlatform asks it each frame; kept free of the browser so the desktop's tests run it).
//
// Two things can be said. A write the browser refused (storage full, site data blocked
// meanwhile) holds for as long as the writes fail. And a browser that did not grant
// persistent storage (navigator.storage.persist() answered false, or the browser has no such
// call) may delete the save when the window closes (a private window) or when the disk runs
// short: the player is told once a browser session (the page keeps the mark in a session
// cookie, shared by the address's tabs and gone with the private window, or with the browser
// unless it restores its last session, as Chromium may),
// for kShownSeconds of the tab being on screen with nothing of the interface under the line
// (the first start's consent panel has its button there), and never where persistence was
// granted. No browser says whether a window is private, so the notice cannot be sharper
// than "may".
#include <string>

namespace pw::web {

inline constexpr const char* kStorageRefusedText =
    "This browser refused to save the game: progress made now lasts only while this page stays open.";
inline constexpr const char* kStorageNotKeptText =
    "This browser may delete your progress when the window closes or its storage runs low. "
    "Settings \u2192 Copy save keeps a copy of it.";

class StorageNotice {
public:
    // Seconds of wall time on screen (a hidden tab has no frames, so its time does not count).
    static constexpr double kShownSeconds = 15.0;

    // The browser's answer to the page's request for persistent storage: `kept` when granted;
    // `toldThisSession` when an earlier page of this browser session showed the notice. The
    // first answer stands: a later one (the page asks again) neither starts nor stops it.
    void Answer(bool kept, bool toldThisSession) {
        if (state_ != State::Unasked) return;
        state_ = kept || toldThisSession ? State::Done : State::Due;
    }

    // One frame of `seconds` on screen; `placeFree` when nothing of the interface (a panel, a
    // dialog, a button) lies where the status line shows, which the notice must not hide: it
    // waits meanwhile, and its time does not run. True on the frame the notice first shows:
    // the page then marks the session as told.
    bool Advance(double seconds, bool placeFree) {
        covered_ = !placeFree;
        switch (state_) {
            case State::Due:
                if (covered_) return false;
                state_ = State::Showing;
                shown_ = 0.0;
                return true;
            case State::Showing:
                if (!covered_) shown_ += seconds > 0.0 ? seconds : 0.0;
                if (shown_ >= kShownSeconds) state_ = State::Done;
                return false;
            default:
                return false;
        }
    }

    bool Showing() const { return state_ == State::Showing && !covered_; }

    // The status line's text: the refused write first (it concerns the progress being made
    // now), then the notice while it shows; empty when there is nothing to say.
    std::string Text(bool writeRefused) const {
        if (writeRefused) return kStorageRefusedText;
        return Showing() ? kStorageNotKeptText : std::string();
    }

private:
    enum class State { Unasked, Due, Showing, Done };
    State state_ = State::Unasked;
    double shown_ = 0.0;
    bool covered_ = false;
};

}  // namespace pw::web
