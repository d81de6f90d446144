/*
 * Keeps one portrait image on disk and puts it on a widget. showForWorldMap leads the flow: it
 * checks the channel, shows the file if there is one, and otherwise starts fetch, whose callback
 * shows the file later. The path comes from headImagePath, which also creates and joins the
 * folder, so callers need no preparation. The file itself is the state shared between calls: its
 * presence decides whether a request is made.
 */
#include "hub/head_image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/global_vars.h"
#include "hub/hub_settings.h"
#include "platform/net/http.h"
#include "platform/sys/files.h"
#include "platform/ui/image_view.h"

namespace headimage {

namespace {

constexpr float kPortraitSide = 86;

bool startsWithNoCase(const std::string& s, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i) {
    if (i >= s.size()) return false;
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string ensureUpdateFolder() {
  auto& files = tw::Files::instance();
  const std::string folder = files.writablePath() + "update";
  files.makeDirs(folder);
  // Joined once: a folder already on the path keeps its place (adding it again would move it
  // behind folders added since).
  bool present = false;
  // Entries are compared in their form with a trailing slash.
  for (const auto& p : files.searchPaths()) present = present || p == folder + "/";
  if (!present) files.addSearchPath(folder);
  return folder;
}

std::string headImagePath() { return ensureUpdateFolder() + "/headImage.png"; }

bool hasHeadImage() {
  // With the error code overload a failed lookup does not throw and counts as no image, as does a
  // folder of that name.
  std::error_code ec;
  return std::filesystem::is_regular_file(headImagePath(), ec);
}

void showIn(tw::ui::ImageView* portrait) {
  if (!portrait) return;
  portrait->loadTexture(headImagePath());
  portrait->setAnchorPoint({0, 0});
  const tw::Size s = portrait->getImageSize();
  // Each axis is scaled on its own, so a 172 x 43 image gets 0.5 and 2 and is stretched to a
  // square. The size test prevents a division by zero.
  if (s.width > 0 && s.height > 0) portrait->setScale(kPortraitSide / s.width, kPortraitSide / s.height);
}

bool isHeadImageChannel() {
  const std::string& channel = hubSettings().headImageChannelId;
  // An empty configured id turns the feature off, even when CHANNELID is empty too.
  return IS_USE_PLUGIN && !channel.empty() && CHANNELID == channel;
}

bool isFetchableUrl(const std::string& url) {
  std::size_t rest = 0;
  if (startsWithNoCase(url, "http://")) rest = 7;
  else if (startsWithNoCase(url, "https://")) rest = 8;
  else return false;
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  // Unsigned, so that bytes above 0x7f are not taken for negative values and refused as control
  // bytes.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;  // no blanks or control bytes in the address
  return true;
}

bool decodesAsImage(const std::string& bytes) {
  if (bytes.empty()) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return false;
  // The 1 hands `rw` over to be closed by the loader, on failure too, so it must not be closed
  // again here.
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  const bool ok = s && s->w > 0 && s->h > 0;
  if (s) SDL_FreeSurface(s);
  return ok;
}

void fetch(const std::string& url, std::function<void(const FetchResult&)> done, tw::HttpClient* client) {
  if (!isFetchableUrl(url)) {
    std::fprintf(stderr, "head image: only http and https addresses are fetched\n");
    if (done) done({});
    return;
  }
  const std::string target = headImagePath();
  // Staged beside the target, so the rename stays within one folder and an existing image is
  // replaced only by a checked one.
  const std::string staging = target + ".download";
  tw::HttpDownload request;
  request.url = url;
  request.path = staging;
  request.timeoutMs = hubSettings().headImageTimeoutMs;
  request.maxBytes = hubSettings().headImageMaxBytes;
  tw::HttpClient& http = client ? *client : tw::HttpClient::instance();
  // The paths are captured by value because the callback outlives this call.
  http.download(std::move(request), {}, [target, staging, done](const tw::HttpResponse& r) {
    std::printf("收到状态码:%ld\n", r.status);
    FetchResult result{r.status, false};
    std::error_code ec;
    if (r.ok()) {
      const auto body = tw::Files::instance().tryRead(staging);
      if (body && decodesAsImage(*body)) {
        std::filesystem::rename(staging, target, ec);
        result.written = !ec;
      } else {
        std::fprintf(stderr, "head image: the reply is not an image\n");
      }
    }
    // Runs on each outcome; after a successful rename there is nothing left to remove. It
    // overwrites `ec`, so `written` has to be set before it.
    std::filesystem::remove(staging, ec);
    if (done) done(result);
  });
}

bool showForWorldMap(const std::shared_ptr<tw::ui::ImageView>& portrait, const std::string& url,
                     tw::HttpClient* client) {
  if (!isHeadImageChannel()) return false;
  ensureUpdateFolder();
  if (hasHeadImage()) {
    showIn(portrait.get());
    if (portrait) portrait->setLocalZOrder(100000);
    return false;
  }
  // Held weakly, so a pending download does not keep the portrait alive. If the portrait is gone,
  // the written file still serves the next call.
  std::weak_ptr<tw::ui::ImageView> weak = portrait;
  fetch(url, [weak](const FetchResult& r) {
    auto alive = weak.lock();
    if (!r.written || !alive) return;
    showIn(alive.get());
    alive->setLocalZOrder(3);
  }, client);
  return true;
}

}  // namespace headimage
