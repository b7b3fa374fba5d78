#pragma once
// formatDateTime() with a memory: a report's dates repeat row after row
// (production days, block days), and each formatting goes through a
// QDateTime. A small table indexed by the day number's bits; a miss
// formats and replaces.
#include "db/Value.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace est30::db {

class DateTexts {
public:
    const QString& text(double jd)
    {
        uint64_t bits;
        std::memcpy(&bits, &jd, sizeof bits);
        Slot& s = slots_[(bits ^ (bits >> 29) ^ (bits >> 41)) % slots_.size()];
        if (!s.used || s.bits != bits) {
            s.text = formatDateTime(jd);
            s.bits = bits;
            s.used = true;
        }
        return s.text;
    }

private:
    struct Slot {
        uint64_t bits = 0;
        bool used = false;
        QString text;
    };
    std::array<Slot, 251> slots_;
};

}  // namespace est30::db
