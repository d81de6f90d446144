// The head image download against the local server's update folder on loopback: only http and
// https are fetched, a body that is not an image, too large or too slow writes nothing (an older
// file stays), a good one lands as update/headImage.png through a temporary file; the update
// folder joins the search path once.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "../data/data_test_util.h"
#include "../support/headless_gl.h"
#include "core/global_vars.h"
#include "hub/head_image.h"
#include "hub/hub_settings.h"
#include "localserver/local_server.h"
#include "platform/net/http.h"
#include "platform/sys/files.h"
#include "platform/sys/settings.h"
#include "platform/ui/image_view.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own local server and two temporary folders: world holds the files the server
// hands out, writable takes the download. SetUp keeps the process-wide hub settings and file
// paths, which tests change freely, and TearDown puts them back. A test usually calls fetch(),
// which runs the HTTP client until the callback has come, and then compares the result with what
// lies in the update folder.
class HeadImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = hubSettings();
    oldWritable = tw::Files::instance().writablePath();
    oldPaths = tw::Files::instance().searchPaths();
    tw::Files::instance().setWritablePath(writable.path());
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/res/ui/common/r1f.png", std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
    // Later checks depend on this length: a 64-byte cap must be too small for the picture and its
    // first 40 bytes must be a real cut.
    ASSERT_GT(png.size(), 200u);
    world.write("updates/head.png", png);
    // An HTML page under a .png name, so only a look at the content can turn it down.
    world.write("updates/page.png", "<html><body>not found</body></html>");
    // The first half still begins like the good picture, so a check of the opening bytes alone
    // would accept it.
    world.write("updates/truncated.png", png.substr(0, png.size() / 2));
    tw::localserver::Options o;
    o.worldDir = world.path();
    server = std::make_unique<tw::localserver::LocalServer>(o);
    ASSERT_TRUE(server->start()) << server->error();
  }
  void TearDown() override {
    // Assigning a new client destroys the old one and its connections before the server is asked
    // to stop.
    http = std::make_unique<tw::HttpClient>();
    server->stop();
    hubSettings() = saved;
    tw::Files::instance().setWritablePath(oldWritable);
    tw::Files::instance().setSearchPaths(oldPaths);
  }
  // Turns the callback style of headimage::fetch into a blocking call. The callback may already
  // run inside headimage::fetch, as it does for a refused address; the waiting loop is then
  // skipped.
  headimage::FetchResult fetch(const std::string& url) {
    bool done = false;
    headimage::FetchResult out;
    headimage::fetch(url, [&](const headimage::FetchResult& r) {
      out = r;
      done = true;
    }, http.get());
    // The deadline turns a callback that never comes into a failed expectation instead of a hang.
    // The steady clock is not moved by changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < end) http->wait(10);
    // ASSERT_TRUE cannot be used here, because it needs a function returning void. After a timeout
    // the caller gets a default FetchResult.
    EXPECT_TRUE(done) << url;
    return out;
  }
  // The update folder must exist, since directory_iterator throws on a missing path. The names are
  // sorted because a directory is listed in no fixed order.
  std::vector<std::string> filesInUpdate() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(writable.path() + "/update")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string onDisk() const { return tw::Files::instance().readText(headimage::headImagePath()); }

  HubSettings saved;
  std::string oldWritable;
  std::vector<std::string> oldPaths;
  datatest::TempDir writable, world;
  std::string png;
  std::unique_ptr<tw::localserver::LocalServer> server;
  // Declared after server, so when the members are destroyed in reverse order the client goes
  // first.
  std::unique_ptr<tw::HttpClient> http = std::make_unique<tw::HttpClient>();
};

TEST(HubSettingsTest, ShippedDefaultsAndOverrides) {
  tw::Settings shipped;
  ASSERT_TRUE(shipped.mergeFile(std::string(TW_SOURCE_DIR) + "/res/settings.json"));
  HubSettings h = readHubSettings(shipped);
  EXPECT_EQ(h.chatGroupNumber, "823614570");
  EXPECT_EQ(h.headImageChannelId, "");
  EXPECT_EQ(h.headImageMaxBytes, 1048576u);
  EXPECT_EQ(h.headImageTimeoutMs, 10000);
  // Both identifiers are given as numbers to check that they turn into text. Taken over as an
  // unsigned size, -1 would become an enormous limit, so it has to be dropped in favour of
  // 1048576.
  shipped.merge(nlohmann::json::parse(R"({"chatGroupNumber": 5550123, "headImage": {"channelId": 160, "maxBytes": -1}})"));
  h = readHubSettings(shipped);
  EXPECT_EQ(h.chatGroupNumber, "5550123") << "a number reads as its text";
  EXPECT_EQ(h.headImageChannelId, "160");
  EXPECT_EQ(h.headImageMaxBytes, 1048576u) << "a limit that is not positive keeps the default";
}

