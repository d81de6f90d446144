/*
 * Builds the popups that speak a mission's lines, take the mission and hand it in, filled from
 * configuration rows and the task model. A static create() loads the layout, fills it and wires
 * the buttons through weak pointers; the caller then adds the popup to a scene. Delivery chains
 * onward: the callback of finishTask opens the follow-up's dialogue, whose end action opens its
 * accept panel. Two process-wide id sets outlive the panels and tell accept() whether a mission
 * that is already held still needs its request.
 */
#include "run/mission_panels.h"

#include <set>

#include "core/global_vars.h"
#include "core/item_icon.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "map/scene/map_scene.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"
#include "run/map_event_screens.h"
#include "run/task_system_model.h"

using json = nlohmann::json;

namespace {

const tw::Color4B kDarkRed{157, 57, 46, 255};
const tw::Color4B kWhite{255, 255, 255, 255};

// Ids arrive as numbers or strings, so both forms must give one key: 1001 and "1001" both become
// 1001. Null becomes an empty string, and other kinds fall back to their JSON text.
std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  return v.dump();
}

// The configuration row of a mission id: TaskStep first (a main mission), then SideTask.
json missionRow(const json& id, bool* main = nullptr) {
  // The tables are probed in order, so an id present in both counts as a main mission. An unknown
  // id, or tables that fail to load, gives an empty object with `main` false; callers then read
  // defaults from it instead of handling an error.
  const std::string key = textOf(id);
  TaskStepConf steps;
  if (steps.load() && steps.has(key)) {
    if (main) *main = true;
    return *steps.get(key);
  }
  SideTaskConf side;
  if (main) *main = false;
  if (side.load() && side.has(key)) return *side.get(key);
  return json::object();
}

// An unknown role gives an empty object, so name and portrait fall back to empty strings in the
// callers.
json roleRow(const json& id) {
  RoleInitAttrsConf roles;
  const std::string key = textOf(id);
  if (roles.load() && roles.has(key)) return *roles.get(key);
  return json::object();
}

// Reads the first completion condition and ignores further ones. Without a condition the target is
// 0, so a held mission with progress 0 already meets it.
long long targetNum(const json& mission) {
  const json cond = jf::get(mission, "completeCondition", json::array());
  if (!cond.is_array() || cond.empty()) return 0;
  return jf::wholeAt(cond[0], "num", 0);
}

// Missions accepted through a request by an accept panel in this session.
std::set<std::string>& acceptedByRequest() {
  // A function-local static lives until the process ends, so closing a panel or changing scene
  // does not forget the ids.
  static std::set<std::string> ids;
  return ids;
}

// Follow-ups that a delivery stored as held without a request: their accept panel still
// sends the accept (main missions too, which are otherwise never accepted twice).
std::set<std::string>& storedUnsent() {
  // deliver() adds a key here and the callback in accept() takes it out again, so the exception
  // covers one successful accept per delivery.
  static std::set<std::string> ids;
  return ids;
}

// Does nothing when no map scene is running, so request callbacks may call it after the scene has
// changed.
void redrawMarks() {
  if (auto* s = MapScene::running()) s->updateTasksStatus();
}

}  // namespace

