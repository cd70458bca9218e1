#include <filesystem>
#include <system_error>

#include "app/engine/AppEngine.h"
#include "app/SongFolder.h"
#include "app/ui/panel/PanelPages.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "platform/files/UserDefaults.h"

// The screen's "Delete All User Patterns": every user pattern and song goes,
// one empty song takes their place and the first user slot opens.
namespace tonvaro {

void PanelPages::deleteAllUserPatterns() {
    engine_.deleteUserPatterns();
    files::UserDefaults& defaults = files::UserDefaults::standard();
    defaults.remove("bankFileName");
    defaults.synchronize();
    QBDSP::loadUserPatterns();

    Songs().assign({});
    std::error_code ignored;
    std::filesystem::remove_all(SongFolder::folder(), ignored);
    SongFolder::ensureFolder();
    addNewSong("");

    if (engine_.undoMan) engine_.undoMan->clear();
    engine_.patternNumber = -1;
    openPattern(0);
}

}  // namespace tonvaro
