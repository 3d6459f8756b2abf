// tests/felsway/judges/iges_judge.cpp - iges_judge, a test tool: loads an IGES file with Open CASCADE
// and prints its load check, the entities by type and form, and each curve's length and box.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: iges_judge FILE. Output lines: "load N" (failures of the load check), "entity TYPE FORM"
// for every directory entry, "refs N TYPE FORM ..." with the type and form of each entity that
// entity N refers to, "curve TYPE LENGTH XMIN YMIN XMAX YMAX" for every transferred curve;
// further "de N TYPE FORM LEVEL BLANK COLOUR" for every entry, "levelname N LEVEL CODE TEXT" for
// every level function (406 form 3) and "area N PATTERN DISTANCE ANGLE EXTERIOR-TYPE ISLANDS" for
// every sectioned area.
// Exit status 0 when the file was read, 1 otherwise.
#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <IGESAppli_LevelFunction.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESDimen_SectionedArea.hxx>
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
        if (Handle(IGESAppli_LevelFunction) f = Handle(IGESAppli_LevelFunction)::DownCast(e); !f.IsNull())
            std::printf("levelname %d %d %d %s\n", i, e->Level(), f->FuncDescriptionCode(),
                        f->FuncDescription().IsNull() ? "" : f->FuncDescription()->ToCString());
        if (Handle(IGESDimen_SectionedArea) a = Handle(IGESDimen_SectionedArea)::DownCast(e); !a.IsNull())
            std::printf("area %d %d %.6f %.6f %d %d\n", i, a->Pattern(), a->Distance(), a->Angle(),
                        a->ExteriorCurve().IsNull() ? 0 : a->ExteriorCurve()->TypeNumber(), a->NbIslands());
    }
    Interface_Graph graph(model);
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        Interface_EntityIterator shared = graph.Shareds(model->Entity(i));
        std::printf("refs %d", i);
        for (shared.Start(); shared.More(); shared.Next()) {
            Handle(IGESData_IGESEntity) s = Handle(IGESData_IGESEntity)::DownCast(shared.Value());
            if (!s.IsNull()) std::printf(" %d %d", s->TypeNumber(), s->FormNumber());
        }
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