namespace missionpanels {

void fillRewards(tw::Node* panel, const json& taskRewards) {
  const auto sums = eventrules::sumRewards(taskRewards);
  tw::ui::require<tw::ui::Text>(panel, "Label_exp_value")->setString(std::to_string(sums.exp));
  // All four cells are hidden first, so a mission with two kinds of item leaves cells 3 and 4 out
  // of sight.
  for (int n = 1; n <= 4; ++n) tw::ui::require<tw::ui::Widget>(panel, "Panel_item_" + std::to_string(n))->setVisible(false);
  int n = 0;
  for (const auto& [id, count] : sums.items) {
    if (++n > 4) break;  // four cells
    auto* cell = tw::ui::require<tw::ui::Widget>(panel, "Panel_item_" + std::to_string(n));
    auto* placeholder = tw::ui::require<tw::ui::ImageView>(cell, "Image_icon");
    ItemIcon icon = getItemIcon(id);
    // The icon takes over the placeholder's name-independent traits: its parent, position, size
    // and draw order. Without an image the placeholder stays visible as laid out.
    if (icon.image && placeholder->getParent()) {
      icon.image->setName("item_icon");
      icon.image->setPosition(placeholder->getPosition());
      icon.image->setContentSize(placeholder->getContentSize());
      placeholder->getParent()->addChild(icon.image, placeholder->getLocalZOrder());
      placeholder->setVisible(false);
    }
    tw::ui::require<tw::ui::ImageView>(cell, "Image_background")
        ->loadTexture("ui/common/r" + std::to_string(icon.quality) + "f.png");
    auto* num = tw::ui::require<tw::ui::Text>(cell, "Label_num");
    num->setString("x" + std::to_string(count));
    num->setLocalZOrder(2);  // over the icon drawn in the placeholder's place
    cell->setVisible(true);
  }
}

void fillTarget(tw::Node* panel, const json& mission, long long progress) {
  auto tasks = GameData::getInstance().getTask();
  tw::ui::require<tw::ui::Text>(panel, "Label_text")->setString(tasks ? tasks->getTaskTargetText(mission) : "");
  const long long num = targetNum(mission);
  auto* value = tw::ui::require<tw::ui::Text>(panel, "Label_value");
  value->setString(std::to_string(progress) + "/" + std::to_string(num));
  // With a target of 5, progress 3 reads "3/5" in dark red and progress 5 reads "5/5" in white.
  value->setTextColor(progress < num ? kDarkRed : kWhite);
}

}  // namespace missionpanels

// ---- TaskDialogueLayer ----

std::shared_ptr<TaskDialogueLayer> TaskDialogueLayer::create(const json& missionId, int stage,
                                                             std::function<void()> callback) {
  auto l = std::make_shared<TaskDialogueLayer>();
  l->setName("TaskDialogueLayer");
  l->stage = stage;
  l->callback_ = std::move(callback);
  l->row = missionRow(missionId);
  l->loadPopupLayout("ui/task_dialogue.json");
  // The stage selects both speaker and lines: the deliver stage uses the deliverer, while other
  // values use the publisher and the accept lines.
  const json speakerId = jf::get(l->row, stage == TASK_STAGE_DELIVER ? "taskDeliver" : "taskPublisher");
  const json speaker = roleRow(speakerId);
  const json said = jf::get(l->row, stage == TASK_STAGE_DELIVER ? "deliverDialogue" : "acceptDialogue", json::array());
  if (said.is_array())
    for (const json& line : said) l->lines.push_back(textOf(line));
  l->widget<tw::ui::Text>("Label_text", l->widget<tw::ui::Widget>("Panel_title"))
      ->setString(textOf(jf::get(speaker, "name", json(""))));
  l->widget<tw::ui::ImageView>("Image_portrait")->loadTexture(textOf(jf::get(speaker, "fightImage", json(""))));
  // The handler holds a weak pointer because the layer owns the widget that keeps the handler; a
  // shared one would form a cycle and keep the layer alive.
  std::weak_ptr<TaskDialogueLayer> weak = l;
  onRelease(l->widget<tw::ui::Widget>("Panel_touch"), [weak] {
    if (auto s = weak.lock()) s->displayNextDialogue();
  });
  // Puts up the first line before the popup is seen. With no lines this call already runs the
  // callback, before create() has returned and before the layer has a parent.
  l->displayNextDialogue();
  l->show();
  return l;
}

void TaskDialogueLayer::onEnter() {
  HubPopup::onEnter();
  // A dialogue without lines ended when it was made: it leaves as soon as it is added.
  if (ended_) {
    auto keep = shared_from_this();
    removeFromParent();
  }
}

void TaskDialogueLayer::displayNextDialogue() {
  if (ended_) return;
  // `shown` is the index of the next line to display. With two lines, create() shows lines[0] and
  // leaves it at 1, the first tap shows lines[1] and leaves it at 2, and the second tap ends the
  // dialogue.
  if (shown < lines.size()) {
    widget<tw::ui::Text>("Label_text", widget<tw::ui::Widget>("Panel_content"))->setString(lines[shown]);
    ++shown;
    return;
  }
  // Set before the callback runs, so a further tap or a nested call returns at the top and the end
  // action cannot run twice.
  ended_ = true;
  // The callback or the removal may drop the last outside owner, so this pointer keeps the layer
  // alive until the method returns.
  auto keep = shared_from_this();
  auto cb = std::move(callback_);
  callback_ = nullptr;
  if (cb) cb();
  exit();
}

void TaskDialogueLayer::exit() {
  auto keep = shared_from_this();
  removeFromParent();
}

// ---- MissionAcceptLayer ----

