// felsway/kit/kit_database.h - Database: the objects by id, the symbol tables, model and paper space, header values.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/kit_entities.h"
#include "kit/kit_tables.h"

namespace kit {

/// The header values the kit keeps.
struct HeaderValues {
  Point3 insertionBase;
  Point3 extentsMin{0, 0, 0}, extentsMax{0, 0, 0};
  Point2 limitsMin{0, 0}, limitsMax{420, 297};
  bool tileMode = true;           // model space active
  int measurement = 1;            // metric
  int insertionUnits = 4;         // millimetres
  std::string codePage = "ANSI_1252";
  double textSize = 2.5;
  double linetypeScale = 1;
  int attributeMode = 1;
  std::string fileVersion;        // the version a file was read in ("AC1015")
  std::vector<std::string> readWarnings;  // what the reader mended or skipped, for the log
  long readLeftOut = 0;                   // objects of the file the reader left out (among the warnings)
};

class Database {
public:
  /// A database; with defaults the tables, the layer "0", the line types "ByBlock",
  /// "ByLayer" and "Continuous", the text style and dimension style "Standard", the
  /// application "ACAD", model space, paper space and their layouts.
  static std::unique_ptr<Database> create(bool defaults = true);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// The object of an id, or null (null id, an id of no object, or an erased one when asked).
  Object* object(Id id, bool evenErased = false) const;
  /// The object as T: null for a null id, an unknown id or another class.
  template <class T>
  T* get(Id id) const {
    return cast<T>(object(id));
  }

  /// Takes an object into the database with the next handle (or the handle given, when it
  /// is free) and owner; the new id.
  Id add(std::unique_ptr<Object> object, Id owner, std::uint64_t wanted = 0);
  std::uint64_t handleSeed() const { return objects_.size(); }

  // Tables.
  Id blockTable() const { return blockTable_; }
  Id layerTable() const { return layerTable_; }
  Id linetypeTable() const { return linetypeTable_; }
  Id textStyleTable() const { return textStyleTable_; }
  Id dimStyleTable() const { return dimStyleTable_; }
  Id regAppTable() const { return regAppTable_; }
  Id viewportTable() const { return viewportTable_; }
  Id viewTable() const { return viewTable_; }
  Id ucsTable() const { return ucsTable_; }
  /// The tables in the order files hold them.
  std::vector<Id> tables() const;
  SymbolTable* table(Id id) const { return get<SymbolTable>(id); }

  /// Adds a record to a table: refused for a null record, another table's record class, a
  /// name already in the table, or no name.
  Result<Id> addRecord(Id tableId, std::unique_ptr<SymbolTableRecord> record);
  /// The record of that name in the table, or the null id.
  Id findRecord(Id tableId, const std::string& name) const;
  /// Registers an application name for extended data; its record (an existing one stays).
  Result<Id> registerApplication(const std::string& name);

  // Blocks and spaces.
  Id modelSpace() const { return modelSpace_; }
  Id paperSpace() const { return paperSpace_; }
  /// Appends an entity to a block table record; the new id. Refused: no such block, no
  /// entity, or a vertex or sequence end that follows no polyline (a 2D vertex and the
  /// sequence end that directly follow a 2D polyline become that polyline's own).
  Result<Id> appendEntity(Id block, std::unique_ptr<Entity> entity);
  /// Appends an attribute to a block reference.
  Result<Id> appendAttribute(Id reference, std::unique_ptr<Attribute> attribute);
  /// A new block table record of that name; anonymous names (beginning with '*') get the anonymous flag.
  Result<Id> addBlock(const std::string& name);

  // Objects section.
  Id namedObjects() const { return namedObjects_; }
  Id layoutDictionary() const { return layoutDictionary_; }
  Id groupDictionary() const { return groupDictionary_; }
  Id plotStyleDictionary() const { return plotStyleDictionary_; }
  Id normalPlotStyle() const { return normalPlotStyle_; }

  // Current values.
  Id currentLayer() const { return currentLayer_; }
  Id currentTextStyle() const { return currentTextStyle_; }
  Id currentDimStyle() const { return currentDimStyle_; }
  Id byLayerLinetype() const { return byLayer_; }
  Id byBlockLinetype() const { return byBlock_; }
  Id continuousLinetype() const { return continuous_; }
  Status setCurrentLayer(Id layer);
  Status setCurrentDimStyle(Id style);
  Status setCurrentTextStyle(Id style);
  /// Makes model space active (tile mode on).
  void activateModelSpace() { header.tileMode = true; }

  HeaderValues header;

  /// Every object in handle order (null entries for unused handles); erased ones included.
  const std::vector<std::unique_ptr<Object>>& allObjects() const { return objects_; }

  /// Links the well-known objects by name after a file was read into an empty database.
  Status bindStandardObjects();

private:
  Database();
  void makeDefaults();
  Id makeTable(const char* name, Id& slot);

  std::vector<std::unique_ptr<Object>> objects_;  // index = handle
  Id blockTable_, layerTable_, linetypeTable_, textStyleTable_, dimStyleTable_, regAppTable_, viewportTable_,
      viewTable_, ucsTable_;
  Id modelSpace_, paperSpace_;
  Id namedObjects_, layoutDictionary_, groupDictionary_, plotStyleDictionary_, normalPlotStyle_;
  Id currentLayer_, currentTextStyle_, currentDimStyle_;
  Id byLayer_, byBlock_, continuous_;
  Id lastPolyline_;  // the polyline whose vertices may follow, per appendEntity
  Id lastPolylineBlock_;

  friend class DatabaseBuilder;
};

/// The reader's access to a database being filled from a file.
class DatabaseBuilder {
public:
  explicit DatabaseBuilder(Database& db) : db_(db) {}
  void setTable(const std::string& tableName, Id id);
  void setSpaces(Id model, Id paper) { db_.modelSpace_ = model, db_.paperSpace_ = paper; }
  void setNamedObjects(Id id) { db_.namedObjects_ = id; }
  /// The record's name as the file holds it: only an empty name is refused (false).
  static bool nameRecord(SymbolTableRecord& record, const std::string& name);
  /// Lists the record in the table; false (not listed) when the table holds its name already.
  bool indexRecord(SymbolTable& table, SymbolTableRecord& record);
  void setCurrentLayer(Id layer) { db_.currentLayer_ = layer; }

private:
  Database& db_;
};

}  // namespace kit
