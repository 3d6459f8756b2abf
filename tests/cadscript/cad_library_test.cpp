// tests/cadscript/cad_library_test.cpp - the import script library: felsway_createfunc.inc and the
// drawing program's import library, every function a translator script calls besides the 33 CAD
// script functions, called by one script each group and checked in the drawing.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cad_fixture.h"

#include <cstring>
#include <fstream>

#include "cadscript/import_run.h"
#include "dimension/dimension.h"
#include "elements/arc/arc.h"
#include "elements/line/line.h"
#include "elements/text/text.h"

using namespace cad_testing;
namespace fs = std::filesystem;

namespace {

class Library : public CadTest {
protected:
    /// The script behind the include line of a translator script (the shipped library).
    int runWithLibrary(const std::string& body) {
        const std::string include =
            std::string("include \"") + WENDRA_SOURCE_DIR + "/data/felsway/aql/felsway_createfunc.inc\"\n";
        return run(include + "C0=ZVGetWorld ()\nE1=ZVCreatePointOrigin(C0,\"\")\n" + body);
    }
    /// The element an element handle of the script names.
    template <class T = C_geometric>
    T* element(const char* variable) {
        const std::string v = value(variable);   // {12,serial,reference}
        const std::size_t comma = v.rfind(',');
        if (v.rfind("{12,", 0) != 0 || comma == std::string::npos) return nullptr;
        return static_cast<T*>(script_element(std::atoi(v.c_str() + comma + 1)));
    }
    template <class T>
    std::vector<T*> ofType(int type) {
        std::vector<T*> out;
        for (C_geometric* e : elements())
            if (e->getType() == type) out.push_back(static_cast<T*>(e));
        return out;
    }
};

TEST_F(Library, EveryFunctionTheScriptsCallIsThere) {
    // The names the scripts call, each called once; the run has no error at all.
    const char* names[] = {
        "ZVGetDefaultFont", "ZVSetSessionDefaults", "ZVRestoreSystemDefaults", "ZVSetOBDVersion", "ZVSetLayerStatus",
        "ZVStartGroup", "ZVEndGroup", "ZVStartContour", "ZVCreateArcCenter", "ZVCreateSymbolComment",
        "ZVCreateSymbolForm", "ZVSetInVisible", "measure_pointpointhor", "measure_pointpointvert", "measure_chain",
        "measure_diamofcircle", "measure_radiusofsect", "measure_angle2lines", "measure_angle3points",
        "measure_anglesector", "measure_arclength", "posttext_fit", "posttext_minandmax", "posttext_minismax",
        "posmeas_length", "coord_absolute", "angle_absolute", "angle_sum", "point_samex", "line_pointalfalength",
        "length_inverse", "length_qotient", "user_symbol", "line_mirrorline", "circle_mirrorcircle",
        "ellipse_mirrorellipse", "point_mirrorline", "spline_mirrorspline", "contour_mirrorline", "plane_mirror",
        "text_mirror", "group_abs", "group_create", "model_create", "model_save", "input_new", "inpar",
        "output_save", "edit", "delete", "name", "color", "create_attrib", "set_attrib", "show_status_percent",
        "view_full", "drawing_inch_mm", "inrect_color", "set_iges_info", "set_dxf_info"};
    const std::string model = (dir_ / "bolt.wdn").string();
    const std::string script = R"(
TEXTFONT=ZVGetDefaultFont()
ZVSetOBDVersion (4)
ZVSetSessionDefaults()
BLNK=ZVCreateLayer("blanked", "inactive", {0})
LY0=ZVCreateLayer("0", "inactive", {7})
LY1=ZVCreateLayer("WALLS", "inactive", {3})
edit(LY0,,"active",)
P=ZVCreatePointRelative(E1,10,0,0,{0},{})
Q=ZVCreatePointRelative(E1,0,10,0,{0},{})
A=ZVCreateArcCenter(0,{"1" 0.5},"no_axes",P,E1,Q,10,0,{2},{})
F=ZVCreateArcCenter(0,{"1" 0.5},"no_axes",P,E1,P,10,0,{2},{})
edit(LY1,,"active",)
M=angle_sum(angle_absolute(30),60)
L=line_pointalfalength(,,"not_limited",E1,M,100.0,"beginv")
T=ZVCreateTextAbsolute(TEXTFONT,0,1,"mnone","beginv","Pos",P,2.5,0,0,{0},{})
TM=text_mirror(,T,L)
LM=line_mirrorline(,,,A,L)
CM=circle_mirrorcircle(,,,,F,L)
EM=ellipse_mirrorellipse(,,F,L)
PM=point_mirrorline(P,L)
SM=spline_mirrorspline(,F,L)
KM=contour_mirrorline(,F,L)
XM=plane_mirror(,F,L)
delete({L,T,EM,SM,KM,XM})
ZVSetInVisible({CM})
SC=ZVCreateSymbolComment(TEXTFONT,0,1,2.5,"triangle",0,"Note",E1,0,P,Q,{0,0,0},0,{1},{})
SF=ZVCreateSymbolForm(TEXTFONT,0,1,2.5,"flatness","0.1",{"A" "B"},E1,Q,{0,0,0},0,{1},{})
D={{"mm",2}}
TX={"","","",{"",3.5,0},{0,0}}
TL={"","","",""}
H=measure_pointpointhor(D,TX,TL,posmeas_length(Q),{0},E1,P,0,{0},{})
V=measure_pointpointvert(D,TX,TL,{5,5},{0},E1,Q,0,{0},{})
CH=measure_chain(D," ",E0,"",,E0,P,Q,0,E1)
DD=measure_diamofcircle(D,TX,TL,{0,0},45,{0},F,0,{0},{})
RR=measure_radiusofsect(D,TX,TL,{5,5},"is_shortradiusmeasure",{0},F,0,{0},{})
A2=measure_angle2lines(D,TX,TL,{20,20},{0},LM,CM,0,{0},{})
A3=measure_angle3points(D,TX,TL,{20,20},{0},E1,P,Q,0,{0},{})
AS=measure_anglesector(D,TX,TL,{20,20},{0},A,0,{0},{})
AL=measure_arclength(D,TX,TL,{20,20},{0},A,0,{0},{})
FIT=posttext_fit("H7")
MM=posttext_minandmax("+0.1","-0.2")
MS=posttext_minismax("0.05")
CA=coord_absolute(-4,"")
LI=length_inverse(3)
LQ=length_qotient(9,3)
PX=point_samex(P,7,0,{0},{})
name(A,"an arc")
color(A,{5})
create_attrib(A,"ROLE")
set_attrib(A,"ROLE","outline")
set_iges_info(A,"N1",100,0,7,3)
set_dxf_info(F,"-",12)
IN=inrect_color(ZVCreatePointRelative(E1,-1,-1,0,{0},{}),ZVCreatePointRelative(E1,11,11,0,{0},{}),{6})
GA=group_abs("g1",{SC})
GC=group_create({SF},"g2")
show_status_percent (50)
U1=program.unit
drawing_inch_mm(false)
U2=program.unit
drawing_inch_mm(true)
if program.mode != "batch" then view_full() end
input_new(true,"bolt")
inpar(origin)
B1=ZVCreateLine(0,{"1" 0},E1,P,0,{0},{})
output_save("MODEL")
model_save(top,true,false,"main")
model_create("main")
ZVStartGroup("g")
ZVEndGroup("g")
ZVStartContour()
IS=user_symbol("MODEL",Q,90,2,0,0)
ZVSetLayerStatus({{"WALLS",1},{"0",0}})
edit(top,,"active",)
ZVRestoreSystemDefaults()
)";
    std::string text = script;
    for (std::size_t at; (at = text.find("MODEL")) != std::string::npos;) text.replace(at, 5, model);
    ASSERT_EQ(runWithLibrary(text), 0) << lastReport();
    for (const char* n : names) EXPECT_NE(text.find(n), std::string::npos) << n << " is not called";