std::shared_ptr<MissionAcceptLayer> MissionAcceptLayer::create(const json& missionId) {
  auto l = std::make_shared<MissionAcceptLayer>();
  l->setName("MissionAcceptLayer");
  l->missionId = missionId;
  l->row = missionRow(missionId, &l->isMain);
  l->loadPopupLayout("ui/task_accept.json");
  auto tasks = GameData::getInstance().getTask();
  const json publisher = roleRow(jf::get(l->row, "taskPublisher"));
  l->widget<tw::ui::Text>("Label_text", l->widget<tw::ui::Widget>("Panel_title"))
      ->setString(textOf(jf::get(publisher, "name", json(""))));
  auto* content = l->widget<tw::ui::Widget>("Panel_content");
  l->widget<tw::ui::Text>("Label_content", l->widget<tw::ui::Widget>("Panel_description", content))
      ->setString(textOf(jf::get(l->row, "taskDesc", json(""))));
  // Progress is given as 0 because the panel describes the mission as it stands when taken, even
  // if it is already held.
  missionpanels::fillTarget(l->widget<tw::ui::Widget>("Panel_target", content), l->row, 0);
  l->widget<tw::ui::Text>("Label_content", l->widget<tw::ui::Widget>("Panel_deliver", content))
      ->setString(tasks ? tasks->getTaskDeliverText(l->row) : "");
  missionpanels::fillRewards(l->widget<tw::ui::Widget>("Panel_reward", content), jf::get(l->row, "taskRewards"));
  l->confirm = l->widget<tw::ui::Button>("Button_confirm");
  const bool active = jf::flagAt(l->row, "isAtiveTask");
  // The button is offered for active side missions. Main missions are taken in onEnter(), and an
  // inactive mission can just be read and closed with the back button.
  l->confirm->setVisible(!l->isMain && active);
  std::weak_ptr<MissionAcceptLayer> weak = l;
  onRelease(l->confirm, [weak] { if (auto s = weak.lock()) s->accept(); });
  onRelease(l->widget<tw::ui::Button>("Button_back"), [weak] { if (auto s = weak.lock()) s->exit(); });
  l->show();
  return l;
}

// Accepting waits until here rather than happening in create(), so the panel is already part of
// the scene when the request starts.
void MissionAcceptLayer::onEnter() {
  HubPopup::onEnter();
  // An active main mission is taken the moment its panel opens.
  if (isMain && jf::flagAt(row, "isAtiveTask")) accept();
}

void MissionAcceptLayer::accept() {
  auto tasks = GameData::getInstance().getTask();
  if (!tasks || IS_COMMUNICATION_SERVER) return;  // a request under way: its mask covers the scene
  // A mission already held is not accepted again (that would reset its progress and send the
  // accept twice). The held missions that are accepted are the follow-ups the model stored
  // without a request when their predecessor was handed in (main or side: the server has not
  // heard of them), and a side mission still fresh (progress 0) that no panel has sent.
  const std::string key = textOf(missionId);
  // A mission that is not held skips these checks. For a held one, an entry in storedUnsent()
  // overrides the rest: a main follow-up with that mark is sent, the same mission without it is
  // not, and a side mission at progress 2 is refused.
  if (const json* held = tasks->getTaskInfo(missionId)) {
    const bool unsent = storedUnsent().count(key) > 0;
    if (!unsent && (acceptedByRequest().count(key) || jf::wholeAt(*held, "progress", 0) > 0 || isMain)) return;
  }
  std::weak_ptr<MissionAcceptLayer> weak = std::static_pointer_cast<MissionAcceptLayer>(shared_from_this());
  const bool main = isMain;
  // The key is captured by value so that both sets are updated even if the panel closed before the
  // answer. A main mission's panel stays open for reading, since it was accepted without a tap; a
  // side mission's panel closes.
  tasks->acceptTask(missionId, true, [weak, main, key] {
    storedUnsent().erase(key);
    acceptedByRequest().insert(key);
    redrawMarks();
    auto s = weak.lock();
    if (s && !main) s->exit();
  });
}

void MissionAcceptLayer::exit() {
  auto keep = shared_from_this();
  removeFromParent();
}

// ---- MissionCompleteLayer ----

