// felsway/kit/kit_objects.h - the kit's object base: class descriptions and class tests, extended data, entities' common part.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "kit/kit_base.h"

namespace kit {

class Database;

/// The description of a class: its name, its DXF record name and its base class.
struct ClassInfo {
  const char* name;
  const char* dxfName;
  const ClassInfo* parent;
  /// True for this class and every class derived from it.
  bool isKindOf(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->parent)
      if (c == &other) return true;
    return false;
  }
};

// A class test (cast, isKindOf) reads the descriptions in place, without a call for them.
#define KIT_CLASS(T)                                          \
 public:                                                      \
  static const ClassInfo kClassInfo;                          \
  static const ClassInfo& desc() { return kClassInfo; }       \
  const ClassInfo& isA() const override { return kClassInfo; }

/// One item of extended data: a group code 1000 to 1071 and its value.
struct XdataItem {
  int code = 1000;
  std::variant<std::string, double, long long, Point3> value;
  const std::string* text() const { return std::get_if<std::string>(&value); }
  double real() const;
  long long integer() const;
  Point3 point() const;
};

/// The extended data of one registered application.
struct XdataGroup {
  std::string application;
  std::vector<XdataItem> items;
};

class Object {
public:
  virtual ~Object() = default;
  static const ClassInfo kClassInfo;
  static const ClassInfo& desc() { return kClassInfo; }
  virtual const ClassInfo& isA() const { return kClassInfo; }
  bool isKindOf(const ClassInfo& c) const { return isA().isKindOf(c); }

  Id id() const { return id_; }
  Id owner() const { return owner_; }
  void setOwner(Id o) { owner_ = o; }
  bool isErased() const { return erased_; }
  void erase() { erased_ = true; }
  Database* database() const { return database_; }

  std::vector<XdataGroup>& xdata() { return xdata_; }
  const std::vector<XdataGroup>& xdata() const { return xdata_; }
  /// The group of application app (without regard to case), or null.
  const XdataGroup* xdataOf(const std::string& app) const;

private:
  friend class Database;
  Id id_;
  Id owner_;
  bool erased_ = false;
  Database* database_ = nullptr;
  std::vector<XdataGroup> xdata_;
};

/// The class test: the object as T, or null when it is none or no T.
template <class T>
T* cast(Object* o) {
  return o && o->isKindOf(T::desc()) ? static_cast<T*>(o) : nullptr;
}
template <class T>
const T* cast(const Object* o) {
  return o && o->isKindOf(T::desc()) ? static_cast<const T*>(o) : nullptr;
}

/// Line weights besides the widths in hundredths of a millimetre.
enum : int { kLineWeightByLayer = -1, kLineWeightByBlock = -2, kLineWeightDefault = -3 };

class Entity : public Object {
  KIT_CLASS(Entity)
public:
  Id layer;
  Id linetype;
  Color color;
  double linetypeScale = 1.0;
  int lineWeight = kLineWeightByLayer;
  bool visible = true;

  /// Layer, line type and text or dimension style from the database's current values,
  /// colour and line weight by layer.
  virtual void setDatabaseDefaults(const Database& db);
  Status setColorIndex(int index);
  /// The entity's thickness where it has one; false for the classes without.
  virtual bool setThickness(double) { return false; }
};

}  // namespace kit