    EXPECT_EQ(value("TEXTFONT"), "\"" + std::string(settings.textStyle().font.isEmpty() ? "std" : settings.textStyle().font.text()) + "\"");
    EXPECT_EQ(value("LY1"), "{\"layer\",\"WALLS\"}");
    EXPECT_EQ(value("M"), "90");
    EXPECT_EQ(value("FIT"), "{\"H7\",\"\",\"\",\"\"}");
    EXPECT_EQ(value("MM"), "{\"\",\"\",\"+0.1\",\"-0.2\"}");
    EXPECT_EQ(value("MS"), "{\"\",\"0.05\",\"\",\"\"}");
    EXPECT_EQ(value("CA"), "-4");
    EXPECT_EQ(value("LI"), "-3");
    EXPECT_EQ(value("LQ"), "3");
    EXPECT_EQ(value("U1"), "\"mm\"");
    EXPECT_EQ(value("U2"), "\"inch\"");
    EXPECT_TRUE(value("PX").ends_with(",10,7}")) << value("PX");
    EXPECT_EQ(value("IN"), "1");   // the quarter arc lies in the box from (-1, -1) to (11, 11), the circle does not

    // The centre arc counter-clockwise from (10, 0) to (0, 10), the full circle of equal ends.
    CARC* a = element<CARC>("A");
    CARC* f = element<CARC>("F");
    ASSERT_TRUE(a && f);
    EXPECT_TRUE(near(a->centre(), 0, 0, 1e-9));
    EXPECT_NEAR(a->radius(), 10, 1e-9);
    EXPECT_NEAR(a->span(), M_PI / 2, 1e-9);
    EXPECT_TRUE(f->isFullCircle());
    EXPECT_EQ(a->layer(), 2);   // "0" is layer 2 after "blanked"
    EXPECT_STREQ(a->name().text(), "an arc");
    EXPECT_STREQ(a->getAttribute("ROLE").text(), "outline");
    EXPECT_STREQ(a->getAttribute("IGES_NAME").text(), "N1");
    EXPECT_STREQ(a->getAttribute("IGES_DE").text(), "7");
    EXPECT_STREQ(f->getAttribute("DXF_HANDLE").text(), "12");
    EXPECT_STREQ(f->getAttribute("DXF_NAME").text(), "");
    EXPECT_EQ(a->colour(), 6);   // color, then inrect_color
    EXPECT_EQ(f->colour(), 2);
    // Mirrored about the line through the origin at 90 degrees: x changes its sign.
    CARC* lm = element<CARC>("LM");
    ASSERT_TRUE(lm);
    EXPECT_TRUE(near(lm->centre(), 0, 0, 1e-9));
    EXPECT_NEAR(std::fabs(lm->span()), M_PI / 2, 1e-9);
    // (10, 0)..(0, 10) became the quarter between (0, 10) and (-10, 0).
    const double a0 = lm->startAngle(), a1 = a0 + lm->span();
    const C_point s0(10 * std::cos(a0), 10 * std::sin(a0)), s1(10 * std::cos(a1), 10 * std::sin(a1));
    EXPECT_TRUE((near(s0, 0, 10, 1e-9) && near(s1, -10, 0, 1e-9)) || (near(s0, -10, 0, 1e-9) && near(s1, 0, 10, 1e-9)));
    EXPECT_FALSE(element("CM")->hasDisplayFlag());
    EXPECT_TRUE(value("PM").find(",-10,") != std::string::npos) << value("PM");
    EXPECT_EQ(element("L"), nullptr);   // deleted
    auto texts = ofType<CTEXT>(text_type_code);
    ASSERT_EQ(texts.size(), 1u);   // the mirrored text; the text itself was deleted (the symbols' are in groups)
    EXPECT_LT(texts[0]->position().x, 0.0);
    // The layers: WALLS active and defined with its name, "0" off but kept.
    C_layer_table& layers = settings.layerTable();
    EXPECT_STREQ(layers.layerName(3).text(), "WALLS");
    EXPECT_TRUE(layers.isUsed(3) && layers.isUsed(2));
    EXPECT_EQ(layers.state(2) & 0x03, 0);
    EXPECT_EQ(texts[0]->layer(), 3);
    EXPECT_EQ(cad_state().current_layer, 0);   // edit(top)
    // Nine dimensions; the symbols are groups of their leader and text, gathered by group_abs and
    // group_create; the model instance is a group of the model's line, turned and scaled.
    EXPECT_EQ(ofType<C_geometric>(dimension_type_code).size(), 9u);
    auto groups = ofType<C_group>(group_type_code);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->memberCount(), 1);
    EXPECT_EQ(groups[1]->memberCount(), 1);
    C_member_iter instance(*groups[2]);
    C_geometric* line = instance.next();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->getType(), 11);
    EXPECT_TRUE(near(static_cast<CLINE*>(line)->startPoint(), 0, 10, 1e-9));
    EXPECT_TRUE(near(static_cast<CLINE*>(line)->endPoint(), 0, 30, 1e-9));
    EXPECT_TRUE(fs::exists(model + ".udo"));  // a subfigure file
}

