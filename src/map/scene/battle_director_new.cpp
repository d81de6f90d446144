#include "map/scene/battle_director_new.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/global_vars.h"
#include "core/utils.h"
#include "map/map_manager.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "platform/render/label.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/text.h"
#include "ui/ui_kit.h"

using json = nlohmann::json;

namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

std::string textOf(tw::Node* n) {
  if (auto* l = dynamic_cast<tw::Label*>(n)) return l->getString();
  if (auto* b = dynamic_cast<tw::BitmapLabel*>(n)) return b->getString();
  if (auto* t = dynamic_cast<tw::ui::Text*>(n)) return t->getString();
  return {};
}

void setTextOf(tw::Node* n, const std::string& s) {
  if (auto* l = dynamic_cast<tw::Label*>(n)) l->setString(s);
  else if (auto* b = dynamic_cast<tw::BitmapLabel*>(n)) b->setString(s);
  else if (auto* t = dynamic_cast<tw::ui::Text*>(n)) t->setString(s);
}

std::optional<double> numberOf(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool isNoneType(const json& t) { return t.is_null() || (t.is_string() && t.get<std::string>() == "none"); }

// Removes a node at its next frame (never from inside its own listeners).
void hideAndRemove(tw::Node* n) {
  if (!n) return;
  n->runAction(tw::Sequence::create(tw::Hide::create(), tw::RemoveSelf::create()));
}

std::shared_ptr<BattleDirectorNEW>& shownSlot() {
  static std::shared_ptr<BattleDirectorNEW> shown;
  return shown;
}

}  // namespace

BattleDirectorView mapSceneView() {
  BattleDirectorView v;
  auto* scene = MapScene::running();
  std::weak_ptr<tw::Scene> weak = tw::Director::getInstance()->getRunningSceneShared();
  auto live = [weak, scene]() -> MapScene* {
    auto s = weak.lock();
    if (!s || !scene || tw::Director::getInstance()->getRunningScene() != s.get()) return nullptr;
    return scene;
  };
  v.alive = [live] { return live() != nullptr; };
  v.squadHpLabel = [live]() -> tw::Node* {
    auto* s = live();
    return s && s->newUILayer ? s->newUILayer->lbl_hp : nullptr;
  };
  v.monsterHpLabel = [live](GridPos g) -> tw::Node* {
    auto* s = live();
    if (!s || !MapGrid::inBounds(g)) return nullptr;
    auto* node = s->cellNode(toTile(g), MapLayerName::event);
    auto* badge = node ? node->getChildByName("attribute") : nullptr;
    return badge ? badge->getChildByName("value") : nullptr;
  };
  v.currentBattlePoint = [] { return MapManager::getInstance().getCurrentBattlePoint(); };
  v.monsters = [live]() -> const std::vector<MapMonsterInfo>* {
    auto* s = live();
    return s ? &s->monster_info : nullptr;
  };
  v.setPlaySkillAnimation = [live](bool on) {
    if (auto* s = live()) s->isPlaySkillAnimation = on;
  };
  return v;
}

struct BattleDirectorNEW::StepRun {
  BattleStep step;
  std::weak_ptr<tw::SkeletonAnimation> attacker, defender;
  bool hit = false;
  bool done = false;
  Callback callback;
};

BattleDirectorNEW::BattleDirectorNEW(std::vector<BattleStep> steps, BattleDirectorView view)
    : battle_animation_data(std::move(steps)), view_(std::move(view)) {}

std::shared_ptr<BattleDirectorNEW> BattleDirectorNEW::create(std::vector<BattleStep> steps, BattleDirectorView view) {
  return std::shared_ptr<BattleDirectorNEW>(new BattleDirectorNEW(std::move(steps), std::move(view)));
}

void BattleDirectorNEW::setRole(const TeamPtr& team, const std::shared_ptr<tw::SkeletonAnimation>& skeleton) {
  if (team) roles_[team.get()] = skeleton;
}

std::shared_ptr<tw::SkeletonAnimation> BattleDirectorNEW::roleOf(const TeamPtr& team) const {
  if (!team) return nullptr;
  auto it = roles_.find(team.get());
  return it == roles_.end() ? nullptr : it->second.lock();
}

