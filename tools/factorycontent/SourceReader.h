#pragma once

#include <istream>
#include <string>
#include <vector>

#include "tools/factorycontent/FactorySource.h"

// Reads the factory content's text sources. Both throw SourceError, naming
// the file and line, on anything they cannot take: a bank source with a
// mistake never turns into a half-built bank.
//
// A pattern bank, one pattern after another:
//   pattern "Name" [setting value]...       starts a pattern
//   set setting value [setting value]...    more pattern settings
//   part N type T [wave "Name"] [label "L"] [setting value]...
//                                           part 1-16; repeated lines add
//   steps ROW / notes ROW                   the steps of the last part named
//   automation [part N] SETTING value...    a value a step, '.' holds
//   chain next|stop|N [repeat R]            what plays after this pattern
//
// A part-preset source, presets under their list letter:
//   list A
//   preset "Name" type T [setting value]...
//
// Settings are stored parameter keys ("FFQ", "XBPM") or their readable
// words ("cutoff", "bpm"); see ParameterWords.
namespace tonvaro::factorycontent {

std::vector<PatternSpec> readPatternBank(std::istream& in, const std::string& fileName);
std::vector<PresetBankSpec> readPartPresets(std::istream& in, const std::string& fileName);

}  // namespace tonvaro::factorycontent
