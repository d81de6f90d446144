// The images the kit always shows ship with the client: every image the login road's
// layouts, the network mask, the toast and the dialogs name resolves through the search path,
// and walking the road with the kit's own mask and toast reports no missing image.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "login_test_support.h"
#include "platform/render/resources.h"
#include "platform/render/texture.h"
#include "data/notice.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/kit_net_ui.h"

namespace logintest {
namespace {

class ShippedImagesTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    tw::setPathResolver([](const std::string& name) {
      std::string path = tw::Files::instance().resolve(name);
      return path.empty() ? tw::defaultResolvePath(name) : path;
    });
    tw::TextureCache::getInstance().setMissingImageHandler(
        [this](const std::string& name) { missing.push_back(name); });
  }
  void TearDown() override {
    tw::TextureCache::getInstance().setMissingImageHandler(nullptr);
    GameNotice::setToastSink({});
    tw::setPathResolver(nullptr);
    LoginTest::TearDown();
  }
  std::vector<std::string> missing;
};

std::set<std::string> imagesNamedBy(const std::string& layout) {
  std::ifstream in(resDir() + "/ui/" + layout);
  std::stringstream text;
  text << in.rdbuf();
  std::set<std::string> out;
  const std::regex image("\"([^\"]+\\.png)\"");
  const std::string s = text.str();
  for (std::sregex_iterator it(s.begin(), s.end(), image), end; it != end; ++it) out.insert((*it)[1]);
  EXPECT_FALSE(s.empty()) << layout;
  return out;
}

TEST_F(ShippedImagesTest, KitImagesResolveAndTheRoadMissesNone) {
  std::set<std::string> names{KindlyReminderLayer::kPlateImage, "common/common_item_light.png",
                              "ui/common/material_gray_2.png"};
  for (int q = 1; q <= 6; ++q) names.insert("common/r" + std::to_string(q) + "f.png");
  for (const char* layout :
       {"network_mask_layer.json", "notice_1.json", "begin_scene_1.json", "begin_scene_login.json",
        "common_error_dialog.json", "common_input_dialog.json", "common_text_dialog.json",
        "common_item_dialog.json"}) {
    for (const auto& n : imagesNamedBy(layout)) names.insert(n);
  }
  for (const auto& n : names) EXPECT_FALSE(tw::resolvePath(n).empty()) << n;

  // The road with the kit's own network mask and toast (a refused login shows it).
  startServer(true);
  installKitNetUi();
  server->refuse("LoginAuth", 3, "再试一次");
  auto scene = startTitle();
  ASSERT_TRUE(reachStart(*scene));
  tapOn(startButton(*scene));
  settle();
  bool toastShown = false;
  for (const auto& child : director()->getRunningScene()->getChildren()) {
    toastShown = toastShown || dynamic_cast<KindlyReminderLayer*>(child.get()) != nullptr;
  }
  EXPECT_TRUE(toastShown);
  for (int i = 0; i < 10; ++i) director()->step(0.5f);  // the toast goes by itself
  tapOn(startButton(*scene));
  ASSERT_TRUE(runUntil([&] { return runningName() == "MapScene"; })) << runningName();
  settle();
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
}  // namespace logintest
