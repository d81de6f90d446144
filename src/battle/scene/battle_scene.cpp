/*
 * Builds the squad battle's screen and plays what the director tells it to show. The create step
 * makes the director, the screen, the battle and both teams' avatars in that order, then plays an
 * opening whose end starts the battle through startBattle. Fighters, field and masks sit in
 * fighterLayer_, which the camera calls move and scale, while the skill panel, cards and round
 * counter sit in uiLayer_ and stay still. The display methods stop a node's running actions before
 * starting new ones, so a newer call replaces an older one. The globals BATTLE and BATTLE_DIRECTOR
 * point into this scene from creation until it exits or is destroyed.
 */
#include "battle/scene/battle_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "battle/scene/battle_report_layer.h"
#include "core/global_vars.h"
#include "core/skeleton_helpers.h"
#include "data/json_fields.h"
#include "platform/audio/audio.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/skeleton/frame_armature.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/files.h"
#include "platform/ui/ui.h"
#include "ui/ui_kit.h"

namespace {

// The factory sits in a function-local static, built on first use, so setDirectorFactory may be
// called during static initialisation. It starts empty, and create() then falls back to
// BattleDirector::create().
BattleScene::DirectorFactory& directorFactory() {
  static BattleScene::DirectorFactory f;
  return f;
}

constexpr float kW = 1334.f, kH = 750.f;

bool fileExists(const std::string& path) { return tw::Files::instance().exists(path); }

/// A skeleton's name turns it on a side: a name without "_mirror" on the right, one with it
/// on the left.
bool turned(const std::string& name, const std::string& side) {
  const bool mirror = name.find("_mirror") != std::string::npos;
  return (!mirror && side == "right") || (mirror && side == "left");
}

}  // namespace

void BattleScene::setDirectorFactory(DirectorFactory factory) { directorFactory() = std::move(factory); }

tw::Node* BattleScene::progressLayer() { return progressLayer_.get(); }
tw::Node* BattleScene::currentSkillNameBackground() { return currentSkillNameBackground_.get(); }

BattleScene::BattleScene() { setName("BattleScene"); }

// onExit releases the globals too, but a scene that was created and dropped without ever being
// shown gets here without an exit.
BattleScene::~BattleScene() { releaseGlobals(); }

// Clears each global only while it still points at this scene's own object. A following battle
// scene may be created before this one exits, and its pointers must survive this call.
void BattleScene::releaseGlobals() {
  if (battle && BATTLE == battle.get()) BATTLE = nullptr;
  if (director && BATTLE_DIRECTOR == static_cast<BattlePresenter*>(director.get())) BATTLE_DIRECTOR = nullptr;
}

// Returns null when either team is missing, before any global is touched. The scene is filled in
// after make_shared, not in the constructor, because shared_from_this needs an existing shared
// owner. The numbered steps depend on each other: the battle takes the director by reference, and
// that director must already have a screen to draw the turn order on.
std::shared_ptr<BattleScene> BattleScene::create(TeamPtr left, TeamPtr right, const std::string& music,
                                                 const std::string& background, json rightTeamUp) {
  if (!left || !right) return nullptr;
  auto scene = std::make_shared<BattleScene>();
  // 0. The battle's frame armatures, into the armature data store (the screen needs the
  //    combo mask's "effect_link_start").
  for (const char* name : {"effect_link", "effect_link_start", "effect_skill_text"})
    tw::ArmatureDataManager::getInstance().addArmatureFileInfo(std::string("frame_anim/") + name + ".ExportJson");
  // 1. The director first: the battle reports to it from its creation on.
  scene->director = directorFactory() ? directorFactory()() : BattleDirector::create();
  // A factory that is set but returns null also ends in the default director, so the code below
  // can dereference it.
  if (!scene->director) scene->director = BattleDirector::create();
  BATTLE_DIRECTOR = scene->director.get();
  // 2. The screen, then the director learns it.
  scene->construct(background);
  scene->director->setScene(std::static_pointer_cast<BattleScene>(scene->shared_from_this()));
  // 3. The battle (its creation draws the turn-order numbers).
  scene->battle = Battle::create(left, right, *scene->director, std::move(rightTeamUp));
  BATTLE = scene->battle.get();
  // Taken before anyone can die. The order shrinks during the battle, but counterRound needs a
  // constant divisor, or the shown round would jump when a fighter falls.
  scene->fightersAtStart = static_cast<int>(scene->battle->actSequence.size());
  // 4. Both teams.
  scene->loadTeam(left, "left");
  scene->loadTeam(right, "right");
  // 5. Music, looped.
  scene->music = music.empty() ? kDefaultMusic : music;
  // Missing music is only reported on stderr; the battle goes on in silence.
  if (fileExists(scene->music)) tw::Audio::instance().playBackgroundMusic(scene->music, true);
  else std::fprintf(stderr, "battle music %s is missing\n", scene->music.c_str());
  // 6. The opening, whose end starts the battle.
  scene->playOpening();
  // Adding the report layer after playOpening is early enough: the opening only queues animation
  // and actions here, so startBattle runs in a later frame.
  scene->loadReportLayer();
  return scene;
}

