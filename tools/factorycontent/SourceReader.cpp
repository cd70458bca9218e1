/*
 * Parses the text sources of factory patterns and part presets into plain structures, without an
 * engine. Lines are split into tokens and passed one at a time to a handler, which reads them by
 * their first word. Order matters: a pattern or list line opens the element that later lines add
 * to, and a part line picks the part that the next step row belongs to. The first problem throws
 * SourceError with its line and nothing is returned. What needs the engine, such as whether a
 * sound exists, is left for the build.
 */
#include "tools/factorycontent/SourceReader.h"

#include <charconv>
#include <functional>
#include <stdexcept>

#include "tools/factorycontent/LineTokens.h"
#include "tools/factorycontent/ParameterWords.h"
#include "tools/factorycontent/SourceError.h"
#include "tools/factorycontent/StepNotation.h"

namespace tonvaro::factorycontent {

namespace {

constexpr int kStepsPerBar = 16;
constexpr int kParts = 16;
constexpr int kChainNext = -3, kChainStop = -2;

// One line being read: its words and where it came from, for messages.
class Line {
public:
    // The file name is kept by reference, so the string passed in must outlive the line.
    Line(std::vector<Token> words, const std::string& file, int number)
        : words_(std::move(words)), file_(file), number_(number) {}

    // Never returns, so code after a failed check can rely on the condition, for instance on a row
    // that is not null.
    [[noreturn]] void fail(const std::string& message) const { throw SourceError(file_, number_, message); }
    int number() const { return number_; }
    std::size_t size() const { return words_.size(); }
    // Needs at least one word, which forEachLine ensures by skipping lines without any.
    const std::string& command() const { return words_[0].text; }
    std::vector<Token> rest(std::size_t from) const { return {words_.begin() + long(from), words_.end()}; }

    // Reading past the end is reported as a missing word, so callers can ask for a value without
    // checking the size first.
    const Token& word(std::size_t i, const char* what) const {
        if (i >= words_.size()) fail(std::string("missing ") + what);
        return words_[i];
    }
    float number(std::size_t i, const char* what) const {
        const std::string& text = word(i, what).text;
        float value = 0;
        // The number must fill the whole word: "12x" stops at the x and is refused. The decimal
        // sign is a point in any locale.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            fail(std::string("\"") + text + "\" is not a number (" + what + ")");
        return value;
    }
    int wholeNumber(std::size_t i, const char* what) const {
        const float value = number(i, what);
        // "3.0" passes and "2.5" does not, since the test is on the value and not on how it is
        // written.
        if (value != float(int(value))) fail(std::string(what) + " must be a whole number");
        return int(value);
    }

private:
    std::vector<Token> words_;
    const std::string& file_;
    int number_;
};

// Calls `handle` for every line that holds words.
void forEachLine(std::istream& in, const std::string& file, const std::function<void(const Line&)>& handle) {
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        std::optional<std::vector<Token>> words = tokenizeLine(text);
        if (!words) throw SourceError(file, number, "a quoted text is not closed");
        // Blank lines and lines with only a comment give no tokens and are passed over, but they
        // still count in the numbering.
        if (!words->empty()) handle(Line(std::move(*words), file, number));
    }
}

// `i` is the place of the setting's name and its value is the word after it. The stored key is the
// row's own, so "cutoff 90" is kept under "FFQ".
ParameterSetting setting(const Line& line, std::size_t i, const one_parameter* row) {
    const float value = line.number(i + 1, row->key);
    if (auto problem = valueProblem(*row, value)) line.fail(*problem);
    return {row->key, value, line.number()};
}

// "type T", "wave "Name"", "label "L"" and part parameters from word `i` on.
void readSound(const Line& line, std::size_t i, SoundSpec& sound) {
    // Words are taken in pairs of name and value; an odd word at the end fails as a missing value.
    for (; i < line.size(); i += 2) {
        const std::string& word = line.word(i, "setting").text;
        if (word == "type") {
            sound.type = line.word(i + 1, "part type").text;
            // Resetting the flag lets a "type" replace an earlier "wave"; the last of the two
            // wins.
            sound.wavetable = false;
        } else if (word == "wave") {
            sound.type = line.word(i + 1, "wavetable name").text;
            // The builder appends the name to the "Waves" folder, so a separator would lead to
            // another folder.
            if (sound.type.find_first_of("/\\") != std::string::npos)
                line.fail("a wavetable name is a file name in \"Waves\"");
            sound.wavetable = true;
        } else if (word == "label") {
            sound.label = line.word(i + 1, "label").text;
            // The size counts bytes, so a letter that takes two bytes in UTF-8 uses two of the
            // eight.
            if (sound.label.size() > 8) line.fail("a label holds at most 8 bytes");
        } else if (const one_parameter* row = partParameterNamed(word)) {
            // A raw TYP number would leave `type` empty and bypass the check against the sound
            // catalogue.
            if (std::string_view(row->key) == "TYP") line.fail("give the part type with \"type\"");
            sound.parameters.push_back(setting(line, i, row));
        } else {
            line.fail("\"" + word + "\" is not a part setting");
        }
    }
}

// Reads one pattern bank, line by line.
class PatternBankReader {
public:
    explicit PatternBankReader(const std::string& file) : file_(file) {}

