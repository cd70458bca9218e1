#pragma once

#include <string>

#include "engine/core/QBParam.h"

namespace tonvaro {

class MainLayer;

// The pages of controls and the screen that the front panel's spine builds
// and drives: the spine owns construction order, the frame loop and the
// stored state, and calls into these for what they draw. Main thread only.
class PanelContent {
public:
    virtual ~PanelContent() = default;

    // Builds the pages, the mixer and the screen into the panel.
    virtual void build(MainLayer& panel) = 0;
    virtual void setPadMode(int mode) = 0;
    virtual void selectPart(int part) = 0;
    virtual void openPage(int page) = 0;
    virtual void changeSkinPresetTo(int preset) = 0;

    // Per frame: the cursors and pads; a parameter the engine changed.
    virtual void displayCursorsAndPads() = 0;
    virtual void updateControlWithParameter(QBParam address) = 0;
    // Another pattern became current: every control re-read.
    virtual void patternChanged() = 0;

    // Share archives opened from outside, imported with the screen's own
    // dialogs.
    virtual void importPatternFile(const std::string& path) = 0;
    virtual void importBankFile(const std::string& path) = 0;
    virtual void importSongFile(const std::string& path) = 0;
    // Sample files were added to the documents folder: a sample browser on
    // screen lists them again.
    virtual void sampleFilesChanged() = 0;
};

}  // namespace tonvaro