// Children with the same z-order draw in the order they were added, so the sequence of addChild
// calls matters here: the fighter layer, the UI layer and the turn-order bar all use 0 and stack
// in that order. The z-orders of the two masks rank them only among the fighter layer's children.
void BattleScene::construct(const std::string& backgroundPath) {
  fighterLayer_ = tw::Layer::create();
  // The combo mask, with its frame animation when that can be made.
  comboMaskLayer = tw::ColorLayer::create(tw::Color4B{0, 0, 0, 160});
  comboMaskLayer->setVisible(false);
  comboFrameAnimation = tw::Armature::create("effect_link_start");
  // Without the armature the combo mask still works as a plain dark layer; showComboMask tests the
  // same pointer.
  if (comboFrameAnimation) {
    comboFrameAnimation->setPosition(tw::Vec2{kW / 2, kH / 2});
    comboMaskLayer->addChild(comboFrameAnimation);
  }
  fighterLayer_->addChild(comboMaskLayer, 5000);
  superMaskLayer = tw::ColorLayer::create(tw::Color4B{0, 0, 0, 160});
  superMaskLayer->setVisible(false);
  // Raised by 70 because resetCamera rests the fighter layer at y -70: at scale 1 the two offsets
  // cancel and the mask covers the screen from its bottom edge.
  superMaskLayer->setPosition(tw::Vec2{0, 70});
  fighterLayer_->addChild(superMaskLayer, UI_ZORDER + 1);

  roundLayer = tw::Layer::create();
  roundLayer->setPosition(tw::Vec2{kW / 2 + 20, kH / 2});
  roundText_ = tw::BitmapLabel::create("()1", "ui/fonts/round.fnt");
  if (roundText_) {
    roundText_->setVisible(false);
    roundLayer->addChild(roundText_);
  }
  addChild(roundLayer, UI_ZORDER + 2);

  background = backgroundPath.empty() ? BATTLE_BACKGROUND_PATH : backgroundPath;
  // The chosen background is kept in the global, so a later battle created with an empty path
  // shows the same field again.
  BATTLE_BACKGROUND_PATH = background;
  if (auto bg = tw::Sprite::create(background)) {
    bg->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
    bg->setPosition(tw::Vec2{kW / 2, kH / 2});
    bg->setName("background");
    fighterLayer_->addChild(bg, 0);
  }
  // The same field, still, behind the fighter layer: where the camera has moved the field
  // (it rests 70 points lower after its first reset) the screen shows the field, not black.
  if (auto still = tw::Sprite::create(background)) {
    still->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
    still->setPosition(tw::Vec2{kW / 2, kH / 2});
    addChild(still, -1, "backdrop");
  }

  fieldLayer = tw::Node::create();
  uiLayer_ = tw::Layer::create();
  // The border cards go into uiLayer_ and keep their place when the camera moves, while the
  // position marks go into fieldLayer, inside the fighter layer, and move with the fighters. Their
  // names carry side and slot, such as "bordercard_right1" and "posbg_right1".
  for (const char* side : {"right", "left"})
    for (int slot = 1; slot <= 4; ++slot) {
      const tw::Vec2 p = BattleDirector::areaPoint(side, slot);
      if (auto card = tw::Sprite::create("ui/battle/border_fighting_card_d.png")) {
        card->setPosition(p);
        uiLayer_->addChild(card, 5, std::string("bordercard_") + side + std::to_string(slot));
      }
      if (auto pos = tw::Sprite::create("ui/battle/battle_pos_bg.png")) {
        pos->setPosition(tw::Vec2{p.x - 5, p.y + 4});
        fieldLayer->addChild(pos, 2, std::string("posbg_") + side + std::to_string(slot));
      }
    }
  fighterLayer_->addChild(fieldLayer, 0, "fieldLayer");
  addChild(fighterLayer_, 0);

  // The skill-name panel.
  currentSkillName_ = tw::Node::create();
  currentSkillName_->setContentSize(tw::Size{254, 106});
  currentSkillName_->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  currentSkillName_->setPosition(tw::Vec2{kW / 2, kH / 2 + 200});
  currentSkillName_->setVisible(false);
  currentSkillNameBackground_ = tw::Sprite::create("ui/battle/bg_fighting_skillmessage.png");
  if (currentSkillNameBackground_) {
    currentSkillNameBackground_->setPosition(tw::Vec2{127, 53});
    currentSkillName_->addChild(currentSkillNameBackground_);
  }
  currentSkillNameIconBackground = tw::Sprite::create("ui/battle/bg_fighting_skill.png");
  if (currentSkillNameIconBackground) {
    currentSkillNameIconBackground->setPosition(tw::Vec2{42, 67});
    currentSkillName_->addChild(currentSkillNameIconBackground);
  }
  // Created without a texture; showCurSkill sets one when it is given an icon path.
  skillIcon = tw::Sprite::create();
  skillIcon->setPosition(tw::Vec2{42, 67});
  skillIcon->setScale(0.6f);
  currentSkillName_->addChild(skillIcon);
  skillText = tw::Label::create("", uikit::fontOrDefault("ui/fonts/jiancuyuan.ttf"), 30);
  skillText->setTextColor(tw::Color4B{74, 43, 12, 255});
  skillText->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  skillText->setPosition(tw::Vec2{162, 67});
  currentSkillName_->addChild(skillText);
  uiLayer_->addChild(currentSkillName_, 0);
  addChild(uiLayer_, 0);

  // The turn-order bar with the fast-mode switch.
  progressLayer_ = tw::ui::loadLayout("battle_progress.json");
  if (!progressLayer_) progressLayer_ = tw::ui::Widget::create();
  const tw::Size barSize = progressLayer_->getContentSize();
  progressLayer_->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  // The anchor is the centre, so half the bar's height below the top puts its upper edge on the
  // screen's edge: a bar 80 high is centred at 710 and reaches 750.
  progressLayer_->setPosition(tw::Vec2{kW / 2, kH - barSize.height / 2});
  accelerate = tw::ui::require<tw::ui::Button>(progressLayer_.get(), "btn_accelerate");
  accelerateMark = tw::ui::require<tw::ui::Widget>(accelerate, "Image_25");
  accelerateMark->setVisible(false);
  isAccelerate = false;
  accelerate->setClickSound("sound/ui/button.wav");
  accelerate->addTouchEventListener([this](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Ended) toggleAccelerate();
  });
  addChild(progressLayer_, 0);

  // The super-skill flag, above the fighter layer and outside the UI layer.
  superRoleFlagLayer = tw::Node::create();
  superRoleFlagLayer->setVisible(false);
  superRoleFlagHead = tw::Sprite::create();
  superRoleFlagLayer->addChild(superRoleFlagHead);
  superRoleFlagName = tw::Label::create("", uikit::fontOrDefault("ui/fonts/jiancuyuan.ttf"), 36);
  superRoleFlagName->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  superRoleFlagName->setPosition(tw::Vec2{0, -90});
  superRoleFlagName->enableOutline(tw::Color4B{40, 20, 0, 255}, 2);
  superRoleFlagLayer->addChild(superRoleFlagName);
  addChild(superRoleFlagLayer, UI_ZORDER + 3);
}

