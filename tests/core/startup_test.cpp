// Build switches and endpoints from the settings, the search path with the update folder in
// front, the debug keys, and the error handler in both settings.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/startup.h"
#include "data/conf/conf_catalogue.h"
#include "net_fixture.h"
#include "platform/base/error.h"
#include "platform/net/io_loop.h"
#include "platform/net/tcp.h"
#include "platform/scene/director.h"
#include "platform/sys/files.h"
#include "platform/sys/settings.h"

namespace coretest {
namespace {

// Checks how the core starts and how it reports failure. Settings are turned into global
// variables, which the code under test reads later, so tests choose a situation by calling
// initGlobalVars or by writing the globals directly. PUBLISH and GAME_SERVER_URL together decide
// whether an error goes to the server or is printed. The search paths, the writable path, the
// director and the configuration tables are shared as well, so tests that change them put them
// back or unload them first. The last tests show that worker proposals and socket data are handled
// when the director steps.
TEST(GlobalVarsTest, TargetSelectsTheSwitchesAndTheEndpoints) {
  // Only the log port is given, so the other addresses below show the built-in ports.
  const json endpoints = {{"log", {{"port", 16543}}}};
  struct Case {
    const char* target;
    bool published;
  } cases[] = {{"windows", false}, {"Windows", false}, {"android", true}, {"linux", true},
               {"ios", true}};
  // Only "windows", in either spelling, selects development; the other targets here count as
  // published.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    initGlobalVars(json{{"target", c.target},
                        {"devHost", "dev.example"},
                        {"publishHost", "pub.example"},
                        {"packageHost", "pkg.example"},
                        {"endpoints", endpoints}});
    EXPECT_EQ(PUBLISH, c.published);
    EXPECT_EQ(IS_USE_PLUGIN, c.published);
    EXPECT_EQ(ISNEEDUPDATE, c.published);
    EXPECT_EQ(PER_STEP_RECHARGE, c.published ? 5 : 100);
    const std::string host = c.published ? "pub.example" : "dev.example";
    EXPECT_EQ(LOADBALANCE_URL, "http://" + host + ":8765/");
    EXPECT_EQ(LOGIN_SERVER_URL, "http://" + host + ":7654/");
    EXPECT_EQ(LOG_SERVER_URL, "http://" + host + ":16543/");
    // This address stays on the development host and the next one on the publish host for every
    // target, unlike the three above.
    EXPECT_EQ(PVP_SERVER_URL, "ws://dev.example:43210/websocket");
    EXPECT_EQ(PUBLISH_GAME_SERVER_URL, "http://pub.example:9876/");
    EXPECT_EQ(UPDATE_MARKET_DOWNLOADURL, "http://pkg.example:10080/downloads/entire/tarnwick.zip");
    EXPECT_EQ(UPDATE_HOTUPDATE_DOWNLOADURL, "http://pub.example");
    EXPECT_EQ(GAME_SERVER_URL, "");
  }
}

TEST(GlobalVarsTest, DefaultsAndMissingSettings) {
  // No host is given here, so whatever is checked below comes from these few settings or from the
  // defaults.
  initGlobalVars(json{{"target", "windows"},
                      {"httpEncryptKey", "abcdefgh"},
                      {"defaultLoginName", "700001"},
                      {"defaultToken", "wxyz"}});
  EXPECT_EQ(LOADBALANCE_URL, "") << "no host configured: no made-up address";
  EXPECT_TRUE(IS_HTTP_ENCRYPT);
  EXPECT_EQ(HTTP_ENCRYPT_KEY, "abcdefgh");
  // The user id keeps its JSON type: a number by default, but the text "u-9" when configured that
  // way below.
  EXPECT_EQ(USER_ID, 115);
  EXPECT_EQ(TOKEN, "wxyz");
  EXPECT_EQ(LOGINNAME, "700001");
  EXPECT_EQ(PASSWORD, "");
  EXPECT_EQ(CHANNELID, "0");
  EXPECT_EQ(TASK_ID, "10101");
  EXPECT_TRUE(IS_GUIDE);
  EXPECT_EQ(BATTLE_BACKGROUND_PATH, "map/battlebg/battlebg_playbackground_1.png");
  // The second call must replace what the first one set: the key 12 is not text, so the result is
  // empty rather than the earlier "abcdefgh".
  initGlobalVars(json{{"httpEncrypt", false}, {"httpEncryptKey", 12}, {"defaultUserId", "u-9"}});
  EXPECT_EQ(USER_ID, "u-9");
  EXPECT_FALSE(IS_HTTP_ENCRYPT);
  EXPECT_EQ(HTTP_ENCRYPT_KEY, "") << "a key of the wrong type is ignored";
}

