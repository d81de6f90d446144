// The tutorial on the map: the guide model's current step shown as a picture, the story or
// dialogue pages, the entry tip or a pointer at the head-up display or the card bag; the
// completion step that saves, ends the guide or moves on; the moments that show a waiting step.
// And the map's two page viewers (ui/dialogue_pages.h) with the scene's busy flags.
#include <cstdlib>
#include <string>

#include "core/global_vars.h"
#include "data/conf/conf_catalogue.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "run/card_main_layer.h"
#include "platform/render/sprite.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"
#include "ui/dialogue_pages.h"
#include "ui/guide_model.h"
#include "ui/tutorial/guide_show_layer.h"
#include "ui/tutorial/tips_layer.h"
#include "ui/ui_kit.h"

using json = nlohmann::json;

namespace {

constexpr int kTipsZOrder = 1000001;
constexpr const char* kTipsName = "tutorialLayer";
constexpr int kPageZOrder = 9999999;

std::string textOf(const json& step, const char* key) {
  auto it = step.find(key);
  return it != step.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The next step's number, or none for the last step ("" or anything that is not a number).
std::optional<long long> behindOf(const json& step) {
  auto it = step.find("behindId");
  if (it == step.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_string()) {
    const std::string s = it->get<std::string>();
    if (s.empty() || s.size() > 12 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(s);
  }
  return std::nullopt;
}

bool waitsForMoment(const json& step) {
  auto it = step.find("beforeCondition");
  return it != step.end() && it->is_string() && !it->get<std::string>().empty();
}

// The pointer steps: where they point, whether a tap anywhere ends them and whether the card
// bag must be opened first.
struct PointerStep {
  const char* name;
  const char* target;
  bool tapAnywhere;
  bool openBag;
};
constexpr PointerStep kPointerSteps[] = {
    {"Notice_ClickPackage", "btn_bag", false, false},
    {"Notice_ForAtkChange", "panel_attribute", true, true},
    {"Image_Move_Go", "btn_bag", true, false},
    {"Image_Move_Go1", "btn_bag", true, false},
    {"Notice_Close", "button_close", false, true},
    {"Notice_CardArea", "dragging_card", true, true},
    {"Notice_CardFireArea", "dragging_card", true, true},
    {"Notice_PickUpCard", "btn_bag", true, false},
    {"Close_CardArea", "CardMainLayer", true, false},
    {"Notice_FireSkill", "img_skill_fire", true, false},
    {"Guide_DragFireToBoss", "img_skill_fire", true, false},
    {"Notice_MeetMonster2", "btn_bag", true, false},
    {"Guide_GoOut", "btn_bag", true, false},
};

const PointerStep* pointerStepOf(const std::string& name) {
  for (const PointerStep& p : kPointerSteps)
    if (name == p.name) return &p;
  return nullptr;
}

bool isDragStep(const std::string& name) {
  return name == "Move_DragCard1" || name == "Move_DragCard2" || name == "Move_DragCard3";
}

}  // namespace

void MapScene::installTutorialHooks() {
  MapUILayer::taskShower = [](MapScene* scene) {
    if (scene) scene->showTask();
  };
  MapUILayer::storyOpener = [](MapScene* scene, const std::vector<std::string>& pages) {
    if (scene) scene->createStory(pages);
  };
  auto bag = [this]() -> CardMainLayer* { return newUILayer ? newUILayer->card_main_layer.get() : nullptr; };
  guideCardBag.target = [bag](const std::string& name) -> tw::Node* {
    CardMainLayer* b = bag();
    if (!b || !b->isVisible()) return nullptr;
    if (name == "panel_attribute") return b->panel_attribute.all;
    if (name == "button_close") return b->button_close;
    if (name == "dragging_card") return b->dragging_card.card.node;
    if (name == "CardMainLayer") return b;
    return nullptr;
  };
  guideCardBag.open = [this, bag] {
    CardMainLayer* b = bag();
    if (newUILayer && (!b || !b->isVisible())) newUILayer->createCardMainLayer();
  };
  guideCardBag.pickFirstCard = [bag] {
    CardMainLayer* b = bag();
    if (!b) return;
    auto it = b->panel_depot.nodes.card.find(1);
    if (it == b->panel_depot.nodes.card.end() || !it->second.node) return;
    b->pickUp(CardMainLayer::kDepotPanel, 1, it->second.node, tw::Vec2{0, 0});
    if (b->dragging_card.card.card) b->fullScene(b->dragging_card.card.card);
  };
  guideCardBag.putBackCard = [bag] {
    CardMainLayer* b = bag();
    if (!b) return;
    if (b->dragging_card.active()) b->putDown(CardMainLayer::kDepotPanel, 1, b->dragging_card.card.card);
    b->dragging_card = CardBagDrag{};
    if (b->panel_full_scene.all) b->panel_full_scene.all->setVisible(false);
    b->is_in_full_scene = false;
  };
}

void MapScene::showTask() {
  if (!guideModel) return;
  const json* current = guideModel->getGuideInfo();
  if (!current) return;
  const json step = *current;
  const long long id = step.value("id", 0LL);
  // The step's overlay is already up (a moment came twice).
  if (guideStepOnScreen != 0 && guideStepOnScreen == id) return;
  const std::string name = textOf(step, "name");
  const std::string picture = textOf(step, "imagePath");

  if (!picture.empty()) {
    guideStepOnScreen = id;
    auto layer = GuideShowLayer::create([this, id](GuideShowLayer*) { completeGuideStep(id); }, 0, picture);
    addChild(layer, GuideShowLayer::kZOrder, GuideShowLayer::kName);
    return;
  }
  if (name == "FullScreen_Scroll") {
    guideStepOnScreen = id;
    createStory({"ui/tutorial/story_1.png", "ui/tutorial/story_2.png", "ui/tutorial/story_3.png",
                 "ui/tutorial/story_4.png"},
                [this, id] { completeGuideStep(id); });
    return;
  }
  if (name == "Opening_Dialogue") {
    OpeningDialogueConf table;
    table.load();
    const json pages = table.dictionary() ? *table.dictionary() : json::object();
    table.unload();
    guideStepOnScreen = id;
    createDialogue(pages, [this, id] { completeGuideStep(id); });
    return;
  }
  if (name == "Enter_Tips") {
    guideStepOnScreen = id;
    auto layout = tw::ui::Layout::create();
    layout->setContentSize(visibleSize);
    layout->setTouchEnabled(true);
    layout->setName("guideEnterTips");
    auto hint = tw::ui::ImageView::create("ui/tutorial/pic_guidehint.png");
    hint->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    layout->addChild(hint);
    auto button = tw::ui::Button::create("ui/tutorial/btn_guidehint_n.png");
    button->setName("btn_guidehint");
    button->setPosition(visibleSize.width / 2, visibleSize.height / 2 - 200);
    tw::ui::Layout* raw = layout.get();
    button->addTouchEventListener([this, raw, id](tw::ui::Widget*, tw::ui::TouchEventType t) {
      if (t == tw::ui::TouchEventType::Began) {
        uikit::playSound("sound/ui/clickBotton1.wav");
      } else if (t == tw::ui::TouchEventType::Ended) {
        auto keep = raw->shared_from_this();
        completeGuideStep(id);
        raw->removeFromParent();
        tw::Director::getInstance()->post([keep] {});
      }
    });
    layout->addChild(button);
    addChild(layout, kPageZOrder);
    return;
  }

  const PointerStep* pointer = pointerStepOf(name);
  // A step of no known kind lays nothing: the guide waits for a moment.
  if (!pointer) return;
  // The scene is still being built: the display comes after, and the step with it.
  if (!newUILayer) {
    guidePointerWaiting = true;
    return;
  }
  tw::Node* target = nullptr;
  const std::string targetName = pointer->target;
  if (targetName == "btn_bag" || targetName == "img_skill_fire") {
    target = tw::ui::Widget::find(newUILayer.get(), targetName);
  } else {
    if (pointer->openBag && guideCardBag.open) guideCardBag.open();
    if (guideCardBag.target) target = guideCardBag.target(targetName);
  }
  // Nothing to point at yet: the step waits for its screen.
  if (!target) return;

  TipsArgs args = TipsLayer::argsFromStep(step);
  tw::Vec2 at = target->getPosition();
  if (name == "Notice_Close") {
    const tw::Size s = target->getContentSize();
    at = at - tw::Vec2{s.width / 2, s.height / 2};
  }
  args.point = at;
  args.target = target;
  args.clickSign = false;
  args.commonClick = pointer->tapAnywhere;
  args.continuation = [this, id](tw::Node*) { completeGuideStep(id); };
  guideStepOnScreen = id;
  auto tips = TipsLayer::create(args);
  addChild(tips, kTipsZOrder, kTipsName);
}

void MapScene::completeGuideStep(long long shownId) {
  if (!guideModel) return;
  const json* current = guideModel->getGuideInfo();
  if (!current) return;
  const json step = *current;
  // An overlay left from a step the guide has moved past (the bag moved a drag step on under
  // its picture) completes nothing: only the step it was shown for.
  if (shownId != 0 && step.value("id", 0LL) != shownId) return;
  guideStepOnScreen = 0;
  const std::string name = textOf(step, "name");
  if (step.value("savePoint", false)) guideModel->saveGuide(step.value("id", 0LL));
  const auto next = behindOf(step);
  if (!next) {
    setGuideSwitch(false);
    return;
  }
  // The card bag moves its drag steps on itself.
  if (isDragStep(name)) return;
  if (name == "Click_ClickCard" && guideCardBag.pickFirstCard) guideCardBag.pickFirstCard();
  if (name == "Close_CardArea" && guideCardBag.putBackCard) guideCardBag.putBackCard();
  guideModel->guideId = *next;
  const json* following = guideModel->getGuideInfo();
  if (!following) return;
  // The display shows this one when the card bag opens.
  if (textOf(*following, "name") == "Click_PropertyArea") return;
  if (!waitsForMoment(*following)) showTask();
}

void MapScene::guideMoment(const std::string& condition) {
  if (!IS_GUIDE || !guideModel) return;
  const json* current = guideModel->getGuideInfo();
  if (!current || textOf(*current, "beforeCondition") != condition) return;
  if (condition == "kill_Monster" && textOf(*current, "name") != "Guide_GoOut") {
    const auto next = behindOf(*current);
    if (!next) return;
    guideModel->guideId = *next;
  }
  showTask();
}

void MapScene::guideStepEnded() {
  if (!IS_GUIDE) return;
  const GridPos squad = toGrid(ROLEPOSITION);
  for (const auto& m : monster_info) {
    if (!m.point) continue;
    if (std::abs(m.point->x - squad.x) + std::abs(m.point->y - squad.y) != 2) continue;
    guideMoment("Meet_Monster");
    return;
  }
}

void MapScene::createDialogue(const json& pages, std::function<void()> callback) {
  isInDialogue = true;
  // The pages are children of the scene and end with it.
  DialoguePages::show(this, pages, std::move(callback), [this] { isInDialogue = false; });
}

void MapScene::createStory(const std::vector<std::string>& paths, std::function<void()> callback) {
  isInStory = true;
  StoryPages::show(this, paths, std::move(callback), [this] { isInStory = false; });
}
