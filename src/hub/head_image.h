// The channel login's head image: the writable "update" folder (joined to the search path
// once), the file "headImage.png" in it, and its download. The address is outside
// input: only http and https are fetched, the body is capped in size and time, and it must
// decode as an image before it is written (to a temporary file renamed over the target), so a
// broken or hostile reply never leaves a file behind.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tw {
class HttpClient;
namespace ui {
class ImageView;
}
}  // namespace tw

namespace headimage {

/// Creates the writable "update" folder when missing and adds it to the end of the search path
/// unless it is already there (then its place stays). Returns the folder.
std::string ensureUpdateFolder();
/// The head image file: the "update" folder followed by "/headImage.png".
std::string headImagePath();
/// True when the head image file exists.
bool hasHeadImage();
/// Shows the file in `portrait`: anchored at its lower-left corner, scaled to 86 x 86 points.
void showIn(tw::ui::ImageView* portrait);
/// Whether the channel that logged in is the head-image channel (hubSettings) with the SDK on.
bool isHeadImageChannel();

/// True for an absolute http:// or https:// address with a host (no other scheme is fetched).
bool isFetchableUrl(const std::string& url);
/// True when `bytes` decode as a PNG or JPEG image (no GL needed).
bool decodesAsImage(const std::string& bytes);

/// Outcome of a fetch: the HTTP status (0 when none was received or the address was refused)
/// and whether the file was written.
struct FetchResult {
  long status = 0;
  bool written = false;
};
/// GETs `url` (limits from hubSettings) through `client` (the director's client when null) and,
/// for a status from 200 to 206 whose body decodes as an image, writes it to headImagePath()
/// through a temporary file. Prints "收到状态码:" and the status. `done` runs once, inside a
/// later poll of the client; an address that is not fetchable calls it at once with status 0.
void fetch(const std::string& url, std::function<void(const FetchResult&)> done, tw::HttpClient* client = nullptr);

/// The world map's head image, for its portrait `portrait`: nothing unless isHeadImageChannel();
/// then the update folder is made (and joined); a file already there is shown at once at
/// z-order 100000 without any request; otherwise `url` (HEADIMAGE of the channel login) is
/// fetched once and, when written, shown at z-order 3 while the portrait still lives. Returns
/// true when a fetch was started. Call it once per world map: a failed fetch is not retried.
bool showForWorldMap(const std::shared_ptr<tw::ui::ImageView>& portrait, const std::string& url,
                     tw::HttpClient* client = nullptr);

}  // namespace headimage
