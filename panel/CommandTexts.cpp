#include "panel/CommandTexts.h"

#include <cstdio>

namespace tonvaro {

namespace {

std::string partNumber(int part) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", part + 1);
    return text;
}

}  // namespace

std::optional<CommandQuestion> commandQuestion(int32_t code, int part) {
    const std::vector<std::string> yesCancel{"Yes", "Cancel"};
    switch (code) {
    case 0x800B:
        return CommandQuestion{"Quantize Part",
                               "Select quantize note method:",
                               {"Quantize note Start", "Quantize note Length", "Quantize Start & Length", "Cancel"}};
    case 0x800C:
        return CommandQuestion{"Reset Note Velocities?",
                               "Do you want reset all note velocities in Part " + partNumber(part) +
                                   " to default value?",
                               yesCancel};
    case 0x800D:
        return CommandQuestion{"Clear Part Automation?",
                               "Do you want to clear recorded automation in Part " + partNumber(part) + "?", yesCancel};
    case 0x8013:
        return CommandQuestion{"Clear MFX Automation?", "Do you want to clear recorded MFX automation?", yesCancel};
    case 0x8018:
        return CommandQuestion{"Empty Current Pattern",
                               "This operation will clear notes and automation data in all 16 parts of current "
                               "pattern, but leave their sound parameters intact. Proceed?",
                               yesCancel};
    case 0x8020:
        return CommandQuestion{"Clone Bar?",
                               "This operation will copy the current bar of the selected Part to all other bars of "
                               "this Part. Proceed?",
                               yesCancel};
    case 0x8021:
        return CommandQuestion{"Clone Pattern Bar?",
                               "This operation will copy the current bar of the entire Pattern to all other bars of "
                               "the Pattern. Proceed?",
                               yesCancel};
    case 0x810A:
        return CommandQuestion{"Are you sure?",
                               "Do you want to reset all user patterns and delete all songs? Attention: This "
                               "operation cannot be undone!",
                               {"Delete", "Cancel"}};
    default: return std::nullopt;
    }
}

std::string commandDoneMessage(int32_t code) {
    switch (code) {
    case 0x8009: return "Transposed up";
    case 0x800A: return "Transposed down";
    case 0x8010: return "Bar transposed up";
    case 0x8011: return "Bar transposed down";
    case 0x800B: return "Quantized";
    case 0x800C: return "Velocities reset";
    case 0x800D: return "Automation clear";
    case 0x8013: return "MFX Automation clear";
    case 0x8014: return "Part shifted >>";
    case 0x8015: return "<< Part shifted";
    case 0x8018: return "All parts clear";
    case 0x8020: return "Part bar cloned";
    case 0x8021: return "Pattern bar cloned";
    default: return {};
    }
}

}  // namespace tonvaro
