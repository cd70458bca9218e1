/*
 * Gives widget tests a real texture sheet, written to a folder of its own and loaded into the
 * shared TAVCache under the frame names asked for.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SheetFixture.h"
#include "plugin/ui/TAVCache.h"
#include "tests/plugin/ui/RecordingWidgetPanel.h"

namespace tonvaro::test {

using ButtonTestPanel = RecordingWidgetPanel;

// A loaded sheet whose frames all measure `width` × `height` points.
class WidgetSheet {
public:
    WidgetSheet(const std::vector<std::string>& names, int width, int height) {
        std::vector<FixtureFrame> frames;
        // For 10 by 20 this is {10,20}; every frame starts at {0,0}, so all names show the same
        // area.
        const std::string size = "{" + std::to_string(width) + "," + std::to_string(height) + "}";
        for (const std::string& name : names)
            frames.push_back({name, "{{0,0}," + size + "}", "{0,0}", size});
        folder_.writeSheet("Widgets-hd", "Widgets-hd", frames, width, height);
        TAVCache::sharedInstance().addTextureFromPlist("Widgets.plist");
    }

private:
    SheetFolder folder_;
};

}  // namespace tonvaro::test
