#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/rt.h"

namespace tonvaro {

// The notes held on one part, in order of arrival. Fixed capacity, so the
// render thread can change it without allocating; a note already held is not
// added twice, and a full stack drops its oldest note.
class NoteStack {
public:
    static constexpr int kCapacity = 128;

    TONVARO_RT void push(int32_t note) {
        remove(note);
        if (count_ == kCapacity) removeAt(0);
        notes_[count_++] = note;
    }

    TONVARO_RT bool remove(int32_t note) {
        int32_t* end = notes_ + count_;
        int32_t* it = std::find(notes_, end, note);
        if (it == end) return false;
        removeAt(int(it - notes_));
        return true;
    }

    TONVARO_RT void clear() { count_ = 0; }
    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    int32_t operator[](int i) const { return notes_[i]; }
    int32_t last() const { return notes_[count_ - 1]; }

private:
    void removeAt(int index) {
        std::copy(notes_ + index + 1, notes_ + count_, notes_ + index);
        --count_;
    }

    int32_t notes_[kCapacity] = {};
    int count_ = 0;
};

}  // namespace tonvaro
