// tests/felsway/judges/make_iges.cpp - make_iges, a test tool: writes IGES curves with Open CASCADE
// (a quartic and a cubic B-spline on non-uniform knots, a rational full circle and a rational
// quarter arc) and, next to them, points of each curve evaluated by Open CASCADE, one a line:
// "point NAME X Y". The translator's import of the file must stay within 0.01 mm of them.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Usage: make_iges OUT.igs SAMPLES. The files in the test corpus were written by it.
// make_iges --solids BOX.igs CYLINDER.igs writes two solids instead, their faces as trimmed
// surfaces bounded by curves on the surfaces (the corpus files occt_box.igs and
// occt_cylinder.igs).
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pnt.hxx>

#include <cstdio>
#include <string>
#include <vector>

namespace {

Handle(Geom_BSplineCurve) spline(const std::vector<gp_Pnt>& poles, const std::vector<double>& knots,
                                 const std::vector<int>& multiplicities, int degree) {
    TColgp_Array1OfPnt p(1, static_cast<int>(poles.size()));
    for (std::size_t i = 0; i < poles.size(); ++i) p.SetValue(static_cast<int>(i) + 1, poles[i]);
    TColStd_Array1OfReal k(1, static_cast<int>(knots.size()));
    TColStd_Array1OfInteger m(1, static_cast<int>(knots.size()));
    for (std::size_t i = 0; i < knots.size(); ++i) {
        k.SetValue(static_cast<int>(i) + 1, knots[i]);
        m.SetValue(static_cast<int>(i) + 1, multiplicities[i]);
    }
    return new Geom_BSplineCurve(p, k, m, degree);
}

int solids(const char* box, const char* cylinder) {
    IGESControl_Writer a("MM", 0);
    a.AddShape(BRepPrimAPI_MakeBox(gp_Pnt(500, 300, 0), 40, 30, 20).Shape());
    a.ComputeModel();
    IGESControl_Writer b("MM", 0);
    b.AddShape(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(500, 300, 0), gp_Dir(0, 0, 1)), 20, 40).Shape());
    b.ComputeModel();
    return a.Write(box) && b.Write(cylinder) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--solids") {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
        IGESControl_Controller::Init();
        Interface_Static::SetCVal("write.iges.unit", "MM");
        return solids(argv[2], argv[3]);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_iges OUT.igs SAMPLES\n");
        return 1;
    }
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.unit", "MM");
    struct Named {
        const char* name;
        Handle(Geom_BSplineCurve) curve;
    };
    std::vector<Named> curves;
    curves.push_back({"quartic", spline({gp_Pnt(0, 0, 0), gp_Pnt(10, 30, 0), gp_Pnt(25, -10, 0), gp_Pnt(40, 35, 0),
                                          gp_Pnt(55, 0, 0), gp_Pnt(70, 20, 0), gp_Pnt(80, 0, 0)},
                                         {0.0, 0.15, 0.7, 1.0}, {5, 1, 1, 5}, 4)});
    curves.push_back({"cubic", spline({gp_Pnt(0, 50, 0), gp_Pnt(5, 80, 0), gp_Pnt(20, 40, 0), gp_Pnt(35, 90, 0),
                                        gp_Pnt(60, 45, 0), gp_Pnt(75, 85, 0), gp_Pnt(90, 55, 0)},
                                       {0.0, 0.1, 0.6, 0.7, 1.0}, {4, 1, 1, 1, 4}, 3)});
    Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(gp_Pnt(150, 20, 0), gp_Dir(0, 0, 1)), 20.0);
    Handle(Geom_BSplineCurve) full = GeomConvert::CurveToBSplineCurve(circle);
    if (full->IsPeriodic()) full->SetNotPeriodic();
    curves.push_back({"circle", full});
    Handle(Geom_TrimmedCurve) quarter = GC_MakeArcOfCircle(gp_Circ(gp_Ax2(gp_Pnt(150, 90, 0), gp_Dir(0, 0, 1)), 15.0),
                                                           0.0, M_PI / 2, true)
                                            .Value();
    curves.push_back({"quarter", GeomConvert::CurveToBSplineCurve(quarter)});

    IGESControl_Writer writer("MM", 0);
    for (const Named& c : curves) writer.AddGeom(c.curve);
    writer.ComputeModel();
    if (!writer.Write(argv[1])) return 1;
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) return 1;
    for (const Named& c : curves) {
        const double a = c.curve->FirstParameter(), b = c.curve->LastParameter();
        for (int i = 0; i <= 400; ++i) {
            gp_Pnt p = c.curve->Value(a + (b - a) * i / 400.0);
            std::fprintf(out, "point %s %.9f %.9f\n", c.name, p.X(), p.Y());
        }
    }
    std::fclose(out);
    return 0;
}
