// The command line and the script format: what a player or a test harness types.
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"

namespace {

// Builds what main would receive: each test lists just the options, so the program name goes in
// front as argv[0]. The list is taken by value, which leaves the caller's copy unchanged. Unlike
// main's argv it has no closing null pointer, so parsing has to go by the count.
bool Parse(std::vector<const char*> args, app::Options& o, std::string& err) {
    args.insert(args.begin(), "pebblewick");
    return app::ParseCommandLine(static_cast<int>(args.size()), args.data(), o, err);
}

TEST(CommandLineTest, ReadsEveryOption) {
    app::Options o;
    std::string err;
    ASSERT_TRUE(Parse({"--headless", "--seconds", "130", "--data-dir", "/tmp/d", "--screenshot", "a.png",
                       "--script", "s.txt", "--frames", "10", "--seed", "7", "--size", "600x1000", "--scene",
                       "Sandbox", "--print-save"},
                      o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.printSave);
    EXPECT_DOUBLE_EQ(*o.seconds, 130.0);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(*o.frames, 10);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(o.width, 600);
    EXPECT_EQ(o.height, 1000);
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_EQ(o.scene, "Sandbox");
}

TEST(CommandLineTest, TheClockOffsetBecomesASetting) {
    app::Options o;
    std::string err;
    // The value starts with a dash and must still be read as the option's value, not as another
    // option. It is minus one day in seconds (24 * 3600 = 86400), kept as text in the settings.
    ASSERT_TRUE(Parse({"--clock-offset", "-86400"}, o, err)) << err;
    EXPECT_EQ(o.settings.at("clockOffsetSeconds"), "-86400");
}

TEST(CommandLineTest, RejectsBadArgumentsWithAReason) {
    const std::vector<std::vector<const char*>> bad = {
        {"--seconds"},     {"--seconds", "soon"}, {"--seconds", "-1"}, {"--frames", "1.5"},
        {"--size", "540"}, {"--size", "10x10"},   {"--what"},          {"--clock-offset", "later"},
    };
    for (const auto& args : bad) {
        app::Options o;
        std::string err;
        EXPECT_FALSE(Parse(args, o, err)) << args[0];
        EXPECT_FALSE(err.empty());
    }
}

TEST(ScriptTest, ParsesEveryCommand) {
    std::vector<app::ScriptCommand> cmds;
    std::string err;
    ASSERT_TRUE(
        app::ParseScript("# comment\n"
                         "wait 2.5\n"
                         "tap 270 480  # centre\n"
                         "tapworld 0 -3\n"
                         "hold 10 20 1.5\n"
                         "tap MaterialButton\n"
                         "hold BuyCashValue 2\n"
                         "key escape\n"
                         "\n"
                         "screenshot out/a.png\n"
                         "locate GrinderButton\n"
                         "quit\n",
                         cmds, err))
        << err;
    using K = app::ScriptCommand::Kind;
    const std::vector<K> kinds = {K::Wait,     K::Tap, K::TapWorld,   K::Hold,   K::TapName,
                                  K::HoldName, K::Key, K::Screenshot, K::Locate, K::Quit};
    ASSERT_EQ(cmds.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(cmds[i].kind, kinds[i]) << i;
    EXPECT_FLOAT_EQ(cmds[0].seconds, 2.5f);
    EXPECT_FLOAT_EQ(cmds[2].y, -3.f);
    EXPECT_FLOAT_EQ(cmds[3].seconds, 1.5f);
    EXPECT_EQ(cmds[4].text, "MaterialButton");
    EXPECT_FLOAT_EQ(cmds[5].seconds, 2.f);
    EXPECT_EQ(cmds[7].text, "out/a.png");
    EXPECT_EQ(cmds[8].text, "GrinderButton");
}

TEST(ScriptTest, ReportsTheLineOfAnError) {
    const std::vector<std::pair<const char*, const char*>> bad = {
        {"wait\n", "line 1"},      {"wait 1\ntap 3\n", "line 2"}, {"jump 1 2\n", "line 1"},
        {"key space\n", "line 1"}, {"hold 1 2\n", "line 1"},      {"quit now\n", "line 1"},
        {"key f.2\n", "line 1"},  // a number to a float reader, no function key (once a throw)
    };
    for (auto [text, where] : bad) {
        std::vector<app::ScriptCommand> cmds;
        std::string err;
        EXPECT_FALSE(app::ParseScript(text, cmds, err)) << text;
        EXPECT_NE(err.find(where), std::string::npos) << err;
    }
}

TEST(CommandLineTest, BackendAddressBecomesASetting) {
    app::Options o;
    std::string err;
    ASSERT_TRUE(Parse({"--backend", "http://127.0.0.1:8090"}, o, err)) << err;
    EXPECT_EQ(o.settings.at("backendUrl"), "http://127.0.0.1:8090");
    EXPECT_FALSE(Parse({"--backend"}, o, err));
}

TEST(ScriptTest, TypesTheRestOfTheLineAndWaitsRealTime) {
    std::vector<app::ScriptCommand> cmds;
    std::string err;
    // Spaces inside the typed text stay, while the comment and the spaces before it are dropped.
    ASSERT_TRUE(app::ParseScript("type a b@c.d  # comment\nwaitreal 0.5\n", cmds, err)) << err;
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, app::ScriptCommand::Kind::Type);
    EXPECT_EQ(cmds[0].text, "a b@c.d");
    EXPECT_EQ(cmds[1].kind, app::ScriptCommand::Kind::WaitReal);
    EXPECT_FALSE(app::ParseScript("type\n", cmds, err));
}

}  // namespace

TEST(CommandLineTest, SaveTransferOptionsTakeAFileAndExcludeEachOther) {
    app::Options o;
    std::string err;
    ASSERT_TRUE(Parse({"--export-save", "out.txt", "--data-dir", "/tmp/d"}, o, err)) << err;
    EXPECT_EQ(o.exportSave, "out.txt");
    // A separate Options, so the export set above cannot clash with this import.
    app::Options i;
    // A lone dash counts as a value here, not as an option.
    ASSERT_TRUE(Parse({"--import-save", "-"}, i, err)) << err;
    EXPECT_EQ(i.importSave, "-");
    app::Options bad;
    EXPECT_FALSE(Parse({"--import-save"}, bad, err));
    EXPECT_EQ(err, "--import-save needs a value");
    // Both options have their value, so only the combination is left to refuse.
    EXPECT_FALSE(Parse({"--export-save", "a", "--import-save", "b"}, bad, err));
    EXPECT_NE(err.find("cannot be combined"), std::string::npos) << err;
}