// Works out the skeleton files, scale and facing without loading anything. A spineName of "wolf"
// gives anim/wolf.json and anim/wolf.atlas, and "anim/wolf" gives the same pair. A part uses the
// "empty" skeleton in place of its own name. The weapon skin's atlas gets the folder prefix
// unconditionally, so weaponSkinName must come without it.
BattleScene::AvatarFiles BattleScene::avatarFiles(const Fighter& f, const std::string& side) {
  AvatarFiles out;
  const std::string name = f.isPart() ? "empty" : f.spineName;
  // Skeleton names are read in the animation folder (a name may already carry it).
  const std::string base = name.rfind("anim/", 0) == 0 ? name : "anim/" + name;
  out.data = base + ".json";
  out.atlas = base + ".atlas";
  out.scale = f.role == "boss" ? 1.f : 0.7f;
  if (!f.weaponSkinName.empty()) out.skinAtlas = "anim/" + f.weaponSkinName + ".atlas";
  out.turned = turned(name, side);
  return out;
}

// Builds one fighter's avatar and registers it with the director under side and slot, where
// loadTeam looks it up again. The returned container pointer does not own the node.
tw::Node* BattleScene::addAvatar(const std::string& side, int slot, const Fighter& f) {
  const bool part = f.isPart();
  const AvatarFiles files = avatarFiles(f, side);
  auto skeleton = SpineUtil_createSkeletonAnimation(files.data, files.atlas, files.scale, files.skinAtlas);
  // The figures are drawn from the front: the right side faces left by a horizontal mirror
  // only (turned on both axes a figure would stand on its head).
  if (skeleton && files.turned) skeleton->setScaleX(-1.f);
  auto ac = AvatarController::create(skeleton, fighterLayer_.get());
  ac->role = f.role;
  ac->setSize(f.gridStyle);
  ac->isPart = part;
  // Set before fitFigureToSlot, so that the fitting can work from the scale the skeleton was
  // loaded with. Parts are not fitted.
  ac->figureScale = files.scale;
  if (!part) ac->fitFigureToSlot();
  director->addAvatarController(side, slot, ac, f.gridStyle);
  return ac->container.get();
}

