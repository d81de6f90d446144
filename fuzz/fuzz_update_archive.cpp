// Update archives: a zip from the update server unpacked over the installed files.
//   byte 0: bit 0 = the rest is records that build an archive here; otherwise the rest is the
//   zip file itself. A record is [name length][name][flags][data length][data]; flags bit 0
//   marks the entry as a symbolic link, bit 1 makes it a folder entry.
// Properties: nothing is ever written outside the installed folder and no staging or backup
// folder is left behind; a failed install leaves the installed files exactly as they were; an
// entry whose name leaves the folder, or a link, always fails as an unsafe entry; installed
// files are plain files and folders only, and on success each one the archive names holds its
// data.
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "platform/net/update.h"

namespace fs = std::filesystem;

namespace {

// relative path -> what is there: "/" for a folder, "<link>" for a link, and "=" followed by the
// content for a file (so no file content can pass for a folder or a link)
using Tree = std::map<std::string, std::string>;

Tree snapshot(const fs::path& dir) {
  Tree t;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const auto rel = fs::relative(it->path(), dir).string();
    const auto st = it->symlink_status();
    if (fs::is_symlink(st)) {
      t[rel] = "<link>";
    } else if (fs::is_directory(st)) {
      t[rel] = "/";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      t[rel] = "=" + ss.str();
    }
  }
  return t;
}

std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    out.insert(it->path().filename().string());
  return out;
}

// A name that plainly leaves the folder it is unpacked into.
bool leavesFolder(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return true;
  size_t start = 0;
  while (true) {
    const size_t slash = name.find('/', start);
    if (name.substr(start, slash == std::string::npos ? std::string::npos : slash - start) == "..") return true;
    if (slash == std::string::npos) return false;
    start = slash + 1;
  }
}

struct Built {
  bool unsafe = false;                     // some entry must make the install fail as unsafe
  std::map<std::string, std::string> files;  // entry name -> data (files only)
  bool ok = false;
};

Built buildArchive(std::string_view records, const std::string& zipPath) {
  Built b;
  int err = 0;
  zip_t* za = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return b;
  std::set<std::string> names;
  size_t at = 0;
  int count = 0;
  while (at < records.size() && count < 32) {
    const size_t nameLen = static_cast<unsigned char>(records[at++]);
    std::string name(records.substr(at, std::min(nameLen, records.size() - at)));
    at += name.size();
    name = name.substr(0, name.find('\0'));  // libzip takes names as C strings
    const unsigned flags = at < records.size() ? static_cast<unsigned char>(records[at++]) : 0;
    const size_t dataLen = at < records.size() ? static_cast<unsigned char>(records[at++]) : 0;
    const std::string data(records.substr(std::min(at, records.size()), dataLen));
    at += data.size();
    if (name.empty() || !names.insert(name).second) continue;
    zip_int64_t index;
    const bool dir = flags & 2;
    if (dir) {
      index = zip_dir_add(za, name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      zip_source_t* src = nullptr;
      if (data.empty()) {
        src = zip_source_buffer(za, nullptr, 0, 0);
      } else {
        void* copy = std::malloc(data.size());
        std::memcpy(copy, data.data(), data.size());
        src = zip_source_buffer(za, copy, data.size(), 1);
        if (!src) std::free(copy);
      }
      if (!src) continue;
      index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW);
      if (index < 0) zip_source_free(src);
    }
    if (index < 0) continue;
    ++count;
    const bool link = flags & 1;
    if (link) zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                               static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    if (link || leavesFolder(name)) b.unsafe = true;
    // Names other than plain ASCII may be read back recoded, so only those are compared.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return c > 0x20 && c < 0x7f; });
    if (!dir && !link && ascii && name.back() != '/') b.files[name] = data;
  }
  b.ok = zip_close(za) == 0;
  if (!b.ok) zip_discard(za);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const fs::path base = twfuzz::scratchDir() / "update";
  const fs::path root = base / "install";
  const fs::path store = root / "store";
  const std::string zipPath = (base / "archive.zip").string();
  std::error_code ec;
  fs::remove_all(base, ec);
  fs::create_directories(store / "sub", ec);
  std::ofstream(store / "keep.txt") << "kept";
  std::ofstream(store / "sub" / "old.txt") << "old";
  const Tree before = snapshot(store);

  Built built;
  const bool structured = data[0] & 1;
  if (structured) {
    built = buildArchive(twfuzz::text(data + 1, size - 1), zipPath);
    if (!built.ok) return 0;
  } else {
    std::ofstream(zipPath, std::ios::binary).write(reinterpret_cast<const char*>(data + 1),
                                                   static_cast<std::streamsize>(size - 1));
  }

  tw::UpdateLimits limits;
  limits.maxEntryBytes = 4096;
  limits.maxTotalBytes = 16384;
  limits.maxEntries = 64;
  tw::UpdateError error{};
  std::string detail;
  const bool ok = tw::UpdateDownloader::install(zipPath, store.string(), limits, &error, &detail);

  auto beside = namesIn(base);
  beside.erase("archive.zip");  // libzip writes no file for an archive without entries
  TW_FUZZ_CHECK(beside == std::set<std::string>{"install"}, "nothing written beside the install");
  TW_FUZZ_CHECK(namesIn(root) == std::set<std::string>{"store"}, "no staging or backup folder left behind");
  const Tree after = snapshot(store);
  for (const auto& [path, content] : after) TW_FUZZ_CHECK(content != "<link>", "no link is ever installed");
  if (!ok) {
    TW_FUZZ_CHECK(after == before, "a failed install leaves the installed files as they were");
  }
  if (structured && built.unsafe) {
    const std::string why = std::string("an unsafe entry fails the install; got ") +
                            (ok ? "success" : tw::updateErrorName(error)) + ": " + detail;
    TW_FUZZ_CHECK(!ok && error == tw::UpdateError::UnsafeEntry, why.c_str());
  }
  if (ok) {
    for (const auto& [path, content] : before)
      if (content != "/" && !after.count(path)) TW_FUZZ_CHECK(false, "installed files are kept unless replaced");
    for (const auto& [name, content] : built.files) {
      auto it = after.find(name);
      TW_FUZZ_CHECK(it != after.end() && it->second == "=" + content, "an installed entry holds its data");
    }
  }
  return 0;
}
