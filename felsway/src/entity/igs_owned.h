// felsway/src/entity/igs_owned.h - OwnedText, OwnedRecord and RecordArray: the owning members of the entity model.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Records of the entity model own their texts, arrays and sub-records. These three
// holders make that ownership automatic: a record's destructor frees everything,
// moving a record hands its members over and leaves the source empty, and nothing
// is ever freed twice. Copies are always explicit (copyFrom), never implicit.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "driver/scl_memory.h"

/// A heap text (a NUL-terminated copy) or none; null and "" are different states.
class OwnedText {
public:
  OwnedText() = default;
  explicit OwnedText(const char* text) { set(text); }
  ~OwnedText() { std::free(p_); }
  OwnedText(OwnedText&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  OwnedText& operator=(OwnedText&& other) noexcept {
    if (this != &other) {
      std::free(p_);
      p_ = other.p_;
      other.p_ = nullptr;
    }
    return *this;
  }
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;

  /// The text, or null when none is held.
  const char* get() const { return p_; }
  char* data() { return p_; }
  /// The text, or "" when none is held.
  const char* c_str() const { return p_ ? p_ : ""; }
  bool isSet() const { return p_ != nullptr; }
  /// True when no text or an empty text is held.
  bool empty() const { return !p_ || !*p_; }
  std::size_t length() const { return p_ ? std::strlen(p_) : 0; }

  /// Replaces the text with a copy of text (null: none); -1 when memory runs out (then none).
  int set(const char* text) {
    if (!text) {
      reset();
      return 0;
    }
    return setN(text, std::strlen(text));
  }
  /// Replaces the text with a copy of the first n characters of text.
  int setN(const char* text, std::size_t n) {
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy) {
      if (n) std::memcpy(copy, text, n);
      copy[n] = 0;
    }
    std::free(p_);
    p_ = copy;
    return copy ? 0 : -1;
  }
  /// Duplicates other's text (none stays none).
  int copyFrom(const OwnedText& other) { return set(other.p_); }
  /// Takes over a text allocated with malloc.
  void adopt(char* text) {
    if (text == p_) return;
    std::free(p_);
    p_ = text;
  }
  /// Hands the text to the caller (who frees it with free) and holds none.
  char* release() {
    char* t = p_;
    p_ = nullptr;
    return t;
  }
  void reset() {
    std::free(p_);
    p_ = nullptr;
  }
  bool operator==(const char* text) const {
    if (!p_ || !text) return !p_ && !text;
    return std::strcmp(p_, text) == 0;
  }

private:
  char* p_ = nullptr;
};