// Runs in separate passes because a part may stand in a lower slot than its body. If the body is
// in slot 3 and the part in slot 1, the body's avatar must exist before the part's panel is hung
// on it, and its status controller before the part is linked to it. Empty slots and null fighters
// are skipped in each pass.
void BattleScene::loadTeam(const TeamPtr& team, const std::string& side) {
  if (!team) return;
  // Pass 1: avatars.
  for (int slot = 1; slot <= 4; ++slot) {
    auto it = team->fighters.find(slot);
    if (it == team->fighters.end() || !it->second) continue;
    const Fighter& f = *it->second;
    // The check goes by object, not by slot: a fighter listed under several slots gets one avatar,
    // in the lowest of them.
    if (alreadyInBattleScene.count(&f)) continue;
    addAvatar(side, slot, f);
    alreadyInBattleScene.insert(&f);
  }
  // The attendant is registered under its own curPosition rather than a slot from the loop, and
  // gets no status panel here.
  if (const FighterPtr& m = team->minion) {
    auto skeleton = SpineUtil_createSkeletonAnimationWithSkins(kAttendantFolder + m->spineName + ".json",
                                                               kAttendantFolder + m->spineName + ".atlas", 1.f, {});
    if (skeleton && turned(m->spineName, side)) skeleton->setScaleX(-1.f);
    auto ac = AvatarController::create(skeleton, fighterLayer_.get());
    ac->role = m->role;
    ac->setSize(m->gridStyle);
    director->addAvatarController(side, m->curPosition, ac, m->gridStyle);
  }
  // Pass 2: status panels (grid style 1 reads the avatar's place).
  for (int slot = 1; slot <= 4; ++slot) {
    auto it = team->fighters.find(slot);
    if (it == team->fighters.end() || !it->second) continue;
    const Fighter& f = *it->second;
    const bool part = f.isPart();
    auto body = f.majorBody.lock();
    // A part is laid out by its body's grid style, since its panel is placed around the body. If
    // the body is gone, the part's own style is used.
    const int style = part && body ? body->gridStyle : f.gridStyle;
    auto panel = tw::ui::loadLayout(FighterStatusController::kLayout);
    if (!panel) panel = tw::ui::Widget::create();
    auto avatar = director->getAvatarCtrl(side, slot);
    // Stays empty when no rule below matches, for instance style 1 without an avatar; the panel
    // then keeps the position its layout gave it.
    std::optional<tw::Vec2> at;
    const bool low = slot == 1 || slot == 2, odd = slot == 1 || slot == 3;
    if (!part) {
      if (style == 1 && avatar && avatar->container)
        at = avatar->container->getPosition() + tw::Vec2{-3, -148};
      else if (style == 2) at = tw::Vec2{(low ? -0.09f : 0.09f) * kW, 0.25f * kH};
      else if (style == 3) at = odd ? tw::Vec2{0, 0.52f * kH} : tw::Vec2{0, 0.25f * kH};
      else if (style == 4) at = tw::Vec2{kW - 210, 560};
    } else {
      // These places are relative to the body's container. In style 2, slots 1 and 2 give x =
      // -0.09 * 1334, about -120, and slots 3 and 4 about +120, both at y 187.5. Style 3 puts
      // slots 1 and 3 at y 390 and slots 2 and 4 at 187.5.
      if (style == 2) at = tw::Vec2{(low ? -0.09f : 0.09f) * kW, 0.25f * kH};
      else if (style == 3) at = odd ? tw::Vec2{0, 0.52f * kH} : tw::Vec2{0, 0.25f * kH};
      else if (style == 4) {
        static const tw::Vec2 four[4] = {{-0.14f * kW, 0.52f * kH}, {-0.09f * kW, 0.25f * kH},
                                         {0.04f * kW, 0.52f * kH}, {0.09f * kW, 0.25f * kH}};
        // The slot runs from 1 to 4 in this loop, so the index stays within the four places.
        at = four[slot - 1];
      }
    }
    if (at) panel->setPosition(*at);
    auto hpLayout = tw::ui::Widget::create();
    fighterLayer_->addChild(hpLayout);
    const double hpMax = f.curAttrs.hpMax;
    // A maximum of 0 yields an empty bar instead of a division by zero.
    const double hpFraction = hpMax > 0 ? f.hp / hpMax : 0;
    const json clazz = f.role == "cat" ? f.clazz : json(0);
    auto sc = FighterStatusController::create(hpFraction, f.ap, f.curAttrs.apMax, panel, part, clazz, f.gridStyle == 4);
    director->setStatusCtrl(side, slot, sc);
    // Who holds the panel depends on the fighter: an ordinary one's goes to the fighter layer, a
    // part's goes to its body's container so that it follows the body, and the fighter layer takes
    // it if the body has none. For a non-part of grid style 4 the panel is handed only to the
    // status controller, whose last create argument flags that style.
    if (!part && f.gridStyle != 4) {
      fighterLayer_->addChild(panel);
      if (avatar) avatar->initHpLayout(hpLayout);
    } else if (part) {
      auto major = body ? director->getAvatarCtrl(side, body->curPosition) : nullptr;
      if (major && major->container) major->container->addChild(panel);
      else fighterLayer_->addChild(panel);
      if (avatar && major) avatar->majorAc = major;
    } else if (avatar) {
      avatar->initHpLayout(hpLayout);
    }
  }
  // Pass 3: parts learn their body's status.
  for (int slot = 1; slot <= 4; ++slot) {
    auto it = team->fighters.find(slot);
    if (it == team->fighters.end() || !it->second || !it->second->isPart()) continue;
    auto body = it->second->majorBody.lock();
    auto sc = director->getStatusCtrlByPos(side, slot);
    if (sc && body) sc->majorSc = director->getStatusCtrlByPos(side, body->curPosition);
  }
}

// Both paths end in startBattle through an action on the scene, so the battle does not begin
// inside create().
void BattleScene::playOpening() {
  opening = SpineUtil_createSkeletonAnimation(std::string(kOpeningSkeleton) + ".json",
                                              std::string(kOpeningSkeleton) + ".atlas", 1.f);
  if (!opening || !opening->hasAnimation("animation")) {
    // Without an opening the battle still starts, from an action on the scene.
    opening.reset();
    runAction(tw::CallFunc::create([this] { startBattle(); }));
    return;
  }
  opening->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  opening->setPosition(tw::Vec2{kW / 2, kH / 2});
  addChild(opening, UI_ZORDER);
  opening->setCompleteListener([this](int, const std::string&, int) {
    // The first completion hides the skeleton, so a repeated completion before the queued action
    // has run stops here and queues no second start.
    if (!opening || !opening->isVisible()) return;
    opening->setVisible(false);
    // Never removed inside its own callback: the removal and the start run in an action.
    runAction(tw::CallFunc::create([this] {
      if (opening) {
        opening->removeFromParent();
        opening.reset();
      }
      startBattle();
    }));
  });
  opening->setAnimation(0, "animation", false);
}

void BattleScene::startBattle() {
  // The counter lets only the first call through. beforeBattle must not run twice on the same
  // battle.
  if (battleStarts++ > 0 || !battle) return;
  // Set again because another battle scene may have been created since create() stored its
  // pointers; the battle about to run has to be the current one.
  BATTLE = battle.get();
  BATTLE_DIRECTOR = director.get();
  // The battle ends at its turn cap: the round counter shows how far it has come.
  loadRoundCounter();
  battle->beforeBattle();
}

