// Shared helpers of the data tests: the login fixture, a temporary folder, the data root
// built from the fixture with a recorded toast and a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/game_data.h"
#include "data/notice.h"
#include "platform/sys/files.h"
#include "ui/guide_model.h"

namespace datatest {

inline nlohmann::json loginFixture() {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/tools/localserver/world/Login.json");
  return nlohmann::json::parse(in);
}

inline void useRealResources() {
  if (const char* res = std::getenv("TW_RES_DIR")) tw::Files::instance().addSearchPath(res, true);
  else tw::Files::instance().addSearchPath(std::string(TW_SOURCE_DIR) + "/res", true);
}

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("tw-data-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string write(const std::string& name, const std::string& text) const {
    auto p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

/// The data root built from the login fixture; toasts recorded, clock set by the test.
class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useRealResources();
    GameNotice::setToastSink([this](const std::string& t) { toasts.push_back(t); });
    GameNotice::setClock([this] { return now; });
    ASSERT_TRUE(GameData::getInstance().init(loginFixture()));
  }
  void TearDown() override {
    GameNotice::setToastSink({});
    GameNotice::setClock({});
    GameData::getInstance().clear();
    setGuideSwitch(true);  // a guide model built from the fixture may have ended the guide
  }
  GameData& data() { return GameData::getInstance(); }
  std::vector<std::string> toasts;
  double now = 1767229200.0;  // 2026-12-31 01:00 UTC
};

}  // namespace datatest
