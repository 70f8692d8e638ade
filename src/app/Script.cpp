#include "app/Script.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <utility>

namespace app {
namespace {

// Takes a whole word and demands that stof uses all of it, so "3x" is refused; reading a float
// straight from the stream could take the 3 and leave the x behind.
bool ReadFloat(std::istringstream& in, float& v) {
    std::string word;
    if (!(in >> word)) return false;
    try {
        size_t used = 0;
        v = std::stof(word, &used);
        return used == word.size();
    } catch (...) {
        return false;
    }
}

// Decides whether tap and hold were given coordinates or a widget name. A widget whose name reads
// as a number therefore can't be addressed by name.
bool IsNumber(const std::string& word) {
    try {
        size_t used = 0;
        (void)std::stof(word, &used);
        return used == word.size();
    } catch (...) {
        return false;
    }
}

}  // namespace

bool ParseKeyName(const std::string& name, pw::KeyEvent& out) {
    // Clears flags left from an earlier use of the same event.
    out = pw::KeyEvent{};
    std::string rest = name;
    for (;;) {
        // Prefixes may come in either order: "ctrl+shift+s" sets both flags and leaves "s" to be
        // matched below.
        if (rest.rfind("ctrl+", 0) == 0) {
            out.ctrl = true;
            rest.erase(0, 5);
        } else if (rest.rfind("shift+", 0) == 0) {
            out.shift = true;
            rest.erase(0, 6);
        } else {
            break;
        }
    }
    static const std::pair<const char*, pw::Key> named[] = {
        {"escape", pw::Key::Escape}, {"back", pw::Key::Back},           {"enter", pw::Key::Enter},
        {"tab", pw::Key::Tab},       {"backspace", pw::Key::Backspace}, {"delete", pw::Key::Delete},
        {"left", pw::Key::Left},     {"right", pw::Key::Right},         {"home", pw::Key::Home},
        {"end", pw::Key::End},
    };
    for (const auto& [text, key] : named)
        if (rest == text) {
            out.key = key;
            return true;
        }
    // Keys without their own name travel as Other, with either the character or the function
    // number filled in.
    out.key = pw::Key::Other;
    if (rest.size() == 1) {
        const char c = rest[0];
        // Capitals are refused; a script writes shift+a instead. A lone "f" ends here as a letter
        // and never reaches the function key test.
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '?' || c == ',' || c == '.') {
            out.character = static_cast<char32_t>(c);
            if (c == '?') out.shift = true;  // as the keyboard sends it
            return true;
        }
        return false;
    }
    // f1..f12: digits only ("f.2" reads as a number but is no key).
    const auto digits = [](const std::string& t) {
        return !t.empty() && std::all_of(t.begin(), t.end(), [](char d) { return d >= '0' && d <= '9'; });
    };
    // At most two digits follow the f, so stoi can't overflow. "f12" gives 12, while "f0" and
    // "f13" fail the range check.
    if (rest.size() >= 2 && rest.size() <= 3 && rest[0] == 'f' && digits(rest.substr(1))) {
        const int n = std::stoi(rest.substr(1));
        if (n < 1 || n > 12) return false;
        out.function = n;
        return true;
    }
    return false;
}

bool ParseScript(const std::string& source, std::vector<ScriptCommand>& out, std::string& error) {
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string verb;
        if (!(in >> verb)) continue;
        ScriptCommand c;
        c.line = number;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (verb == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            if (!ReadFloat(in, c.seconds) || c.seconds < 0) return fail("wait needs a number of seconds");
        } else if (verb == "waitreal") {
            c.kind = ScriptCommand::Kind::WaitReal;
            if (!ReadFloat(in, c.seconds) || c.seconds < 0) return fail("waitreal needs a number of seconds");
        } else if (verb == "tap" || verb == "hold") {
            const bool hold = verb == "hold";
            std::string first;
            if (!(in >> first)) return fail(verb + " needs X Y or a widget name");
            if (IsNumber(first)) {
                c.kind = hold ? ScriptCommand::Kind::Hold : ScriptCommand::Kind::Tap;
                c.x = std::stof(first);
                if (!ReadFloat(in, c.y)) return fail(verb + " needs X Y");
            } else {
                c.kind = hold ? ScriptCommand::Kind::HoldName : ScriptCommand::Kind::TapName;
                c.text = first;
            }
            if (hold && (!ReadFloat(in, c.seconds) || c.seconds < 0))
                return fail("hold needs a duration in seconds");
        } else if (verb == "tapworld") {
            c.kind = ScriptCommand::Kind::TapWorld;
            if (!ReadFloat(in, c.x) || !ReadFloat(in, c.y)) return fail("tapworld needs X Y");
        } else if (verb == "key") {
            c.kind = ScriptCommand::Kind::Key;
            pw::KeyEvent parsed;
            if (!(in >> c.text) || !ParseKeyName(c.text, parsed))
                return fail(
                    "key needs a key name: escape, back, enter, tab, a letter or digit, ?, f1..f12, "
                    "optionally after ctrl+ or shift+");
        } else if (verb == "type") {
            c.kind = ScriptCommand::Kind::Type;
            std::getline(in >> std::ws, c.text);
            while (!c.text.empty() && std::isspace(static_cast<unsigned char>(c.text.back())))
                c.text.pop_back();
            if (c.text.empty()) return fail("type needs the text to type");
        } else if (verb == "screenshot") {
            c.kind = ScriptCommand::Kind::Screenshot;
            if (!(in >> c.text)) return fail("screenshot needs a path");
        } else if (verb == "locate") {
            c.kind = ScriptCommand::Kind::Locate;
            if (!(in >> c.text)) return fail("locate needs a widget name");
        } else if (verb == "quit") {
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        std::string extra;
        if (in >> extra) return fail("unexpected \"" + extra + "\"");
        out.push_back(std::move(c));
    }
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "cannot open script \"" + path + "\"";
        return false;
    }
    std::stringstream ss;
    // Reads the file in one go, so the parser works on text alone.
    ss << f.rdbuf();
    return ParseScript(ss.str(), out, error);
}

}  // namespace app
