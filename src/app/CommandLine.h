#pragma once
// The command line of the pebblewick executable.
#include <map>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    bool printSave = false;
    std::string exportSave;  // write the save as one line of text to this file ("-": standard output)
    std::string importSave;  // replace the save by the line of text in this file ("-": standard input)
    std::string dataDir;     // empty: the platform's data folder
    std::string configDir;   // empty: the platform's config folder (or the data dir)
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::string screenshot;  // PNG of the last frame
    std::string script;      // scripted input file
    std::string scene;       // start scene override (development)
    std::optional<unsigned long long> seed;
    int width = 540;
    int height = 960;
    bool sizeGiven = false;  // --size: wins over the size the window had when last closed
    // Settings given on the command line, by setting name; they override config.json.
    std::map<std::string, std::string> settings;
};

// Parses argv. On a bad argument returns false with a one-line reason in `error`.
bool ParseCommandLine(int argc, const char* const* argv, Options& out, std::string& error);

const char* UsageText();

}  // namespace app
