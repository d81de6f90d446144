// Shared helpers of the fighter, team and fight tests: table files written to a temporary
// folder searched before the shipped resources.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/conf/abstract_conf.h"
#include "platform/sys/files.h"

namespace squadtest {

using nlohmann::json;

inline std::string resDir() {
  if (const char* res = std::getenv("TW_RES_DIR")) return res;
  return std::string(TW_SOURCE_DIR) + "/res";
}

/// Table files of a test in front of the shipped ones; each write replaces that whole file.
class ConfFolder {
 public:
  ConfFolder() {
    saved_ = tw::Files::instance().searchPaths();
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("tw-squad-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "conf");
    tw::Files::instance().setSearchPaths({dir_.string(), resDir()});
    refresh();
  }
  ~ConfFolder() {
    tw::Files::instance().setSearchPaths(saved_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    refresh();
  }
  ConfFolder(const ConfFolder&) = delete;
  ConfFolder& operator=(const ConfFolder&) = delete;
  /// Writes conf/<name>.json.
  void write(const std::string& name, const json& rows) {
    std::ofstream(dir_ / "conf" / (name + ".json"), std::ios::binary) << rows.dump();
    refresh();
  }

 private:
  static void refresh() {
    tw::Files::instance().purgeCache();
    AbstractConf::purgeCache();
  }
  std::vector<std::string> saved_;
  std::filesystem::path dir_;
};

}  // namespace squadtest
