/*
 * Collects the frames of a sheet by name and compares a frame list with the names the catalogue
 * requires. Each family of pictures appends its own frames to the shared list.
 */
#include "tools/sheetgen/Sheets.h"

#include <map>

#include "tools/sheetgen/FrameFamilies.h"
#include "tools/sheetgen/SheetCatalog.h"

namespace tonvaro::sheetgen {

FrameList framesOfSheet(std::string_view sheet) {
    FrameList frames;
    if (sheet == kTonvaroSheet) {
        // The order of these calls sets the order of the frames in the built sheet, and the packer
        // falls back on it for frames of equal size.
        addBasicFrames(frames);
        addKnobFrames(frames);
        addFaderFrames(frames);
        addButtonFrames(frames);
        addPadFrames(frames);
        addTouchPadFrames(frames);
        addBarSelectorFrames(frames);
        addPanelIconFrames(frames);
        addScreenIconFrames(frames);
        addAppWidgetFrames(frames);
    } else if (sheet == kCircularSheet) {
        addRingFrames(frames);
    } else if (sheet == kBackgroundSheet) {
        addPanelBackgroundFrames(frames);
    }
    return frames;
}

bool checkFrameNames(const FrameList& frames, const std::vector<std::string>& required, std::string* error) {
    // A name drawn once and required once ends at zero; one required but not drawn ends at -1 and
    // is reported missing. The map is sorted, so the message lists names alphabetically.
    std::map<std::string, int> balance;  // drawn minus required, per name
    for (const Frame& frame : frames) ++balance[frame.name];
    for (const std::string& name : required) --balance[name];
    std::string problems;
    for (const auto& [name, count] : balance) {
        if (count < 0) problems += " missing " + name + ";";
        if (count > 0) problems += (count > 1 ? " doubled " : " not in the catalogue ") + name + ";";
    }
    if (problems.empty()) return true;
    if (error) *error = "frame names differ from the catalogue:" + problems;
    return false;
}

}  // namespace tonvaro::sheetgen
