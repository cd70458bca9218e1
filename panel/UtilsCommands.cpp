/*
 * Turns a menu code into an edit of steps, automation or parameters. runUtilsCommand bundles the
 * code, the host and the part current at that moment into a Command, then either runs the edit at
 * once (transpose and shift) or hands it to askThen, which runs it from the question's callback.
 * Each edit keeps one order: record undo while the old data is still there, change the data, then
 * show the done message. The target part and bar are worked out when the edit runs, not when the
 * menu entry is chosen, unless the host asks for the earlier part.
 */
#include "panel/UtilsCommands.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <utility>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/render/QBATM.h"
#include "engine/store/UndoMan.h"
#include "panel/MenuNumbers.h"
#include "panel/StepEdits.h"

namespace tonvaro {
namespace {

// Clamped because the result indexes the part records directly.
int currentPart(const QBDSP& engine) { return std::clamp(int(engine.curPart), 0, kParts - 1); }
// A bar is 16 steps, so the highest bar is the last one that fits in a part's step array, whatever
// the pattern's length.
int currentBar(const QBDSP& engine) { return std::clamp(int(engine.curPage), 0, kStepsPerPart / 16 - 1); }
int patternBars(const QBDSP& engine) { return std::clamp(int(engine.patternParams.patternLength), 1, 8); }

std::span<one_note> partSteps(one_part_param& part) { return {part.notes, size_t(kStepsPerPart)}; }
// The caller must pass a bar that lies inside the part, as currentBar gives it; nothing is checked
// here.
std::span<one_note> barSteps(one_part_param& part, int bar) { return {part.notes + bar * 16, 16}; }

// One run of a command: what it was asked with, kept by its answer.
struct Command {
    // Held by value, since an answer can come after runUtilsCommand has returned and the caller's
    // own object may be gone.
    UtilsCommandHost host;
    int32_t code = 0;
    int askedPart = 0;
    // Not owned: the engine holds the history, which must outlive an open question.
    UndoMan* undo = nullptr;  // null: the edit records no undo step

