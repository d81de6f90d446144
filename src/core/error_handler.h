// The global error handler: every error raised in a callback the engine delivers, and every
// undecodable server reply, ends here.
#pragma once

#include <string>

/// Reports `message` (with an optional call stack `traceback`) and returns the message. The
/// published setting sends "log.SaveClientError" on the game channel and shows
/// "游戏出错了！请联系客服妹妹！" once its reply comes; without a game server yet it only prints.
/// The development setting prints the error between two lines of dashes and shows it in the
/// small "mainError" toast. Never throws; the login token and password are masked in output.
std::string G_TRACKBACK(const std::string& message, const std::string& traceback = {});
/// Makes G_TRACKBACK the engine's global error handler (tw::setErrorHandler).
void installErrorHandler();
