// The built client run headless as a process against the local server on loopback: frames
// nobody sees are not drawn, yet every screenshot is the same to the byte as when every frame
// is drawn; the same script gives the same screenshots whether the server answers at once or
// late; the run prints a line per screenshot and a closing line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/client_process.h"
#include "localserver/local_server.h"

namespace {

namespace fs = std::filesystem;
using tw::localserver::Channel;
using tw::localserver::LocalServer;

using RunResult = testsupport::ClientRun;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The opening of the login road: the title screen, into the tutorial's first run, steps across
// the map, the guide's tips, the card bag opened and a card dragged in it.
const char* const kMapAndBag = R"(waitfor @Button_confirm 60
wait 0.5
screenshot shots/title_notice.png
tap @Button_confirm
waitfor @begin_scene_btn_begin 60
wait 0.5
screenshot shots/title_start.png
tap @begin_scene_btn_begin
waitfor @MainRole 60
wait 1
screenshot shots/map_entry.png
tap @btn_guidehint
wait 0.5
tap 667 375
wait 0.5
tap 300 600
wait 0.5
tap 300 600
wait 0.5
tap 300 600
wait 0.5
tap 300 600
wait 0.5
tap 1000 600
wait 0.5
tap 1000 600
wait 0.5
tap 1000 600
wait 0.5
tap 1000 600
wait 0.5
tap 1000 600
wait 0.5
tap 1000 600
wait 0.5
tap 1000 600
wait 0.5
tap 1000 600
wait 0.5
tap 1000 600
wait 0.5
screenshot shots/map_guide.png
tap 667 375
wait 0.5
tap @btn_bag
wait 0.5
tap 667 375
wait 0.5
screenshot shots/map_guide_bag.png
tap 667 375
wait 0.8
tap 667 375
wait 0.5
tap 667 375
wait 0.8
tap 667 375
wait 0.5
drag 985 475 285 495 0.5
wait 0.5
screenshot shots/map_guide_drag.png
tap 667 375
wait 0.5
tap @Button_close
wait 1
)";

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(fs::path(TW_BINARY_DIR) / "src/tarnwick")) << "the client is not built";
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("tw-headless-" + std::to_string(rd()));
    fs::create_directories(dir_);
    // The server deciphers with the client's own shipped key, as scripts/run.sh starts it.
    std::ifstream in(fs::path(TW_SOURCE_DIR) / "res/settings.json");
    key_ = nlohmann::json::parse(in).value("httpEncryptKey", "");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs `script` from a fresh writable folder in dir_/name against a fresh local server,
  // and returns the screenshots it wrote (file name -> bytes).
  std::map<std::string, std::string> play(const std::string& name, const std::string& script,
                                          std::vector<std::string> extra, int replyDelayMs,
                                          RunResult* result = nullptr) {
    tw::localserver::Options opt;
    opt.cipher = true;
    opt.key = key_;
    opt.replyDelayMs = replyDelayMs;
    LocalServer server(opt);
    EXPECT_TRUE(server.start()) << server.error();
    const fs::path run = dir_ / name;
    fs::create_directories(run / "writable");
    std::ofstream(run / "script.txt") << script;
    const nlohmann::json settings = {
        {"endpoints",
         {{"loadBalance", {{"port", server.port(Channel::LoadBalance)}}},
          {"login", {{"port", server.port(Channel::Login)}}},
          {"log", {{"port", server.port(Channel::Log)}}},
          {"game", {{"port", server.port(Channel::Game)}}},
          {"pvp", {{"port", server.wsPort()}}}}}};
    std::ofstream(run / "settings.json") << settings.dump();
    std::vector<std::string> args{"--headless", "--input", (run / "script.txt").string(),
                                  "--settings", (run / "settings.json").string(),
                                  "--set", "fixedClockSeed=1767229200",
                                  "--set", "writableFolder=" + (run / "writable").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult r = testsupport::runClient(args, run);
    EXPECT_EQ(r.code, 0) << name << ":\n" << r.output;
    if (result) *result = r;
    std::map<std::string, std::string> shots;
    std::error_code ec;
    for (const char* folder : {"shots", "out"})
      for (const auto& e : fs::recursive_directory_iterator(run / folder, ec))
        if (e.path().extension() == ".png") shots[fs::relative(e.path(), run).string()] = readFile(e.path());
    return shots;
  }

  fs::path dir_;
  std::string key_;
};