void BattleDirectorNEW::sound(const std::string& file) const {
  if (view_.playSound) view_.playSound(file);
  else uikit::playSound(file);
}

void BattleDirectorNEW::playBattleAnimation(Callback callback) { playNext(std::move(callback)); }

void BattleDirectorNEW::finishPlaying(const Callback& callback) {
  // The last step's handlers go with the playing; the callback runs once, after them.
  for (auto& w : handled_)
    if (auto s = w.lock()) {
      s->setEventListener(nullptr);
      s->setEndListener(nullptr);
      s->setCompleteListener(nullptr);
    }
  handled_.clear();
  auto keep = shared_from_this();
  finished_ = true;
  if (alive() && callback) callback();
  if (BATTLE_DIRECTOR == this) BATTLE_DIRECTOR = nullptr;
}

void BattleDirectorNEW::playNext(Callback callback) {
  if (!alive()) {
    // The scene has gone: nothing more is shown and nobody is called back.
    battle_animation_data.clear();
    for (auto& w : handled_)
      if (auto s = w.lock()) {
        s->setEventListener(nullptr);
        s->setEndListener(nullptr);
        s->setCompleteListener(nullptr);
      }
    handled_.clear();
    if (BATTLE_DIRECTOR == this) BATTLE_DIRECTOR = nullptr;
    return;
  }
  if (battle_animation_data.empty()) return finishPlaying(callback);
  auto run = std::make_shared<StepRun>();
  run->step = battle_animation_data.front();
  battle_animation_data.erase(battle_animation_data.begin());
  auto att = roleOf(run->step.attacker), def = roleOf(run->step.defender);
  if (!att || !def) return finishPlaying(callback);
  run->attacker = att;
  run->defender = def;
  run->callback = std::move(callback);
  handled_ = {att, def};
  auto self = shared_from_this();

  // The struck side's animation ended (its "end" event, or its end without one): the next step.
  auto goOn = [self, run] {
    if (run->done) return;
    run->done = true;
    if (!self->alive()) return self->playNext(run->callback);
    auto a = run->attacker.lock();
    if (!a) return;
    self->sound("sound/ui/beAttacked.wav");
    a->runAction(tw::CallFunc::create([self, run] {
      for (const auto& w : {run->attacker, run->defender})
        if (auto s = w.lock()) {
          s->setEventListener(nullptr);
          s->setEndListener(nullptr);
          s->setCompleteListener(nullptr);
        }
      self->playNext(run->callback);
    }));
  };

  // The blow lands: the struck animation, the text, the strike effect, the sound.
  auto land = [self, run, goOn] {
    auto a = run->attacker.lock();
    auto d = run->defender.lock();
    if (!a || !d || !self->alive()) return;
    const bool first = !run->hit;
    run->hit = true;
    const BattleStep& st = run->step;
    d->setScaleX(static_cast<float>(st.defender_animation_scale));
    d->setAnimation(0, st.defender_animation_name, false);
    if (first) {
      const std::string name = st.defender_animation_name;
      d->setEventListener([goOn](int, const std::string&, const tw::SkeletonEvent& e) {
        if (contains(e.name, "end")) goOn();
      });
      d->setCompleteListener([goOn, name](int track, const std::string& anim, int) {
        if (track == 0 && anim == name) goOn();
      });
      d->setEndListener(nullptr);
    }
    self->playText(st.animSide, d.get(), st.damage, nullptr, "none", nullptr);
    self->showHitEffect(st.animSide, a.get(), static_cast<float>(st.attacker_animation_scale));
    self->sound("sound/ui/attack.wav");
  };

  att->setScaleX(static_cast<float>(run->step.attacker_animation_scale));
  att->setAnimation(0, run->step.attacker_animation_name, false);
  const std::string strike = run->step.attacker_animation_name;
  att->setEventListener([land](int, const std::string&, const tw::SkeletonEvent& e) {
    if (contains(e.name, "hit")) land();
  });
  // A strike without a "hit" event lands at its end.
  att->setCompleteListener([run, land, strike](int track, const std::string& anim, int) {
    if (track == 0 && anim == strike && !run->hit) land();
  });
  att->setEndListener(nullptr);
}

