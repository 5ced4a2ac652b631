#pragma once

// Two administrators may edit one record at the same time. Before a save
// overwrites a record it sends whole, the editing window reads the record
// again and merges field by field: a field only the other administrator
// changed since the edit began takes the stored value, a field only this
// edit changed keeps its own, and a field both changed to different values
// is a conflict. Nothing is saved over a conflict; the user is told and
// offered the stored version instead.

// What reading the record again found.
enum class EStoredRecord {
    kFound,       // read again: merge
    kGone,        // another administrator deleted it
    kUnreadable,  // the read failed
};

class CStoredRecordMerge {
public:
    // loaded: the field as the edit began; stored: as the server holds it
    // now; *edited: this edit's value, which becomes the merged one.
    template <class T>
    void Field(const T& loaded, const T& stored, T* edited) {
        if (stored == loaded || *edited == stored) {
            return;
        }
        if (*edited == loaded) {
            *edited = stored;
            return;
        }
        conflict_ = true;
    }
    bool HasConflict() const { return conflict_; }

private:
    bool conflict_ = false;
};
