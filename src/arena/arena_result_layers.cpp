/*
 * Builds the end screens of an arena fight and updates the player model to match. Both create
 * functions load a layout, wire its frame and confirm button to backToArena, and give the popup
 * effect and the result music the same delay. A win that is not a replay also runs fill, which
 * compares the reply's rank with the player model, stores a new best and picks one of two panels.
 * A smaller rank number is the better rank throughout.
 */
#include "arena/arena_result_layers.h"

#include "arena/arena_teams.h"
#include "arena/pvp_scene.h"
#include "data/game_data.h"
#include "hub/main_scene.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

namespace arena {

namespace {

constexpr float kDelay = 2.f;

/// The ways out (the frame and the confirm button): the back sound on press; on release a new
/// arena scene, once (the button is disabled then, so later taps do nothing).
void wireLeave(tw::ui::Widget* frame, tw::ui::Button* sure) {
  // The frame and the button share this flag through the captured pointer. Disabling the button
  // alone would still let a tap on the frame replace the scene a second time.
  auto done = std::make_shared<bool>(false);
  for (tw::ui::Widget* w : {frame, static_cast<tw::ui::Widget*>(sure)}) {
    if (!w) continue;
    w->setTouchEnabled(true);
    if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");
    w->addTouchEventListener([done, sure](tw::ui::Widget*, tw::ui::TouchEventType type) {
      if (type == tw::ui::TouchEventType::Began && !*done) uikit::playSound("sound/ui/back.wav");
      if (type == tw::ui::TouchEventType::Ended && !*done) {
        *done = true;
        if (sure) sure->setEnabled(false);
        backToArena();
      }
    });
  }
}

// The timer keeps the bare pointer until it fires, so `file` has to be a string literal or live as
// long.
void musicLater(tw::Node* owner, const char* file) {
  tw::Director::getInstance()->getScheduler().scheduleOnce(
      [file](float) { tw::Audio::instance().playBackgroundMusic(file, false); }, owner, kDelay, "result_music");
}

// A label of the layout: plain text, or the rank's bitmap digits.
void setText(tw::ui::Widget* parent, const std::string& name, const std::string& s) {
  if (auto* t = tw::ui::find<tw::ui::Text>(parent, name)) t->setString(s);
  if (auto* t = tw::ui::find<tw::ui::TextBMFont>(parent, name)) t->setString(s);
}

}  // namespace

void backToArena() { uikit::replaceRunning(PvpScene::create()); }
void backToHub() { tw::Director::getInstance()->replaceScene(MainScene::create(true)); }

tw::ui::Widget* WinLayer::widget(const std::string& name) const { return tw::ui::find(root_.get(), name); }
tw::ui::Widget* FailLayer::widget(const std::string& name) const { return tw::ui::find(root_.get(), name); }

std::shared_ptr<WinLayer> WinLayer::create(bool isChosenRank, const nlohmann::json& rank, bool isReplay) {
  auto layer = std::make_shared<WinLayer>();
  layer->setName("ArenaWinLayer");
  layer->isChosenRank = isChosenRank;
  layer->rank = rank;
  layer->isReplay = isReplay;
  tw::ui::LayoutRef ref(kLayout);
  layer->root_ = ref.root();
  if (isReplay) {
    ref.require("end_pnl_nor")->setVisible(false);
    ref.require("end_pnl_nor1")->setVisible(false);
  } else {
    // Needs rank, isChosenRank and root_ set above: fill reads the first two and finds its widgets
    // through the third.
    layer->fill();
  }
  layer->backButton = ref.require<tw::ui::Button>("end_btn_sure");
  wireLeave(ref.require("end_pnl_win"), layer->backButton);
  layer->popup_ = PopLayoutEffect::create(layer->root_, {}, true, kDelay, false);
  layer->addChild(layer->popup_);
  musicLater(layer.get(), "music/battle_win.mp3");
  return layer;
}

// Does nothing when the layout has no replay panel; an empty name is shown as "？".
void WinLayer::showReplay(const std::string& attacker, const std::string& defender, bool attackerWon) {
  auto* form = widget("end_pnl_replay");
  if (!form) return;
  form->setVisible(true);
  setText(form, "end_lbl_replay_atk", "进攻方  " + (attacker.empty() ? std::string("？") : attacker));
  setText(form, "end_lbl_replay_def", "防守方  " + (defender.empty() ? std::string("？") : defender));
  setText(form, "end_lbl_replay_outcome", attackerWon ? "进攻方获胜" : "防守方获胜");
}

// With a best rank of 500, a rank of 620 before the fight and 450 after it, the new-best panel
// shows 450, a climb of 170 and the reward for 500 to 450. With a best of 100 and a move from 300
// to 250, the other panel shows 250, the best 100 and a climb of 50.
void WinLayer::fill() {
  auto p = GameData::getInstance().getPlayer();
  if (!p) return;
  highestRank = p->highestRank;
  // A missing rank in the reply: the rank stays as it was.
  curRank = jf::isNum(rank) && !rank.is_object() ? jf::whole(rank) : p->curRank.value_or(highestRank);
  // When the model holds no current rank the new one stands in, which makes the change 0.
  beforeRank = p->curRank.value_or(curRank);
  const bool newBest = highestRank > curRank;
  // Only the model is updated; the member highestRank keeps the old best, which countReward needs
  // below as its starting point.
  if (newBest) p->setHighestRank(curRank);
  auto* nor = widget("end_pnl_nor");
  auto* nor1 = widget("end_pnl_nor1");
  widget("end_img_icon2")->setVisible(newBest);
  nor->setVisible(newBest);
  nor1->setVisible(!newBest);
  if (newBest) {
    setText(nor, "end_lbl_rankNum", std::to_string(curRank));
    setText(tw::ui::find(nor, "end_pnl_rankChange"), "end_lbl_2", std::to_string(beforeRank - curRank) + ")");
    setText(nor, "end_lbl_preNum", std::to_string(countReward(curRank, highestRank)));
  } else {
    setText(nor1, "end_lbl_rankNum", std::to_string(curRank));
    setText(nor1, "end_lbl_highest", std::to_string(highestRank));
    auto* change = tw::ui::find(nor1, "end_pnl_rankChange");
    auto* same = tw::ui::find(nor1, "end_lbl_rankChange");
    if (beforeRank > curRank) {
      setText(change, "end_lbl_2", std::to_string(beforeRank - curRank) + ")");
      change->setVisible(true);
      same->setVisible(false);
    } else {
      change->setVisible(false);
      same->setVisible(true);
    }
  }
  // The revenge flag is read here before it is cleared below; left set, it could hide the notice
  // after a later ordinary win.
  const bool showNotice = !p->isRevenge && !isChosenRank;
  tw::ui::find(nor, "end_pnl_notice")->setVisible(showNotice);
  tw::ui::find(nor1, "end_pnl_notice")->setVisible(showNotice);
  p->isRevenge = false;
}

std::shared_ptr<FailLayer> FailLayer::create() {
  auto layer = std::make_shared<FailLayer>();
  layer->setName("ArenaFailLayer");
  tw::ui::LayoutRef ref(kLayout);
  layer->root_ = ref.root();
  layer->backButton = ref.require<tw::ui::Button>("end_btn_sure");
  wireLeave(ref.require("end_pnl_fail"), layer->backButton);
  layer->popup_ = PopLayoutEffect::create(layer->root_, {}, true, kDelay, false);
  layer->addChild(layer->popup_);
  musicLater(layer.get(), "music/battle_failed.mp3");
  // Whatever the outcome, a revenge has ended.
  if (auto p = GameData::getInstance().getPlayer()) p->isRevenge = false;
  return layer;
}

}  // namespace arena