TEST_F(HeadImageTest, OnlyHttpAndHttpsAddressesAreFetched) {
  struct Case {
    const char* url;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1/a.png", true},   {"https://cdn.example.com/h?u=1", true},
      {"HTTPS://cdn.example.com/h", true}, {"file:///etc/passwd", false},
      {"ftp://host/a.png", false},         {"javascript:alert(1)", false},
      {"", false},                         {"http://", false},
      {"http:///a.png", false},            {"//host/a.png", false},
      {"http://host/a b.png", false},      {"http://host/a\n.png", false},
  };
  for (const auto& c : cases) EXPECT_EQ(headimage::isFetchableUrl(c.url), c.ok) << c.url;
  // A refused address calls back at once, with nothing sent and nothing written.
  bool called = false;
  headimage::fetch("file:///etc/hostname", [&](const headimage::FetchResult& r) {
    called = true;
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.written);
  }, http.get());
  // Nothing has called http->wait() by now, so a callback put off until then would fail here.
  EXPECT_TRUE(called);
  EXPECT_FALSE(headimage::hasHeadImage());
}

TEST_F(HeadImageTest, OnlyAnImageWithinTheLimitsIsWritten) {
  const std::string base = server->updateBaseUrl();
  // The good picture goes first because the failing cases below check that it survives them.
  auto r = fetch(base + "head.png");
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.written);
  EXPECT_EQ(onDisk(), png);
  EXPECT_EQ(filesInUpdate(), std::vector<std::string>{"headImage.png"}) << "no temporary file is left";

  struct Case {
    const char* name;
    std::string file;
    std::size_t cap;
    // The status the callback must report: the server's own code, or 0 when the transfer was given
    // up.
    long status;
  };
  // The first two bodies arrive with status 200 and fail only as pictures. The last row asks for
  // the good picture again, but its more than 200 bytes exceed the cap of 64, so the result is 0
  // and not 200.
  const std::vector<Case> cases = {
      {"not an image", "page.png", 1024 * 1024, 200},
      {"cut short", "truncated.png", 1024 * 1024, 200},
      {"missing", "none.png", 1024 * 1024, 404},
      {"over the size cap", "head.png", 64, 0},
  };
  for (const auto& c : cases) {
    // Set anew for each case, so the small cap of one row cannot leak into another; TearDown
    // restores the original.
    hubSettings().headImageMaxBytes = c.cap;
    r = fetch(base + c.file);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_FALSE(r.written) << c.name;
    EXPECT_EQ(onDisk(), png) << c.name << ": the image from before stays";
    EXPECT_EQ(filesInUpdate(), std::vector<std::string>{"headImage.png"}) << c.name;
  }
  EXPECT_TRUE(headimage::decodesAsImage(png));
  EXPECT_FALSE(headimage::decodesAsImage(""));
  // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes together. A cut at
  // 40 therefore keeps a complete header but no pixel data, and the header alone must not count as
  // an image.
  EXPECT_FALSE(headimage::decodesAsImage(png.substr(0, 40)));
}

TEST_F(HeadImageTest, TheDefaultWorldServesAHeadImage) {
  // Built without options, so it serves its default world and not the fixture's temporary folder.
  tw::localserver::LocalServer shipped;
  ASSERT_TRUE(shipped.start()) << shipped.error();
  const auto r = fetch(shipped.updateBaseUrl() + "headImage.png");
  http = std::make_unique<tw::HttpClient>();  // no idle connection holds the stop
  shipped.stop();
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.written);
  EXPECT_TRUE(headimage::decodesAsImage(onDisk()));
}

