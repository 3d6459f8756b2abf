// felsway/src/classlib/oxu_trees.cpp - number tree, point tree and pointer array.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "classlib/oxu_trees.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

NumberList* selection = nullptr;
double pointTolerance = 0;

// The first number of a dotted text and what follows it: 0 for no number; *rest
// is null when the number ends the text, else the text after the '.'.
int firstNumber(const char* text, const char** rest) {
  *rest = nullptr;
  if (!text) return 0;
  long n = 0;
  const char* p = text;
  while (*p >= '0' && *p <= '9') {
    n = n * 10 + (*p - '0');
    if (n > 1000000000L) return 0;
    ++p;
  }
  if (p == text) return 0;
  char c = *p;
  if (!(c == 0 || c == '\n' || c == '\r' || c == ' ')) *rest = p + 1;
  return static_cast<int>(n);
}

}  // namespace

NumberNode::~NumberNode() {
  delete subList;
  // The chain is destroyed iteratively so that a long list cannot exhaust the stack.
  NumberNode* n = next;
  while (n) {
    NumberNode* after = n->next;
    n->next = nullptr;
    delete n;
    n = after;
  }
}

NumberList::~NumberList() { delete head; }

void NumberList::append(NumberNode* node) {
  if (!node) return;
  if (!head) head = node;
  else tail->next = node;
  tail = node;
  cursor = node;
}

void NumberList::insertSorted(NumberNode* node) {
  if (!node) return;
  if (!head) {
    append(node);
    return;
  }
  if (node->key < head->key) {
    node->next = head;
    head = node;
    return;
  }
  NumberNode* p = head;
  while (p->next && p->next->key <= node->key) p = p->next;
  node->next = p->next;
  p->next = node;
  if (!node->next) tail = node;
}

NumberList* NumberList::rewind() {
  cursor = head;
  return this;
}

NumberNode* NumberList::findByKey(int key) {
  for (NumberNode* n = head; n; n = n->next) {
    cursor = n;
    if (n->key == key) return n;
  }
  cursor = tail;
  return nullptr;
}

NumberNode* NumberList::insertPath(const char* text, int value) {
  const char* rest = nullptr;
  int n = firstNumber(text, &rest);
  if (n == 0) return nullptr;
  if (!rest) {
    NumberNode* node = new (std::nothrow) NumberNode(n, value);
    if (!node) return nullptr;
    if (!head) append(node);
    else insertSorted(node);
    return node;
  }
  NumberNode* node = findByKey(n);
  if (!node) return nullptr;
  if (!node->subList) node->subList = new (std::nothrow) NumberList();
  if (!node->subList) return nullptr;
  return node->subList->insertPath(rest, value);
}

NumberNode* NumberList::findByPath(const char* text) {
  const char* rest = nullptr;
  int n = firstNumber(text, &rest);
  if (n == 0) return nullptr;
  NumberNode* node = findByKey(n);
  if (!rest) return node;
  if (!node || !node->subList) return nullptr;
  return node->subList->findByPath(rest);
}

int NumberList::nextValue() {
  if (!cursor) return 0;
  int v = cursor->value;
  cursor = cursor->next;
  return v;
}

NumberTree::~NumberTree() { release(); }

void NumberTree::release() {
  if (selection == list) selection = nullptr;
  delete list;
  list = nullptr;
  delete smaller;
  delete greater;
  smaller = greater = nullptr;
}

NumberTree* NumberTree::find(NumberTree* node, int key) {
  while (node && node->list) {
    if (key == node->key) return node;
    node = key < node->key ? node->smaller : node->greater;
  }
  return nullptr;
}

NumberTree* NumberTree::insert(int k, int v) {
  if (!list) {
    list = new (std::nothrow) NumberList();
    if (!list) return nullptr;
    key = k;
    value = v;
    return this;
  }
  NumberTree* node = this;
  for (;;) {
    if (k == node->key) return node;
    NumberTree*& next = k < node->key ? node->smaller : node->greater;
    if (!next) {
      NumberTree* fresh = new (std::nothrow) NumberTree();
      if (!fresh) return nullptr;
      fresh->list = new (std::nothrow) NumberList();
      if (!fresh->list) {
        delete fresh;
        return nullptr;
      }
      fresh->key = k;
      fresh->value = v;
      next = fresh;
      return fresh;
    }
    node = next;
  }
}

