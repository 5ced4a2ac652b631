#pragma once

#include <cstdint>

// What a look-up by name answers where it finds no one record: a name is
// the console's only address, so one that two records carry names neither,
// and a listing the server did not answer tells nothing about the name.
constexpr int64_t kNameNotFound = -1;
constexpr int64_t kNameMatchesSeveral = -2;
constexpr int64_t kNameUnanswered = -3;

// Collects the ids of the records that match a name: the id of the one
// match, kNameMatchesSeveral for two or more, kNameNotFound for none.
class NameMatch {
public:
    void Add(int64_t id) {
        several_ = several_ || (id_ != kNameNotFound && id != id_);
        id_ = id;
    }
    bool IsFound() const { return id_ != kNameNotFound && !several_; }
    int64_t GetId() const { return several_ ? kNameMatchesSeveral : id_; }

private:
    int64_t id_ = kNameNotFound;
    bool several_ = false;
};
