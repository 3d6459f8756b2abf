// tests/felsway/judges/iges_judge.cpp - iges_judge, a test tool: loads an IGES file with Open CASCADE
// and prints its load check, the entities by type and form, and each curve's length and box.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: iges_judge FILE. Output lines: "load N" (failures of the load check), "entity TYPE FORM"
// for every directory entry, "refs N TYPE FORM ..." with the type and form of each entity that
// entity N refers to, "curve TYPE LENGTH XMIN YMIN XMAX YMAX" for every transferred curve;
// further "de N TYPE FORM LEVEL BLANK COLOUR" and "font N PATTERN" for every entry, "levelname N
// LEVEL CODE TEXT" for every level function (406 form 3), "name N HEX" for every name property (406
// form 15, its text's bytes in hex, "-" when empty), "named N HEX" for every entity named by its one name
// property (the name as Open CASCADE gives the entity) and "area N PATTERN DISTANCE ANGLE EXTERIOR-TYPE ISLANDS" for
// every sectioned area, "areaedges N EXTERIOR ISLAND ..." with the edges Open CASCADE makes of its boundary
// and of each island; "rgb N R G B" (percent) for every entry of a colour; "members N M ..." with the entity numbers entity N refers to; "note N I FONT MIRROR ROTATE X Y ANGLE HEX" for string I of every general
// note (its start point transformed, its text's bytes in hex, "-" when empty); "measure N TYPE
// NOTE" for every dimension with the entity number of its note; "sample N TYPE FORM K x y ..."
// for every point and curve entity transferred on its own, K points at equal parameter steps
// along each of its edges (a point: its one point); "section N FORM K x y ..." with the K points of
// every section (copious data of forms 31 to 38: hatch lines, two points each).
// Exit status 0 when the file was read, 1 otherwise.
#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <IGESAppli_LevelFunction.hxx>
#include <IGESBasic_Name.hxx>
#include <IGESData_LineFontEntity.hxx>
#include <IGESData_NameEntity.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESDimen_GeneralNote.hxx>
#include <IGESDimen_Section.hxx>
#include <IGESDimen_SectionedArea.hxx>
#include <IGESGeom_Point.hxx>
#include <IGESGraph_Color.hxx>
#include <IGESToBRep_CurveAndSurface.hxx>
#include <Transfer_TransientProcess.hxx>
#include <TCollection_HAsciiString.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_ColorEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <Message.hxx>
#include <XSControl_WorkSession.hxx>
#include <Message_Messenger.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: iges_judge FILE\n");
        return 1;
    }
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    IGESControl_Reader reader;
    if (reader.ReadFile(argv[1]) != IFSelect_RetDone) {
        std::printf("read failed\n");
        return 1;
    }
    Interface_CheckIterator checks = reader.WS()->ModelCheckList();
    int failures = 0;
    for (checks.Start(); checks.More(); checks.Next())
        if (checks.Value()->HasFailed()) {
            ++failures;
            const Handle(Interface_Check)& c = checks.Value();
            for (Standard_Integer k = 1; k <= c->NbFails(); ++k)
                std::printf("fail %d %s\n", checks.Number(), c->CFail(k));
        }
    std::printf("load %d\n", failures);
    Handle(IGESData_IGESModel) model = reader.IGESModel();
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        Handle(IGESData_IGESEntity) e = model->Entity(i);
        std::printf("entity %d %d\n", e->TypeNumber(), e->FormNumber());
    }
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        Handle(IGESData_IGESEntity) e = model->Entity(i);
        // A colour definition as the negative of its directory pointer, as the file gives it.
        int colour = e->DefColor() == IGESData_DefReference ? -(2 * model->Number(e->Color()) - 1) : e->RankColor();
        std::printf("de %d %d %d %d %d %d\n", i, e->TypeNumber(), e->FormNumber(), e->Level(), e->BlankStatus(),
                    colour);
        // The line font pattern (a definition entity as the negative of its directory pointer).
        std::printf("font %d %d\n", i,
                    e->DefLineFont() == IGESData_DefReference ? -(2 * model->Number(e->LineFont()) - 1)
                                                              : e->RankLineFont());
        // The colour as red, green and blue in percent: the standard's numbers 1 to 8 or the
        // colour definition referred to.
        static const int standard[9][3] = {{0, 0, 0},     {0, 0, 0},       {100, 0, 0},   {0, 100, 0},  {0, 0, 100},
                                           {100, 100, 0}, {100, 0, 100},  {0, 100, 100}, {100, 100, 100}};
        if (e->DefColor() == IGESData_DefReference) {
            if (Handle(IGESGraph_Color) c = Handle(IGESGraph_Color)::DownCast(e->Color()); !c.IsNull()) {
                double r, g, b;
                c->RGBIntensity(r, g, b);
                std::printf("rgb %d %.3f %.3f %.3f\n", i, r, g, b);
            }
        } else if (colour >= 1 && colour <= 8) {
            std::printf("rgb %d %d %d %d\n", i, standard[colour][0], standard[colour][1], standard[colour][2]);
        }
        if (Handle(IGESAppli_LevelFunction) f = Handle(IGESAppli_LevelFunction)::DownCast(e); !f.IsNull())
            std::printf("levelname %d %d %d %s\n", i, e->Level(), f->FuncDescriptionCode(),
                        f->FuncDescription().IsNull() ? "" : f->FuncDescription()->ToCString());
        if (Handle(IGESBasic_Name) n = Handle(IGESBasic_Name)::DownCast(e); !n.IsNull()) {
            std::string h;
            char b[3];
            for (const char* c = n->Value().IsNull() ? "" : n->Value()->ToCString(); *c; ++c)
                std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(*c)), h += b;
            std::printf("name %d %s\n", i, h.empty() ? "-" : h.c_str());
        }
        // The entity's name as Open CASCADE gives it: the text of its one name property.
        if (e->NbTypedProperties(STANDARD_TYPE(IGESData_NameEntity)) == 1)
            if (Handle(TCollection_HAsciiString) v = e->NameValue(); !v.IsNull()) {
                std::string h;
                char b[3];
                for (const char* c = v->ToCString(); *c; ++c)
                    std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(*c)), h += b;
                std::printf("named %d %s\n", i, h.empty() ? "-" : h.c_str());
            }
        if (Handle(IGESDimen_SectionedArea) a = Handle(IGESDimen_SectionedArea)::DownCast(e); !a.IsNull())
            std::printf("area %d %d %.6f %.6f %d %d\n", i, a->Pattern(), a->Distance(), a->Angle(),
                        a->ExteriorCurve().IsNull() ? 0 : a->ExteriorCurve()->TypeNumber(), a->NbIslands());
    }
    Interface_Graph graph(model);
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        Handle(IGESData_IGESEntity) e = model->Entity(i);
        if (Handle(IGESDimen_GeneralNote) n = Handle(IGESDimen_GeneralNote)::DownCast(e); !n.IsNull())
            for (Standard_Integer k = 1; k <= n->NbStrings(); ++k) {
                gp_Pnt p = n->TransformedStartPoint(k);
                std::string hex;
                if (Handle(TCollection_HAsciiString) t = n->Text(k); !t.IsNull())
                    for (Standard_Integer c = 1; c <= t->Length(); ++c) {
                        char b[3];
                        std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(t->Value(c)));
                        hex += b;
                    }
                std::printf("note %d %d %d %d %d %.7f %.7f %.7f %s\n", i, k, n->IsFontEntity(k) ? 0 : n->FontCode(k),
                            n->MirrorFlag(k), n->RotateFlag(k), p.X(), p.Y(), n->RotationAngle(k),
                            hex.empty() ? "-" : hex.c_str());
            }
        const int type = e->TypeNumber();
        if (type == 202 || type == 204 || type == 206 || type == 216 || type == 218 || type == 220 || type == 222) {
            int note = 0;
            Interface_EntityIterator shared = graph.Shareds(e);
            for (shared.Start(); shared.More() && note == 0; shared.Next())
                if (!Handle(IGESDimen_GeneralNote)::DownCast(shared.Value()).IsNull()) note = model->Number(shared.Value());
            std::printf("measure %d %d %d\n", i, type, note);
        }
    }
    {
        IGESToBRep_CurveAndSurface cas(1e-9, 1e-9, 1e-9, Standard_False, Standard_False, Standard_False);
        cas.SetModel(model);
        cas.SetTransferProcess(new Transfer_TransientProcess(model->NbEntities()));
        for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
            Handle(IGESData_IGESEntity) e = model->Entity(i);
            const int type = e->TypeNumber();
            if (Handle(IGESGeom_Point) pt = Handle(IGESGeom_Point)::DownCast(e); !pt.IsNull()) {
                gp_Pnt p = pt->TransformedValue();
                std::printf("sample %d 116 %d 1 %.9f %.9f\n", i, e->FormNumber(), p.X(), p.Y());
                continue;
            }
            if (Handle(IGESDimen_Section) x = Handle(IGESDimen_Section)::DownCast(e); !x.IsNull()) {
                std::printf("section %d %d %d", i, e->FormNumber(), x->NbPoints());
                for (Standard_Integer k = 1; k <= x->NbPoints(); ++k) {
                    gp_Pnt p = x->TransformedPoint(k);
                    std::printf(" %.9f %.9f", p.X(), p.Y());
                }
                std::printf("\n");
                continue;
            }
            // A sectioned area's boundary and islands as Open CASCADE makes them: the edges of each.
            if (Handle(IGESDimen_SectionedArea) a = Handle(IGESDimen_SectionedArea)::DownCast(e); !a.IsNull()) {
                auto edges = [&](const Handle(IGESData_IGESEntity)& c) {
                    int n = 0;
                    try {
                        for (TopExp_Explorer x(cas.TransferGeometry(c), TopAbs_EDGE); x.More(); x.Next()) ++n;
                    } catch (...) {
                    }
                    return n;
                };
                std::printf("areaedges %d %d", i, a->ExteriorCurve().IsNull() ? 0 : edges(a->ExteriorCurve()));
                for (Standard_Integer k = 1; k <= a->NbIslands(); ++k) std::printf(" %d", edges(a->IslandCurve(k)));
                std::printf("\n");
                continue;
            }
            if (type != 100 && type != 104 && type != 110 && type != 112 && type != 126) continue;
            TopoDS_Shape shape;
            try {
                shape = cas.TransferGeometry(e);
            } catch (...) {
                std::printf("sample %d %d %d 0\n", i, type, e->FormNumber());
                continue;
            }
            for (TopExp_Explorer x(shape, TopAbs_EDGE); x.More(); x.Next()) {
                BRepAdaptor_Curve curve(TopoDS::Edge(x.Current()));
                const int k = type == 110 ? 2 : 41;
                double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
                std::printf("sample %d %d %d %d", i, type, e->FormNumber(), k);
                for (int j = 0; j < k; ++j) {
                    gp_Pnt p = curve.Value(t0 + (t1 - t0) * j / (k - 1));
                    std::printf(" %.9f %.9f", p.X(), p.Y());
                }
                std::printf("\n");
            }
        }
    }
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        Interface_EntityIterator shared = graph.Shareds(model->Entity(i));
        std::printf("refs %d", i);
        for (shared.Start(); shared.More(); shared.Next()) {
            Handle(IGESData_IGESEntity) s = Handle(IGESData_IGESEntity)::DownCast(shared.Value());
            if (!s.IsNull()) std::printf(" %d %d", s->TypeNumber(), s->FormNumber());
        }
        std::printf("\nmembers %d", i);
        for (shared.Start(); shared.More(); shared.Next()) std::printf(" %d", model->Number(shared.Value()));
        std::printf("\n");
    }
    reader.SetReadVisible(Standard_False);
    reader.TransferRoots();
    for (Standard_Integer s = 1; s <= reader.NbShapes(); ++s) {
        TopoDS_Shape shape = reader.Shape(s);
        for (TopExp_Explorer x(shape, TopAbs_EDGE); x.More(); x.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(x.Current());
            BRepAdaptor_Curve curve(edge);
            double length = GCPnts_AbscissaPoint::Length(curve, 1e-9);
            Bnd_Box box;
            BRepBndLib::AddOptimal(edge, box, Standard_False, Standard_False);
            double x0, y0, z0, x1, y1, z1;
            box.Get(x0, y0, z0, x1, y1, z1);
            std::printf("curve %d %.7f %.7f %.7f %.7f %.7f\n", static_cast<int>(curve.GetType()), length, x0, y0, x1,
                        y1);
        }
    }
    return 0;
}
