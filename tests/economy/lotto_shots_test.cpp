// Pictures of the card draw to look at, written as PNG files when TW_SHOTS names a folder: the
// box page with both boxes open, a five-card deal with its combo, and the reward page.
#include <cstdlib>
#include <filesystem>

#include "lotto_support.h"
#include "platform/render/resources.h"

namespace lottotest {
namespace {

class LottoShots : public LottoTest {
 protected:
  // Images found through the files search path first, as the client's start-up sets it, so
  // the pictures under res/ui/ show ("lotto/...", "common/...").
  void SetUp() override {
    LottoTest::SetUp();
    tw::setPathResolver([](const std::string& name) {
      std::string path = tw::Files::instance().resolve(name);
      return path.empty() ? tw::defaultResolvePath(name) : path;
    });
  }
  void TearDown() override {
    LottoTest::TearDown();
    tw::setPathResolver({});
  }
  void picture(const std::string& name) {
    const auto px = renderFrame();
    ASSERT_EQ(px.size(), 1334u * 750 * 4);
    std::string err;
    EXPECT_TRUE(gl().saveScreenshot(dir + "/" + name + ".png", &err)) << err;
  }
  std::string dir;
};

TEST_F(LottoShots, TheBoxPageAFiveCardDealAndTheRewardPage) {
  const char* d = std::getenv("TW_SHOTS");
  if (!d) GTEST_SKIP() << "TW_SHOTS not set";
  dir = d;
  std::filesystem::create_directories(dir);
  player().premium = 1000;
  auto* s = open();
  step(0.1f, 12);
  openBox(LottoScene::Box::Coin);
  openBox(LottoScene::Box::Premium);
  picture("lotto_box_page");
  drawWith(lotto::Draw::H5);
  for (int i = 0; i < 200 && s->flipCards.size() < 5; ++i) step(0.02f);
  step(0.05f, 14);  // turned over, the combo playing
  picture("lotto_five_card_deal");
  toRewards();
  step(0.1f, 6);
  picture("lotto_reward_page");
}

}  // namespace
}  // namespace lottotest
