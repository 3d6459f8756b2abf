// felsway/src/kit_road/dwg_in_blocks.cpp - DwgIn: dimensions, block references and their blocks, attribute definitions and values, text widths and styles.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "driver/config.h"
#include "entity/igs_params.h"
#include "kit_road/dwg_in_impl.h"

using namespace dwg_in;

namespace {

Vector3d xy(const kit::Point3& p) { return Vector3d(p.x, p.y, 0); }
Vector3d xyz(const kit::Point3& p) { return Vector3d(p.x, p.y, p.z); }

// Dimension kind from its class: 0 rotated, 1 aligned, 2 two-line angular, 5 three-point
// angular, 3 diametric, 4 radial, 6 ordinate, 99 anything else.
int kindOf(const kit::Dimension& d) {
  if (kit::cast<kit::RotatedDimension>(&d)) return 0;
  if (kit::cast<kit::AlignedDimension>(&d)) return 1;
  if (kit::cast<kit::TwoLineAngularDimension>(&d)) return 2;
  if (kit::cast<kit::ThreePointAngularDimension>(&d)) return 5;
  if (kit::cast<kit::DiametricDimension>(&d)) return 3;
  if (kit::cast<kit::RadialDimension>(&d)) return 4;
  if (kit::cast<kit::OrdinateDimension>(&d)) return 6;
  return 99;
}

int igesTypeOf(int kind) {
  switch (kind) {
    case 0: case 1: return 216;
    case 2: case 5: return 202;
    case 3: return 206;
    case 4: return 222;
    case 6: return 218;
    default: return 0;
  }
}

const kit::BlockTableRecord* blockOf(kit::Id id) { return state().db ? state().db->get<kit::BlockTableRecord>(id) : nullptr; }

// The name a block gives its group: none for an anonymous block of a group ("*U").
std::string groupName(const kit::BlockTableRecord* b) {
  if (!b) return std::string();
  const std::string& n = b->name();
  if (n.size() >= 2 && n[0] == '*' && (n[1] == 'U' || n[1] == 'u')) return std::string();
  return text_8bit(n);
}

}  // namespace

int DwgIn::textPositionCode(int h, int v) {
  static const int codes[4][4] = {{7, 7, 4, 1}, {8, 8, 5, 2}, {9, 9, 6, 3}, {5, 8, 5, 2}};
  int row = h == 1 ? 1 : h == 2 ? 2 : (h == 3 || h == 4) ? 3 : 0;
  int col = v >= 0 && v <= 3 ? v : 0;
  return codes[row][col];
}

double DwgIn::textWidth(const kit::Entity& e, int kind) {
  if (kind == 1) {
    const kit::MText* m = kit::cast<kit::MText>(&e);
    return m ? m->width : 0.0;
  }
  if (kind != 0 && kind != 2) return 0.0;
  const kit::Text* t = kit::cast<kit::Text>(&e);
  if (!t || t->text.empty() || !state().db || !state().db->get<kit::TextStyleTableRecord>(t->style)) return 0.0;
  kit::Point3 low, high;
  t->boundingPoints(low, high);
  return high.x - low.x;
}

int DwgIn::readTextStyle(const kit::Entity& e, TextStyle& out) {
  kit::Id id;
  if (const kit::Text* t = kit::cast<kit::Text>(&e)) id = t->style;
  else if (const kit::MText* m = kit::cast<kit::MText>(&e)) id = m->style;
  const kit::TextStyleTableRecord* s = state().db ? state().db->get<kit::TextStyleTableRecord>(id) : nullptr;
  if (!s) return 0;
  // Texts mostly share a style: its names in 8 bits are made again only when they change.
  static struct {
    std::string name, font;      // as the style holds them
    std::string name8, font8;    // in 8 bits
  } last;
  if (last.name8.empty() || s->name() != last.name || s->fontFile != last.font) {
    last.name = s->name();
    last.font = s->fontFile;
    last.name8 = text_8bit(s->name());
    last.font8 = text_8bit(s->fontFile);
  }
  out.set(last.name8.c_str(), last.font8.c_str(), 0, s->textSize, s->xScale, s->oblique);
  return 0;
}

