#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/options/encrypted_file.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/text/brix_string.h"

class CBrixList;
class COptions;

// Record kinds of the options file; the option id decides the kind.
enum : int32_t {
    kOptionsKindUser = 0,
    kOptionsKindInteger = 1,
    kOptionsKindLargeInteger = 2,
    kOptionsKindString = 4,
    kOptionsKindBoolean = 5,
    kOptionsKindPaneSize = 6,
    kOptionsKindWindowPosition = 7,
    kOptionsKindStringMap = 8,
    kOptionsKindIntegerTupleList = 10,
};

constexpr int32_t kOptionsHighestId = 177;

// Bounded reading of an options payload: every read checks the payload's end.
class COptionsReader {
public:
    COptionsReader(const unsigned char* data, int32_t size) : data_(data), size_(size) {}

    int32_t GetOffset() const { return offset_; }
    bool AtEnd() const { return offset_ >= size_; }
    bool SetOffset(int32_t offset);
    bool PeekInt32(int32_t at, int32_t* value) const;
    bool ReadInt32(int32_t* value);
    bool ReadInt64(int64_t* value);
    // A string record at the offset; advances by its byte size + 8, or by
    // count + 8 (8-bit) / 2 x count + 8 (UTF-16) when short_advance is set.
    // *record_size receives the byte size + 8.
    bool ReadString(CBrixString* text, bool short_advance, int32_t* record_size);

private:
    const unsigned char* data_;
    int32_t size_;
    int32_t offset_ = 0;
};

// Writing into a buffer sized by the records' GetSize (which it never passes).
class COptionsWriter {
public:
    COptionsWriter(unsigned char* data, int32_t size) : data_(data), size_(size) {}

    int32_t GetOffset() const { return offset_; }
    bool SetOffset(int32_t offset);
    bool WriteInt32(int32_t value);
    bool WriteInt64(int64_t value);
    // Writes the record and advances as ReadString does.
    bool WriteString(const CBrixString& text, bool short_advance);

private:
    unsigned char* data_;
    int32_t size_;
    int32_t offset_ = 0;
};

// Bytes a text takes as a record that other fields follow: its byte size
// with the terminator, plus 8.
int32_t GetOptionsStringRecordSize(const CBrixString& text);

// The kind of an option id; -1 for an id that is not an option id.
int32_t GetOptionKind(int32_t id);

// One typed value (or a section) of the store.
class COptionsEntityBase {
public:
    COptionsEntityBase(int32_t kind, int32_t id, COptions* owner)
        : kind_(kind), id_(id), owner_(owner) {}
    virtual ~COptionsEntityBase() = default;
    COptionsEntityBase(const COptionsEntityBase&) = delete;
    COptionsEntityBase& operator=(const COptionsEntityBase&) = delete;

    int32_t GetKind() const { return kind_; }
    int32_t GetOptionId() const { return id_; }
    COptions* GetOwner() const { return owner_; }

    // Bytes of its record, head included.
    virtual int32_t GetSize() const = 0;
    // Reads its record at the reader's offset and advances past it.
    virtual bool Load(COptionsReader& reader);
    // Writes its record and advances.
    virtual bool Save(COptionsWriter& writer) const;

protected:
    virtual bool LoadData(COptionsReader& reader) = 0;
    virtual bool SaveData(COptionsWriter& writer) const = 0;

private:
    int32_t kind_;
    int32_t id_;
    COptions* owner_;
};

class COptionsEntityInteger : public COptionsEntityBase {
public:
    COptionsEntityInteger(int32_t id, COptions* owner)
        : COptionsEntityBase(kOptionsKindInteger, id, owner) {}
    int32_t GetSize() const override { return 12; }
    int32_t value = 0;

protected:
    bool LoadData(COptionsReader& reader) override { return reader.ReadInt32(&value); }
    bool SaveData(COptionsWriter& writer) const override { return writer.WriteInt32(value); }
};

class COptionsEntityLargeInteger : public COptionsEntityBase {
public:
    COptionsEntityLargeInteger(int32_t id, COptions* owner)
        : COptionsEntityBase(kOptionsKindLargeInteger, id, owner) {}
    int32_t GetSize() const override { return 16; }
    int64_t value = 0;

protected:
    bool LoadData(COptionsReader& reader) override { return reader.ReadInt64(&value); }
    bool SaveData(COptionsWriter& writer) const override { return writer.WriteInt64(value); }
};

class COptionsEntityString : public COptionsEntityBase {
public:
    COptionsEntityString(int32_t id, COptions* owner)
        : COptionsEntityBase(kOptionsKindString, id, owner) {}
    int32_t GetSize() const override { return 8 + GetOptionsStringRecordSize(value); }
    CBrixString value;

protected:
    bool LoadData(COptionsReader& reader) override;
    bool SaveData(COptionsWriter& writer) const override;
};