void BattleScene::loadReportLayer() {
  reportLayer = BattleReportLayer::create();
  if (!reportLayer) return;
  reportLayer->setPosition(tw::Vec2{0, 0});
  addChild(reportLayer, 0);
}

// Builds the attendant's panel for the left team only, and does nothing if that team has no
// attendant. Each skill gets a button that starts disabled and grey, plus a controller registered
// with the director.
void BattleScene::loadTeamSkills() {
  if (!battle || !battle->leftTeam || !battle->leftTeam->minion) return;
  const Team& team = *battle->leftTeam;
  minionPanel = tw::ui::loadLayout("minion_status.json");
  if (!minionPanel) return;
  uiLayer_->addChild(minionPanel);
  auto* slot = tw::ui::require<tw::ui::Widget>(minionPanel.get(), "mnn_img_energy_slot");
  auto* bar = tw::ui::require<tw::ui::ImageView>(slot, "mnn_img_energy");
  director->setTeamSkillBar(bar);
  // The energy bar starts empty; the director received the pointer just before and can scale it
  // from there.
  bar->setScaleX(0);
  auto* headBg = tw::ui::require<tw::ui::Widget>(minionPanel.get(), "mnn_img_head_bg");
  auto* head = tw::ui::require<tw::ui::ImageView>(headBg, "mnn_img_head");
  head->loadTexture(team.minion->clazzIcon.empty() ? team.minion->icon : team.minion->clazzIcon);
  head->setPosition(tw::Vec2{64, 77});
  auto* holder = tw::ui::require<tw::ui::Widget>(minionPanel.get(), "mnn_pnl_skill_bg_1");
  int n = 0;
  for (const json& skill : team.teamSkills) {
    ++n;
    const std::string icon = jf::textAt(skill, "icon");
    auto btn = tw::ui::Button::create(icon, icon, icon);
    btn->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
    btn->setPressedActionEnabled(true);
    if (auto bg = tw::Sprite::create("ui/battle/team_skill_bg.png")) {
      bg->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
      bg->setPosition(tw::Vec2{49, 45});
      btn->addChild(bg, -5);
    }
    if (auto mask = tw::Sprite::create("ui/battle/team_skill_high_light.png")) {
      mask->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
      mask->setPosition(tw::Vec2{47, 48});
      mask->setVisible(false);
      // The blink runs from the start, a third of a second per cycle, but stays unseen until the
      // mask is made visible.
      mask->runAction(tw::RepeatForever::create(
          tw::Sequence::create(tw::FadeOut::create(1.f / 6), tw::FadeIn::create(1.f / 6))));
      btn->addChild(mask, 5, "mask");
    }
    // The layout has places for two buttons; n also serves as the 1-based number passed to
    // selectTeamSkill.
    if (n == 1) btn->setPosition(tw::Vec2{80, 50});
    else if (n == 2) btn->setPosition(tw::Vec2{230, 50});
    btn->setEnabled(false);
    btn->setColor(tw::Color3B{130, 130, 130});
    btn->setClickSound("sound/ui/button.wav");
    // The listener holds the director weakly: a strong pointer would keep it alive through the
    // button, and a raw one could dangle.
    std::weak_ptr<BattleDirector> weakDirector = director;
    btn->addTouchEventListener([weakDirector, n](tw::ui::Widget*, tw::ui::TouchEventType t) {
      if (t != tw::ui::TouchEventType::Ended) return;
      if (auto d = weakDirector.lock()) d->selectTeamSkill(n);
    });
    holder->addChild(btn);
    director->addTeamSkillBtnCtrl(std::make_shared<TeamSkillBtnController>(btn.get(), skill));
  }
}

void BattleScene::addTeamSkillHinter(const std::shared_ptr<AvatarController>& avatar, int slot) {
  // Puts a button on the avatar for choosing it as the team skill's target. It starts disabled and
  // fully transparent, and is stored on the controller as teamSkillHinter so that it can be shown
  // later.
  if (!avatar || !avatar->container) return;
  const std::string img = "ui/battle/battle_select_big_bg.png";
  auto btn = tw::ui::Button::create(img, img, img);
  btn->setPressedActionEnabled(true);
  btn->setEnabled(false);
  btn->setOpacity(0);
  btn->setClickSound("sound/ui/button.wav");
  std::weak_ptr<BattleDirector> weakDirector = director;
  std::weak_ptr<Battle> weakBattle = battle;
  btn->addTouchEventListener([weakDirector, weakBattle, slot](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t != tw::ui::TouchEventType::Ended) return;
    auto d = weakDirector.lock();
    auto b = weakBattle.lock();
    if (!d || !b) return;
    // The buttons and hinters are shut off first, so a second tap cannot choose again. The target
    // is stored before resetTeamSkillCD, so whatever that call sets off already sees the chosen
    // slot.
    d->disableTeamSkillBtns();
    d->hideTeamSkillHinters();
    b->curTeamSkillTarget = slot;
    b->resetTeamSkillCD("left");
  });
  avatar->container->addChild(btn);
  avatar->teamSkillHinter = btn;
}

// ---------------------------------------------------------------- displays

