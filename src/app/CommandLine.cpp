#include "app/CommandLine.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace app {
namespace {

// Accepts a number only if stod consumed the whole text: "12s" stops after 2 of 3 characters and
// is refused. Empty or overflowing text makes stod throw, which becomes false. out may have been
// written even on failure, so callers pass a local.
bool ToDouble(std::string_view s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(std::string(s), &used);
        return used == s.size() && out >= 0.0;
    } catch (...) {
        return false;
    }
}

// from_chars takes no leading space or plus sign, and a minus only for signed types, so "-1" fails
// for the unsigned seed. The end pointer check refuses leftovers such as "60fps".
template <class T>
bool ToInteger(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

const char* UsageText() {
    return "Usage: pebblewick [options]\n"
           "       pebblewick simulate [options]   balance simulator (pebblewick simulate --help)\n"
           "\n"
           "  --help                 show this text\n"
           "  --data-dir DIR         keep the save, backups and preferences in DIR\n"
           "  --config-dir DIR       read config.json from DIR\n"
           "  --headless             no window; fixed 1/60 s frames, as fast as possible\n"
           "  --seconds S            stop after S seconds of game time, quitting as a player does\n"
           "  --frames N             stop after N frames\n"
           "  --screenshot PATH      write a PNG of the last frame (works headless)\n"
           "  --script FILE          play a scripted input file\n"
           "  --print-save           print the local save as JSON text and exit\n"
           "  --export-save FILE     write the save as one line of text to FILE (- : standard\n"
           "                         output) and exit\n"
           "  --import-save FILE     replace the save by the line of text in FILE (- : standard\n"
           "                         input), keeping the replaced one as a backup, and exit\n"
           "  --seed N               seed the random source (repeatable runs)\n"
           "  --size WxH             window size in pixels (default: as it was last closed,\n"
           "                         at first 540x960)\n"
           "  --scene NAME           start in another scene (Sandbox: falling bodies only)\n"
           "  --clock-offset S       the game's clock runs S seconds ahead (negative: behind)\n"
           "  --backend URL          backend address, e.g. http://127.0.0.1:8090 for "
           "tools/playfab-devserver\n";
}

bool ParseCommandLine(int argc, const char* const* argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--print-save") {
            out.printSave = true;
        } else if (arg == "--export-save") {
            if (!value(v)) return false;
            out.exportSave = v;
        } else if (arg == "--import-save") {
            if (!value(v)) return false;
            out.importSave = v;
        } else if (arg == "--data-dir") {
            if (!value(v)) return false;
            out.dataDir = v;
        } else if (arg == "--config-dir") {
            if (!value(v)) return false;
            out.configDir = v;
        } else if (arg == "--seconds") {
            if (!value(v)) return false;
            double s = 0;
            if (!ToDouble(v, s)) {
                error = "--seconds needs a number of seconds, not \"" + std::string(v) + "\"";
                return false;
            }
            out.seconds = s;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            long long n = 0;
            if (!ToInteger(v, n) || n < 0) {
                error = "--frames needs a whole number, not \"" + std::string(v) + "\"";
                return false;
            }
            out.frames = n;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            unsigned long long n = 0;
            if (!ToInteger(v, n)) {
                error = "--seed needs a whole number, not \"" + std::string(v) + "\"";
                return false;
            }
            out.seed = n;
        } else if (arg == "--size") {
            if (!value(v)) return false;
            const size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string_view::npos || !ToInteger(v.substr(0, x), w) ||
                !ToInteger(v.substr(x + 1), h) || w < 100 || h < 100 || w > 8192 || h > 8192) {
                error = "--size needs WIDTHxHEIGHT in pixels, e.g. 540x960";
                return false;
            }
            out.width = w;
            out.height = h;
            out.sizeGiven = true;
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else if (arg == "--script") {
            if (!value(v)) return false;
            out.script = v;
        } else if (arg == "--clock-offset") {
            if (!value(v)) return false;
            double s = 0;
            const bool negative = v.starts_with('-');
            if (!ToDouble(negative ? v.substr(1) : v, s)) {
                error = "--clock-offset needs a number of seconds, not \"" + std::string(v) + "\"";
                return false;
            }
            out.settings["clockOffsetSeconds"] = std::string(v);
        } else if (arg == "--scene") {
            if (!value(v)) return false;
            out.scene = v;
        } else if (arg == "--backend") {
            if (!value(v)) return false;
            out.settings["backendUrl"] = std::string(v);
        } else {
            error = "unknown option \"" + std::string(arg) + "\" (see --help)";
            return false;
        }
    }
    if (static_cast<int>(out.printSave) + static_cast<int>(!out.exportSave.empty()) +
            static_cast<int>(!out.importSave.empty()) >
        1) {
        error = "--print-save, --export-save and --import-save cannot be combined";
        return false;
    }
    return true;
}

}  // namespace app
