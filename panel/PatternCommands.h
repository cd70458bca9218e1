#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plist/Value.h"

namespace tonvaro {

class QBDSP;

// The pattern and song commands of WRITE, the pattern menu and the song
// paste, on the engine and the stores; each panel offers them in its own
// alerts and shows the message they give.

// The pattern menu of SHIFT+WRITE, in the order it offers its choices; the
// app also offers Add to Song (the plug-in has no songs).
enum class PatternMenuChoice { Rename, Init, SaveToNew, Revert, AddToSong, Cancel };
std::vector<std::string> patternMenuTitles(bool addToSong);
// The choice a pressed button (0 the first) stands for.
PatternMenuChoice patternMenuChoice(int button, bool addToSong);
// Where "Save to New" starts looking for a free slot: after the current user
// pattern, else at slot 0.
int32_t saveToNewStart(int32_t currentPattern);

enum class WriteResult { Saved, Untouched, Failed };
// What the screen shows when a rename could not be written (the pattern
// keeps its old name).
inline constexpr const char* kNotRenamedMessage = "Pattern not renamed!";
// WRITE on a user pattern: saved (the undo history then starts afresh),
// untouched (an empty "Init" pattern nobody edited is not worth a save) or
// failed (nothing changed).
WriteResult writeUserPattern(QBDSP& engine);

// Saves the sounding pattern into the first free user slot from `start`
// (wrapping after 255), which becomes the current pattern. The message to
// show: `savedMessage`, "No free user patterns!" or "Pattern not saved!".
std::string saveToNewSlot(QBDSP& engine, int32_t start, const std::string& savedMessage);

// "Init Pattern": the empty pattern replaces the current one as one undo
// step (the transport stops first). The message to show.
std::string initCurrentPattern(QBDSP& engine);

// "Init Pattern" on a user slot's row: the slot returns to the initial
// pattern; when it is the current pattern, the render thread switches the
// emptied pattern in and the undo history starts afresh. The caller stops a
// playing transport first, through its own transport buttons.
void initUserPattern(QBDSP& engine, int32_t slot);

// "Revert to saved": the stored version of the current pattern is loaded and
// switched in by the render thread; the undo history starts afresh.
void revertToSaved(QBDSP& engine);

// WRITE in song mode: the current song is written by its "FILE" and loses
// its unsaved mark; the undo history starts afresh. False for a song without
// a file (nothing written).
bool saveCurrentSong(QBDSP& engine);

// Pastes a copied song position over the current position, or before it
// (`insert`), as one undo step, and queues the position. False when the
// current song or position does not exist.
bool pasteIntoCurrentSong(QBDSP& engine, const plist::Dictionary& entry, bool insert);

}  // namespace tonvaro
