// Update downloader: real archives made with libzip, served by the local server on loopback.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <list>
#include <map>
#include <optional>

#include "localserver/local_server.h"
#include "net_test_util.h"
#include "platform/net/update.h"
#include "platform/sys/files.h"
#include "platform/sys/storage.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using localserver::LocalServer;
using test::pumpUntil;

// Builds real zip archives, serves them from the local server's updates folder and runs
// UpdateDownloader against a folder that already holds installed files. Entry describes one
// archive member for makeZip(), and for a link its data is the link's target. serve() publishes an
// archive and run() takes one download to its final report. The tests then compare snapshot() of
// the target before and after. A successful update merges into the installed files, while a failed
// or abandoned one has to leave them as they were, with no work folders beside the target.
struct Entry {
  std::string name;
  std::string data;
  enum Kind { File, Dir, Link } kind = File;
};

// Entry names go into the archive as given, including "../" and absolute ones, which the tests of
// refused archives rely on. False means that the archive could not be made.
bool makeZip(const std::string& path, const std::vector<Entry>& entries) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  std::list<std::string> keep;  // buffers live until zip_close
  for (const auto& e : entries) {
    zip_int64_t idx = -1;
    if (e.kind == Entry::Dir) {
      idx = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // The source only points at these bytes. A list never moves its earlier strings as it grows;
      // a vector could, and short strings keep their bytes inside the object.
      keep.push_back(e.data);
      zip_source_t* src = zip_source_buffer(z, keep.back().data(), keep.back().size(), 0);
      idx = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
      // Once added, the source belongs to the archive. After a failed add it is still ours to
      // free.
      if (idx < 0) zip_source_free(src);
    }
    if (idx < 0) {
      zip_discard(z);
      return false;
    }
    if (e.kind == Entry::Link) {
      // For Unix entries the file mode sits in the upper 16 bits of the external attributes.
      // S_IFLNK | 0777 is 0xA1FF, so the stored value is 0xA1FF0000 and the entry reads as a
      // symbolic link.
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
  }
  // The archive is read from the kept buffers and written here, so errors in writing only show up
  // in this result.
  return zip_close(z) == 0;
}

// Every file under a folder with its content.
std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  // A folder that is not there gives an empty map, so a lost target differs from one with files
  // instead of throwing.
  if (!fs::exists(folder, ec)) return out;
  for (auto& p : fs::recursive_directory_iterator(folder)) {
    const std::string rel = fs::relative(p.path(), folder).string();
    // Folders are recorded too, so a stray or vanished empty folder also makes two snapshots
    // differ.
    out[rel] = p.is_regular_file() ? test::readFile(p.path().string()) : "<dir>";
  }
  return out;
}

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    localserver::Options o;
    o.worldDir = world_.path();
    server_ = std::make_unique<LocalServer>(o);
    ASSERT_TRUE(server_->start()) << server_->error();
    // One level below the temp folder, so that anything an install puts beside the target lands in
    // data_, where expectNoLeftovers() sees it.
    target_ = data_ / "update";
    test::writeFile(target_ + "/old.txt", "installed");
    test::writeFile(target_ + "/conf/a.json", "{\"v\":1}");
  }

  struct Outcome {
    bool success = false;
    // Stays empty when no error was reported, which a plain UpdateError could not tell apart from
    // its first value.
    std::optional<UpdateError> error;
    std::string detail;
    std::vector<int> progress;
  };

  // Runs one download until success or error. The downloader is local, so it is already destroyed
  // when the caller looks at the target and its surroundings. The applied version is passed on
  // only when a record store is given.
  Outcome run(const std::string& url, const UpdateLimits& limits = {}, Storage* record = nullptr) {
    Outcome out;
    bool done = false;
    UpdateDownloader d(url, "", target_, &http_);
    d.setConnectionTimeout(3);
    d.setVersion("0.0.1");
    d.setLimits(limits);
    if (record) d.recordAppliedVersion("0.0.2", record);
    d.onProgress = [&](int p) { out.progress.push_back(p); };
    d.onSuccess = [&] { out.success = done = true; };
    d.onError = [&](UpdateError e, const std::string& why) {
      out.error = e;
      out.detail = why;
      done = true;
    };
    EXPECT_TRUE(d.start());
    // A second start while the first is running has to be refused.
    EXPECT_FALSE(d.start());
    EXPECT_TRUE(pumpUntil([&] { return done; }, 10000, http_));
    return out;
  }

  // Writes the archive into the world's updates folder and returns its address; the file name is
  // the last part of both.
  std::string serve(const std::string& name, const std::vector<Entry>& entries) {
    const std::string path = world_ / ("updates/" + name);
    fs::create_directories(world_ / "updates");
    EXPECT_TRUE(makeZip(path, entries)) << name;
    return server_->updateBaseUrl() + name;
  }

  // Nothing but the target folder is left beside it.
  void expectNoLeftovers() {
    std::vector<std::string> names;
    for (auto& p : fs::directory_iterator(data_.path())) names.push_back(p.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"update"});
  }

  // The folders are declared before the server, so they are destroyed after it and the world is
  // still there while the server stops.
  test::TempDir world_, data_;
  std::string target_;
  std::unique_ptr<LocalServer> server_;
  HttpClient http_;
};

