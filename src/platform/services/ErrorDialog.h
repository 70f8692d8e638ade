#pragma once
// A message for a player who started the game from a desktop menu, where nothing shows
// standard error: a small system dialog with one button. Returns false where no dialog can be
// shown (no display); the caller has printed the message to standard error anyway.
#include <string>

namespace pw {

bool ShowErrorDialog(const std::string& title, const std::string& message);

}  // namespace pw
