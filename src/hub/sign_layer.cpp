/*
 * Lays out one cell per day of the sign-in cycle and opens only the next unsigned day to a claim.
 * build reads the player's sign record into half_, signedToday_ and daysSigned_, and these decide
 * which reward a cell shows and whether it is marked, highlighted or open to a tap. claim sends
 * the request, and its accepted reply moves the cells, these fields and the player model's record
 * forward together.
 */
#include "hub/sign_layer.h"

#include <algorithm>

#include "core/net_wrappers.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "hub/hub_rewards.h"
#include "platform/ui/ui.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;

// Gives an object even without a player or a record, so the field reads in build fall back to
// their defaults.
json signRecord() {
  auto player = GameData::getInstance().getPlayer();
  if (!player || !player->dailySignReward.is_object()) return json::object();
  return player->dailySignReward;
}

}  // namespace

int SignLayer::cycleDays() {
  DailySignRewardConf table;
  if (!table.load()) return 0;
  return static_cast<int>(table.getCount() / 2);
}

json SignLayer::rewardOf(int day, int half) {
  DailySignRewardConf table;
  if (!table.load()) return nullptr;
  const int n = static_cast<int>(table.getCount() / 2);
  // Half 1 takes rows 1 to n and half 2 the n rows after them: with 60 rows n is 30, so day 3 is
  // row "3" in half 1 and row "33" in half 2.
  const std::string key = std::to_string(day + n * (half - 1));
  if (!table.has(key)) return nullptr;
  return *table.get(key);
}

std::shared_ptr<SignLayer> SignLayer::create(std::function<void()> onClose) {
  auto layer = std::make_shared<SignLayer>();
  layer->onClose_ = std::move(onClose);
  layer->build();
  return layer;
}

void SignLayer::build() {
  loadPopupLayout(kLayout);
  const json record = signRecord();
  half_ = static_cast<int>(jf::wholeAt(record, "danshuang", 1));
  signedToday_ = jf::wholeAt(record, "isSign") == 1;
  daysSigned_ = static_cast<int>(jf::wholeAt(record, "day"));

  std::weak_ptr<SignLayer> weak = std::static_pointer_cast<SignLayer>(shared_from_this());
  auto* closeButton = widget("Button_close");
  onRelease(closeButton, [weak] {
    if (auto self = weak.lock()) self->exit();
  }, hubpopup::kClickSound);

  scroll_ = widget<tw::ui::ScrollView>("ScrollView_reward", widget("Panel_rewards"));
  auto* origin = widget("Panel_item_origin", scroll_);
  auto* right = widget("Panel_item_right", scroll_);
  auto* down = widget("Panel_item_down", scroll_);
  // The three sample panels in the layout give the grid its steps and margins. They have to be
  // measured before removeAllChildren below takes them out. rowStep is negative, because y grows
  // upward and the next row lies lower.
  const float colStep = right->getPositionX() - origin->getPositionX();
  const float rowStep = down->getPositionY() - origin->getPositionY();
  const float innerH = scroll_->getInnerContainerSize().height;
  const float fromLeft = origin->getPositionX();
  const float fromTop = innerH - origin->getPositionY();
  const float margin = innerH - origin->getPositionY() - origin->getBoundingBox().size.height;
  scroll_->getInnerContainer()->removeAllChildren();

  const int n = cycleDays();
  const int rows = n > 0 ? (n - 1) / kPerRow + 1 : 0;
  // For 30 days rows is 29 / 7 + 1 = 5; with a rowStep of -100 the content needs 500, so an inner
  // height of 400 becomes 500 plus two margins.
  if (scroll_->getInnerContainerSize().height < rows * -rowStep) {
    scroll_->setInnerContainerSize({scroll_->getInnerContainerSize().width, rows * -rowStep + 2 * margin});
  }
  // The first cell keeps its distance from the top, so it is placed from the height as it stands
  // after the resize.
  const tw::Vec2 first{fromLeft, scroll_->getInnerContainerSize().height - fromTop};

  auto* tmpl = widget("Panel_reward_item_clone");
  tmpl->setVisible(false);
  for (int day = 1; day <= n; ++day) {
    auto cell = tmpl->clone();
    cell->setVisible(true);
    const int k = day - 1;
    // Day 10 has k = 9 and lands in column 2 of row 1, both counted from 0.
    cell->setPosition(first.x + static_cast<float>(k % kPerRow) * colStep, first.y + static_cast<float>(k / kPerRow) * rowStep);
    const json reward = rewardOf(day, half_);
    const auto look = hubpopup::itemLook(jf::get(reward, "item", json(0)));
    widget<tw::ui::Text>("Label_id", cell.get())->setString(std::to_string(day));
    auto* icon = widget<tw::ui::ImageView>("Image_icon", cell.get());
    icon->loadTexture(look.icon);
    widget<tw::ui::Text>("Label_num", cell.get())->setString("x" + std::to_string(jf::wholeAt(reward, "num")));
    const bool done = day <= daysSigned_;
    const bool next = day == daysSigned_ + 1;
    widget("Image_selected", cell.get())->setVisible(next && !signedToday_);
    widget("Panel_is_sign", cell.get())->setVisible(done);
    icon->setTouchEnabled(next && !signedToday_);
    if (next) {
      icon->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType type) {
        if (type == tw::ui::TouchEventType::Began) uikit::playSound(hubpopup::kClickSound);
        if (type == tw::ui::TouchEventType::Ended)
          if (auto self = weak.lock()) self->claim();
      });
    }
    scroll_->addContentChild(cell);
    cells_.push_back(cell.get());
  }

  result_ = widget("Panel_result");
  result_->setVisible(false);
  onRelease(result_, [weak] {
    if (auto self = weak.lock()) self->result_->setVisible(false);
  });
  show();
}

