// felsway/src/classlib/oxu_trees.h - NumberList/NumberTree (dotted element numbers), PointTree (points within a tolerance), PointerArray.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class NumberList;

struct NumberNode {
  int key = 0;
  int value = 0;
  NumberList* subList = nullptr;  // owned
  NumberNode* next = nullptr;     // owned: destroying a node destroys the chain after it
  NumberNode(int k, int v) : key(k), value(v) {}
  ~NumberNode();
  NumberNode(const NumberNode&) = delete;
  NumberNode& operator=(const NumberNode&) = delete;
};

class NumberList {
public:
  NumberList() = default;
  virtual ~NumberList();
  NumberList(const NumberList&) = delete;
  NumberList& operator=(const NumberList&) = delete;

  virtual void append(NumberNode* node);
  /// Inserts the dotted number's last part with value; the new node, or null.
  virtual NumberNode* insertPath(const char* text, int value);
  /// Keeps the list sorted by key; equal keys stay in insertion order.
  virtual void insertSorted(NumberNode* node);
  virtual NumberList* rewind();
  /// First node with key (cursor left there, or at the tail); null when none.
  virtual NumberNode* findByKey(int key);
  virtual NumberNode* findByPath(const char* text);
  /// Value at the cursor, the cursor moving on; 0 at the end.
  virtual int nextValue();

  NumberNode* head = nullptr;
  NumberNode* tail = nullptr;
  NumberNode* cursor = nullptr;
};

struct NumberTree {
  NumberList* list = nullptr;  // owned; a root without a list is an empty tree
  int key = 0;
  int value = 0;
  NumberTree* smaller = nullptr;  // owned
  NumberTree* greater = nullptr;  // owned

  NumberTree() = default;
  ~NumberTree();
  NumberTree(const NumberTree&) = delete;
  NumberTree& operator=(const NumberTree&) = delete;

  static NumberTree* find(NumberTree* node, int key);
  /// The node of key (an existing node keeps its value); null when no list could be made.
  NumberTree* insert(int key, int value);
  NumberTree* insertPath(const char* text, int value);
  int valueOf(const char* text);
  /// Chooses the list that nextSelected walks (null when nothing matches).
  void select(const char* text);
  static int nextSelected();
  /// Frees the subtrees and the list; the root stays as an empty tree.
  void release();
};

struct PointTree {
  double x = 0;
  double y = 0;
  int key = 0;
  int value = 0;
  PointTree* smaller = nullptr;  // owned
  PointTree* greater = nullptr;  // owned

  PointTree() = default;
  ~PointTree();
  PointTree(const PointTree&) = delete;
  PointTree& operator=(const PointTree&) = delete;

  /// 0 when a new entry was stored, else the value of the matching entry.
  int insertOrFind(double x, double y, int key, int value);
  /// Stores t while the root has no subtrees and no tolerance is set yet; 1 then, else 0.
  int setTolerance(double t);
  static double tolerance();
  static void resetTolerance();
};

class PointerArray {
public:
  PointerArray(int capacity, std::uint16_t growthStep, int clear);
  virtual ~PointerArray();
  PointerArray(const PointerArray&) = delete;
  PointerArray& operator=(const PointerArray&) = delete;

  void append(void* item);
  void setAt(void* item, int index);
  void grow(int newCapacity);
  void* at(int index) const { return index >= 0 && index < capacity_ ? items_[index] : nullptr; }
  int count() const { return count_; }
  int capacity() const { return capacity_; }

private:
  void** items_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
  std::uint16_t step_ = 1;
};
