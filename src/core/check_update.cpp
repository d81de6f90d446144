/*
 * Asks the server for the newest version, picks one of three outcomes and carries it out on the
 * title screen. The reply is split by parseVersionReply and judged by decideUpdate; the callback
 * in showCheckUpdateLayout then moves on to the notice, shows the full-package panel or starts a
 * download. A finished download leads back into the same check, with VERSION and the text stored
 * under kVersionKey carrying the installed version from one round to the next. The two layers at
 * the end stand apart from this flow.
 */
#include "core/check_update.h"

#include <cstdio>
#include <utility>

#include "core/begin_scene.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "core/net_wrappers.h"
#include "core/utils.h"
#include "platform/net/http.h"
#include "platform/net/update.h"
#include "platform/sys/files.h"
#include "platform/sys/storage.h"
#include "platform/ui/ui.h"

using nlohmann::json;

// "1.5~BASE" gives version "1.5" and base "BASE"; runs after the second are dropped. Without a "~"
// the base stays empty, which decideUpdate can never turn into Download.
VersionReply parseVersionReply(const json& reply) {
  VersionReply out;
  if (!reply.is_string()) return out;
  out.text = true;
  const auto runs = stringSplit(reply.get<std::string>(), "~");
  if (!runs.empty()) out.version = runs[0];
  if (runs.size() > 1) out.base = runs[1];
  return out;
}

