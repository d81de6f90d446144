/*
 * Checks how settings are built up in layers from a defaults file, a file in the writable folder,
 * a file named on the command line and single command-line values, and how they are read, reported
 * and masked. Loading also passes the writable folder on to the shared Files object, so the
 * fixture saves that folder and restores it after each test. Dotted names such as net.port reach
 * into nested objects.
 */
#include "platform/sys/settings.h"

#include <gtest/gtest.h>

#include "platform/sys/files.h"
#include "test_util.h"

namespace {
using tw::Settings;
using tw::test::TempDir;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { savedWritable_ = tw::Files::instance().writablePath(); }
  void TearDown() override { tw::Files::instance().setWritablePath(savedWritable_); }
  std::string savedWritable_;
  TempDir dir_;
};

TEST_F(SettingsTest, LayersApplyInOrder) {
  const std::string writable = dir_ / "writable";
  // Each letter from a to d is overridden by one layer more than the one before, so its final
  // value names the last layer that set it.
  dir_.write("defaults.json", R"({"writableFolder": ")" + writable + R"(",
      "a": "default", "b": "default", "c": "default", "d": "default",
      "net": {"host": "h0", "port": 1, "keep": true}})");
  // This file is looked for in the writableFolder named by the defaults, so the defaults have to
  // be read first.
  dir_.write("writable/settings.json", R"({"b": "writable", "c": "writable", "d": "writable",
      "net": {"port": 2}, "writableFolder": "/elsewhere"})");
  dir_.write("given.json", R"({"c": "given", "d": "given", "net": {"host": "h2"}})");

  Settings s;
  std::string error;
  std::vector<std::string> rest;
  // d=cli stands before the --settings file that also sets d and still wins, so --set values apply
  // after the files wherever they stand. Both spellings, --set K=V and --set=K=V, are accepted.
  // Arguments that load does not know go to rest in their original order.
  ASSERT_TRUE(s.load({"--windowed", "--set", "d=cli", "--settings", dir_ / "given.json", "--set=net.extra.deep=7",
                      "--frames", "3"},
                     dir_ / "defaults.json", &error, &rest))
      << error;
  EXPECT_EQ(s.getString("a"), "default");
  EXPECT_EQ(s.getString("b"), "writable");
  EXPECT_EQ(s.getString("c"), "given");
  EXPECT_EQ(s.getString("d"), "cli");
  // Objects merge key by key: host comes from the given file, port from the writable one, and keep
  // survives from the defaults.
  EXPECT_EQ(s.getString("net.host"), "h2");
  EXPECT_EQ(s.getInt("net.port"), 2);
  EXPECT_TRUE(s.getBool("net.keep"));
  EXPECT_EQ(s.getInt("net.extra.deep"), 7);
  // The writable file cannot move the folder it came from; the folder reaches Files.
  EXPECT_EQ(s.getString("writableFolder"), writable);
  // Files adds the trailing slash, while the setting keeps its text as written.
  EXPECT_EQ(tw::Files::instance().writablePath(), writable + "/");
  EXPECT_EQ(rest, (std::vector<std::string>{"--windowed", "--frames", "3"}));
}

TEST_F(SettingsTest, SetValuesTypesAndGetterFallbacks) {
  Settings s;
  // Numbers, true, false, null and quoted strings are read as JSON; other text, objects and lists
  // included, stays a string. So 12 becomes a number, while "12" in quotes becomes the text 12.
  const std::pair<const char*, nlohmann::json> cases[] = {
      {"12", 12}, {"-3.5", -3.5}, {"true", true}, {"false", false}, {"null", nullptr},
      {"\"12\"", "12"}, {"example.com", "example.com"}, {"{\"a\":1}", "{\"a\":1}"}, {"[1]", "[1]"},
      {"", ""}, {"a=b", "a=b"},
  };
  for (const auto& [text, want] : cases) {
    ASSERT_TRUE(s.set("v", text));
    EXPECT_EQ(*s.find("v"), want) << text;
  }
  // An empty part in a dotted name is refused.
  EXPECT_FALSE(s.set("a..b", "1"));
  EXPECT_FALSE(s.set("", "1"));
  // A scalar on the way is replaced by an object.
  ASSERT_TRUE(s.set("x", "1"));
  ASSERT_TRUE(s.set("x.y", "2"));
  EXPECT_EQ(s.getInt("x.y"), 2);

  s.set("text", "abc");
  s.set("num", "2.75");
  // A value of the wrong type gives the fallback and is not converted, except that a fractional
  // number read as an int loses its fraction: 2.75 gives 2.
  EXPECT_EQ(s.getInt("text", 9), 9);
  EXPECT_EQ(s.getString("num", "fb"), "fb");
  EXPECT_EQ(s.getInt("num"), 2);
  EXPECT_DOUBLE_EQ(s.getDouble("num"), 2.75);
  EXPECT_EQ(s.getBool("num", true), true);
  EXPECT_EQ(s.getString("missing.deep", "fb"), "fb");
  // text holds a string, so the path cannot go deeper and the lookup falls back.
  EXPECT_EQ(s.getString("text.deeper", "fb"), "fb");
}