TEST_F(UpdateTest, GoodArchiveIsInstalledOverTheOldFilesAndWinsOnTheSearchPath) {
  // Covers three cases: a file that replaces an installed one, a large new file in new folders,
  // and an explicit entry for an empty folder.
  const std::string url = serve("update_0.0.1.zip", {{"conf/a.json", "{\"v\":2}"},
                                                     {"res/ui/b.json", std::string(200000, 'b')},
                                                     {"empty/", "", Entry::Dir}});
  test::TempDir db;
  Storage storage(db / "storage.db");
  Outcome out = run(url, {}, &storage);
  ASSERT_TRUE(out.success) << out.detail;
  // The recorded version is the one given to recordAppliedVersion(), not the 0.0.1 passed to
  // setVersion().
  EXPECT_EQ(storage.getText("current-version-codezd"), "0.0.2");  // the next check sees it
  auto files = snapshot(target_);
  // Not in the archive, so it must survive: an install merges with what is there and does not
  // replace the whole folder.
  EXPECT_EQ(files["old.txt"], "installed");
  EXPECT_EQ(files["conf/a.json"], "{\"v\":2}");
  EXPECT_EQ(files["res/ui/b.json"].size(), 200000u);
  EXPECT_EQ(files["empty"], "<dir>");
  ASSERT_FALSE(out.progress.empty());
  EXPECT_EQ(out.progress.back(), 100);
  // Equal neighbours are allowed, but progress may never go backwards.
  EXPECT_TRUE(std::is_sorted(out.progress.begin(), out.progress.end()));
  expectNoLeftovers();

  // The unpacked folder, put first on the search path, wins over the package.
  test::TempDir package;
  test::writeFile(package / "conf/a.json", "{\"v\":0}");
  Files& files_ = Files::instance();
  // Files is shared by the whole process, so its search paths are put back at the end for the
  // tests that follow.
  const auto saved = files_.searchPaths();
  files_.setSearchPaths({package.path()});
  EXPECT_EQ(files_.readText("conf/a.json"), "{\"v\":0}");
  files_.addSearchPath(target_, true);
  // The same name was read just before, and a cached result could still lead to the package's
  // copy.
  files_.purgeCache();
  EXPECT_EQ(files_.readText("conf/a.json"), "{\"v\":2}");
  files_.setSearchPaths(saved);
}

