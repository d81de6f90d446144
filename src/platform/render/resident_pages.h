// Pages of a loaded library's code that this process need not keep mapped.
#pragma once
#include <cstddef>
#include <string_view>

namespace tw {

/// Unmaps from this process the resident pages of the code (read-and-execute, never written)
/// of every loaded library whose file name starts with `libraryPrefix` ("libLLVM"). The pages
/// stay in the system's page cache; those used again are mapped again on their next use, from
/// the same file, so nothing the library holds changes. Mappings with any private (written)
/// page are left alone. Returns the resident bytes unmapped (0 when no such library is loaded
/// or the system has no /proc/self/pagemap).
size_t releaseLibraryCodePages(std::string_view libraryPrefix);

}  // namespace tw