TEST(GlobalVarsTest, TheShippedSettingsFileGivesTheDevelopmentEndpoints) {
  tw::Settings settings;
  std::string error;
  ASSERT_TRUE(settings.load({"--target", "windows"}, std::string(TW_SOURCE_DIR) + "/res/settings.json",
                            &error))
      << error;
  initGlobalVarsFromSettings(settings);
  EXPECT_FALSE(PUBLISH);
  // With position 0 rfind can match only at the start, so this is a prefix test. The host is left
  // open, as it belongs to the settings file.
  EXPECT_EQ(LOADBALANCE_URL.rfind("http://", 0), 0u) << LOADBALANCE_URL;
  EXPECT_NE(LOADBALANCE_URL.find(":8765/"), std::string::npos);
  EXPECT_NE(LOGIN_SERVER_URL.find(":7654/"), std::string::npos);
  EXPECT_NE(PVP_SERVER_URL.find(":43210/websocket"), std::string::npos);
  EXPECT_EQ(HTTP_ENCRYPT_KEY.size(), 8u);
}

TEST(ConstantsTest, RangesAsTheGridUsesThem) {
  EXPECT_EQ(TILE_DOOR_START, TILE_DOOR_END);
  EXPECT_EQ(TILE_DOOR_OPEN, 99999);
  EXPECT_TRUE(TILE_FLOOR_ICE >= TILE_FLOOR_START && TILE_FLOOR_ICE <= TILE_FLOOR_END);
  // These constants must not equal a real tile or point type, or a comparison on the grid would
  // match the wrong thing.
  for (int unnamed : {TILE_FLOOR, TILE_WALL, MAP_POINT_TYPE_ELITE, MAP_POINT_TYPE_WINNER}) {
    for (int real : {TILE_UNUSED, TILE_FLOOR_START, MAP_POINT_TYPE_EXIT, MAP_POINT_TYPE_ELECTRICMINE}) {
      EXPECT_NE(unnamed, real);
    }
  }
  // Wrapped in a string so that the text is compared.
  EXPECT_EQ(std::string(TASK_STATUS_FINISH), "2");
  EXPECT_EQ(DIRECTION.LEFT_DOWN, 4);
}

TEST(SearchPathTest, UpdateFolderWinsOverThePackage) {
  namespace fs = std::filesystem;
  auto& files = tw::Files::instance();
  // The file service is shared by the whole process, so its paths are saved here and put back at
  // the end.
  const auto savedPaths = files.searchPaths();
  const std::string savedWritable = files.writablePath();
  const fs::path dir = fs::path(testing::TempDir()) / "core_search_path";
  fs::remove_all(dir);
  fs::create_directories(dir / "pkg" / "res" / "ui");
  fs::create_directories(dir / "writable" / "update" / "res" / "ui");
  // conf.json and panel.json exist on both sides with different text, while only.json is in the
  // package alone, so what is read tells which folder won.
  std::ofstream(dir / "pkg" / "res" / "conf.json") << "package";
  std::ofstream(dir / "pkg" / "res" / "only.json") << "package only";
  std::ofstream(dir / "pkg" / "res" / "ui" / "panel.json") << "package ui";
  std::ofstream(dir / "writable" / "update" / "res" / "conf.json") << "update";
  std::ofstream(dir / "writable" / "update" / "res" / "ui" / "panel.json") << "update ui";

  files.setSearchPaths({});
  // Set before setupSearchPaths, because the update folder is found under the writable path.
  files.setWritablePath((dir / "writable").string());
  setupSearchPaths((dir / "pkg" / "res").string());
  const auto paths = files.searchPaths();
  // Two folders each for update and package. The ui folders are on the path themselves, which is
  // why panel.json is found without "ui/".
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_EQ(paths[0], (dir / "writable" / "update" / "res" / "ui").string() + "/");
  EXPECT_EQ(paths[1], (dir / "writable" / "update" / "res").string() + "/");
  EXPECT_EQ(files.readText("conf.json"), "update");
  EXPECT_EQ(files.readText("panel.json"), "update ui");
  EXPECT_EQ(files.readText("only.json"), "package only");

  files.setSearchPaths(savedPaths);
  files.setWritablePath(savedWritable);
  fs::remove_all(dir);
}