TEST_F(UpdateTest, BadArchivesLeaveTheInstalledFilesUnchanged) {
  // The 2000-byte entry breaks the entry cap of 1000. The two 900-byte entries each stay under it,
  // but together they make 1800, over the total of 1500.
  UpdateLimits small;
  small.maxEntryBytes = 1000;
  small.maxTotalBytes = 1500;
  struct Case {
    const char* label;
    std::vector<Entry> entries;
    UpdateError want;
    UpdateLimits limits;
  };
  // Some rows put a harmless entry ahead of the bad one, for example "old.txt" before "conf".
  // Refusing only the bad entry is not enough: the earlier one must not reach the installed files
  // either.
  const std::vector<Case> cases = {
      {"parent escape", {{"conf/a.json", "x"}, {"../escape.txt", "x"}}, UpdateError::UnsafeEntry, {}},
      {"escape inside the path", {{"conf/../../escape.txt", "x"}}, UpdateError::UnsafeEntry, {}},
      {"absolute entry", {{"/tmp/tw-abs-entry.txt", "x"}}, UpdateError::UnsafeEntry, {}},
      {"backslash tricks", {{"conf\\..\\..\\escape.txt", "x"}}, UpdateError::UnsafeEntry, {}},
      {"drive letter", {{"C:/escape.txt", "x"}}, UpdateError::UnsafeEntry, {}},
      {"symlink entry", {{"conf/link", "/etc/passwd", Entry::Link}}, UpdateError::UnsafeEntry, {}},
      {"entry over its cap", {{"conf/a.json", std::string(2000, 'a')}}, UpdateError::TooBig, small},
      {"total over its cap", {{"x1", std::string(900, 'a')}, {"x2", std::string(900, 'b')}}, UpdateError::TooBig, small},
      {"file where a folder is installed", {{"old.txt", "new"}, {"conf", "not a folder"}}, UpdateError::BadArchive, {}},
  };
  const auto before = snapshot(target_);
  test::TempDir db;
  Storage storage(db / "storage.db");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Outcome out = run(serve("bad" + std::to_string(n++) + ".zip", c.entries), c.limits, &storage);
    // A version recorded after a failed install would make the next check believe that the update
    // is in place.
    EXPECT_FALSE(storage.has("current-version-codezd"));
    EXPECT_FALSE(out.success);
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(*out.error, c.want) << updateErrorName(*out.error) << ": " << out.detail;
    EXPECT_EQ(snapshot(target_), before);
    expectNoLeftovers();
  }
  // From the target folder, "../escape.txt" and "conf/../../escape.txt" both lead here.
  EXPECT_FALSE(fs::exists(data_ / "escape.txt"));
  EXPECT_FALSE(fs::exists("/tmp/tw-abs-entry.txt"));
}

TEST_F(UpdateTest, TruncatedOrForeignFilesAndMissingArchives) {
  const std::string good = world_ / "updates/good.zip";
  serve("good.zip", {{"conf/a.json", std::string(5000, 'z')}, {"b.txt", "b"}});
  const std::string bytes = test::readFile(good);
  // A zip keeps its central directory at the end. Half the file loses it altogether, while
  // dropping 10 bytes cuts into the end record that locates it.
  test::writeFile(world_ / "updates/truncated.zip", bytes.substr(0, bytes.size() / 2));
  test::writeFile(world_ / "updates/chopped-tail.zip", bytes.substr(0, bytes.size() - 10));
  test::writeFile(world_ / "updates/notazip.zip", "this is not an archive at all");
  // The port comes from a server that is started and then destroyed at the end of the block, so
  // connecting to it should be refused.
  int deadPort = 0;  // a port nothing listens on any more
  {
    localserver::Options o;
    o.worldDir = world_.path();
    LocalServer gone(o);
    ASSERT_TRUE(gone.start());
    deadPort = gone.port(localserver::Channel::Log);
  }
  // The address ending in update_9.9.9.zip has no archive behind it on a server that does answer.
  // That counts as no new version, unlike the dead port, which is a network error.
  const std::pair<std::string, UpdateError> cases[] = {
      {server_->updateBaseUrl() + "truncated.zip", UpdateError::BadArchive},
      {server_->updateBaseUrl() + "chopped-tail.zip", UpdateError::BadArchive},
      {server_->updateBaseUrl() + "notazip.zip", UpdateError::BadArchive},
      {server_->updateBaseUrl() + "update_9.9.9.zip", UpdateError::NoNewVersion},
      {"http://127.0.0.1:" + std::to_string(deadPort) + "/update_0.0.1.zip", UpdateError::Network},
  };
  const auto before = snapshot(target_);
  for (const auto& [url, want] : cases) {
    SCOPED_TRACE(url);
    Outcome out = run(url);
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(*out.error, want) << updateErrorName(*out.error) << ": " << out.detail;
    EXPECT_EQ(snapshot(target_), before);
    expectNoLeftovers();
  }
}

