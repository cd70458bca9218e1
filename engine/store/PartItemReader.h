#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tonvaro {

class QBDSP;
struct TAVItem;
struct one_part_param;

// Applies the part items of a stored pattern to the engine's background
// bank, one item at a time in the pattern's order. A part's sample ("smp")
// and its source path ("sfo") may come in either order; a built-in wavetable
// missing from the sample pool is imported again from the bundle.
class PartItemReader {
public:
    explicit PartItemReader(QBDSP& engine) : e_(engine) {}

    void apply(const TAVItem& item);

private:
    one_part_param& part(int p);
    void applyAutomation(int p, std::string_view parameterKey, const TAVItem& item);
    void applyColumn(int p, std::string_view columnKey, const TAVItem& item);
    void applySlice(int p, char sliceDigit, const TAVItem& item);
    void applySample(int p, const TAVItem& item);
    void applySourcePath(int p, const TAVItem& item);
    void importBuiltInWavetable(int p, const std::string& sourcePath);
    void applyLabel(int p, const TAVItem& item);
    void applyPresetID(int p, const TAVItem& item);
    void applyParameter(int p, std::string_view parameterKey, const TAVItem& item);

    QBDSP& e_;
    std::array<std::optional<std::string>, 16> sourcePaths_;
};

}  // namespace tonvaro
