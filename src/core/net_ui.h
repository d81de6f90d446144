// What the request layer and the error handler show the player: the toast, the network mask
// and the retry dialog. The UI kit installs the real widgets with setNetUi(); until then a
// default that prints is in place.
#pragma once

#include <functional>
#include <memory>
#include <string>

class NetUi {
 public:
  virtual ~NetUi() = default;
  /// Toast on the running scene. Empty text: the toast's own default text. mode "" is the
  /// normal toast; "mainError" the small text of the development error handler.
  virtual void toast(const std::string& text, const std::string& mode) = 0;
  /// Adds one network mask ("NetworkRequestMask") to the running scene.
  virtual void addNetworkMask() = 0;
  /// Removes one network mask from the running scene, if it holds one.
  virtual void removeNetworkMask() = 0;
  /// Error dialog with `text`, confirm button "重连" (onRetry) and cancel button "取消"
  /// (onCancel); exactly one of the two is called when the player answers.
  virtual void retryDialog(const std::string& text, std::function<void()> onRetry,
                           std::function<void()> onCancel) = 0;
};

/// The interface in use (never null).
NetUi& netUi();
/// Installs `ui`; null puts the printing default back.
void setNetUi(std::shared_ptr<NetUi> ui);