void expectSameShots(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b,
                     const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (const auto& [file, bytes] : a) {
    auto it = b.find(file);
    ASSERT_NE(it, b.end()) << what << ": " << file;
    EXPECT_TRUE(bytes == it->second) << what << ": " << file << " differs";
  }
}

TEST_F(HeadlessRunTest, ScreenshotsAreTheSameToTheByteWhetherEveryFrameIsDrawnOrNot) {
#if defined(__SANITIZE_ADDRESS__)
  // Drawing every one of the script's two thousand frames on the software rasteriser under
  // AddressSanitizer takes minutes; the normal build compares the two modes, and the no-draw
  // mode runs under the sanitizer in the other tests here.
  GTEST_SKIP() << "every frame drawn is too slow under AddressSanitizer";
#endif
  RunResult drawn, skipped;
  const auto all = play("every", kMapAndBag, {"--draw-every-frame", "--screenshot", "shots/last.png"}, 0, &drawn);
  const auto few = play("few", kMapAndBag, {"--screenshot", "shots/last.png"}, 0, &skipped);
  ASSERT_EQ(all.size(), 7u) << drawn.output;
  expectSameShots(all, few, "drawn every frame / only the frames shot");
  // Only the frames whose pixels are used were drawn: six screenshot lines and the last.
  EXPECT_NE(skipped.output.find(", 7 frames drawn"), std::string::npos) << skipped.output;
}

// The README's road, whose fights and boss ran on while replies were awaited: against a
// server answering 40 ms late it gave another map_fight.png and map_boss_down.png. The hub's
// clock and the mail's ages showed the machine's time, so another hour gave another
// road_mailbox.png and tarnwick.png; with every clock seed fixed they show the fixed second.
TEST_F(HeadlessRunTest, TheRoadGivesTheSameTwelveFilesHoweverLateTheServerAnswersAndAtAnyHour) {
  const std::string road = readFile(fs::path(TW_SOURCE_DIR) / "res/scripts/login_road.txt");
  const std::vector<std::string> last{"--screenshot", "out/tarnwick.png"};
  auto atOnce = play("at-once", road, last, 0);
  // 5 h 37 min later by the machine's clock, and every reply 40 ms late.
  std::vector<std::string> later = last;
  later.insert(later.end(), {"--set", "wallClockShiftSeconds=20220"});
  auto late = play("late", road, later, 40);
  const char* const files[] = {"title_notice", "title_start", "map_entry", "map_guide", "map_guide_bag",
                               "map_guide_drag", "map_fight", "map_boss_down", "map_exit", "map_win",
                               "road_mailbox", "tarnwick"};
  ASSERT_EQ(atOnce.size(), 12u);
  for (const char* f : files) EXPECT_TRUE(atOnce.count(std::string("out/") + f + ".png")) << f;
  expectSameShots(atOnce, late, "answered at once / 40 ms late and hours later");
}

TEST_F(HeadlessRunTest, PrintsALinePerScreenshotAndTheGameAndWallTimeAtTheEnd) {
  const std::string script = "wait 0.5\nscreenshot shots/a.png\nframes 3\nscreenshot shots/deep/er/b.png\nwait 0.25\n";
  RunResult r;
  const auto shots = play("progress", script, {"--screenshot", "shots/end.png"}, 0, &r);
  // A screenshot into a folder that does not exist yet makes the folder.
  EXPECT_EQ(shots.size(), 3u) << r.output;
  EXPECT_TRUE(shots.count("shots/deep/er/b.png")) << r.output;
  const std::string scriptFile = (dir_ / "progress" / "script.txt").string();
  for (const std::string& line : {"screenshot shots/a.png (" + scriptFile + " line 2)\n",
                                  "screenshot shots/deep/er/b.png (" + scriptFile + " line 4)\n",
                                  std::string("screenshot shots/end.png (--screenshot, the last frame)\n")})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << " in:\n" << r.output;
  // 0.5 s (30 steps), 3 frames, 0.25 s (15 steps), each command ending in the frame after its
  // last and the next starting there; drawn: two lines and the last frame.
  EXPECT_NE(r.output.find("played 0.82 s of game time (49 steps of 1/60 s) in "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" s of wall time, 3 frames drawn\n"), std::string::npos) << r.output;
}

}  // namespace