    void read(const Line& line) {
        const std::string& command = line.command();
        if (command == "pattern") return startPattern(line);
        // Every command below adds to the latest pattern, and pattern() may not be called while
        // there is none.
        if (patterns_.empty()) line.fail("\"" + command + "\" before the first pattern");
        if (command == "set") return readSettings(line, 1);
        if (command == "part") return readPart(line);
        if (command == "steps" || command == "notes") return readSteps(line);
        if (command == "automation") return readAutomation(line);
        if (command == "chain") return readChain(line);
        line.fail("unknown command \"" + command + "\"");
    }

    std::vector<PatternSpec> finish() {
        if (patterns_.empty()) throw SourceError(file_, 0, "the bank holds no pattern");
        return std::move(patterns_);
    }

private:
    PatternSpec& pattern() { return patterns_.back(); }

    void startPattern(const Line& line) {
        PatternSpec next;
        next.name = line.word(1, "pattern name").text;
        if (next.name.empty() || next.name.size() > 20) line.fail("a pattern name has 1 to 20 characters");
        next.line = line.number();
        // The pattern is stored before its settings are read because readSettings writes to the
        // latest pattern.
        patterns_.push_back(std::move(next));
        // A pattern is one bar long until a length setting says otherwise; what the previous
        // pattern used must not carry over.
        totalSteps_ = kStepsPerBar;
        stepsWritten_ = false;
        readSettings(line, 2);
    }

    void readSettings(const Line& line, std::size_t i) {
        for (; i < line.size(); i += 2) {
            const std::string& word = line.word(i, "setting").text;
            const one_parameter* row = patternParameterNamed(word);
            if (!row) line.fail("\"" + word + "\" is not a pattern setting");
            ParameterSetting value = setting(line, i, row);
            if (std::string_view(row->key) == "XPLN") {
                // Step rows are read against the current length, so a later change would leave
                // them read for the wrong number of steps.
                if (stepsWritten_) line.fail("set the pattern length before its steps");
                // A length of 2 allows 2 * 16 = 32 steps.
                totalSteps_ = int(value.value) * kStepsPerBar;
            }
            pattern().settings.push_back(std::move(value));
        }
    }

    int partNumber(const Line& line, std::size_t i) {
        const int number = line.wholeNumber(i, "part number");
        if (number < 1 || number > kParts) line.fail("parts are numbered 1 to 16");
        // Sources count parts from 1 and the engine from 0: part 16 becomes index 15.
        return number - 1;
    }

    void readPart(const Line& line) {
        const int index = partNumber(line, 1);
        // A part may be given on several lines. Later ones add parameters to the same entry and
        // may replace its type or label, while the line kept for messages stays the first.
        PartSpec* part = findPart(index);
        if (!part) {
            pattern().parts.push_back({index, {}, {}, line.number()});
            part = &pattern().parts.back();
            part->sound.line = line.number();
        }
        readSound(line, 2, part->sound);
        // Tested after reading, so a type from an earlier line of the same part is enough.
        if (part->sound.type.empty()) line.fail("part " + std::to_string(index + 1) + " needs a type");
        // The index is kept and not the pointer, because adding another part can move the vector's
        // elements.
        currentPart_ = index;
    }

    PartSpec* findPart(int index) {
        for (PartSpec& part : pattern().parts)
            if (part.index == index) return &part;
        return nullptr;
    }

    void readSteps(const Line& line) {
        // The number may still be that of a part in the previous pattern. The search covers only
        // the current pattern, so steps placed before its first part line are refused.
        PartSpec* part = currentPart_ >= 0 ? findPart(currentPart_) : nullptr;
        if (!part) line.fail("steps need a part line before them");
        // "steps" and "notes" both fill the same list, so a part takes one row of either kind.
        if (!part->steps.empty()) line.fail("part " + std::to_string(part->index + 1) + " has its steps already");
        // The row readers are given only words and a length, so their exceptions are caught here
        // to add the file and line.
        try {
            part->steps = line.command() == "steps" ? readHitRow(line.rest(1), totalSteps_)
                                                    : readNoteRow(line.rest(1), totalSteps_);
        } catch (const std::invalid_argument& problem) {
            line.fail(problem.what());
        }
        stepsWritten_ = true;
    }

