/*
 * Turns a command code into the words shown around it: the question put before the command acts
 * and the short message once it is done. The two switches are independent lookups with no shared
 * state, so a code may appear in one, both or neither: the transpose and shift codes have only a
 * done message, and kDeleteAllUserPatterns has only a question. A new command needs a case in each
 * switch whose text it wants, otherwise the defaults treat it as having none.
 */
#include "panel/CommandTexts.h"

#include <cstdio>

#include "panel/MenuNumbers.h"

namespace tonvaro {

namespace {

// Parts count from 0 in the code but from 1 on screen, with at least two digits: part 0 gives "01"
// and part 15 gives "16". Sixteen characters are room enough for any int, sign and terminator
// included.
std::string partNumber(int part) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", part + 1);
    return text;
}

}  // namespace

std::optional<CommandQuestion> commandQuestion(int32_t code, int part) {
    // Shared by the plain confirmations; the quantize and delete questions bring lists of their
    // own, and Cancel is the last button in all of them.
    const std::vector<std::string> yesCancel{"Yes", "Cancel"};
    switch (code) {
    case kQuantizePart:
        return CommandQuestion{"Quantize Part",
                               "Select quantize note method:",
                               {"Quantize note Start", "Quantize note Length", "Quantize Start & Length", "Cancel"}};
    case kResetPartVelocities:
        return CommandQuestion{"Reset Note Velocities?",
                               "Do you want reset all note velocities in Part " + partNumber(part) +
                                   " to default value?",
                               yesCancel};
    case kClearPartAutomation:
        return CommandQuestion{"Clear Part Automation?",
                               "Do you want to clear recorded automation in Part " + partNumber(part) + "?", yesCancel};
    case kClearMfxAutomation:
        return CommandQuestion{"Clear MFX Automation?", "Do you want to clear recorded MFX automation?", yesCancel};
    case kEmptyCurrentPattern:
        return CommandQuestion{"Empty Current Pattern",
                               "This operation will clear notes and automation data in all 16 parts of current "
                               "pattern, but leave their sound parameters intact. Proceed?",
                               yesCancel};
    case kClonePartBar:
        return CommandQuestion{"Clone Bar?",
                               "This operation will copy the current bar of the selected Part to all other bars of "
                               "this Part. Proceed?",
                               yesCancel};
    case kClonePatternBar:
        return CommandQuestion{"Clone Pattern Bar?",
                               "This operation will copy the current bar of the entire Pattern to all other bars of "
                               "the Pattern. Proceed?",
                               yesCancel};
    case kDeleteAllUserPatterns:
        return CommandQuestion{"Are you sure?",
                               "Do you want to reset all user patterns and delete all songs? Attention: This "
                               "operation cannot be undone!",
                               {"Delete", "Cancel"}};
    // Having no question does not make a command unknown: kTransposePartUp, for one, lands here
    // and still has a done message.
    default: return std::nullopt;
    }
}

std::string commandDoneMessage(int32_t code) {
    switch (code) {
    case kTransposePartUp: return "Transposed up";
    case kTransposePartDown: return "Transposed down";
    case kTransposePartBarUp: return "Bar transposed up";
    case kTransposePartBarDown: return "Bar transposed down";
    case kQuantizePart: return "Quantized";
    case kResetPartVelocities: return "Velocities reset";
    case kClearPartAutomation: return "Automation clear";
    case kClearMfxAutomation: return "MFX Automation clear";
    case kShiftPartStepsRight: return "Part shifted >>";
    case kShiftPartStepsLeft: return "<< Part shifted";
    case kEmptyCurrentPattern: return "All parts clear";
    case kClonePartBar: return "Part bar cloned";
    case kClonePatternBar: return "Pattern bar cloned";
    default: return {};
    }
}

}  // namespace tonvaro
