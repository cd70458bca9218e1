#include "app/AppStartCleanup.h"

#include "app/ShareArchive.h"
#include "platform/files/DataFolders.h"
#include "platform/files/Leftovers.h"

namespace tonvaro {

AppStartCleanup::AppStartCleanup() {
    ShareArchive::recoverInterruptedImports();
    // The documents folder holds the user's own files and is left alone.
    files::removeAtomicWriteLeftovers(files::dataRoot(), files::documentsFolder());
}

}  // namespace tonvaro