// A Boolean kept in an int32 whose low byte is the value.
class COptionsEntityBoolean : public COptionsEntityBase {
public:
    COptionsEntityBoolean(int32_t id, COptions* owner)
        : COptionsEntityBase(kOptionsKindBoolean, id, owner) {}
    int32_t GetSize() const override { return 12; }
    bool Get() const { return (value & 0xFF) != 0; }
    int32_t value = 0;

protected:
    bool LoadData(COptionsReader& reader) override { return reader.ReadInt32(&value); }
    bool SaveData(COptionsWriter& writer) const override { return writer.WriteInt32(value); }
};

class COptionsEntityPaneSize : public COptionsEntityBase {
public:
    COptionsEntityPaneSize(int32_t id, COptions* owner)
        : COptionsEntityBase(kOptionsKindPaneSize, id, owner) {}
    int32_t GetSize() const override { return 16; }
    int32_t first = 0;
    int32_t second = 0;

protected:
    bool LoadData(COptionsReader& reader) override;
    bool SaveData(COptionsWriter& writer) const override;
};

class COptionsEntityWindowPosition : public COptionsEntityBase {
public:
    COptionsEntityWindowPosition(int32_t id, COptions* owner)
        : COptionsEntityBase(kOptionsKindWindowPosition, id, owner) {}
    int32_t GetSize() const override { return 24; }
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

protected:
    bool LoadData(COptionsReader& reader) override;
    bool SaveData(COptionsWriter& writer) const override;
};

struct COptionsEntityStringMapEntity {
    CBrixString key;
    CBrixString value;
    int32_t a = 0;
    int32_t b = 0;
};

class COptionsEntityStringMap : public COptionsEntityBase {
public:
    COptionsEntityStringMap(int32_t id, COptions* owner)
        : COptionsEntityBase(kOptionsKindStringMap, id, owner) {}
    int32_t GetSize() const override;

    // Both texts non-empty: replaces the value of the entry with equal key, a
    // and b, else appends a new entry.
    bool SetEntry(const CBrixString& key, const CBrixString& value, int32_t a, int32_t b);
    COptionsEntityStringMapEntity* FindEntry(const CBrixString& key, int32_t a, int32_t b);
    void RemoveAllEntries() { entries_.clear(); }
    const std::vector<std::unique_ptr<COptionsEntityStringMapEntity>>& GetEntries() const {
        return entries_;
    }

protected:
    bool LoadData(COptionsReader& reader) override;
    bool SaveData(COptionsWriter& writer) const override;

private:
    std::vector<std::unique_ptr<COptionsEntityStringMapEntity>> entries_;
};

struct COptionsEntityIntegerTupleEntry {
    int32_t values[4] = {0, 0, 0, 0};
};

class COptionsEntityIntegerTupleList : public COptionsEntityBase {
public:
    COptionsEntityIntegerTupleList(int32_t id, COptions* owner)
        : COptionsEntityBase(kOptionsKindIntegerTupleList, id, owner) {}
    int32_t GetSize() const override { return 12 + 16 * static_cast<int32_t>(tuples_.size()); }

    // False when an equal tuple exists; otherwise appends.
    bool AddTuple(int32_t v0, int32_t v1, int32_t v2, int32_t v3);
    const COptionsEntityIntegerTupleEntry* FindTuple(int32_t v0, int32_t v1, int32_t v2,
                                                     int32_t v3) const;
    void RemoveAllTuples() { tuples_.clear(); }
    const std::vector<COptionsEntityIntegerTupleEntry>& GetTuples() const { return tuples_; }
    // Makes the list a list of 64-bit keys and adds, without repeats, the key
    // formed by the first two values of every tuple (low, high).
    bool CollectKeys(CBrixList& list) const;

protected:
    bool LoadData(COptionsReader& reader) override;
    bool SaveData(COptionsWriter& writer) const override;

private:
    std::vector<COptionsEntityIntegerTupleEntry> tuples_;
};

// A named section (lower-case name) of values.
class COptionsUser : public COptionsEntityBase {
public:
    explicit COptionsUser(COptions* owner) : COptionsEntityBase(kOptionsKindUser, 0, owner) {}
    int32_t GetSize() const override;

    void SetUserName(const CBrixString& name) { name_ = name; }
    const CBrixString& GetUserName() const { return name_; }
    void Clear() { name_.Empty(); }
    void RemoveAllEntities() { entities_.clear(); }

    COptionsEntityBase* FindEntity(int32_t id) const;
    void AddEntity(std::unique_ptr<COptionsEntityBase> entity);
    // Deletes every value of the kind; true when there was one.
    bool RemoveEntitiesOfKind(int32_t kind);
    const std::vector<std::unique_ptr<COptionsEntityBase>>& GetEntities() const {
        return entities_;
    }