tw::ui::Widget* SignLayer::cellOf(int day) const {
  return day >= 1 && day <= static_cast<int>(cells_.size()) ? cells_[static_cast<std::size_t>(day - 1)] : nullptr;
}

bool SignLayer::isClaimable(int day) const {
  auto* cell = cellOf(day);
  return cell && widget("Image_icon", cell)->isTouchEnabled();
}

// The following day's icon is not opened here, so after a claim no cell takes taps until the
// screen is built again.
void SignLayer::markSigned(int day) {
  auto* cell = cellOf(day);
  if (!cell) return;
  widget("Image_selected", cell)->setVisible(false);
  widget("Panel_is_sign", cell)->setVisible(true);
  widget("Image_icon", cell)->setTouchEnabled(false);
}

void SignLayer::claim() {
  const int day = daysSigned_ + 1;
  // After the last day of the cycle cellOf gives null, so nothing is sent; busy_ stops a second
  // tap while a request is on its way.
  if (busy_ || signedToday_ || !cellOf(day)) return;
  busy_ = true;
  std::weak_ptr<SignLayer> weak = std::static_pointer_cast<SignLayer>(shared_from_this());
  netRequest_DailySign([weak, day](const json&, bool ok) {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the result is looked at, so a failed claim can be tried again.
    self->busy_ = false;
    if (!ok) return;
    const json reward = rewardOf(day, self->half_);
    const json item = jf::get(reward, "item", json(0));
    const json num = jf::get(reward, "num", json(0));
    const auto look = hubpopup::itemLook(item);
    auto* shown = self->widget("Panel_reward_item", self->result_);
    self->widget<tw::ui::ImageView>("Image_icon", shown)->loadTexture(look.icon);
    self->widget<tw::ui::Text>("Label_num", shown)->setString("x" + std::to_string(jf::whole(num)));
    self->widget<tw::ui::Text>("Label_name", self->result_)->setString(look.name);
    self->result_->setVisible(true);
    self->markSigned(day);
    self->signedToday_ = true;
    self->daysSigned_ = day;
    if (auto player = GameData::getInstance().getPlayer()) {
      if (!player->dailySignReward.is_object()) player->dailySignReward = json::object();
      player->dailySignReward["isSign"] = 1;
      player->dailySignReward["day"] = jf::wholeAt(player->dailySignReward, "day") + 1;
    }
    // A day with no row in the table still counts as signed, but credits nothing.
    if (reward.is_object()) addHubReward(item, num);
  });
}

void SignLayer::exit() {
  auto keep = shared_from_this();
  if (onClose_) onClose_();
  removeSelf();
}
