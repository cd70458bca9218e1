#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tonvaro {

// What the part and pattern commands of the screens' menus say: the
// question a command asks before it acts and the message it shows when it
// is done, by command code. Both screens read them here.
struct CommandQuestion {
    std::string title, message;
    std::vector<std::string> buttons;
};

// The question of command `code` for part `part` (0-based); none for a
// command that acts at once.
std::optional<CommandQuestion> commandQuestion(int32_t code, int part);

// The message of command `code` when it is done; empty for none.
std::string commandDoneMessage(int32_t code);

}  // namespace tonvaro