int DwgIn::convertDimension(int pass, int index, IgsEntity* table, const kit::Dimension& d, const IgsStatus& status) {
  const int kind = kindOf(d);
  IgsEntity* rec = pass == kDwgFill ? entry_at(table, index) : nullptr;
  int n = 1;
  if (kind == 99) {
    // A dimension class without a record of its own: its block stands as an instance in
    // its place (one record in both passes), so its graphics are not lost.
    if (rec)
      if (auto* g = make_record<IgsGroup>(*rec, 408, 0)) {
        g->placement.sx = g->placement.sy = g->placement.sz = 1.0;
        g->scale = 1.0;
        fill_attributes(g->attributes, d, status);
        const kit::BlockTableRecord* b = blockOf(d.block);
        g->setNames(text_8bit(b ? b->name() : std::string()).c_str(), nullptr);
      }
  } else if (rec) {
    auto* dim = make_record<IgsDimension>(*rec, igesTypeOf(kind), 0);
    if (dim) {
      if (!d.userText.empty()) dim->ownText.set(text_8bit(d.userText).c_str());
      dim->kind = igesTypeOf(kind);
      fill_attributes(dim->attributes, d, status);
      dim->text.colour = dim->attributes.colour;
      dim->parts.reset();
      dim->partCount = 0;
      switch (kind) {
        case 0:
        case 1: {
          auto* g = static_cast<LinearDimensionData*>(dim->createKindData(216));
          if (!g) break;
          kit::Point3 p13, p14, p10;
          double rotation = 0;
          if (const kit::RotatedDimension* r = kit::cast<kit::RotatedDimension>(&d))
            p13 = r->xLine1Point, p14 = r->xLine2Point, p10 = r->dimLinePoint, rotation = r->rotation;
          else if (const kit::AlignedDimension* a = kit::cast<kit::AlignedDimension>(&d))
            p13 = a->xLine1Point, p14 = a->xLine2Point, p10 = a->dimLinePoint;
          g->firstPoint = xy(p13), g->secondPoint = xy(p14), g->linePoint = xy(p10);
          g->aligned = kind == 1 ? 1 : 0;
          g->angle = kind == 1 ? (g->secondPoint - g->firstPoint).angleXY() : rotation;
          break;
        }
        case 5: {
          const auto* a = kit::cast<kit::ThreePointAngularDimension>(&d);
          auto* g = static_cast<AngularDimensionData*>(dim->createKindData(202));
          if (!g) break;
          g->vertex = xyz(a->center), g->firstPoint = xyz(a->xLine1Point), g->secondPoint = xyz(a->xLine2Point);
          g->arcPoint = xyz(a->arcPoint);
          g->radius = g->vertex.distanceXY(g->arcPoint);
          break;
        }
        case 2: {
          const auto* a = kit::cast<kit::TwoLineAngularDimension>(&d);
          auto* g = static_cast<AngularDimensionData*>(dim->createKindData(202));
          if (!g) break;
          g->firstPoint = xyz(a->xLine1End), g->secondPoint = xyz(a->xLine2End);
          g->arcPoint = xyz(d.toWcs(a->arcPoint));
          const Vector3d s1 = xyz(a->xLine1Start), s2 = xyz(a->xLine2Start);
          line_intersection(g->vertex, g->firstPoint, s1 - g->firstPoint, g->secondPoint, s2 - g->secondPoint);
          g->radius = g->vertex.distanceXY(g->arcPoint);
          break;
        }
        case 3: {
          const auto* a = kit::cast<kit::DiametricDimension>(&d);
          auto* g = static_cast<DiameterDimensionData*>(dim->createKindData(206));
          if (!g) break;
          g->firstEnd = xyz(a->chordPoint), g->secondEnd = xyz(a->farChordPoint);
          g->linePoint = (g->firstEnd + g->secondEnd) * 0.5;
          g->angle = (g->secondEnd - g->firstEnd).angleXY();
          g->leaderLength = a->leaderLength;
          break;
        }
        case 4: {
          const auto* a = kit::cast<kit::RadialDimension>(&d);
          auto* g = static_cast<RadiusDimensionData*>(dim->createKindData(222));
          if (!g) break;
          g->centre = xyz(a->center), g->arcPoint = xyz(a->chordPoint), g->leaderLength = a->leaderLength;
          break;
        }
        case 6: {
          const auto* a = kit::cast<kit::OrdinateDimension>(&d);
          auto* g = static_cast<OrdinateDimensionData*>(dim->createKindData(218));
          if (!g) break;
          g->firstPoint = xyz(a->origin), g->secondPoint = xyz(a->definingPoint), g->thirdPoint = xyz(a->leaderEndPoint);
          break;
        }
        default:
          break;
      }
    }
  }
  if (const kit::BlockTableRecord* b = blockOf(d.block)) {
    state().dimensionBlock = kind != 99;
    State::Inherited saved = state().inherited;
    if (pass == kDwgFill) state().inherited = inherit_from(d, status);
    n += ConvertBlock(*b, pass, table, index, status);
    state().inherited = std::move(saved);
  }
  return n;
}

