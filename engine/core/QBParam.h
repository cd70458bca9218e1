#pragma once

#include <cstdint>

namespace tonvaro {

// A parameter address. Part parameters are part × 64 + n (n 1-48), pattern
// parameters 0x400 + i, global parameters 0x800 + i; bits 10-11 = 3 name no
// parameter; from 0x8000 up are command codes, of which 0x8200-0x823F are
// mixer aliases of four part parameters.
using QBParam = uint32_t;

enum class ParamClass { Part = 0, Pattern = 1, Global = 2, None = 3 };

inline constexpr QBParam kPatternParamBase = 0x400;
inline constexpr QBParam kGlobalParamBase = 0x800;
inline constexpr QBParam kMixerAliasBase = 0x8200;
// Each part owns 64 consecutive addresses; its parameters are numbers 1-63
// of them (48 are in use).
inline constexpr int kPartAddressStride = 64;
inline constexpr int kPatternParamCount = 22;
inline constexpr int kGlobalParamSlots = 57;

// The class named by bits 10-11 (command codes above 0x7FFF are not decoded here).
constexpr ParamClass paramClass(QBParam address) { return ParamClass((address >> 10) & 3); }
constexpr int partOfAddress(QBParam address) { return int((address >> 6) & 0xF); }
constexpr int partParamNumber(QBParam address) { return int(address & 0x3F); }
constexpr bool isPartParameterNumber(int32_t number) { return number >= 1 && number < kPartAddressStride; }
constexpr QBParam partParamAddress(int part, int number) { return QBParam(part * kPartAddressStride + number); }

}  // namespace tonvaro