TEST(DebugKeyTest, TimeScaleKeysInTheDevelopmentSetting) {
  // The cases run in order and build on each other: Digit5 is not handled and must leave the 10
  // set by Digit4.
  initGlobalVars(json{{"target", "windows"}});
  auto* director = tw::Director::getInstance();
  struct Case {
    tw::KeyCode key;
    bool handled;
    double scale;  // TIMESCALE afterwards
  } cases[] = {{tw::KeyCode::Digit2, true, 0.5},  {tw::KeyCode::Digit3, true, 2},
               {tw::KeyCode::Digit4, true, 10},   {tw::KeyCode::Digit5, false, 10},
               {tw::KeyCode::Digit0, true, 0.0001}, {tw::KeyCode::Digit1, true, 1}};
  testing::internal::CaptureStdout();
  for (const auto& c : cases) {
    EXPECT_EQ(handleDebugKey(c.key), c.handled) << static_cast<int>(c.key);
    EXPECT_DOUBLE_EQ(TIMESCALE, c.scale);
    EXPECT_FLOAT_EQ(director->getTimeScale(), static_cast<float>(c.scale));
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("游戏暂停"), std::string::npos);
  EXPECT_NE(out.find("游戏速度-10×"), std::string::npos);

  initGlobalVars(json{{"target", "android"}});
  EXPECT_FALSE(handleDebugKey(tw::KeyCode::Digit2)) << "no debug keys when published";
  // Digit1 left the scale at 1, so 0.5 here would mean that the key had still worked.
  EXPECT_DOUBLE_EQ(TIMESCALE, 1);
  // The director outlives the test, so it is returned to normal speed.
  director->setTimeScale(1);
}

// ---- Error handler ----

class ErrorHandlerTest : public NetTest {};

TEST_F(ErrorHandlerTest, PublishedSettingReportsOnTheGameChannel) {
  startServer(true);
  // Reporting needs both this switch and a game server address.
  PUBLISH = true;
  CHANNELID = "chan-7";
  // An empty version is the starting point: the report sends the number 0 and the global itself
  // becomes "0".
  VERSION.clear();
  // The message contains the session token on purpose. It must be masked in the error text, while
  // the token field of the request still carries it.
  G_TRACKBACK("boom near T0ken-Secret-42", "stack line");
  // The report goes out asynchronously, so the server's record is read only after things have
  // settled.
  ASSERT_TRUE(settle());
  auto got = server->requests("log.SaveClientError");
  ASSERT_EQ(got.size(), 1u);
  const json& b = got[0].body;
  EXPECT_EQ(got[0].channel, Channel::Game);
  EXPECT_EQ(b["version"], 0) << "a version not yet known is reported as 0";
  EXPECT_EQ(VERSION, "0");
  EXPECT_EQ(b["error"], "boom near ***");
  EXPECT_EQ(b["user_id"], 4711);
  EXPECT_EQ(b["detail_err"], "stack line");
  EXPECT_EQ(b["app_platform"], "chan-7");
  EXPECT_EQ(b["section_name"], "测试一区");
  EXPECT_EQ(b["token"], "T0ken-Secret-42") << "the channel's own field";
  ASSERT_EQ(ui->toasts.size(), 1u);
  EXPECT_EQ(ui->toasts[0].text, "游戏出错了！请联系客服妹妹！");

  // Refused: the channel's toast, then the player message.
  ui->toasts.clear();
  // A refused report still ends with the player message, after the server's own text.
  server->refuse("log.SaveClientError", 9, "later");
  VERSION = "1.2.3";
  G_TRACKBACK("again");
  ASSERT_TRUE(settle());
  ASSERT_EQ(ui->toasts.size(), 2u);
  EXPECT_EQ(ui->toasts[0].text, "later");
  EXPECT_EQ(ui->toasts[1].text, "游戏出错了！请联系客服妹妹！");
  EXPECT_EQ(server->requests("log.SaveClientError").back().body["version"], "1.2.3");
}

TEST_F(ErrorHandlerTest, ABrokenReportReplyDoesNotStartAReportLoop) {
  startServer(false);
  PUBLISH = true;
  // An unreadable reply is an error in itself. If it were reported like any other, each report
  // would cause the next.
  server->fail("log.SaveClientError", tw::localserver::Failure::Garbage, 100);
  G_TRACKBACK("first");
  ASSERT_TRUE(settle());
  // The second wait gives a follow-up report the time to arrive, so that the count of one means
  // something.
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requests("log.SaveClientError").size(), 1u);
  EXPECT_FALSE(IS_COMMUNICATION_SERVER);
}