void BattleScene::showProgress() {
  if (!battle || !progressLayer_) return;
  tw::Node* bar = progressLayer_->findChildByName("btl_sts_img_hp");
  if (!bar) return;
  const auto& seq = battle->actSequence;
  // Kept as a float so that the place computations below do not fall into integer division, which
  // would put every head at 0.
  const float n = static_cast<float>(seq.size());
  const float width = bar->getContentSize().width;
  int i = 0;
  for (const FighterPtr& f : seq) {
    ++i;
    if (!f) continue;
    auto frame = tw::Sprite::create("ui/battle/bg_fighting_head.png");
    if (!frame) continue;
    frame->setScale(0.7f);
    const tw::Size fs = frame->getContentSize();
    const std::string iconPath = !f->clazzIcon.empty() ? f->clazzIcon : f->icon;
    if (auto icon = iconPath.empty() ? nullptr : tw::Sprite::create(iconPath)) {
      const float iw = icon->getContentSize().width;
      if (iw > 0) icon->setScale((fs.width - 12) / iw);
      icon->setPosition(tw::Vec2{fs.width / 2 + 1, fs.height / 2 + 2});
      frame->addChild(icon, 1);
    }
    // Heads share the bar evenly: with 4 fighters and a width of 400 they stand at 0, 100, 200 and
    // 300. Null entries are counted too and leave a gap. The name is what advanceProgress uses to
    // find the head again.
    frame->setPosition(tw::Vec2{(i - 1) / n * width, 12});
    bar->addChild(frame, 100 + i, headName(*f));
  }
}

void BattleScene::advanceProgress(const std::vector<FighterPtr>& seq) {
  // Comes before the early return, so the round number is updated even if there is no bar or no
  // order to show.
  if (roundCounter && battle) updateRoundCounter(battle->actCnt);
  tw::Node* bar = progressLayer_ ? progressLayer_->findChildByName("btl_sts_img_hp") : nullptr;
  if (!bar || seq.empty()) return;
  // The places are the living fighters' (the battle drops the dead from its order only at the
  // selection that follows this advance); a dead fighter's head is left to its death display.
  std::vector<const Fighter*> alive;
  for (const FighterPtr& f : seq)
    if (f && f->hp > 0) alive.push_back(f.get());
  std::set<std::string> living;
  for (const Fighter* f : alive) living.insert(headName(*f));
  // A head whose fighter left the order without a death display of its own fades out here.
  for (const auto& child : bar->getChildren()) {
    // Picks out the heads by their suffix; "_head" has 5 characters, so a longer name has
    // something before it. A head with running actions is skipped, which leaves a fade already
    // under way alone. The removal happens when the action runs, so the child list does not change
    // during this loop.
    const std::string& name = child->getName();
    if (name.size() > 5 && name.ends_with("_head") && !living.count(name) && child->getNumberOfRunningActions() == 0)
      child->runAction(tw::Sequence::create(tw::FadeOut::create(0.3f), tw::RemoveSelf::create()));
  }
  const float n = static_cast<float>(alive.size());
  const float width = bar->getContentSize().width;
  int i = 0;
  for (const Fighter* f : alive) {
    ++i;
    tw::Node* head = bar->getChildByName(headName(*f));
    if (!head) continue;
    // An unfinished move or fade from the previous advance is cut short and full opacity restored.
    // The new targets are absolute, so a head stopped halfway does not drift from its place.
    head->stopAllActions();
    head->setOpacity(255);
    head->setLocalZOrder(100 + i);
    // With 4 living fighters and a width of 400, the second head moves to 0, the third to 100 and
    // the fourth to 200, while the first fades out, jumps to the right end and slides back to 300.
    if (i >= 2) {
      // One place to the left.
      head->runAction(tw::MoveTo::create(0.5f, tw::Vec2{(i - 2) / n * width, 12}));
    } else {
      // The fighter about to act goes to the end of the bar.
      head->runAction(tw::Sequence::create(tw::FadeOut::create(0.1f), tw::MoveTo::create(0, tw::Vec2{width, 5}),
                                           tw::FadeIn::create(0.1f),
                                           tw::MoveTo::create(0.3f, tw::Vec2{(n - 1) / n * width, 5})));
    }
  }
}

// The key shared by showProgress and advanceProgress: side "left" and pos 3 give "left3_head". It
// must be unique within the bar.
std::string BattleScene::headName(const Fighter& f) { return f.teamSide + std::to_string(f.pos) + "_head"; }

void BattleScene::showCurSkill(const std::string& skillName, const std::string& iconPath) {
  if (!currentSkillName_) return;
  skillText->setString(skillName);
  // An empty path leaves the previous skill's icon in place.
  if (!iconPath.empty()) {
    skillIcon->setTexture(iconPath);
  }
  // Without this, the Hide of an earlier call could close the panel in the middle of the new
  // skill's display.
  currentSkillName_->stopAllActions();
  currentSkillName_->setScale(0);
  currentSkillName_->setVisible(true);
  currentSkillName_->runAction(tw::Sequence::create(tw::ScaleTo::create(0.5f, 1), tw::DelayTime::create(1),
                                                    tw::Hide::create()));
}

// Fades to 160, the alpha the mask was created with. The UI layer goes at once, taking the skill
// panel and round counter with it, while the turn-order bar stays because it is a direct child of
// the scene.
void BattleScene::showSuperMask(float duration) {
  superMaskLayer->stopAllActions();
  superMaskLayer->setOpacity(0);
  superMaskLayer->setVisible(true);
  superMaskLayer->runAction(tw::FadeTo::create(duration, 160));
  uiLayer_->setVisible(false);
}