    QBDSP& engine() const { return host.engine(); }
    // If the question was asked on part 2 and part 5 is selected before the answer, this gives 5
    // with partWhenAnswered set and 2 without it.
    int part() const { return host.partWhenAnswered ? currentPart(engine()) : askedPart; }
    one_part_param& partRecord() const { return engine().partRecord(part()); }
    void done() const { host.showMessage(commandDoneMessage(code)); }
};

Command commandFor(int32_t code, const UtilsCommandHost& host) {
    QBDSP& engine = host.engine();
    const bool recordsUndo = host.undoInSongMode || engine.globals.SSongMode == 0;
    // Whether undo is recorded is settled here, so switching song mode while a question is open
    // does not change it.
    return {host, code, currentPart(engine), recordsUndo ? engine.undoMan.get() : nullptr};
}

using Answer = void (*)(const Command&, int button);

// Asks the command's question; the answer runs with the command as asked.
void askThen(const Command& command, Answer answer) {
    const std::optional<CommandQuestion> question = commandQuestion(command.code, command.askedPart);
    if (!question) return;
    // The lambda captures the command by copy because the original is a local of runUtilsCommand.
    command.host.ask(*question, [command, answer](int button) { answer(command, button); });
}

// With `bar` false all kStepsPerPart steps move, including those beyond the pattern's length. The
// undo step covers the whole part in both cases.
void transpose(const Command& command, int semitones, bool bar) {
    if (command.undo) command.undo->addUndoForPart(command.part());
    one_part_param& record = command.partRecord();
    transposeSteps(bar ? barSteps(record, currentBar(command.engine())) : partSteps(record), semitones);
    command.done();
}

void quantize(const Command& command, int button) {
    if (button < 0 || button > 2) return;  // 3: "Cancel"
    if (command.undo) command.undo->addUndoForPart(command.part());
    // The button index is cast straight to the enum, so the question's buttons and QuantizeChoice
    // must keep the same order.
    quantizeSteps(partSteps(command.partRecord()), QuantizeChoice(button));
    command.done();
}

void resetVelocities(const Command& command, int button) {
    if (button != 0) return;
    if (command.undo) command.undo->addUndoForPart(command.part());
    one_part_param& record = command.partRecord();
    // Steps that are off keep their stored velocity.
    for (one_note& step : partSteps(record))
        if (step.on) step.vel = record.velocity;
    command.done();
}

void clearPartAutomation(const Command& command, int button) {
    if (button != 0) return;
    if (command.undo) command.undo->addUndoForAutomator(command.part());
    // A part may have no automator; there is then nothing to clear, but the done message still
    // appears.
    if (QBATM* automator = command.partRecord().automator) automator->clear();
    command.done();
}

void clearMfxAutomation(const Command& command, int button) {
    if (button != 0) return;
    // This constant takes the place of a part number, because the automator cleared below belongs
    // to the pattern and not to a part.
    if (command.undo) command.undo->addUndoForAutomator(UndoMan::kPatternAutomationPart);
    if (QBATM* automator = command.engine().Automator) automator->clear();
    command.done();
}

void shift(const Command& command, int direction) {
    if (command.undo) command.undo->addUndoForPart(command.part());
    one_part_param& record = command.partRecord();
    shiftSteps(partSteps(record), patternBars(command.engine()), record.lastStep, direction);
    // The automation moves in the same direction as the steps, otherwise it would no longer line
    // up with the notes it was recorded for.
    if (record.automator) record.automator->shiftTrack(direction);
    command.done();
}

// Steps and automation go; time shift, note gate, mute, mute group, groove
// and randomness return to their starting values; the sounds stay.
void emptyPart(const Command& command, int part) {
    one_part_param& record = command.engine().partRecord(part);
    for (one_note& step : partSteps(record)) writeStep(step, clearedStep());
    if (record.automator) record.automator->clear();
    // The steps above are written directly into the record, but these values go through the host's
    // parameter path. Note length returns to 1, the others to 0.
    for (auto [number, value] : {std::pair{kPartShift, 0.0f}, {kPartNoteLength, 1.0f}, {kPartMute, 0.0f},
                                 {kPartMuteGroup, 0.0f}, {kPartGrooveTime, 0.0f}, {kPartGrooveVel, 0.0f},
                                 {kPartRandomVel, 0.0f}})
        command.host.setParameter(partParamAddress(part, number), value);
}

void emptyPattern(const Command& command, int button) {
    if (button != 0) return;
    if (command.undo) {
        command.undo->separate();
        // One entry for the whole pattern is recorded before the loop, so the parts need no undo
        // entries of their own.
        command.undo->addUndoForEntirePattern();
    }
    for (int part = 0; part < kParts; ++part) emptyPart(command, part);
    if (QBATM* automator = command.engine().Automator) automator->clear();
    // One bar long, chained to no pattern, one repeat.
    command.host.setParameter(QBParam(kPatternLength), 1);
    command.host.setParameter(QBParam(kChainTo), -1);
    command.host.setParameter(QBParam(kChainRepeat), 1);
    command.done();
}

void cloneBar(const Command& command, bool allParts, int button) {
    if (button != 0) return;
    QBDSP& engine = command.engine();
    // Read once, so that the undo entry and the loop below name the same part.
    const int part = command.part();
    if (command.undo) allParts ? command.undo->addUndoAllParts() : command.undo->addUndoForPart(part);
    const int bar = currentBar(engine);
    // One loop serves both commands: for all parts it runs from 0 to kParts - 1, for part 3 alone
    // from 3 to 3.
    for (int p = allParts ? 0 : part; p <= (allParts ? kParts - 1 : part); ++p) {
        cloneBarSteps(partSteps(engine.partRecord(p)), patternBars(engine), bar);
        if (QBATM* automator = engine.partRecord(p).automator) automator->cloneBar(bar);
    }
    command.done();
}

void clonePartBar(const Command& command, int button) { cloneBar(command, false, button); }
void clonePatternBar(const Command& command, int button) { cloneBar(command, true, button); }

}  // namespace

bool runUtilsCommand(int64_t code, const UtilsCommandHost& host) {
    // The range is checked on the 64-bit value, before the cast to 32 bits could fold a huge
    // number onto a valid command code.
    if (code < kActionBit || code > 0xFFFF) return false;
    const Command command = commandFor(int32_t(code), host);
    switch (command.code) {
    case kTransposePartUp: transpose(command, +1, false); break;
    case kTransposePartDown: transpose(command, -1, false); break;
    case kTransposePartBarUp: transpose(command, +1, true); break;
    case kTransposePartBarDown: transpose(command, -1, true); break;
    case kShiftPartStepsRight: shift(command, +1); break;
    case kShiftPartStepsLeft: shift(command, -1); break;
    case kQuantizePart: askThen(command, quantize); break;
    case kResetPartVelocities: askThen(command, resetVelocities); break;
    case kClearPartAutomation: askThen(command, clearPartAutomation); break;
    case kClearMfxAutomation: askThen(command, clearMfxAutomation); break;
    case kEmptyCurrentPattern: askThen(command, emptyPattern); break;
    case kClonePartBar: askThen(command, clonePartBar); break;
    case kClonePatternBar: askThen(command, clonePatternBar); break;
    // Nothing has been edited at this point, since building the command only reads the engine.
    default: return false;
    }
    return true;
}

}  // namespace tonvaro