TEST_F(ErrorHandlerTest, WithoutGameServerOrInDevelopmentItPrints) {
  struct Case {
    bool publish;
    const char* gameUrl;
  } cases[] = {{true, ""}, {false, ""}};
  // Publishing alone is not enough: without a game server address both settings print.
  for (const auto& c : cases) {
    PUBLISH = c.publish;
    GAME_SERVER_URL = c.gameUrl;
    TOKEN = "Tok-In-Message-1";
    ui->toasts.clear();
    testing::internal::CaptureStdout();
    // The caller gets the message back unmasked, while the printed text and the toast carry the
    // masked one.
    EXPECT_EQ(G_TRACKBACK("bad Tok-In-Message-1", "trace"), "bad Tok-In-Message-1");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(std::string(40, '-')), std::string::npos);
    EXPECT_NE(out.find("bad ***"), std::string::npos) << out;
    EXPECT_EQ(out.find("Tok-In-Message-1"), std::string::npos);
    ASSERT_EQ(ui->toasts.size(), 1u);
    EXPECT_EQ(ui->toasts[0].mode, "mainError");
    EXPECT_EQ(ui->toasts[0].text, "ERRORbad ***\n");
    EXPECT_EQ(pendingGameRequests(), 0);
  }
  // These globals outlast the test, so the token and the switch are cleared for the next one.
  TOKEN.clear();
  PUBLISH = false;
}

// A failing start-up step reaches the error handler and is raised again; the steps after it
// do not run.
TEST_F(ErrorHandlerTest, StartUpStepsRunUnderTheHandler) {
  PUBLISH = false;
  GAME_SERVER_URL.clear();
  std::vector<std::string> ran;
  testing::internal::CaptureStdout();
  // The handler reports the exception and then throws it on with its type kept, so start-up cannot
  // go on after a failed step.
  EXPECT_THROW(runUnderErrorHandler([&] {
                 ran.push_back("first");
                 throw std::runtime_error("step failed");
                 // Never reached; if it were, "second" would show up in the list below.
                 ran.push_back("second");
               }),
               std::runtime_error);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  ASSERT_EQ(ui->toasts.size(), 1u);
  EXPECT_EQ(ui->toasts[0].text, "ERRORstep failed\n");
  // A step that succeeds passes straight through, so the toast count stays at one.
  EXPECT_NO_THROW(runUnderErrorHandler([&] { ran.push_back("fine"); }));
  EXPECT_EQ(ui->toasts.size(), 1u);
}

// A start-up table that cannot be read is reported once, by name, and stops start-up.
TEST_F(ErrorHandlerTest, AMissingStartUpTableIsReportedOnce) {
  PUBLISH = false;
  GAME_SERVER_URL.clear();
  auto& files = tw::Files::instance();
  const auto savedPaths = files.searchPaths();
  files.setSearchPaths({testing::TempDir() + "no-such-res"});
  // The tables are shared and stay loaded once read, so without unloading no file would be looked
  // for and nothing would fail.
  BuffTypeConf::shared().unload();
  ArtResIndexConf::shared().unload();
  bool after = false;
  testing::internal::CaptureStdout();
  EXPECT_THROW(runUnderErrorHandler([&] {
                 loadStartUpTables();
                 after = true;
               }),
               std::runtime_error);
  testing::internal::GetCapturedStdout();
  // Restored before the first ASSERT, which would leave the test early if it failed.
  files.setSearchPaths(savedPaths);
  EXPECT_FALSE(after);
  ASSERT_EQ(ui->toasts.size(), 1u);
  EXPECT_NE(ui->toasts[0].text.find("conf/BuffType.json"), std::string::npos) << ui->toasts[0].text;
}

// The start-up tables load once and stay; a missing one names its file.
TEST(StartUpTablesTest, LoadOnceAndNameAMissingFile) {
  auto& files = tw::Files::instance();
  const auto savedPaths = files.searchPaths();
  files.setSearchPaths({testing::TempDir() + "no-such-res"});
  BuffTypeConf::shared().unload();
  ArtResIndexConf::shared().unload();
  // Caught by hand because the message is checked too: it has to name the missing file.
  try {
    loadStartUpTables();
    ADD_FAILURE() << "no tables to load, yet no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("conf/BuffType.json"), std::string::npos) << e.what();
  }
  files.setSearchPaths({TW_SOURCE_DIR "/res"});
  ASSERT_NO_THROW(loadStartUpTables());
  EXPECT_TRUE(BuffTypeConf::shared().isLoaded());
  EXPECT_TRUE(ArtResIndexConf::shared().isLoaded());
  // The count of file reads shows that the second call uses the loaded tables, which a check of
  // isLoaded alone could not.
  const auto reads = AbstractConf::fileReadCount();
  loadStartUpTables();
  EXPECT_EQ(AbstractConf::fileReadCount(), reads);
  files.setSearchPaths(savedPaths);
}

}  // namespace
}  // namespace coretest