TEST_F(HeadImageTest, TheWorldMapShowsAFileOrFetchesOnceForItsChannel) {
  testsupport::headlessGl();
  // TearDown does not restore these two globals, so the test does it at its end. It gets there
  // even after a failed check, because EXPECT macros do not return early.
  const bool plugin = IS_USE_PLUGIN;
  const std::string channel = CHANNELID;
  hubSettings().headImageChannelId = "160";
  IS_USE_PLUGIN = true;
  auto portrait = tw::ui::ImageView::create("ui/common/none.png");
  const std::string base = server->updateBaseUrl();

  CHANNELID = "0";  // another channel: nothing
  // The return value tells whether a request was started, not whether a picture is shown: it is
  // true for the 404 below and false once the file is on disk.
  EXPECT_FALSE(headimage::showForWorldMap(portrait, base + "head.png", http.get()));
  EXPECT_FALSE(fs::exists(writable.path() + "/update/headImage.png"));

  CHANNELID = "160";  // a 404: nothing shown, nothing written
  EXPECT_TRUE(headimage::showForWorldMap(portrait, base + "none.png", http.get()));
  while (http->pending() > 0) http->wait(10);
  EXPECT_EQ(portrait->getTextureFile(), "ui/common/none.png");
  EXPECT_FALSE(headimage::hasHeadImage());

  // A failed download does not use up the attempt: with still no file on disk, the same portrait
  // may ask again.
  EXPECT_TRUE(headimage::showForWorldMap(portrait, base + "head.png", http.get()));
  while (http->pending() > 0) http->wait(10);
  EXPECT_EQ(portrait->getTextureFile(), headimage::headImagePath());
  EXPECT_EQ(portrait->getLocalZOrder(), 3);
  // The scale follows from the picture's own width so that it is drawn 86 wide; a picture of 172
  // would get 0.5.
  EXPECT_FLOAT_EQ(portrait->getImageSize().width * portrait->getScaleX(), 86);

  // The next world map finds the file: shown at once, no request.
  auto next = tw::ui::ImageView::create("ui/common/none.png");
  EXPECT_FALSE(headimage::showForWorldMap(next, "http://127.0.0.1:1/never", http.get()));
  EXPECT_EQ(http->pending(), 0u);
  EXPECT_EQ(next->getTextureFile(), headimage::headImagePath());
  // The two ways of showing differ in depth: 3 after a download, 100000 when the file was already
  // there.
  EXPECT_EQ(next->getLocalZOrder(), 100000);

  // A portrait gone before the reply is left alone.
  fs::remove(headimage::headImagePath());
  auto gone = tw::ui::ImageView::create("ui/common/none.png");
  // The file had to be removed first, or no request would be under way when the portrait goes.
  EXPECT_TRUE(headimage::showForWorldMap(gone, base + "head.png", http.get()));
  gone.reset();
  while (http->pending() > 0) http->wait(10);
  // The download still completes without its portrait, so a later one can use the file.
  EXPECT_TRUE(headimage::hasHeadImage());
  IS_USE_PLUGIN = plugin;
  CHANNELID = channel;
}

TEST_F(HeadImageTest, AServerThatNeverAnswersTimesOut) {
  // A socket that listens but never accepts: the connection is made and no reply ever comes.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // The port stays 0, which lets the system pick a free one; getsockname reads the chosen port
  // back for the address.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  // Far below the ten seconds fetch() waits, so it is the download's own timeout that ends the
  // request.
  hubSettings().headImageTimeoutMs = 300;
  const auto r = fetch("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/head.png");
  ::close(fd);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.written);
  EXPECT_FALSE(headimage::hasHeadImage());
  EXPECT_TRUE(filesInUpdate().empty());
}

TEST_F(HeadImageTest, TheUpdateFolderJoinsTheSearchPathOnce) {
  auto& files = tw::Files::instance();
  const std::string folder = headimage::ensureUpdateFolder() + "/";
  EXPECT_TRUE(fs::is_directory(folder));
  // With another entry behind it, the update folder is no longer last, so looking only at the end
  // of the list would not find it.
  files.addSearchPath(world.path());  // something joins after it
  const auto before = files.searchPaths();
  for (int i = 0; i < 3; ++i) headimage::ensureUpdateFolder();  // e.g. three world maps
  // Comparing whole lists shows that the order is kept too, not just the number of entries.
  EXPECT_EQ(files.searchPaths(), before);
  EXPECT_EQ(std::count(before.begin(), before.end(), folder), 1);
}

}  // namespace