void BattleScene::hideSuperMask(float duration) {
  superMaskLayer->stopAllActions();
  tw::Layer* ui = uiLayer_.get();
  // The UI returns only after the fade. If showSuperMask interrupts, the callback is dropped with
  // the other actions and the UI stays hidden until the next completed hide.
  superMaskLayer->runAction(tw::Sequence::create(tw::FadeOut::create(duration), tw::Hide::create(),
                                                 tw::CallFunc::create([ui] { ui->setVisible(true); })));
}

void BattleScene::showSuperRoleFlag(float duration, const json& roleId, const std::string& skillName) {
  superRoleFlagName->setString(skillName);
  // Only a whole-number role id names a flag image; anything else shows none.
  std::string image;
  // An id of 12 or 12.0 gives "12"; 12.5 or the text "12" gives no image. The float branch goes
  // through an integer because dumping 12.0 would write "12.0", and the 1e15 bound keeps that
  // conversion exact and in range.
  if (roleId.is_number_integer() || roleId.is_number_unsigned()) image = roleId.dump();
  else if (roleId.is_number_float()) {
    const double v = roleId.get<double>();
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) image = std::to_string(static_cast<long long>(v));
  }
  superRoleFlagHead->setVisible(!image.empty());
  if (!image.empty()) {
    if (auto tex = tw::TextureCache::getInstance().addImage("icon/role/battle_role_flag_" + image + ".png"))
      superRoleFlagHead->setTexture(tex);
    else superRoleFlagHead->setVisible(false);
  }
  superRoleFlagLayer->stopAllActions();
  // Enters from 200 points beyond the right edge and stops 40 right of the middle, then creeps
  // left 2 points every tenth of a second. That endless drift starts from a callback because a
  // sequence would never finish with it as a step; hideSuperRoleFlag ends it.
  superRoleFlagLayer->setPosition(tw::Vec2{visibleSize.width + 200, 500});
  superRoleFlagLayer->setVisible(true);
  superRoleFlagLayer->runAction(tw::Sequence::create(
      tw::MoveTo::create(duration, tw::Vec2{visibleSize.width / 2 + 40, 500}),
      tw::CallFunc::create([this] {
        superRoleFlagLayer->runAction(tw::RepeatForever::create(
            tw::Sequence::create(tw::DelayTime::create(0.1f), tw::MoveBy::create(0, tw::Vec2{-2, 0}))));
      })));
}

void BattleScene::hideSuperRoleFlag(float duration, Callback done) {
  // Stops the drift, then slides out to the left from wherever the flag is. The callback comes
  // after the flag is hidden, and is lost if another flag call stops these actions first.
  superRoleFlagLayer->stopAllActions();
  superRoleFlagLayer->runAction(tw::Sequence::create(tw::MoveTo::create(duration, tw::Vec2{-200, 500}),
                                                     tw::Hide::create(), tw::CallFunc::create([done] {
                                                       if (done) done();
                                                     })));
}

// Moves the layer by half the distance between the point and the screen's centre: on a 1334-wide
// screen, x = 1000 gives (667 - 1000) / 2 = -166.5. The move is relative, so successive calls add
// up until resetCamera. Stopping an unfinished camera action also discards its done callback.
void BattleScene::moveCamera(float duration, tw::Vec2 point, float scale, Callback done) {
  fighterLayer_->stopAllActions();
  const tw::Vec2 by{(visibleSize.width / 2 - point.x) / 2, (visibleSize.height / 2 - point.y) / 2};
  fighterLayer_->runAction(tw::Sequence::create(
      tw::Spawn::create(tw::ScaleTo::create(duration, scale), tw::MoveBy::create(duration, by)),
      tw::CallFunc::create([done] {
        if (done) done();
      })));
}

void BattleScene::resetCamera(float duration, Callback done) {
  fighterLayer_->stopAllActions();
  // MoveTo with a fixed target, unlike moveCamera's MoveBy, brings the layer to the same rest
  // place however many moves came before.
  fighterLayer_->runAction(tw::Sequence::create(
      tw::Spawn::create(tw::ScaleTo::create(duration, 1), tw::MoveTo::create(duration, tw::Vec2{0, -70})),
      tw::CallFunc::create([done] {
        if (done) done();
      })));
}

// Spells the round for the bitmap font, where "0" stands for ten and "20" for twenty before a
// unit: 7 gives "()7", 10 gives "()0", 13 gives "()03", 20 gives "()20" and 24 gives "()204".
std::string BattleScene::roundText(int round) {
  std::string digits;
  if (round >= 1 && round <= 9) digits = std::to_string(round);
  else if (round == 10) digits = "0";
  else if (round >= 11 && round <= 19) digits = "0" + std::to_string(round - 10);
  else if (round == 20) digits = "20";
  else if (round >= 21 && round <= 29) digits = "20" + std::to_string(round - 20);
  else if (round == 30) digits = "30";
  else digits = std::to_string(round);
  return "()" + digits;
}

void BattleScene::showRound(int round, Callback done) {
  if (!roundText_) {
    // The callback is still run when there is no label, so a caller waiting on it can go on, and
    // it is deferred through an action as in the normal case.
    if (done) runAction(tw::CallFunc::create([done] { done(); }));
    return;
  }
  roundText_->setString(roundText(round));
  // A second call within the 1.2 seconds of display replaces the first, whose done callback then
  // does not run.
  roundText_->stopAllActions();
  roundText_->setOpacity(0);
  roundText_->setVisible(true);
  roundText_->runAction(tw::Sequence::create(tw::FadeIn::create(0.2f), tw::DelayTime::create(0.8f),
                                             tw::FadeOut::create(0.2f), tw::CallFunc::create([done] {
                                               if (done) done();
                                             })));
}