std::optional<long long> majorVersion(const std::string& version) {
  const auto runs = stringSplit(version, ".");
  if (runs.empty()) return std::nullopt;
  const std::string& first = runs[0];
  // Twelve digits at most keep std::stoll within long long, so it cannot throw; the digit test
  // also turns away signs, spaces and forms such as "v1".
  if (first.empty() || first.size() > 12 ||
      first.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoll(first);
}

// Only equality and the major numbers count. With an http or https base, "1.4" against "2.0" gives
// FullPackage, while "1.4" against "1.5" or "1.3" gives Download.
UpdateAction decideUpdate(const std::string& installed, const VersionReply& reply,
                          bool needUpdate) {
  if (!needUpdate || !reply.text) return UpdateAction::None;
  if (reply.version == installed) return UpdateAction::None;
  const auto mine = majorVersion(installed);
  const auto theirs = majorVersion(reply.version);
  if (!mine || !theirs) return UpdateAction::None;  // nothing to compare against
  if (*mine < *theirs) return UpdateAction::FullPackage;
  // rfind from position 0 can match only at the very start, so this is a prefix test. Any other
  // base, an empty one included, ends in None.
  const bool http = reply.base.rfind("http://", 0) == 0 || reply.base.rfind("https://", 0) == 0;
  return http ? UpdateAction::Download : UpdateAction::None;
}

// The parts are joined as they are, so base must bring its own trailing separator. The archive is
// named after the version being left: "1.4" asks for "update_1.4.zip".
std::string updateArchiveUrl(const std::string& base, const std::string& installed) {
  return base + "update_" + installed + ".zip";
}

std::string updateFolder() { return tw::Files::instance().writablePath() + "update"; }

void BeginScene::showCheckUpdateLayout() {
  auto& files = tw::Files::instance();
  const std::string folder = updateFolder();
  files.makeDirs(folder);
  const std::string stored = loginStorage().getText(kVersionKey);
  // A stored version wins over the current VERSION. After a download this is how the next round
  // learns the new version.
  if (!stored.empty()) VERSION = stored;
  // The reply may come after the scene is gone. alive_ dies with the scene, so each callback tests
  // this weak pointer before it touches `this`.
  std::weak_ptr<int> alive = alive_;
  netRequest_GetNextGameVersion(VERSION, [this, alive, folder](const json& reply, bool ok) {
    if (alive.expired() || !ok) return;
    const VersionReply version = parseVersionReply(reply);
    if (version.text) UPDATE_HOTUPDATE_DOWNLOADURL = version.base;
    switch (decideUpdate(VERSION, version, ISNEEDUPDATE)) {
      case UpdateAction::None:
        getNoticeDataBegin();
        return;
      case UpdateAction::FullPackage:
        tw::ui::require(root(), "pnl_game_update")->setVisible(true);
        tw::ui::require(root(), "fullUpdateLayer")->setVisible(true);
        return;
      case UpdateAction::Download: break;
    }
    tw::ui::require(root(), "pnl_game_update")->setVisible(true);
    tw::ui::require(root(), "hotUpdateLayer")->setVisible(true);
    tw::ui::require<tw::ui::Text>(root(), "lbl_progress")->setString("0%");
    tw::ui::require<tw::ui::LoadingBar>(root(), "prg_update")->setPercent(0);
    const std::string url = updateArchiveUrl(version.base, VERSION);
    std::printf("%s\n", url.c_str());
    // Held in a member because the download goes on after this callback has returned.
    downloader_ = std::make_unique<tw::UpdateDownloader>(url, "", folder, &netHttpClient());
    downloader_->setConnectionTimeout(3);
    downloader_->setVersion(VERSION);
    // The installed version is stored once the files are in place, so the next check finds
    // this version and does not fetch the same archive again.
    downloader_->recordAppliedVersion(version.version, &loginStorage(), kVersionKey);
    downloader_->onProgress = [this, alive](int percent) {
      if (!alive.expired()) showUpdateProgress(percent);
    };
    downloader_->onSuccess = [this, alive, folder] {
      if (alive.expired()) return;
      std::printf("downloading ok\n");
      tw::Files::instance().addSearchPath(folder);
      tw::Files::instance().purgeCache();
      tw::ui::require(root(), "pnl_game_update")->setVisible(false);
      tw::ui::require(root(), "hotUpdateLayer")->setVisible(false);
      // The downloader is still reporting: drop it and check again on the next frame.
      scheduleOnce(
          [this](float) {
            // With the stored version now equal to the reply's, this round ends in None and
            // reaches the notice; if the server names yet another version, it is judged afresh.
            downloader_.reset();
            showCheckUpdateLayout();
          },
          0, "update_check_again");
    };
    downloader_->onError = [this, alive](tw::UpdateError error, const std::string&) {
      if (alive.expired()) return;
      // Handled like UpdateAction::None: the panels opened above are hidden again and the road
      // goes on.
      if (error == tw::UpdateError::NoNewVersion) {
        std::printf("no new version\n");
        tw::ui::require(root(), "pnl_game_update")->setVisible(false);
        tw::ui::require(root(), "hotUpdateLayer")->setVisible(false);
        getNoticeDataBegin();
      } else if (error == tw::UpdateError::Network) {
        std::printf("network error\n");
      } else {
        std::printf("error\n");
      }
    };
    downloader_->start();
  });
}

// ---- the two small layers nothing opens ----

std::shared_ptr<CheckUpdate> CheckUpdate::create(json data,
                                                 std::function<void(CheckUpdate*)> callback) {
  auto layer = std::make_shared<CheckUpdate>();
  layer->data = std::move(data);
  auto panel = tw::ui::Layout::create();
  panel->setContentSize(tw::Size{DESIGN_WIDTH, DESIGN_HEIGHT});
  panel->setTouchEnabled(true);
  auto text = tw::ui::Text::create("我是檢查更新", "", 30);
  text->setPosition(tw::Vec2{DESIGN_WIDTH / 2.f, DESIGN_HEIGHT / 2.f});
  panel->addChild(text);
  // A raw pointer, because the layer owns the panel and the panel owns the listener: a shared_ptr
  // captured here would form a cycle and keep the layer alive.
  CheckUpdate* self = layer.get();
  panel->addTouchEventListener([self, callback](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t != tw::ui::TouchEventType::Ended) return;
    // Called before the removal, so the callback still gets a layer that is in place.
    if (callback) callback(self);
    self->removeFromParent();
  });
  layer->addChild(panel);
  return layer;
}

std::shared_ptr<ProgressBarLayer> ProgressBarLayer::create(float seconds,
                                                           std::function<void()> callback) {
  auto layer = std::make_shared<ProgressBarLayer>();
  tw::ui::LayoutRef layout(kLayout);
  auto* bar = layout.require<tw::ui::LoadingBar>("ProgressBar");
  bar->setPercent(0);
  bar->setVisible(true);
  layer->addChild(layout.root());
  ProgressBarLayer* self = layer.get();
  // 5 seconds give a tick of 0.05. Zero or negative durations give a tick of 0 instead of a
  // negative interval.
  const float tick = seconds > 0 ? seconds / 100.f : 0.f;
  layer->schedule(
      [self, bar, callback](float) {
        // Tested before the step, so the full bar stays up for one tick: 100 ticks fill it and the
        // 101st ends it. Unscheduling comes first so that the callback cannot run twice.
        if (bar->getPercent() >= 100) {
          self->unschedule("progress_tick");
          if (callback) callback();
          self->removeFromParent();
          return;
        }
        bar->setPercent(bar->getPercent() + 1);
      },
      tick, "progress_tick");
  return layer;
}
