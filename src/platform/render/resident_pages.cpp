#include "platform/render/resident_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tw {

#if defined(__linux__)
namespace {

struct CodeMapping {
  uintptr_t begin = 0, end = 0;
};

bool nameMatches(const char* path, std::string_view prefix) {
  const char* slash = std::strrchr(path, '/');
  const char* file = slash ? slash + 1 : path;
  return std::strncmp(file, prefix.data(), prefix.size()) == 0;
}

// The code segments (loaded, executable, not writable) of loaded libraries whose file names
// start with the prefix, as the dynamic loader placed them: no file to read.
std::vector<CodeMapping> codeMappings(std::string_view prefix, size_t pageSize) {
  struct Search {
    std::string_view prefix;
    size_t pageSize;
    std::vector<CodeMapping> found;
  } search{prefix, pageSize, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& s = *static_cast<Search*>(data);
        if (!info->dlpi_name || info->dlpi_name[0] != '/' || !nameMatches(info->dlpi_name, s.prefix)) return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const auto& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X) || (ph.p_flags & PF_W) || ph.p_memsz == 0) continue;
          const uintptr_t first = info->dlpi_addr + ph.p_vaddr;
          const uintptr_t begin = first / s.pageSize * s.pageSize;
          const uintptr_t end = (first + ph.p_memsz + s.pageSize - 1) / s.pageSize * s.pageSize;
          s.found.push_back({begin, end});
        }
        return 0;
      },
      &search);
  return search.found;
}

// The resident pages of [begin, end), or -1 when one of them is not the file's own page (a
// page written by a debugger's breakpoint, say, is the process's private copy: dropping it
// would lose the change) or the page map cannot be read.
long residentFilePages(int pagemap, uintptr_t begin, uintptr_t end, size_t pageSize) {
  constexpr uint64_t kPresent = 1ull << 63, kSwapped = 1ull << 62, kFileOrShared = 1ull << 61;
  std::vector<uint64_t> entries(4096);
  long resident = 0;
  for (uintptr_t at = begin; at < end;) {
    const size_t pages = std::min<size_t>(entries.size(), (end - at) / pageSize);
    const size_t bytes = pages * sizeof(uint64_t);
    const off_t offset = static_cast<off_t>(at / pageSize * sizeof(uint64_t));
    if (pread(pagemap, entries.data(), bytes, offset) != static_cast<ssize_t>(bytes)) return -1;
    for (size_t i = 0; i < pages; ++i) {
      const uint64_t e = entries[i];
      if (e & kSwapped) return -1;
      if (!(e & kPresent)) continue;
      if (!(e & kFileOrShared)) return -1;
      ++resident;
    }
    at += pages * pageSize;
  }
  return resident;
}

}  // namespace

size_t releaseLibraryCodePages(std::string_view libraryPrefix) {
  if (libraryPrefix.empty()) return 0;
  const auto pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const std::vector<CodeMapping> mappings = codeMappings(libraryPrefix, pageSize);
  if (mappings.empty()) return 0;
  const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (pagemap < 0) return 0;
  size_t released = 0;
  for (const CodeMapping& m : mappings) {
    const long resident = residentFilePages(pagemap, m.begin, m.end, pageSize);
    if (resident <= 0) continue;
    // Only the file's own pages are mapped here: dropping them loses nothing, a later use
    // maps them again from the file (from the page cache, where they stay).
    if (madvise(reinterpret_cast<void*>(m.begin), m.end - m.begin, MADV_DONTNEED) == 0)
      released += static_cast<size_t>(resident) * pageSize;
  }
  ::close(pagemap);
  return released;
}
#else
size_t releaseLibraryCodePages(std::string_view) { return 0; }
#endif

}  // namespace tw