#include <thread>

#include "core/ai_entry.h"

namespace coretest {
namespace {

TEST(AiEntryTest, ProposalsFromTheWorkerReachTheBattleOnTheMainThread) {
  auto* director = tw::Director::getInstance();
  const auto mainThread = std::this_thread::get_id();
  std::vector<json> got;
  // Combined over all calls, so a single call on another thread turns it false for good.
  bool onMain = true;
  setAiProposalHandler([&](const json& p) {
    got.push_back(p);
    onMain = onMain && std::this_thread::get_id() == mainThread;
  });
  std::thread worker([] {
    aiSelectPropursalsFromCppThread(R"([{"skill": 60001, "target": 2}])");
    aiSelectPropursalsFromCppThread("{broken");
  });
  // Joining first makes sure that both texts have been handed over, so an empty list really means
  // they wait for the step.
  worker.join();
  EXPECT_TRUE(got.empty()) << "nothing runs before the next step";
  const unsigned long errorsBefore = tw::errorCount();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  director->step(0.016f);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // One of the two texts was valid. The broken one raises the error count by one and never reaches
  // the handler.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0][0]["skill"], 60001);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(tw::errorCount(), errorsBefore + 1) << "malformed text is an error, not a crash";

  // The handler refers to locals of this test, so it has to be taken off before they go.
  setAiProposalHandler(nullptr);
  aiSelectPropursalsFromCppThread("[]");
  director->step(0.016f);  // no battle: dropped
  EXPECT_EQ(got.size(), 1u);
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

// After start-up the director's frame pumps the shared socket loop too, so the debug link and
// the validator websocket connect and receive in a real run.
TEST(StartUpTest, FramesPumpTheSocketLinks) {
  auto& files = tw::Files::instance();
  const auto savedPaths = files.searchPaths();
  const std::string savedWritable = files.writablePath();
  files.setWritablePath(testing::TempDir() + "core_startup_links");

  // The other end is a plain blocking socket on its own thread, so only the client depends on the
  // director's frames.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t len = sizeof addr;
  // The port was left at 0, so the system picked a free one; this reads it back in network byte
  // order, hence the ntohs at the connect.
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  std::thread peer([listener] {
    int c = ::accept(listener, nullptr, nullptr);
    if (c >= 0) {
      // The array also holds a closing zero, which is not sent: 9 bytes in memory, 8 on the wire.
      // The line feed marks the end of the line and is not part of what the client gets.
      const char line[] = "checkIn\n";
      (void)!::write(c, line, sizeof line - 1);
      char buf[1];
      (void)!::read(c, buf, 1);  // until the client closes
      ::close(c);
    }
  });

  tw::Settings settings;
  settings.merge(json{{"target", "windows"}});
  auto* director = tw::Director::getInstance();
  director->reset();
  startUpCore(settings, TW_SOURCE_DIR "/res");
  std::vector<std::string> lines;
  {
    tw::TcpClient client;
    client.onLine = [&](const std::string& l) { lines.push_back(l); };
    ASSERT_TRUE(client.connect("127.0.0.1", ntohs(addr.sin_port)));
    // Only the director's frames pump the loop here; each frame also waits a little so the
    // peer's bytes can arrive.
    for (int i = 0; i < 300 && lines.empty(); ++i) {
      // At most 300 frames with 5 ms of waiting each, so about 1.5 seconds before the test gives
      // up.
      director->step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The client's block has ended by now, which closes its socket and lets the peer's read return;
  // joining inside the block would wait on a connection still open.
  peer.join();
  ::close(listener);
  director->reset();
  files.setSearchPaths(savedPaths);
  files.setWritablePath(savedWritable);
  // Checked last, so that the shared state is put back even when no line arrived.
  ASSERT_EQ(lines, std::vector<std::string>{"checkIn"});
}

}  // namespace
}  // namespace coretest
