// Every test of this program sees a private data folder, so nothing lands in the user's own
// ~/.local/share/tarnwick/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class PrivateDataHome : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tw-sys-home-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) {
      dir_ = tmpl;
      ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    }
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
};

[[maybe_unused]] ::testing::Environment* const gEnv = ::testing::AddGlobalTestEnvironment(new PrivateDataHome);

}  // namespace