void BattleDirectorNEW::showHitEffect(const std::string&, tw::Node* node, float scaleX) {
  if (!node || !node->getParent() || !alive()) return;
  auto fx = tw::SkeletonAnimation::createWithFiles("anim/effect_attack.json", "anim/effect_attack.atlas", 1.f);
  if (!fx) return;
  tw::Node* parent = node->getParent();
  const tw::Size ps = parent->getContentSize();
  fx->setAnchorPoint({0.5f, 0.5f});
  fx->setPosition(ps.width / 2 + 40, ps.height / 2 - 20);
  fx->setScaleX(scaleX);
  fx->setLocalZOrder(UI_ZORDER);
  tw::SkeletonAnimation* raw = fx.get();
  fx->setCompleteListener([raw](int, const std::string&, int) { hideAndRemove(raw); });
  fx->setAnimation(0, "animation", false);
  parent->addChild(fx);
}

std::pair<std::string, std::string> BattleDirectorNEW::effectFilesOf(int type, const json& skill) {
  switch (type) {
    case SKILL_FIRE: case SKILL_BURN: return {"anim/huoyan.json", "anim/huoyan.atlas"};
    case SKILL_BOMB: {
      const json name = skill.is_object() ? skill.value("name", json()) : json();
      if (name == "fire" || name == "Flame") return {"anim/baozhahuo.json", "anim/baozhahuo.atlas"};
      return {};
    }
    case SKILL_ICE: case SKILL_LASER: return {"anim/bing.json", "anim/bing.atlas"};
    case SKILL_ELECTRIC: case SKILL_CONDUCTIVE_ELECTRIC: return {"anim/dian.json", "anim/dian.atlas"};
    case SKILL_HEAL: case SKILL_BLOW: return {"anim/zhiliao.json", "anim/zhiliao.atlas"};
    default: return {};
  }
}

std::shared_ptr<tw::Node> BattleDirectorNEW::playSkillAnim(const json& skill, tw::Node* tileNode, TilePos cell,
                                                           int type, bool loop) {
  const auto [data, atlas] = effectFilesOf(type, skill);
  if (data.empty()) {
    if ((type == SKILL_BOMB || type == SKILL_NORMAL_DMG) && view_.setPlaySkillAnimation) view_.setPlaySkillAnimation(false);
    return nullptr;
  }
  auto clear = [view = view_] {
    if (view.setPlaySkillAnimation) view.setPlaySkillAnimation(false);
  };
  if (!tileNode || !tileNode->getParent() || !alive()) {
    if (!loop) clear();
    return nullptr;
  }
  auto fx = tw::SkeletonAnimation::createWithFiles(data, atlas, 1.f);
  if (!fx) {
    if (!loop) clear();
    return nullptr;
  }
  fx->setAnimation(0, "animation", loop);
  fx->advance(0);
  const tw::Vec2 at = tileNode->getPosition();
  fx->setPosition(at.x + TILE_WIDTH / 2.f, at.y + TILE_FLOOR_THICKNESS + 50.f);
  if (!loop) {
    tw::SkeletonAnimation* raw = fx.get();
    fx->setCompleteListener([raw, clear](int, const std::string&, int) {
      hideAndRemove(raw);
      clear();
    });
  }
  tileNode->getParent()->addChild(fx);
  setOrder(tileNode->getParent(), fx.get(), cell.x, cell.y, TILE_MAIN_ROLE);
  return fx;
}

std::string BattleDirectorNEW::numberText(double v) { return formatNumber(v); }

BattleDirectorNEW::TextLook BattleDirectorNEW::lookOf(double amount, const json& type) {
  if (amount > 0) return {"ui/fonts/font_battle_red.fnt", "-" + numberText(amount), -amount};
  if (amount < 0) return {"ui/fonts/font_battle_green.fnt", "+" + numberText(-amount), -amount};
  std::string text = "0";
  if (isNoneType(type)) {
    text = "格挡";
  } else if (type.is_number()) {
    const int t = type.get<int>();
    if (t == SKILL_FIRE || t == SKILL_BOMB || t == SKILL_BURN) text = "火焰免疫";
    else if (t == SKILL_ICE) text = "冰冻免疫";
    else if (t == SKILL_ELECTRIC || t == SKILL_CONDUCTIVE_ELECTRIC) text = "电免疫";
  }
  return {"ui/fonts/buff.fnt", text, 0};
}