    void readAutomation(const Line& line) {
        AutomationSpec automation;
        automation.line = line.number();
        std::size_t i = 1;
        const one_parameter* row = nullptr;
        if (line.word(i, "automated setting").text == "part") {
            automation.part = partNumber(line, i + 1);
            // In "automation part 2 cutoff 90 . 40" this moves from "part" at word 1 to "cutoff"
            // at word 3, and the values start at word 4.
            i += 2;
            row = partParameterNamed(line.word(i, "automated setting").text);
        } else {
            row = patternParameterNamed(line.word(i, "automated setting").text);
        }
        if (!row) line.fail("\"" + line.word(i, "").text + "\" cannot be automated here");
        automation.key = row->key;
        for (++i; i < line.size(); ++i) {
            if (line.word(i, "").text == ".") {
                // A point adds an empty entry, so that the values after it keep their steps.
                automation.values.emplace_back();
                continue;
            }
            // setting() reads the word after the place it is given, hence i - 1 to read word i
            // itself.
            automation.values.push_back(setting(line, i - 1, row).value);
        }
        if (automation.values.empty()) line.fail("automation without values");
        // Fewer values than steps are allowed, since the builder repeats them over the pattern.
        if (automation.values.size() > std::size_t(totalSteps_)) line.fail("more automation values than steps");
        pattern().automation.push_back(std::move(automation));
    }

    void readChain(const Line& line) {
        const std::string& target = line.word(1, "chain target").text;
        // "chain next repeat 4" stores XCHT as -3 and XCHR as 4. A target other than the two words
        // must be a number.
        float code = target == "next" ? kChainNext : target == "stop" ? kChainStop : line.number(1, "chain target");
        addSetting(line, "XCHT", code);
        if (line.size() == 2) return;
        if (line.word(2, "").text != "repeat") line.fail("expected \"repeat\" after the chain target");
        addSetting(line, "XCHR", line.number(3, "repeat count"));
        if (line.size() > 4) line.fail("unexpected words after the repeat count");
    }

    // For keys fixed in the code, which must exist in the pattern table as the row is used without
    // a null check. The value still comes from the source and gets the usual check.
    void addSetting(const Line& line, const char* key, float value) {
        const one_parameter* row = patternParameterByKey(key);
        if (auto problem = valueProblem(*row, value)) line.fail(*problem);
        pattern().settings.push_back({key, value, line.number()});
    }

    const std::string& file_;
    std::vector<PatternSpec> patterns_;
    int totalSteps_ = kStepsPerBar;
    bool stepsWritten_ = false;
    int currentPart_ = -1;
};

// The keys a part preset keeps: the sound, not the sequencing or the mix.
bool isSoundKey(std::string_view key) {
    // Keep in step with kPresetKeys in the builder: a key accepted here but missing there would be
    // dropped from the preset without a message. TYP is not needed, as readSound refuses it as a
    // parameter.
    static constexpr std::string_view kSoundKeys[] = {"ED1", "ED2", "PIT", "AAT", "ADC", "ASU", "ARL", "AEG", "FFQ",
                                                      "FRS", "FEN", "FTY", "MTY", "MFQ", "MDP", "IFX", "IFT", "IFE",
                                                      "POL", "POR", "AUT", "BTS", "RPT", "LOO", "EDK", "RVS", "SDL"};
    for (std::string_view sound : kSoundKeys)
        if (sound == key) return true;
    return false;
}

void readPreset(const Line& line, PresetBankSpec& list) {
    PresetSpec preset;
    preset.name = line.word(1, "preset name").text;
    if (preset.name.empty()) line.fail("a preset needs a name");
    preset.sound.line = line.number();
    readSound(line, 2, preset.sound);
    if (preset.sound.type.empty()) line.fail("preset \"" + preset.name + "\" needs a type");
    // readSound accepts any part setting, so "level" gets through it and is refused here as LVL.
    for (const ParameterSetting& setting : preset.sound.parameters)
        if (!isSoundKey(setting.key)) line.fail(setting.key + " belongs to the part, not to its sound");
    list.presets.push_back(std::move(preset));
}

}  // namespace

std::vector<PatternSpec> readPatternBank(std::istream& in, const std::string& fileName) {
    PatternBankReader reader(fileName);
    forEachLine(in, fileName, [&](const Line& line) { reader.read(line); });
    return reader.finish();
}

std::vector<PresetBankSpec> readPartPresets(std::istream& in, const std::string& fileName) {
    std::vector<PresetBankSpec> lists;
    forEachLine(in, fileName, [&](const Line& line) {
        if (line.command() == "list") {
            const std::string& letter = line.word(1, "list letter").text;
            if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'D') line.fail("lists are named A to D");
            // A letter may appear once, so all presets of a list must stand together under its
            // line.
            for (const PresetBankSpec& list : lists)
                if (list.letter == letter[0]) line.fail("list " + letter + " appears twice");
            // Lists keep the order of the source, which need not be alphabetical, so go by the
            // letter and not by the place.
            lists.push_back({letter[0], {}});
        } else if (line.command() == "preset") {
            if (lists.empty()) line.fail("a preset before the first \"list\" line");
            readPreset(line, lists.back());
        } else {
            line.fail("unknown command \"" + line.command() + "\"");
        }
    });
    // Unlike a pattern bank, a source without any list is accepted and gives an empty result.
    return lists;
}

}  // namespace tonvaro::factorycontent
