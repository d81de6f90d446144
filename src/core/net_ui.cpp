#include "core/net_ui.h"

#include <cstdio>

namespace {

// Prints what would be shown; the retry dialog counts as cancelled at once.
class PrintingNetUi final : public NetUi {
 public:
  void toast(const std::string& text, const std::string& mode) override {
    std::printf("[toast%s%s] %s\n", mode.empty() ? "" : " ", mode.c_str(), text.c_str());
    std::fflush(stdout);
  }
  void addNetworkMask() override {}
  void removeNetworkMask() override {}
  void retryDialog(const std::string& text, std::function<void()>,
                   std::function<void()> onCancel) override {
    std::printf("[dialog] %s (重连 / 取消)\n", text.c_str());
    std::fflush(stdout);
    if (onCancel) onCancel();
  }
};

std::shared_ptr<NetUi>& slot() {
  static std::shared_ptr<NetUi> ui = std::make_shared<PrintingNetUi>();
  return ui;
}

}  // namespace

NetUi& netUi() { return *slot(); }

void setNetUi(std::shared_ptr<NetUi> ui) {
  slot() = ui ? std::move(ui) : std::make_shared<PrintingNetUi>();
}
