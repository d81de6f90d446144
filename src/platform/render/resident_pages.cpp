#include "platform/render/resident_pages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tw {

#if defined(__linux__)
namespace {

struct CodeMapping {
  unsigned long begin = 0, end = 0;
  bool candidate = false;   // read-and-execute, private, of a library with the prefix
  bool written = false;     // has a private (copied-on-write) or anonymous page
  size_t residentKiB = 0;
};

bool nameMatches(const char* path, std::string_view prefix) {
  const char* slash = std::strrchr(path, '/');
  const char* file = slash ? slash + 1 : path;
  return std::strncmp(file, prefix.data(), prefix.size()) == 0;
}

}  // namespace

size_t releaseLibraryCodePages(std::string_view libraryPrefix) {
  if (libraryPrefix.empty()) return 0;
  std::FILE* f = std::fopen("/proc/self/smaps", "re");
  if (!f) return 0;
  std::vector<CodeMapping> found;
  CodeMapping cur;
  bool inMapping = false;
  auto finish = [&] {
    if (inMapping && cur.candidate && !cur.written && cur.residentKiB > 0) found.push_back(cur);
  };
  char line[4096];
  while (std::fgets(line, sizeof line, f)) {
    unsigned long a = 0, b = 0;
    char perms[8] = {};
    int pathAt = 0;
    // A mapping's first line: "begin-end perms offset dev inode [path]"; its fields' lines
    // ("Rss:   12 kB") start with a capitalised name and a colon.
    if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &a, &b, perms, &pathAt) == 3 && pathAt > 0) {
      finish();
      inMapping = true;
      cur = CodeMapping{a, b};
      char* path = line + pathAt;
      path[std::strcspn(path, "\n")] = '\0';
      cur.candidate = std::strcmp(perms, "r-xp") == 0 && path[0] == '/' && nameMatches(path, libraryPrefix);
      continue;
    }
    if (!inMapping || !cur.candidate) continue;
    size_t kib = 0;
    if (std::sscanf(line, "Rss: %zu kB", &kib) == 1) {
      cur.residentKiB = kib;
    } else if ((std::sscanf(line, "Private_Dirty: %zu kB", &kib) == 1 ||
                std::sscanf(line, "Anonymous: %zu kB", &kib) == 1 ||
                std::sscanf(line, "Swap: %zu kB", &kib) == 1) &&
               kib > 0) {
      cur.written = true;
    }
  }
  finish();
  std::fclose(f);
  size_t released = 0;
  for (const CodeMapping& m : found) {
    // Clean pages of a private file mapping: dropping them loses nothing, a later use reads
    // them back from the file.
    if (madvise(reinterpret_cast<void*>(m.begin), m.end - m.begin, MADV_DONTNEED) == 0)
      released += m.residentKiB * 1024;
  }
  return released;
}
#else
size_t releaseLibraryCodePages(std::string_view) { return 0; }
#endif

}  // namespace tw
