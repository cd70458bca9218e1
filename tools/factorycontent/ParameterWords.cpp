/*
 * Translates the words of a source into parameter rows and checks values against those rows. Parts
 * and patterns have separate word tables, since the same word can mean different parameters:
 * "length" is NTL for a part and XPLN for a pattern. Both lookups go through the stored key, so a
 * word and its key end at the same row.
 */
#include "tools/factorycontent/ParameterWords.h"

#include <cmath>
#include <map>
#include <sstream>

namespace tonvaro::factorycontent {

namespace {

// Built on the first call and kept from then on; the reference stays valid for the whole run.
const std::map<std::string, std::string>& partWords() {
    static const std::map<std::string, std::string> words = {
        {"edit1", "ED1"},   {"edit2", "ED2"},     {"pitch", "PIT"},    {"level", "LVL"},   {"pan", "PAN"},
        {"velocity", "VEL"}, {"shift", "SHF"},    {"length", "NTL"},   {"attack", "AAT"},  {"decay", "ADC"},
        {"sustain", "ASU"}, {"release", "ARL"},   {"ampeg", "AEG"},    {"cutoff", "FFQ"},  {"reso", "FRS"},
        {"fenv", "FEN"},    {"filter", "FTY"},    {"mod", "MTY"},      {"modspeed", "MFQ"}, {"moddepth", "MDP"},
        {"ifxon", "IFX"},   {"ifx", "IFT"},       {"ifxedit", "IFE"},  {"poly", "POL"},    {"glide", "POR"},
        {"color", "COL"},   {"mute", "MUT"},      {"laststep", "LST"}, {"send", "SND"},    {"mfx", "MFX"},
        {"mutegroup", "MGR"}, {"choke", "EGR"},   {"groove", "GRO"},   {"groovetime", "GRT"},
        {"groovevel", "GRV"}, {"randomvel", "RNV"}, {"haas", "SDL"},  {"reverse", "RVS"},  {"loop", "LOO"},
    };
    return words;
}

const std::map<std::string, std::string>& patternWords() {
    static const std::map<std::string, std::string> words = {
        {"gain", "XGAI"},     {"length", "XPLN"},  {"key", "XKEY"},       {"scale", "XSCL"},
        {"beat", "XRBS"},     {"bpm", "XBPM"},     {"swing", "XSWG"},     {"chords", "XSET"},
        {"mfx", "XMFT"},      {"mfxon", "XMFO"},   {"mfxx", "XMFX"},      {"mfxy", "XMFY"},
        {"sendfx", "XSFX"},   {"sendparam", "XSFP"}, {"sendlevel", "XSFL"}, {"arp", "XARP"},
        {"arpmode", "XARM"},  {"arpoctave", "XARO"}, {"arprepeat", "XARR"},
    };
    return words;
}

// A word without an entry is passed on unchanged, which is how "FFQ" works as well as "cutoff".
// The match is case-sensitive.
std::string keyFor(const std::map<std::string, std::string>& words, const std::string& word) {
    auto it = words.find(word);
    return it == words.end() ? word : it->second;
}

// The filter and modulator rows give the ranges of their knobs; the lists
// offer every filter type (0-17) and modulator type (0-54).
float largestValue(const one_parameter& row) {
    const std::string_view key = row.key;
    return key == "FTY" ? 17 : key == "MTY" ? 54 : row.max;
}

}  // namespace

// A word that is neither in the table nor a stored key is left for the key lookup to reject;
// callers test the result for null.
const one_parameter* partParameterNamed(const std::string& word) {
    return partParameterByKey(keyFor(partWords(), word));
}

const one_parameter* patternParameterNamed(const std::string& word) {
    return patternParameterByKey(keyFor(patternWords(), word));
}

// An empty result means that the value fits; otherwise the text is ready to be shown with a source
// line.
std::optional<std::string> valueProblem(const one_parameter& row, float value) {
    std::ostringstream problem;
    // NaN compares false with both limits and would slip through without the isfinite test.
    if (!std::isfinite(value) || value < row.min || value > largestValue(row)) {
        problem << row.key << " takes values from " << row.min << " to " << largestValue(row) << ", not " << value;
        return problem.str();
    }
    // The range comes first, so FTY 17.5 is reported as out of range and not as a fraction.
    if (row.kind == kInteger && value != std::trunc(value)) {
        problem << row.key << " takes whole numbers, not " << value;
        return problem.str();
    }
    return std::nullopt;
}

}  // namespace tonvaro::factorycontent