TEST_F(UpdateTest, ArchiveOverTheDownloadCapIsRefused) {
  UpdateLimits limits;
  limits.maxArchiveBytes = 4096;
  std::string noise;
  // Taking the top byte of each step gives noise that deflate cannot shrink, so the archive stays
  // near 20000 bytes, well over the cap of 4096. A repeated letter would compress to less than the
  // cap and the download would pass.
  std::uint32_t x = 12345;  // incompressible bytes
  for (int i = 0; i < 20000; ++i) noise += static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
  const auto before = snapshot(target_);
  Outcome out = run(serve("huge.zip", {{"conf/a.json", noise}}), limits);
  ASSERT_TRUE(out.error.has_value());
  EXPECT_EQ(*out.error, UpdateError::TooBig) << out.detail;
  EXPECT_EQ(snapshot(target_), before);
  expectNoLeftovers();
}

TEST_F(UpdateTest, InterruptedSwapIsRepairedBeforeTheNextInstall) {
  // As if a previous install stopped between moving the old folder aside and the new one in.
  fs::rename(target_, target_ + ".old");
  // The target is absent at this point. The old folder has to be moved back before the new files
  // are merged, or old.txt would be lost.
  Outcome out = run(serve("update_0.0.1.zip", {{"new.txt", "n"}}));
  ASSERT_TRUE(out.success) << out.detail;
  auto files = snapshot(target_);
  EXPECT_EQ(files["old.txt"], "installed");
  EXPECT_EQ(files["new.txt"], "n");
  expectNoLeftovers();
}