TEST_F(SettingsTest, BadFilesAndOptionsAreReported) {
  dir_.write("defaults.json", R"({"writableFolder": ")" + (dir_ / "w") + R"(", "a": 1})");
  dir_.write("broken.json", R"({"a": )");
  dir_.write("list.json", "[1, 2]");
  struct Case {
    std::vector<std::string> args;
    const char* errorPart;
  };
  // Each row must make load fail with a message containing errorPart. --set refuses keys that name
  // a secret, nested ones such as account.password too.
  const Case cases[] = {
      {{"--settings", dir_ / "broken.json"}, "broken.json"},
      {{"--settings", dir_ / "list.json"}, "not a JSON object"},
      {{"--settings", dir_ / "none.json"}, "cannot read"},
      {{"--settings"}, "needs a file"},
      {{"--set", "novalue"}, "KEY=VALUE"},
      {{"--set", "=1"}, "KEY=VALUE"},
      {{"--set", "httpEncryptKey=abcdefgh"}, "secret"},
      {{"--set", "account.password=x"}, "secret"},
      {{"--target"}, "needs a name"},
  };
  for (const auto& c : cases) {
    Settings s;
    std::string error;
    EXPECT_FALSE(s.load(c.args, dir_ / "defaults.json", &error)) << c.errorPart;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    // A refused secret may be named in the message, but its value must not be repeated there.
    EXPECT_EQ(error.find("abcdefgh"), std::string::npos) << "secret value echoed: " << error;
  }
  Settings s;
  std::string error;
  EXPECT_FALSE(s.load({}, dir_ / "none.json", &error));
  // A broken writable file is reported, yet the other layers still apply.
  dir_.write("w/settings.json", "{ nope");
  EXPECT_FALSE(s.load({"--set", "b=2"}, dir_ / "defaults.json", &error));
  EXPECT_NE(error.find("settings.json"), std::string::npos);
  EXPECT_EQ(s.getInt("a"), 1);
  EXPECT_EQ(s.getInt("b"), 2);
}

TEST_F(SettingsTest, DescribeMasksSecrets) {
  Settings s;
  // Masking goes by the key's name, whatever its case or underscores: httpEncryptKey and
  // HTTP_ENCRYPT_KEY are both hidden. The name keys does not count as a secret, so what is nested
  // under it stays readable.
  s.merge(nlohmann::json::parse(R"({"httpEncryptKey": "Zq9!xY7w", "defaultToken": "abcd",
      "account": {"password": "hunter22", "name": "visible-name"}, "HTTP_ENCRYPT_KEY": "Kk8#mm2p",
      "apiSecret": "s3cr3t-v", "keys": {"nested": "visible-nested"}, "port": 8765})"));
  const std::string text = s.describe();
  for (const char* secret : {"Zq9!xY7w", "abcd", "hunter22", "Kk8#mm2p", "s3cr3t-v"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " leaked in\n" << text;
  for (const char* visible : {"visible-name", "visible-nested", "8765", "***"})
    EXPECT_NE(text.find(visible), std::string::npos) << visible;
  // The values themselves are untouched.
  EXPECT_EQ(s.getString("httpEncryptKey"), "Zq9!xY7w");
}

TEST_F(SettingsTest, ShippedDefaultsGiveEveryEndpoint) {
  Settings s;
  std::string error;
  // The folder w holds no settings.json and load still succeeds, so that layer is optional, unlike
  // the defaults file.
  ASSERT_TRUE(s.load({"--set", "writableFolder=" + (dir_ / "w")}, std::string(TW_SOURCE_DIR) + "/res/settings.json",
                     &error))
      << error;
  const std::pair<const char*, const char*> dev[] = {
      {"loadBalance", "http://127.0.0.1:8765/"}, {"login", "http://127.0.0.1:7654/"},
      {"log", "http://127.0.0.1:6543/"},         {"game", "http://127.0.0.1:9876/"},
      {"pvp", "ws://127.0.0.1:43210/websocket"}, {"marketDownload", "http://127.0.0.1:10080/downloads/entire/tarnwick.zip"},
      {"hotUpdate", "http://127.0.0.1"},
  };
  for (const auto& [name, url] : dev) EXPECT_EQ(s.endpointUrl(name, false), url) << name;
  EXPECT_EQ(s.endpointUrl("nothing", false), "");
  EXPECT_TRUE(s.getBool("httpEncrypt"));
  const std::string key = s.getString("httpEncryptKey");
  EXPECT_EQ(key.size(), 8u);
  // Printable ASCII without the space. Bytes from 0x80 up fail whether char is signed or not: as
  // negative values they miss the first bound, otherwise the second.
  for (char c : key) EXPECT_TRUE(c > 0x20 && c < 0x7f);
  EXPECT_EQ(s.getInt("defaultUserId"), 115);
  EXPECT_EQ(s.getString("defaultToken").size(), 4u);
  EXPECT_GT(s.getInt("httpConnectTimeoutMs"), 0);
  EXPECT_EQ(s.describe().find(key), std::string::npos);
  // --target is a setting like any other.
  ASSERT_TRUE(s.load({"--target", "android", "--set", "writableFolder=" + (dir_ / "w")},
                     std::string(TW_SOURCE_DIR) + "/res/settings.json", &error));
  EXPECT_EQ(s.getString("target"), "android");
}

}  // namespace