/// A malloc'd duplicate of text (null for null or when memory runs out).
inline char* text_duplicate(const char* text) {
  if (!text) return nullptr;
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

/// How a record of class T is held: the deleter of an owned one, none for a borrowed one.
struct RecordKind {
  void (*destroy)(void*);
};
template <class T>
void destroy_record_as(void* p) {
  delete static_cast<T*>(p);
}
template <class T>
inline constexpr RecordKind ownedRecordKind{&destroy_record_as<T>};
template <class T>
inline constexpr RecordKind borrowedRecordKind{nullptr};

/// An owned record of a class chosen at run time (parameter records, segment geometry,
/// dimension kind data). It remembers the class it was given, so it always frees the
/// record as that class and hands it out only as that class.
class OwnedRecord {
public:
  OwnedRecord() = default;
  ~OwnedRecord() { reset(); }
  OwnedRecord(OwnedRecord&& other) noexcept : p_(other.p_), kind_(other.kind_) {
    other.p_ = nullptr;
    other.kind_ = nullptr;
  }
  OwnedRecord& operator=(OwnedRecord&& other) noexcept {
    if (this != &other) {
      reset();
      std::swap(p_, other.p_);
      std::swap(kind_, other.kind_);
    }
    return *this;
  }
  OwnedRecord(const OwnedRecord&) = delete;
  OwnedRecord& operator=(const OwnedRecord&) = delete;

  /// Takes ownership of record (allocated with new); the previous record is deleted first.
  template <class T>
  T* adopt(T* record) {
    adviseHeapGrowth();  // every entity's record: where the heap grows
    reset();
    if (record) {
      p_ = record;
      kind_ = &ownedRecordKind<T>;
    }
    return record;
  }
  /// A new default-constructed T (null when memory runs out).
  template <class T>
  T* create() {
    return adopt(new (std::nothrow) T());
  }
  /// Refers to a record someone else owns and keeps alive meanwhile (the previous record is
  /// deleted first); reset forgets it without deleting it.
  template <class T>
  T* borrow(T* record) {
    reset();
    if (record) {
      p_ = record;
      kind_ = &borrowedRecordKind<T>;
    }
    return record;
  }
  /// True when the record held is borrowed, not owned.
  bool borrowed() const { return p_ && !kind_->destroy; }
  /// The record as a T, or null when none is held or it is of another class.
  template <class T>
  T* as() const {
    return holds<T>() ? static_cast<T*>(p_) : nullptr;
  }
  template <class T>
  bool holds() const {
    return kind_ == &ownedRecordKind<T> || kind_ == &borrowedRecordKind<T>;
  }
  void* raw() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  /// Deletes the record as the class it was given (a borrowed one is only forgotten).
  void reset() {
    if (p_ && kind_->destroy) kind_->destroy(p_);
    p_ = nullptr;
    kind_ = nullptr;
  }

private:
  void* p_ = nullptr;
  const RecordKind* kind_ = nullptr;  // set exactly when p_ is
};

/// Moves the first oldCount records of old into a new array of newCount constructed
/// records and deletes old; null (old untouched) when memory runs out.
template <class T>
T* move_into_new_array(T* old, int oldCount, int newCount) {
  if (newCount < 0) newCount = 0;
  T* fresh = new (std::nothrow) T[newCount > 0 ? newCount : 1];
  if (!fresh) return nullptr;
  int n = oldCount < newCount ? oldCount : newCount;
  for (int i = 0; i < n && old; ++i) fresh[i] = std::move(old[i]);
  delete[] old;
  return fresh;
}

/// The destroyArray rule of the table entries: flags bit 2 deletes a whole array, bit 1 a
/// single record; with neither the record only releases what it holds. Null does nothing.
template <class T>
void destroy_records(T* array, int flags) {
  if (!array) return;
  if (flags & 2)
    delete[] array;
  else if (flags & 1)
    delete array;
  else
    array->release();
}

/// A growable array of records with a fill count; moving entries during growth hands
/// over what they own.
template <class T>
struct RecordArray {
  T* data = nullptr;
  int count = 0;
  int capacity = 0;

  RecordArray() = default;
  ~RecordArray() { destroy(); }
  RecordArray(const RecordArray&) = delete;
  RecordArray& operator=(const RecordArray&) = delete;

  /// Allocates capacity constructed records when there is no array yet; -1 without memory.
  int create(int n) {
    if (data) return 0;
    if (n < 1) n = 1;
    data = new (std::nothrow) T[n];
    if (!data) return -1;
    capacity = n;
    count = 0;
    return 0;
  }
  /// Moves the records into a new array of newCapacity; -1 (array unchanged) without memory.
  int grow(int newCapacity) {
    if (newCapacity <= capacity) return 0;
    T* fresh = move_into_new_array(data, capacity, newCapacity);
    if (!fresh) return -1;
    data = fresh;
    capacity = newCapacity;
    return 0;
  }
  /// Destroys every record of the array (whatever the fill count) and frees it.
  void destroy() {
    delete[] data;
    data = nullptr;
    count = 0;
    capacity = 0;
  }
  T& operator[](int i) { return data[i]; }
  const T& operator[](int i) const { return data[i]; }
};
