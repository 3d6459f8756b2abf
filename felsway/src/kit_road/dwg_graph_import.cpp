// felsway/src/kit_road/dwg_graph_import.cpp - DwgGraphAttr on the reading side: level names, colours and line fonts of kit entities.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "entity/igs_attributes.h"
#include "entity/igs_name_list.h"
#include "kit/kit_database.h"
#include "kit/kit_text.h"
#include "kit_road/dwg_graph_attr.h"
#include "kit_road/dwg_in_impl.h"

namespace {

const kit::LayerTableRecord* layerOf(const kit::Entity& e) {
  return e.database() ? e.database()->get<kit::LayerTableRecord>(e.layer) : nullptr;
}

int colourIndexOf(const kit::LayerTableRecord& l) {
  int c = l.color.colorIndex();
  return c < 0 ? -c : c;
}

// What one walk over a database found for a layer and for a pair of line types (the entity's
// own and its layer's): the records stay as they are while the walk reads them, so each
// layer's level and each pair's line font are worked out once.
struct LayerFound {
  std::string level;
};
struct Walk {
  std::unordered_map<const kit::LayerTableRecord*, LayerFound> layers;
  std::map<std::pair<const void*, const void*>, int> lineFonts;
  const kit::LayerTableRecord* lastLayer = nullptr;
  const LayerFound* lastFound = nullptr;
};
Walk& walk() {
  static Walk w;
  return w;
}

}  // namespace

namespace dwg_in {
void forget_graph_walk() { walk() = Walk(); }
}  // namespace dwg_in

int DwgGraphAttr::importedColour(const kit::Entity& e, const std::int16_t* table) const {
  auto mapped = [&](int index) { return index >= 0 && index < 255 ? table[index] : importFallbackColor; };
  switch (e.color.method()) {
    case kit::Color::ByLayer: {
      const kit::LayerTableRecord* l = layerOf(e);
      return l ? mapped(colourIndexOf(*l)) : importFallbackColor;
    }
    case kit::Color::ByBlock:
      return -1;
    default:
      return mapped(e.color.colorIndex());
  }
}

int DwgGraphAttr::getGraphAttr(const kit::Entity& e, IgsAttributes& a) {
  Walk& w = walk();
  // The level: the application name the parameter file assigns to the layer, else the layer's own name.
  const kit::LayerTableRecord* l = layerOf(e);
  if (l) {
    const LayerFound* found = l == w.lastLayer ? w.lastFound : nullptr;
    if (!found) {
      auto it = w.layers.find(l);
      if (it == w.layers.end()) {
        const std::string dwg = kit::to_8bit(l->name());
        int k = findLayerAssignByDwg(dwg);
        const std::string level = k >= 0 ? layerAssigns[static_cast<size_t>(k)].level : dwg;
        int state = l->off ? 1 : 0;
        if (l->frozen) state = 2;
        else if (l->frozenInNewViewports) state = 3;
        const int colour = colourIndexOf(*l) < 255 ? importColor[colourIndexOf(*l)] : importFallbackColor;
        dwgLayerList.add(level.c_str(), 0, colour, state, 0);
        it = w.layers.emplace(l, LayerFound{level}).first;
      }
      found = &it->second;
      w.lastLayer = l;
      w.lastFound = found;
    }
    if (!found->level.empty()) a.layerName.set(found->level.c_str());
  }
  a.colour = importedColour(e, importColor);
  // The line font: by block the default line type; by layer the layer's line type.
  const kit::Database* db = e.database();
  const kit::LinetypeTableRecord* lt = db ? db->get<kit::LinetypeTableRecord>(e.linetype) : nullptr;
  const std::pair<const void*, const void*> fontKey(lt, l);
  if (auto it = w.lineFonts.find(fontKey); it != w.lineFonts.end()) {
    a.lineFont = it->second;
    a.lineWeight = 0;
    return 0;
  }
  std::string name = lt ? kit::to_8bit(lt->name()) : std::string("BYLAYER");
  if (kit::names_equal(name, "BYLAYER")) {
    const kit::LayerTableRecord* l = layerOf(e);
    lt = l && db ? db->get<kit::LinetypeTableRecord>(l->linetype) : nullptr;
    name = lt ? kit::to_8bit(lt->name()) : std::string("CONTINUOUS");
  }
  if (kit::names_equal(name, "BYBLOCK")) {
    a.lineFont = defaultLineType;
  } else if (int k = assignedLineTypes.findByName(name); k >= 0) {
    a.lineFont = assignedLineTypes[k].id;
  } else {
    int c = collectedLineTypes.findByName(name);
    if (c < 0) {
      LineTypeDef d;
      d.id = defaultLineType;
      d.name = name;
      if (lt) {
        d.description = kit::to_8bit(lt->comments);
        d.dashCount = static_cast<int>(lt->dashes.size());
        d.patternLength = lt->patternLength;
        // The dash lengths go with the entry, so that two-dash types are told apart.
        for (int i = 0; i < d.dashCount && i < 6; ++i) d.dashes[i] = lt->dashes[static_cast<size_t>(i)];
      }
      c = collectedLineTypes.add(d);
      collectedLineTypes.classify(c);
    }
    a.lineFont = collectedLineTypes[c].cls;
  }
  w.lineFonts.emplace(fontKey, a.lineFont);
  a.lineWeight = 0;
  return 0;
}

void DwgGraphAttr::getFillColor(const kit::Entity& e, IgsAttributes& a) { a.colour = importedColour(e, importFillColor); }