// A model is written only as a subfigure file: ".udo" is added, and a name that is empty,
// hidden or a device, or whose file is there but no drawing file, writes nothing.
TEST_F(Library, OutputSaveWritesSubfigureFilesOnly) {
    std::ofstream(dir_ / "notes.udo") << "not a drawing\n";
    struct Case {
        std::string name;
        const char* written;  // the file made, or null for a refused name
    } cases[] = {{"bolt", "bolt.udo"},   {"nut.UDO", "nut.UDO"},     {".profile", nullptr}, {"", nullptr},
                 {"sub/..", nullptr},    {"NUL", nullptr},           {"com1.txt", nullptr}, {"notes", nullptr},
                 {"bolt", "bolt.udo"}};  // a subfigure file is written again
    for (const Case& c : cases) {
        const std::string target = (dir_ / c.name).string();
        const int code = runWithLibrary("input_new(true,\"" + target + "\")\nB=ZVCreateLine(0,{\"1\" 0},E1,"
                                        "ZVCreatePointRelative(E1,5,0,0,{0},{}),0,{0},{})\nS=output_save(\"" + target +
                                        "\")\n");
        EXPECT_EQ(code, 0) << c.name << lastReport();
        if (c.written) {
            EXPECT_EQ(value("S"), "1") << c.name << lastReport();
            EXPECT_TRUE(fs::exists(dir_ / c.written)) << c.name;
        } else {
            EXPECT_NE(value("S"), "1") << c.name;
            EXPECT_NE(lastReport().find("output_save"), std::string::npos) << c.name << lastReport();
        }
    }
    std::ifstream notes(dir_ / "notes.udo");
    std::string kept;
    std::getline(notes, kept);
    EXPECT_EQ(kept, "not a drawing");
    EXPECT_FALSE(fs::exists(dir_ / ".profile"));
    EXPECT_FALSE(fs::exists(dir_ / ".profile.udo"));
}

} // namespace