std::shared_ptr<MissionCompleteLayer> MissionCompleteLayer::create(const json& missionId) {
  auto l = std::make_shared<MissionCompleteLayer>();
  l->setName("MissionCompleteLayer");
  l->missionId = missionId;
  auto tasks = GameData::getInstance().getTask();
  const json* held = tasks ? tasks->getTaskInfo(missionId) : nullptr;
  // The held record is copied, so the panel and the later deliver() do not depend on the model
  // keeping its entry. If the mission is not held, the configuration row fills the panel but the
  // button stays disabled.
  l->record = held ? *held : missionRow(missionId);
  l->loadPopupLayout("ui/task_deliver.json");
  const json deliverer = roleRow(jf::get(l->record, "taskDeliver"));
  l->widget<tw::ui::Text>("Label_text", l->widget<tw::ui::Widget>("Panel_title"))
      ->setString(textOf(jf::get(deliverer, "name", json(""))));
  l->widget<tw::ui::ImageView>("Image_portrait", l->widget<tw::ui::Widget>("Panel_portrait"))
      ->loadTexture(textOf(jf::get(deliverer, "fightImage", json(""))));
  const json said = jf::get(l->record, "deliverDialogue", json::array());
  // Shows the first deliver line alone; paging through them all is the work of TaskDialogueLayer.
  l->widget<tw::ui::Text>("Label_content", l->widget<tw::ui::Widget>("Panel_dialogue"))
      ->setString(said.is_array() && !said.empty() ? textOf(said[0]) : "");
  auto* content = l->widget<tw::ui::Widget>("Panel_content");
  const long long progress = jf::wholeAt(l->record, "progress", 0);
  missionpanels::fillTarget(l->widget<tw::ui::Widget>("Panel_target", content), l->record, progress);
  missionpanels::fillRewards(l->widget<tw::ui::Widget>("Panel_reward", content), jf::get(l->record, "taskRewards"));
  l->confirm = l->widget<tw::ui::Button>("Button_confirm");
  // Being held is required as well as the count, because a mission without a condition has target
  // 0 and would otherwise count as ready at progress 0.
  const bool ready = held && progress >= targetNum(l->record);
  l->confirm->setEnabled(ready);
  l->confirm->setBright(ready);
  std::weak_ptr<MissionCompleteLayer> weak = l;
  onRelease(l->confirm, [weak] { if (auto s = weak.lock()) s->deliver(); });
  l->confirm->setEnabled(ready);
  onRelease(l->widget<tw::ui::Button>("Button_back"), [weak] { if (auto s = weak.lock()) s->exit(); });
  l->show();
  return l;
}

void MissionCompleteLayer::deliver() {
  if (!confirm->isEnabled()) return;
  auto tasks = GameData::getInstance().getTask();
  if (!tasks) return;
  std::weak_ptr<MissionCompleteLayer> weak = std::static_pointer_cast<MissionCompleteLayer>(shared_from_this());
  // Read before the request and captured by value, so the follow-up still opens if this panel is
  // gone when the answer comes.
  const json follow = jf::get(record, "followTask");
  tasks->finishTask(missionId, [weak, follow] {
    // Null, an empty string and 0 all mean no follow-up. The mark must be stored before the
    // dialogue is made: a dialogue without lines opens the accept panel at once, and for a main
    // mission that panel calls accept(), which looks the mark up.
    if (!follow.is_null() && !textOf(follow).empty() && textOf(follow) != "0") storedUnsent().insert(textOf(follow));
    // The follow-up's dialogue and accept panel go over the running scene (the map scene).
    tw::Node* scene = tw::Director::getInstance()->getRunningScene();
    if (scene && !follow.is_null() && textOf(follow) != "0" && !textOf(follow).empty()) {
      // The dialogue becomes a child of this scene, so its callback holds the scene weakly to
      // avoid a cycle. The later comparison drops the accept panel if another scene has taken over
      // while the lines were being read.
      std::weak_ptr<tw::Node> sceneWeak = scene->shared_from_this();
      auto dialogue = TaskDialogueLayer::create(follow, TASK_STAGE_ACCEPT, [sceneWeak, follow] {
        auto sc = sceneWeak.lock();
        if (sc && tw::Director::getInstance()->getRunningScene() == sc.get())
          sc->addChild(MissionAcceptLayer::create(follow), 10000);
      });
      scene->addChild(dialogue, 10000);
    }
    redrawMarks();
    if (auto s = weak.lock()) s->exit();
  });
}

void MissionCompleteLayer::exit() {
  auto keep = shared_from_this();
  removeFromParent();
}
