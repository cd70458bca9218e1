#pragma once

#include <cstdint>

namespace tonvaro::plist {

// What any property list read here may cost: larger documents and documents
// with more values (each key and each value counts) are refused before they
// are parsed, in either format.
//
// The largest real documents are sample pool files: 16 s of mono 16-bit audio
// at the highest accepted rate is about 33 MB as XML, at common rates 2-4 MB;
// the largest catalogues and banks hold some tens of thousands of values. A
// document at both limits costs a few hundred MB and well under a second.
inline constexpr uint64_t kMaxDocumentBytes = uint64_t(64) << 20;
inline constexpr uint64_t kMaxDocumentValues = uint64_t(1) << 20;

}  // namespace tonvaro::plist