TEST_F(UpdateTest, InstallOnItsOwnRepairsAnInterruptedSwapFirst) {
  // The installer called directly (no downloader around it) finds the state a stopped swap
  // left behind: the installed files moved aside and nothing in their place, or the new
  // files in place with the old ones still beside them.
  const std::string good = world_ / "good.zip";
  // Kept in world_ and not in data_, where the archive itself would count as a leftover.
  ASSERT_TRUE(makeZip(good, {{"new.txt", "n"}}));
  const std::string junk = world_ / "junk.zip";
  test::writeFile(junk, "not a zip at all");
  struct Case {
    const char* what;
    bool movedAside;  // else: the swap finished but the old folder is still there
    std::string zip;
    bool ok;
  };
  const Case cases[] = {
      {"moved aside, good archive", true, good, true},
      {"moved aside, bad archive", true, junk, false},
      {"old folder left over, good archive", false, good, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case leaves its own result behind, so both folders are built afresh each time.
    fs::remove_all(target_);
    fs::remove_all(target_ + ".old");
    test::writeFile(target_ + "/old.txt", "installed");
    // When moved aside, only the ".old" folder exists and holds the installed files, so it must be
    // restored. Otherwise both exist, the target is the current one and ".old" is outdated, so it
    // must be deleted, not restored.
    if (c.movedAside) {
      fs::rename(target_, target_ + ".old");
    } else {
      test::writeFile(target_ + ".old/stale.txt", "from before the last update");
    }
    UpdateError error{};
    std::string detail;
    // The repair must happen even when the archive turns out bad: install() returns false, yet
    // old.txt is back in the target afterwards.
    EXPECT_EQ(UpdateDownloader::install(c.zip, target_, UpdateLimits{}, &error, &detail), c.ok) << detail;
    if (!c.ok) {
      EXPECT_EQ(error, UpdateError::BadArchive);
    }
    auto files = snapshot(target_);
    EXPECT_EQ(files["old.txt"], "installed");
    EXPECT_EQ(files.count("new.txt"), c.ok ? 1u : 0u);
    EXPECT_EQ(files.count("stale.txt"), 0u);
    expectNoLeftovers();
  }
}

TEST_F(UpdateTest, UnpackRunsInSlicesAndCanBeAbandonedMidway) {
  std::vector<Entry> many;
  // 40 files of 100000 bytes make 4 MB, far more than a few of the tiny slices set below can
  // unpack.
  for (int i = 0; i < 40; ++i) many.push_back({"pack/f" + std::to_string(i), std::string(100000, char('a' + i % 26))});
  const std::string url = serve("update_0.0.1.zip", many);
  const auto before = snapshot(target_);
  // The abandoned pass comes first because it leaves the target unchanged, so the completed pass
  // can still compare with the same snapshot.
  for (const bool abandon : {true, false}) {
    SCOPED_TRACE(abandon ? "abandoned" : "completed");
    auto d = std::make_unique<UpdateDownloader>(url, "", target_, &http_);
    d->setUnpackSliceMicros(1);  // one buffer per poll
    int percent = -1;
    bool success = false;
    d->onProgress = [&](int p) { percent = p; };
    d->onSuccess = [&] { success = true; };
    d->onError = [&](UpdateError, const std::string& why) { ADD_FAILURE() << why; };
    ASSERT_TRUE(d->start());
    // Progress reaches 100 when the download ends, while unpacking is still ahead; success is
    // reported only after the swap.
    ASSERT_TRUE(pumpUntil([&] { return percent == 100; }, 10000, http_));  // downloaded
    int polls = 0;
    // Unpacking moves on only as the client is polled, so three polls are at most three slices.
    while (!success && polls < 3) {
      http_.poll();
      ++polls;
    }
    EXPECT_FALSE(success);  // 4 MB cannot be unpacked in three slices
    EXPECT_TRUE(d->running());
    EXPECT_EQ(snapshot(target_), before);  // nothing visible until the swap
    if (abandon) {
      // Destroying the downloader midway has to remove the partly unpacked files and leave no work
      // pending in the client.
      d.reset();
      EXPECT_EQ(snapshot(target_), before);
      expectNoLeftovers();
      EXPECT_EQ(http_.pending(), 0u);
      continue;
    }
    ASSERT_TRUE(pumpUntil([&] { return success; }, 20000, http_));
    // The last entry, i = 39, is filled with 'a' + 13, which is 'n'. Finding it whole shows that
    // the unpacking ran to its end.
    EXPECT_EQ(test::readFile(target_ + "/pack/f39"), std::string(100000, char('a' + 39 % 26)));
    EXPECT_EQ(test::readFile(target_ + "/old.txt"), "installed");
    expectNoLeftovers();
  }
}

TEST_F(UpdateTest, DownloaderDestroyedFromItsOwnReport) {
  const std::string url = serve("update_0.0.1.zip", {{"conf/a.json", std::string(50000, 'q')}});
  const auto before = snapshot(target_);
  auto d = std::make_unique<UpdateDownloader>(url, "", target_, &http_);
  bool reported = false;
  d->onProgress = [&](int p) {
    // Destroys the downloader, and this callback with it, from inside its own report. Nothing of
    // either may be used after the reset.
    if (p == 100) d.reset();  // the screen goes away as the download ends
  };
  d->onSuccess = [&] { reported = true; };
  d->onError = [&](UpdateError, const std::string&) { reported = true; };
  ASSERT_TRUE(d->start());
  // Waits for the client to go idle as well, so a late success or error would have had its chance
  // to arrive before reported is checked.
  ASSERT_TRUE(pumpUntil([&] { return !d && http_.pending() == 0; }, 10000, http_));
  EXPECT_FALSE(reported);
  EXPECT_EQ(snapshot(target_), before);
  expectNoLeftovers();
}

TEST(UpdateEntryNames, SafeAndUnsafe) {
  // Dots are judged by whole path parts: "a..b/c" is an ordinary name, while "..", "./a" and
  // "a/./b" are refused. A trailing slash marks a folder and is allowed, but an empty part, as in
  // "a//b", is not. Backslashes, drive letters and control characters are refused as well.
  const std::pair<const char*, bool> cases[] = {
      {"conf/a.json", true},   {"res/ui/", true},      {"a..b/c", true},   {"", false},
      {"/abs", false},         {"../x", false},        {"a/../b", false},  {"a/./b", false},
      {"a//b", false},         {"a\\b", false},        {"C:x", false},     {"a/\x01", false},
      {"..", false},           {"./a", false},
  };
  for (const auto& [name, ok] : cases) EXPECT_EQ(UpdateDownloader::safeEntryName(name), ok) << name;
}

}  // namespace
}  // namespace tw