std::string BattleScene::turnsRanOutText() {
  return std::to_string(Battle::kTurnsPerFighter) + "回合已用完，未分胜负，战斗失败";
}

void BattleScene::showTurnsRanOut() {
  // The child's name doubles as the guard against a second line on repeated calls.
  if (getChildByName("turns_ran_out")) return;
  auto line = tw::Label::create(turnsRanOutText(), uikit::fontOrDefault("ui/fonts/jiancuyuan.ttf"), 32);
  line->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  line->setPosition(tw::Vec2{kW / 2, kH - 100});
  line->setTextColor(tw::Color4B{255, 236, 190, 255});
  line->enableOutline(tw::Color4B{60, 20, 0, 255}, 3);
  // Above the result layers the battle's modes add over the scene.
  addChild(line, UI_ZORDER * 2 + 10, "turns_ran_out");
}

int BattleScene::counterRound(int actCnt, int fightersAtStart) {
  if (fightersAtStart <= 0) return 1;
  // Floor division that stays right for actCnt 0 (round 1).
  const int a = actCnt - 1;
  // With 8 fighters at the start, acts 1 to 8 give round 1 and act 9 gives round 2. For act 0, a
  // is -1 and q is -1, which makes round 0, and the clamp raises it to 1. Plain division would
  // truncate toward zero. The upper bound matches the "/30" label in loadRoundCounter.
  const int q = a >= 0 ? a / fightersAtStart : -((-a + fightersAtStart - 1) / fightersAtStart);
  return std::clamp(1 + q, 1, 30);
}

void BattleScene::loadRoundCounter() {
  if (roundCounter) return;
  auto bg = tw::Sprite::create("ui/battle/round_bg.png");
  if (!bg) return;
  tw::Vec2 at{0.2f * kW, 0.94f * kH};
  // Beside the turn-order bar, not under its first head: the counter must stay readable.
  if (tw::Node* bar = progressLayer_ ? progressLayer_->findChildByName("btl_sts_img_hp") : nullptr) {
    const float headHalf = 35 * 0.7f;  // a head frame at its bar scale
    const float barLeft = bar->convertToWorldSpace(tw::Vec2{0, 0}).x;
    // The sprite is centred on at.x, so half its width, half a head and a gap of 6 are taken off
    // the bar's left edge. With the edge at 260 and a width of 100 this gives 260 - 24.5 - 6 - 50
    // = 179.5, which beats the default of 266.8.
    at.x = std::min(at.x, barLeft - headHalf - 6 - bg->getContentSize().width / 2);
  }
  bg->setPosition(at);
  auto now = tw::Label::create("1", uikit::fontOrDefault("ui/fonts/cusong.ttf"), 22);
  // Anchored at its right edge, so a second digit grows to the left and the "/30" beside it keeps
  // its place.
  now->setAnchorPoint(tw::Vec2{1, 0});
  now->setPosition(tw::Vec2{45, 10});
  bg->addChild(now, 0, "round_now");
  if (director) director->roundCounter = now.get();
  auto of = tw::Label::create("/30", uikit::fontOrDefault("ui/fonts/cusong.ttf"), 22);
  of->setAnchorPoint(tw::Vec2{0, 0});
  of->setPosition(tw::Vec2{46, 10});
  bg->addChild(of, 0, "round_of");
  // A plain pointer to a child of bg; it stays valid because roundCounter holds bg, so the two
  // must be replaced together.
  roundCounterText = now.get();
  roundCounter = bg;
  uiLayer_->addChild(bg);
}

void BattleScene::updateRoundCounter(int actCnt) {
  // Before loadRoundCounter has run the pointer is null, the cast gives null, and nothing happens.
  if (auto* t = dynamic_cast<tw::Label*>(roundCounterText))
    t->setString(std::to_string(counterRound(actCnt, fightersAtStart)));
}

void BattleScene::showComboMask() {
  comboMaskLayer->setVisible(true);
  if (comboFrameAnimation) {
    comboFrameAnimation->playWithIndex(0);
  }
}

void BattleScene::hideComboMask() { comboMaskLayer->setVisible(false); }

// Flips the flag before applying the time scale. Without a director the factor is set here
// directly, ten times TIMESCALE in fast mode.
void BattleScene::toggleAccelerate() {
  isAccelerate = !isAccelerate;
  if (accelerateMark) accelerateMark->setVisible(isAccelerate);
  // The fast-mode factor joins the battle's time scale (with the director's slow motion).
  if (director) director->applyTimeScale();
  else tw::Director::getInstance()->setTimeScale(static_cast<float>(TIMESCALE * (isAccelerate ? 10 : 1)));
}

void BattleScene::onEnterTransitionDidFinish() {
  tw::Scene::onEnterTransitionDidFinish();
  // Textures are dropped after the transition, not on entry, since the outgoing screen may still
  // be drawn until then.
  auto& cache = tw::TextureCache::getInstance();
  cache.removeUnusedTextures();
  cache.removeTexturesWithKeyword("res/map/");
}

void BattleScene::onExit() {
  tw::Scene::onExit();
  // The fast mode and the slow motion are this battle's: the next screen runs at the game's
  // own time scale.
  tw::Director::getInstance()->setTimeScale(static_cast<float>(TIMESCALE));
  // Does nothing for a global that already belongs to another battle.
  releaseGlobals();
}
