/*
 * Resolves browser rows to files or presets and removes them with a fade. deleteSample is the
 * entry: for a preset it only notifies the panel, and presetDeleted fades the row by its tag; for
 * a sample, sampleRowFile finds the path and removeSampleRow deletes it. Both removals go through
 * fadeOutRow, whose callback reloads the list and selects a neighbouring row if the removed one
 * had been selected.
 */
#include <algorithm>
#include <filesystem>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/TAVCell.h"
#include "app/ui/widgets/TAVTable.h"
#include "panel/ItemLists.h"
#include "panel/PluginSampleFolder.h"
#include "panel/SelectionRows.h"
#include "platform/files/DataFolders.h"
#include "platform/sg/Actions.h"

// The user's sample files behind the wave browser's rows and the user part
// presets behind the preset browser's: what a row names, and its deletion.
namespace tonvaro {

namespace {

constexpr double kRowFadeSeconds = 0.2;
// The file goes once its row has faded.
constexpr double kRemovalDelaySeconds = 0.25;
// The preset browser's folder of user presets: its tag, and its row (the first).
constexpr int64_t kUserPresetsFolder = 0;
constexpr int kUserPresetsRow = 0;

}  // namespace

std::filesystem::path QBScreen::sampleDocuments() { return files::documentsFolder(); }

// Gives an empty string when the cell has no child called "button", or when that button's first
// child is missing or not a label.
std::string QBScreen::cellButtonText(const TAVCell& cell) {
    const sg::Node* button = cell.childNamed("button");
    if (!button || button->children().empty()) return {};
    const auto* label = dynamic_cast<const sg::Label*>(button->children().front().get());
    return label ? label->text() : std::string();
}

// Yields a file only in wave mode, with the user sample or wavetable folder selected; nullopt
// tells callers to leave the row alone. With currentSamplePath_ "Drums", a row "kick.wav" becomes
// Drums/kick.wav under the documents folder; among the wavetables it becomes Wave/kick.wav.
std::optional<QBScreen::SampleRowFile> QBScreen::sampleRowFile(int row) const {
    if (selectionMode_ != kPartWaveMode) return std::nullopt;
    const int64_t folder = folderTag(folderTable_->selectedIndex());
    if (folder != kUserSampleTag && folder != kWavetableTag) return std::nullopt;
    const TAVCell* cell = sampleList().cellAtIndex(row);
    if (!cell || cell->hasActions()) return std::nullopt;
    const bool wavetables = folder == kWavetableTag;
    // Row texts come from the disk: the path they make never leaves the documents folder.
    const std::filesystem::path relative = std::filesystem::path(wavetables ? "Wave" : currentSamplePath_) / cell->string();
    // The joined path is checked, not its parts: an absolute row text would replace the left side
    // of the join, and ".." could climb out of it.
    const std::optional<std::filesystem::path> path = pathInsideSampleRoot(sampleDocuments(), relative.string());
    if (!path) return std::nullopt;
    if (cell->tag == kUserSampleTag)
        return SampleRowFile{*path, wavetables ? SampleRowFile::Kind::Wavetable : SampleRowFile::Kind::Sample};
    // Subfolders count only in the user sample folder; among the wavetables, and for other tags,
    // the row names nothing that can be deleted.
    if (cell->tag == kSubFolderTag && !wavetables) return SampleRowFile{*path, SampleRowFile::Kind::Folder};
    return std::nullopt;
}

void QBScreen::deleteSample(int row) {
    if (selectionMode_ == kPartPresetMode) {
        const TAVCell* cell = itemTable_->cellAtIndex(row);
        if (!cell || cell->hasActions() || folderTag(folderTable_->selectedIndex()) != kUserPresetsFolder) return;
        // The row stays in the list here; presetDeleted takes it away, finding it by this tag.
        notifyPanel(PanelEffect::DeletePreset, int(cell->tag), cell->string());
        return;
    }
    const std::optional<SampleRowFile> file = sampleRowFile(row);
    if (!file) return;
    // Kept relative to the documents folder because deleteSampleEntry takes the root and the
    // relative path separately. Row and path are captured by value, since the answer below
    // outlives this call's locals.
    const std::string relative = file->path.lexically_relative(sampleDocuments()).string();
    // Only a folder is asked about; a single sample or wavetable file goes at once.
    if (file->kind != SampleRowFile::Kind::Folder) return removeSampleRow(row, relative);
    ask({"Delete folder?", "Selected folder will be permanently deleted. This cannot be undone. Are you sure?",
         {"Delete", "Cancel"}, std::nullopt, [this, row, relative](int button, std::optional<std::string>) {
             if (button == 0) removeSampleRow(row, relative);
         }});
}

// Fades a row and then calls the callback, which does the actual removal. If the row has no cell,
// nothing runs, the callback included.
void QBScreen::fadeOutRow(TAVTable& list, int row, std::function<void()> then) {
    TAVCell* cell = list.cellAtIndex(row);
    if (!cell) return;
    // The selection is cleared here, so callers must note beforehand whether the row was selected.
    if (list.selectedIndex() == row) list.setSelectedIndex(-1);
    cell->setEnabled(false);
    cell->label().removeAllActions();
    cell->label().run(sg::actions::fadeOut(kRowFadeSeconds));
    // The wait runs on the screen, not on the row's own node, because the callback reloads the
    // list the row belongs to. It ends 0.05 seconds after the fade.
    run(sg::actions::sequence({sg::actions::wait(kRemovalDelaySeconds), sg::actions::call(std::move(then))}));
}

void QBScreen::removeSampleRow(int row, std::string relative) {
    TAVTable& list = sampleList();
    const bool selected = list.selectedIndex() == row;
    fadeOutRow(list, row, [this, row, selected, relative = std::move(relative)] {
        // Checked again once the row has faded: the path still stays inside
        // the documents folder. A failed deletion leaves the list as it was.
        if (!deleteSampleEntry(sampleDocuments(), relative)) return;
        loadSamplesList(curSampleFolder_);
        TAVTable& reloaded = sampleList();
        if (!selected || reloaded.cellCount() == 0) return;
        // The same row number now holds the next entry. If row 4 was the last of five, four cells
        // remain and min(4, 3) selects row 3.
        selectItem(std::min(row, reloaded.cellCount() - 1));
        reloaded.centerSelection(false);
    });
}

// Does nothing outside preset mode or when no cell carries the tag. The loop does not stop at a
// match, so with duplicate tags the last row would be taken.
void QBScreen::presetDeleted(int64_t tag) {
    if (selectionMode_ != kPartPresetMode) return;
    int row = -1;
    for (int i = 0; i < itemTable_->cellCount(); ++i)
        if (int64_t(itemTable_->tagOfCell(i)) == tag) row = i;
    if (row < 0) return;
    const bool selected = itemTable_->selectedIndex() == row;
    fadeOutRow(*itemTable_, row, [this, row, selected] {
        // The mode and the user folder are entered again to load the list afresh; only then does
        // the cell count below fit the remaining presets.
        enterSelectionMode(kPartPresetMode);
        selectFolder(kUserPresetsRow);
        if (!selected || itemTable_->cellCount() == 0) return;
        selectItem(std::min(row, itemTable_->cellCount() - 1));
        itemTable_->centerSelection(false);
    });
}

}  // namespace tonvaro
