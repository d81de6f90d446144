// The local server's default world and fixture rules, driven over real loopback HTTP.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>

#include <sys/wait.h>
#include <unistd.h>
#include <optional>

#include "localserver/local_server.h"
#include "net_test_util.h"
#include "platform/net/http.h"
#include "platform/sys/json_util.h"
#include "platform/sys/xxtea.h"

namespace tw {
namespace {

using localserver::Channel;
using localserver::LocalServer;
using nlohmann::json;
using test::pumpUntil;

// Drives the local server over loopback HTTP, both in-process and as a built child program, and
// checks its replies and its request log. Requests go through post(), which encodes the JSON,
// enciphers it when a key is given, pumps the client for up to five seconds and undoes the cipher
// on the reply. A timeout, a reply that is not ok or one that does not decipher gives nullopt, so
// callers test the result before reading it. The fixture tests skip HTTP and ask fixtureReply()
// directly, without starting the server. The program tests run the executable and skip themselves
// when it has not been built.
std::optional<json> post(HttpClient& http, const std::string& url, const json& body, const std::string& key = "") {
  std::optional<HttpResponse> got;
  HttpRequest req;
  req.url = url;
  req.body = key.empty() ? encodeBody(body) : xxteaEncrypt(encodeBody(body), key);
  http.post(req, [&](const HttpResponse& r) { got = r; });
  if (!pumpUntil([&] { return got.has_value(); }, 5000, http) || !got->ok()) return std::nullopt;
  auto plain = key.empty() ? std::optional<std::string>(got->body) : xxteaDecrypt(got->body, key);
  return plain ? parseJson(*plain) : std::nullopt;
}

// The posts are made in a fixed order because the request log is checked by position at the end.
// Adding or moving a post changes the expected count and the index of LoginAuth.
TEST(LocalServerWorld, DefaultWorldAnswersTheLoginRoad) {
  LocalServer server;  // the default world of the source tree
  ASSERT_TRUE(server.start()) << server.error();
  HttpClient http;
  const std::string lb = server.baseUrl(Channel::LoadBalance);

  auto version = post(http, lb + "GetNextGameVersion", {{"clientVersion", "0.0.1"}, {"id", 115}});
  ASSERT_TRUE(version && version->is_string());
  const std::string text = version->get<std::string>();
  // Checked before the substr below: npos + 1 wraps to 0, so without a '~' the whole text would be
  // compared with the address.
  ASSERT_NE(text.find('~'), std::string::npos);
  EXPECT_EQ(text.substr(text.find('~') + 1), server.updateBaseUrl());

  auto notice = post(http, lb + "GetSystemNotice", {{"id", 115}});
  ASSERT_TRUE(notice && notice->is_string());

  auto list = post(http, lb + "GetServerList", {{"playerId", 115}, {"id", 115}});
  ASSERT_TRUE(list);
  ASSERT_TRUE((*list)["serverLists"].is_array());
  // An empty list would let the loop below pass without checking a single zone.
  ASSERT_FALSE((*list)["serverLists"].empty());
  for (const auto& zone : (*list)["serverLists"]) {
    EXPECT_TRUE(zone.contains("id") && zone.contains("name") && zone.contains("openTimeStamp"));
  }
  ASSERT_TRUE((*list)["partitionBriefs"].is_array());

  auto auth = post(http, server.baseUrl(Channel::Login) + "LoginAuth", {{"loginName", "x"}, {"password", ""}});
  ASSERT_TRUE(auth);
  EXPECT_TRUE(auth->contains("id") && (*auth)["token"].is_string());

  // The zone's address points at this server's own game channel.
  auto conn = post(http, lb + "GetServerConnectionInfo", {{"id", 115}, {"serverName", "测试一服"}});
  ASSERT_TRUE(conn);
  EXPECT_EQ((*conn)["ip"], "127.0.0.1");
  // Compared with the port this server reports for its game channel, so the reply has to follow
  // the running server.
  EXPECT_EQ((*conn)["port"], server.port(Channel::Game));

  auto task = post(http, server.baseUrl(Channel::Game) + "StartTask", {{"taskId", "10100"}});
  ASSERT_TRUE(task);
  EXPECT_TRUE(task->contains("bagCards") && task->contains("equipmentCards"));

  // Six posts were made: version, notice, list, LoginAuth, connection info and StartTask.
  // LoginAuth is the fourth, hence index 3, and it is the only one sent on the login channel.
  const auto got = server.requests();
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[3].channel, Channel::Login);
  EXPECT_EQ(got[3].name, "LoginAuth");
  EXPECT_EQ(server.requests("GetServerList").at(0).body["playerId"], 115);
}

TEST(LocalServerWorld, FixtureNamesAreCheckedAgainstTheWorldFolder) {
  test::TempDir dir;
  test::writeFile(dir / "world/Known.json", R"({"ok":1})");
  test::writeFile(dir / "world/Broken.json", R"({"ok":)");
  // Lies one level above the world folder, so "../Secret" names a file that really exists. A false
  // result then shows that the name was refused, not that nothing was found.
  test::writeFile(dir / "Secret.json", R"({"leak":1})");
  localserver::Options o;
  o.worldDir = dir / "world";
  LocalServer server(o);
  // Trailing spaces are ignored, so "Known  " still finds Known.json. Broken.json exists but its
  // JSON is cut off, and it must give no value, just like a name with no file.
  const std::pair<const char*, bool> cases[] = {
      {"Known", true},      {"Known ", true},   {"Known  ", true}, {"../Secret", false},
      {"..%2FSecret", false}, {"/etc/passwd", false}, {"Broken", false}, {"Missing", false},
      {"", false},
  };
  for (const auto& [name, found] : cases) EXPECT_EQ(server.fixtureReply(name).has_value(), found) << name;
}

TEST(LocalServerWorld, AWorldFallsBackToTheFolderItsFallbackFileNames) {
  test::TempDir dir;
  test::writeFile(dir / "base/Shared.json", R"({"from":"base"})");
  test::writeFile(dir / "base/Own.json", R"({"from":"base"})");
  test::writeFile(dir / "base/fallback", "../hub\n");  // a circle back: never followed round
  test::writeFile(dir / "hub/Own.json", R"({"from":"hub"})");
  // The path is relative to the folder holding the fallback file, so this leads from hub to its
  // sibling base. The newline at the end must not become part of the path.
  test::writeFile(dir / "hub/fallback", "../base\n");
  test::writeFile(dir / "Secret.json", R"({"leak":1})");
  localserver::Options o;
  o.worldDir = dir / "hub";
  LocalServer server(o);
  // Both folders have Own.json and the world's own copy wins; Shared.json is only in base and is
  // reached through the fallback. value_or(json()) turns an absent reply into null, so the check
  // fails instead of reading an empty optional.
  EXPECT_EQ(server.fixtureReply("Own").value_or(json())["from"], "hub");
  EXPECT_EQ(server.fixtureReply("Shared").value_or(json())["from"], "base");
  // Neither folder has this name, and each names the other as its fallback, so the lookup has to
  // end without a value instead of circling.
  EXPECT_FALSE(server.fixtureReply("Missing"));
  EXPECT_FALSE(server.fixtureReply("../Secret"));
  // The shipped hub world: its own login, the default world's version reply.
  localserver::Options h;
  h.worldDir = std::string(TW_SOURCE_DIR) + "/tools/localserver/world_hub";
  LocalServer hub(h);
  ASSERT_TRUE(hub.fixtureReply("Login"));
  EXPECT_GE((*hub.fixtureReply("Login"))["guideId"].get<int>(), 35);
  EXPECT_TRUE(hub.fixtureReply("GetNextGameVersion"));
}

TEST(LocalServerWorld, CipherWithTheWrongKeyIsRecordedUndecoded) {
  localserver::Options o;
  o.cipher = true;
  o.key = "rightKey";
  LocalServer server(o);
  ASSERT_TRUE(server.start()) << server.error();
  HttpClient http;
  const std::string url = server.baseUrl(Channel::Game) + "CancelTask";
  EXPECT_TRUE(post(http, url, {{"taskId", 1}}, "rightKey"));
  EXPECT_FALSE(post(http, url, {{"taskId", 2}}, "wrongKey!"));  // reply does not decipher either
  const auto got = server.requests();
  // A request that does not decipher is still logged; only its decoded flag differs. The body is
  // therefore read for the first record alone.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].decoded);
  EXPECT_EQ(got[0].body["taskId"], 1);
  EXPECT_FALSE(got[1].decoded);
}

TEST(LocalServerWorld, BusyPortIsReportedNotIgnored) {
  LocalServer first;
  ASSERT_TRUE(first.start());
  localserver::Options o;
  // Only the first entry can clash, as it is the port that the first server holds. The zeros ask
  // the system for free ports.
  o.ports = std::vector<int>{first.port(Channel::LoadBalance), 0, 0, 0, 0};
  LocalServer second(o);
  EXPECT_FALSE(second.start());
  EXPECT_NE(second.error().find("loadbalance"), std::string::npos);
}

TEST(LocalServerProgram, HelpAndBadOptions) {
  const std::string exe = std::string(TW_BINARY_DIR) + "/tools/tw-localserver";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "tw-localserver not built";
  struct Case {
    std::string args;
    int code;
    const char* contains;
  };
  // "--cipher on" is well formed by itself but is refused without a key source, and its message
  // has to name the option that supplies one. Refusals exit with 2, help with 0.
  const Case cases[] = {
      {"--help", 0, "--port-base"},
      {"--cipher maybe", 2, "on or off"},
      {"--cipher on", 2, "--key-from"},
      {"--bogus", 2, "unknown option"},
      {"--world /nonexistent/world", 2, "no such folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // popen captures standard output only, so 2>&1 brings the error messages into the same text.
    FILE* p = popen((exe + " " + c.args + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // pclose waits for the program and returns a wait status, not the exit code; WEXITSTATUS takes
    // the code out of it.
    const int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    EXPECT_NE(out.find(c.contains), std::string::npos) << out;
  }
}

TEST(LocalServerProgram, ServesWithTheKeyFromASettingsFile) {
  const std::string exe = std::string(TW_BINARY_DIR) + "/tools/tw-localserver";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "tw-localserver not built";
  test::TempDir dir;
  const std::string key = "Fk9sWq2e";
  test::writeFile(dir / "settings.json", json{{"httpEncryptKey", key}}.dump());
  // Made before the fork: the child only makes async-signal-safe calls until its exec.
  const std::string settings = dir / "settings.json";
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], 1);
    ::close(out[0]);
    // A relative world folder is found from the current folder.
    if (chdir(TW_SOURCE_DIR) != 0) _exit(126);
    execl(exe.c_str(), exe.c_str(), "--port-base", "0", "--cipher", "on", "--key-from", settings.c_str(), "--world",
          "tools/localserver/world", static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves without running the test program's exit handlers
    // or flushing its copied output buffers a second time.
    _exit(127);
  }
  ::close(out[1]);
  // Read the port lines up to "cipher on".
  FILE* in = fdopen(out[0], "r");
  // Each port line gives a name and a number, so fscanf returns 2. On "cipher on" only the name
  // converts, it returns 1 and the loop ends. The parent closed its write end above, so a child
  // that dies early gives end of file, not an endless wait.
  std::map<std::string, int> ports;
  char name[32];
  int port = 0;
  while (std::fscanf(in, "%31s %d", name, &port) == 2) ports[name] = port;
  std::optional<json> reply, notice;
  if (ports.count("loadbalance")) {
    HttpClient http;  // gone before the stop, so no idle connection is held open
    // Enciphered with the key written to the settings file, so a readable reply shows that the
    // program took its key from there.
    reply = post(http, "http://127.0.0.1:" + std::to_string(ports["loadbalance"]) + "/GetServerConnectionInfo",
                 {{"id", 115}}, key);
    notice = post(http, "http://127.0.0.1:" + std::to_string(ports["loadbalance"]) + "/GetSystemNotice",
                  {{"id", 115}}, key);
  }
  // The child is stopped and reaped before the ASSERTs below, since a failed ASSERT leaves the
  // test at once and would leave the program running.
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // The read end stays open until the child has gone, so output written during its shutdown does
  // not meet a broken pipe.
  std::fclose(in);
  EXPECT_EQ(ports.size(), 5u);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)["port"], ports["game"]);
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->is_string()) << notice->dump();  // the world's notice, not the no-fixture answer
  // The program must handle SIGTERM and exit with 0; dying from the signal itself would make
  // WIFEXITED false.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace tw