NumberTree* NumberTree::insertPath(const char* text, int v) {
  const char* rest = nullptr;
  int n = firstNumber(text, &rest);
  if (n == 0) return nullptr;
  NumberTree* node = insert(n, v);
  if (!node || !rest) return node;
  return node->list->insertPath(rest, v) ? node : nullptr;
}

int NumberTree::valueOf(const char* text) {
  const char* rest = nullptr;
  int n = firstNumber(text, &rest);
  if (n == 0) return 0;
  NumberTree* node = find(this, n);
  if (!node) return 0;
  if (!rest) return node->value;
  NumberNode* found = node->list->findByPath(rest);
  return found ? found->value : 0;
}

void NumberTree::select(const char* text) {
  selection = nullptr;
  const char* rest = nullptr;
  int n = firstNumber(text, &rest);
  if (n == 0) return;
  NumberTree* node = find(this, n);
  if (!node) return;
  if (!rest) {
    selection = node->list;
  } else {
    NumberNode* found = node->list->findByPath(rest);
    selection = found ? found->subList : nullptr;
  }
  if (selection) selection->rewind();
}

int NumberTree::nextSelected() { return selection ? selection->nextValue() : 0; }

PointTree::~PointTree() {
  delete smaller;
  delete greater;
}

double PointTree::tolerance() { return pointTolerance; }

void PointTree::resetTolerance() { pointTolerance = 0; }

int PointTree::setTolerance(double t) {
  if (smaller || greater || pointTolerance != 0) return 0;
  pointTolerance = t;
  return 1;
}

int PointTree::insertOrFind(double px, double py, int k, int v) {
  if (value == 0 || key == 0) {
    x = px, y = py, key = k < 0 ? -k : k, value = v;
    return 0;
  }
  const double t = pointTolerance;
  PointTree* node = this;
  for (;;) {
    PointTree** next = nullptr;
    if (px > node->x + t) next = &node->greater;
    else if (px < node->x - t) next = &node->smaller;
    else if (py > node->y + t) next = &node->greater;
    else if (py < node->y - t) next = &node->smaller;
    else if (k == 0) {
      int inner = node->greater ? node->greater->insertOrFind(px, py, 0, v) : 0;
      return inner != 0 ? inner : node->value;
    } else if (k == node->key) {
      return node->value;
    } else if (k < 0) {
      next = -k < node->key ? &node->smaller : &node->greater;
    } else {
      next = k > node->key ? &node->greater : &node->smaller;
    }
    if (!*next) {
      PointTree* fresh = new (std::nothrow) PointTree();
      if (!fresh) return 0;
      fresh->x = px;
      fresh->y = py;
      fresh->key = k < 0 ? -k : k;  // stored keys are positive, so a later search can find them
      fresh->value = v;
      *next = fresh;
      return 0;
    }
    node = *next;
  }
}

PointerArray::PointerArray(int capacity, std::uint16_t step, int clear) {
  // A growth step of 0 would never make room.
  step_ = step > 0 ? step : 1;
  capacity_ = capacity > 0 ? capacity : 0;
  if (capacity_ > 0) {
    items_ = new (std::nothrow) void*[static_cast<size_t>(capacity_)];
    if (!items_) capacity_ = 0;
    else if (clear) memset(items_, 0, sizeof(void*) * static_cast<size_t>(capacity_));
  }
}

PointerArray::~PointerArray() { delete[] items_; }

void PointerArray::append(void* item) { setAt(item, count_); }

void PointerArray::setAt(void* item, int index) {
  if (index < 0) return;
  while (index >= capacity_) {
    int before = capacity_;
    grow(capacity_ + step_);
    if (capacity_ == before) return;  // no memory: nothing stored
  }
  if (index >= count_) count_ = index + 1;
  items_[index] = item;
}

void PointerArray::grow(int newCapacity) {
  if (newCapacity <= count_) return;
  void** fresh = new (std::nothrow) void*[static_cast<size_t>(newCapacity)];
  if (!fresh) return;
  int keep = capacity_ < newCapacity ? capacity_ : newCapacity;
  for (int i = 0; i < keep; ++i) fresh[i] = items_[i];
  for (int i = keep; i < newCapacity; ++i) fresh[i] = nullptr;
  delete[] items_;
  items_ = fresh;
  capacity_ = newCapacity;
}
