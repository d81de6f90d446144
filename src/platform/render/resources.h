// Resource path resolution shared by textures, shaders and fonts.
#pragma once
#include <functional>
#include <string>

namespace tw {

/// Maps a resource name to a file path; returns "" when nothing was found.
using PathResolver = std::function<std::string(const std::string&)>;

/// Installs the resolver (the files module installs its search path here). Empty restores
/// the default: the path as given, then under $TW_RES_DIR, then under ./res.
void setPathResolver(PathResolver resolver);
/// Resolves a name through the installed resolver; "" when the file cannot be found.
std::string resolvePath(const std::string& name);
/// The default resolution described above.
std::string defaultResolvePath(const std::string& name);
/// Reads a whole file resolved through resolvePath; false when missing or unreadable.
bool readResourceText(const std::string& name, std::string& out);

}  // namespace tw