    bool Save(COptionsWriter& writer) const override;

protected:
    // The head of a section: its count and name. The owner parses the
    // nested records.
    bool LoadData(COptionsReader& reader) override;
    bool SaveData(COptionsWriter& writer) const override;

private:
    friend class COptions;
    CBrixString name_;
    std::vector<std::unique_ptr<COptionsEntityBase>> entities_;
    int32_t loaded_count_ = 0;
};

// The typed settings store: an enciphered file whose payload is a list of
// named sections of typed values, each identified by an option id (0-177).
class COptions : public CEncryptedFile {
public:
    static constexpr char kDefaultFileName[] = "KorvaneClient.cfg";

    // Results of Load.
    static constexpr int kLoadOk = 0;
    static constexpr int kLoadDefaults = 1;
    static constexpr int kLoadBadFormat = 2;
    static constexpr int kLoadUnreadable = 3;

    COptions();
    ~COptions() override;

    // folder + name: the per-user data folder when per_user is set, the
    // all-users one otherwise; an empty name means kDefaultFileName.
    virtual bool SetFileName(const CBrixString& name);
    virtual bool SetFileNameIn(const CBrixString& name, bool per_user);
    virtual bool ResetToDefaults();

    // Makes the section of the user name in lower case current, creating
    // it when missing.
    void SelectUser(const CBrixString& name);
    // The same for a section named exactly as given.
    void SelectSection(const CBrixString& name);
    CBrixString GetCurrentUserName() const;
    COptionsUser* FindUser(const CBrixString& name) const;
    void RemoveAllUsers();
    COptionsUser* GetCurrentUser() const { return current_; }
    const std::vector<std::unique_ptr<COptionsUser>>& GetUsers() const { return users_; }

    int Load();
    bool Save();

    // Getters: false, out values untouched, without a current section or
    // when the id has no value in it.
    bool GetWindowPosition(int32_t id, int32_t* left, int32_t* top, int32_t* right,
                           int32_t* bottom) const;
    bool GetMainWindowPosition(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
    bool GetString(int32_t id, CBrixString* text) const;
    bool GetInteger(int32_t id, int32_t* value) const;
    bool GetLargeInteger(int32_t id, int64_t* value) const;
    bool GetBoolean(int32_t id, bool* value) const;
    bool GetPaneSize(int32_t id, int32_t* first, int32_t* second) const;
    bool GetOption2(bool* value) const { return GetBoolean(2, value); }
    bool GetOption22(bool* value) const { return GetBoolean(22, value); }
    bool GetOption23(bool* value) const { return GetBoolean(23, value); }
    bool GetOption35() const;
    bool GetOption36() const;
    bool GetBooleanValue(int32_t id) const;
    bool GetStringMapValue(int32_t id, const CBrixString& key, int32_t a, int32_t b,
                           CBrixString* value) const;
    bool GetClientMapValue(int32_t a, int32_t b, CBrixString* value) const;

    // The value object of the id in the current section, created with its
    // defaults when missing; null for an invalid id or no current section.
    COptionsEntityBase* FindOrCreateEntity(int32_t id);

    bool SetWindowPosition(int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool SetMainWindowPosition(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool SetString(int32_t id, const CBrixString& text);
    bool SetInteger(int32_t id, int32_t value);
    bool SetLargeInteger(int32_t id, int64_t value);
    bool SetBooleanByte(int32_t id, const unsigned char* value);
    bool SetBoolean(int32_t id, bool value);
    bool SetPaneSize(int32_t id, int32_t first, int32_t second);
    bool SetOption2(bool value) { return SetBoolean(2, value); }
    bool SetOption22(bool value) { return SetBoolean(22, value); }
    bool SetOption23(bool value) { return SetBoolean(23, value); }
    bool SetOption35(bool value) { return SetBoolean(35, value); }
    bool SetOption36(bool value) { return SetBoolean(36, value); }
    bool SetStringMapValue(int32_t id, const CBrixString& key, int32_t a, int32_t b,
                           const CBrixString& value);
    bool SetClientMapValue(const CBrixString& value, int32_t a, int32_t b);
    bool RemoveWindowPositions();

    // A new value object of the id's kind; null for an id that is not an
    // option id (sections are made by SelectUser and parsing).
    std::unique_ptr<COptionsEntityBase> CreateEntity(int32_t id);

protected:
    // Parses one record into the sections being loaded.
    bool ParseRecord(COptionsReader& reader, bool nested);

    COptionsEntityBase* FindValue(int32_t id, int32_t kind) const;

private:
    std::vector<std::unique_ptr<COptionsUser>> users_;
    COptionsUser* current_ = nullptr;
    // Held while the file is loaded or saved, so that a save never writes a
    // half-loaded set of sections.
    CBrixLock lock_;
};