void BattleDirectorNEW::updateLabel(const std::string& side, double change, const MapPointPtr& given) {
  if (!alive()) return;
  if (side == "left") {
    tw::Node* label = view_.squadHpLabel ? view_.squadHpLabel() : nullptr;
    if (!label) return;
    const std::string s = textOf(label);
    const auto slash = s.find('/');
    if (slash == std::string::npos) return;
    const auto cur = numberOf(s.substr(0, slash));
    const auto max = numberOf(s.substr(slash + 1));
    if (!cur || !max) return;
    // Never below 0 and never above the maximum after the "/".
    const double now = std::min(*max, std::max(0.0, *cur + change));
    setTextOf(label, numberText(now) + "/" + s.substr(slash + 1));
    return;
  }
  MapPointPtr point = given ? given : (view_.currentBattlePoint ? view_.currentBattlePoint() : nullptr);
  const auto* monsters = view_.monsters ? view_.monsters() : nullptr;
  if (!point || !monsters) return;
  for (const MapMonsterInfo& m : *monsters) {
    if (!m.point || m.point->x != point->x || m.point->y != point->y) continue;
    tw::Node* label = view_.monsterHpLabel ? view_.monsterHpLabel({m.point->x, m.point->y}) : nullptr;
    if (!label) return;
    const auto cur = numberOf(textOf(label));
    if (!cur) return;
    setTextOf(label, numberText(std::max(0.0, *cur + change)));
    return;
  }
}

void BattleDirectorNEW::playText(const std::string& side, tw::Node* node, std::optional<double> amount,
                                 MapPointPtr point, const json& skillType, Callback callback) {
  if (!amount) {
    if (callback) callback();
    return;
  }
  if (!alive()) return;
  const TextLook look = lookOf(*amount, skillType);
  auto self = shared_from_this();
  auto after = [self, side, change = look.change, point, callback] {
    if (!self->alive()) return;
    self->updateLabel(side, change, point);
    if (callback) callback();
  };
  tw::Node* parent = node ? node->getParent() : nullptr;
  auto text = parent ? tw::BitmapLabel::create(look.text, look.font) : nullptr;
  if (!text) {
    after();
    return;
  }
  const tw::Size ps = parent->getContentSize();
  text->setAnchorPoint({0.5f, 0.5f});
  text->setPosition(ps.width / 2, ps.height / 2);
  text->setScale(3);
  text->setName("battle_text");
  parent->addChild(text);
  tw::Node* raw = text.get();
  text->runAction(tw::Sequence::create(tw::ScaleTo::create(0.5f, 1.f), tw::CallFunc::create([after, raw] {
                                         after();
                                         raw->runAction(tw::RemoveSelf::create());
                                       })));
}

void showBattle(const std::shared_ptr<BattleDirectorNEW>& director, BattleDirectorNEW::Callback callback) {
  if (!director) return;
  shownSlot() = director;
  BATTLE_DIRECTOR = director.get();
  std::weak_ptr<BattleDirectorNEW> weak = director;
  // A fight whose scene goes is dropped at the next frame: its actions never run again.
  auto* d = tw::Director::getInstance();
  auto hook = std::make_shared<tw::FrameHookHandle>();
  *hook = d->addFrameHook([weak, hook] {
    auto p = weak.lock();
    if (p && p->isShowing()) return;
    if (p && BATTLE_DIRECTOR == p.get()) BATTLE_DIRECTOR = nullptr;
    if (p && shownSlot() == p) shownSlot().reset();
    tw::Director::getInstance()->post([hook] { tw::Director::getInstance()->removeFrameHook(*hook); });
  });
  director->playBattleAnimation([weak, callback] {
    if (callback) callback();
    auto d = weak.lock();
    if (d && BATTLE_DIRECTOR == d.get()) BATTLE_DIRECTOR = nullptr;
    if (shownSlot() == d) {
      // Released at the next frame: the callback may still be running inside its handlers.
      tw::Director::getInstance()->post([d] {
        if (shownSlot() == d) shownSlot().reset();
      });
    }
  });
}

std::shared_ptr<BattleDirectorNEW> shownBattleDirector() { return shownSlot(); }