int DwgIn::createBlockDefinition(int pass, int index, int father, IgsEntity* table, const kit::Entity& begin,
                                 const IgsStatus& status) {
  if (pass == kDwgCount) return 1;
  IgsEntity* rec = entry_at(table, index);
  if (rec)
    if (auto* g = make_record<IgsGroup>(*rec, 308, 0)) {
      const kit::BlockTableRecord* b = blockOf(begin.owner());
      g->setNames(groupName(b).c_str(), nullptr);
      if (b) g->origin = g->placement.basePoint = xyz(b->origin);
      fill_attributes(g->attributes, begin, status);
    }
  linkToParent(pass, table, father, index);
  return 1;
}

int DwgIn::convertBlockReference(int pass, int index, IgsEntity* table, const kit::BlockReference& r,
                                 const IgsStatus& status) {
  const kit::BlockTableRecord* b = blockOf(r.block);
  if (pass == kDwgFill)
    if (IgsEntity* rec = entry_at(table, index))
      if (auto* g = make_record<IgsGroup>(*rec, 408, 0)) {
        const kit::Point3 p = r.positionWcs();
        g->origin = g->placement.translation = xyz(p);
        g->placement.sx = r.scale.x, g->placement.sy = r.scale.y, g->placement.sz = r.scale.z;
        g->angle = g->placement.angle = r.rotation;
        // One scale for both axes of the plane is the instance's (texts grow with it); the
        // signs of mirrored factors, a z factor of its own and unequal factors go into the
        // entry's own matrix, which the block's coordinates pass first.
        const kit::Vector3& f = r.scale;
        const double s = std::fabs(f.x) == std::fabs(f.y) && f.x != 0 ? std::fabs(f.x) : 1.0;
        g->scale = s;
        if (f.x != s || f.y != s || f.z != s) {
          g->value = 1;
          if (auto* m = new (std::nothrow) IgsTransformMatrix()) {
            m->matrix.R11 = f.x / s, m->matrix.R22 = f.y / s, m->matrix.R33 = f.z / s;
            rec->matrix.reset(m);
          }
        }
        g->setNames(groupName(b).c_str(), nullptr);
        fill_attributes(g->attributes, r, status);
        // The reference's own attributes go to its own instance.
        if (state().db)
          for (kit::Id a : r.attributes)
            if (const kit::Attribute* at = state().db->get<kit::Attribute>(a))
              if (at->visible) addAttributeValue(pass, index, index, table, *at);
      }
  int n = 1;
  if (b) {
    State::Inherited saved = state().inherited;
    if (pass == kDwgFill) state().inherited = inherit_from(r, status);
    n += ConvertBlock(*b, pass, table, index, status);
    state().inherited = std::move(saved);
  }
  return n;
}

int DwgIn::addAttributeDefinition(int pass, int, int father, IgsEntity* table, const kit::AttributeDefinition& a) {
  if (pass == kDwgCount || !table || father < 1 || father > state().reserved || reached(table, father).type != 308) return 0;
  IgsGroup* g = table[father].parameters.as<IgsGroup>();
  if (!g) return 0;
  const std::string tag = text_8bit(a.tag);
  char* unique = g->blockAttributes.uniqueTag(tag.c_str());
  const kit::Point3 p = a.positionWcs();
  g->blockAttributes.addDefinition(unique ? unique : tag.c_str(), text_8bit(a.prompt).c_str(), text_8bit(a.text).c_str(),
                                   xyz(p), a.height, a.rotation, a.oblique, a.widthFactor,
                                   textPositionCode(a.hAlign, a.vAlign), (a.flags & 1) ? 0 : 1);
  std::free(unique);
  return 0;
}

int DwgIn::addAttributeValue(int pass, int, int owner, IgsEntity* table, const kit::Attribute& a) {
  if (pass == kDwgCount) return 0;
  AttributeDefinitionList* list = &globalParameters.attributes;
  if (owner != 0) {
    IgsGroup* g = table && owner >= 1 && owner <= state().reserved ? reached(table, owner).parameters.as<IgsGroup>() : nullptr;
    if (!g) return 0;
    list = &g->blockAttributes;
  }
  const kit::Point3 ins = a.positionWcs(), al = a.alignmentPointWcs();
  const Vector3d position = a.hAlign != 0 || a.vAlign != 0 ? Vector3d(al.x, al.y, ins.z) : xyz(ins);
  TextStyle style;
  readTextStyle(a, style);
  const std::string tag = text_8bit(a.tag);
  char* unique = list->uniqueTag(tag.c_str());
  (void)textWidth(a, 2);  // the list keeps no width
  list->addAttribute(unique ? unique : tag.c_str(), text_8bit(a.text).c_str(), style, position, a.height, a.rotation,
                     a.oblique, a.widthFactor, textPositionCode(a.hAlign, a.vAlign), (a.flags & 1) ? 0 : 1);
  std::free(unique);
  return 0;
}
