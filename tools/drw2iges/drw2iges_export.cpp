// tools/drw2iges/drw2iges_export.cpp - the converter's frame: construction, reading the drawing,
// the Start and Global data, the attribute mapping, the entity table, the frame entities of
// every file and the writing of the file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/drw2iges/drw2iges_export.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/file_stream.h"
#include "core/layer_table.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/system_reason.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "settings/settings.h"
#include "tools/igeslib/iges_atomic_file.h"
#include "tools/igeslib/iges_config_text.h"
#include "tools/igeslib/iges_writer.h"

namespace {

std::string message_line(int number, const std::string& name) { return std::string(iges_msg(number)) + " " + name + "\n"; }

/// Cut to 72 characters, upper case, characters outside 32..127 as '?'.
std::string start_line_clean(std::string text) {
    if (text.size() > 72) text.resize(72);
    for (char& c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 127)
            c = '?';
        else
            c = static_cast<char>(std::toupper(u));
    }
    return text;
}

} // namespace

C_iges_export::C_iges_export() { database = std::make_unique<C_database>(); }

C_iges_export::~C_iges_export() {
    for (std::size_t i = 1; i < table.size(); ++i)
        if (table[i]) iges_record_free(table[i]->kind, table[i]);
}

std::unique_ptr<C_iges_export> C_iges_export::createBare() { return std::unique_ptr<C_iges_export>(new C_iges_export); }

std::unique_ptr<C_iges_export> C_iges_export::create(const std::string& drawingPath, const std::string& igesPath,
                                                       const std::string& configPath, C_export_start_error& error) {
    error = {};
    if (!iges_messages().loaded() && !iges_messages().load(native_path(expand_path("$lib/messages_iges")))) {
        error.text = "Unable to open IGES2DRW-Messagefile\n";
        return nullptr;
    }
    // Each names the file and the system's reason.
    if (!iges_atomic_probe(igesPath)) {
        error.text = message_line(106, igesPath + ": " + german_system_reason(errno));
        return nullptr;
    }
    if (std::FILE* probe = open_file(drawingPath, "rb")) {
        std::fclose(probe);
    } else {
        error.text = message_line(107, drawingPath + ": " + german_system_reason(errno));
        return nullptr;
    }
    std::unique_ptr<C_iges_export> c(new C_iges_export);
    if ((configPath.empty() ? c->config.load() : c->config.read(configPath)) != 0) {
        error.text = std::string(iges_msg(101)) + "\n";
        return nullptr;
    }
    c->drawingPath = drawingPath;
    c->igesPath = igesPath;
    return c;
}

// --- the drawing -----------------------------------------------------------------------------------

namespace {

/// The message of a read that failed: 110 no drawing, 112 damaged layer table; 0 when the
/// elements were read, up to a damage of the element part (what was read is kept).
int read_failure(const wendra::Error& e) {
    switch (e.code) {
    case drawing_error_open: return 107;
    case drawing_error_not_drawing: return 110;
    case drawing_error_layers: return 112;
    default: return 0;
    }
}

/// The outcome of reading the export's drawing: the message of a failed read, 111 for a
/// drawing older than the layout the converter reads, else 0.
int took_drawing(C_iges_export& x, const wendra::Result<int>& got) {
    x.damaged = !got;
    if (!got) {
        if (int m = read_failure(got.error())) return m;
    }
    x.drawingVersion = x.database->header() ? x.database->header()->version() : 0;
    if (x.drawingVersion < old_layout_limit) return 111;
    return 0;
}

} // namespace

int C_iges_export::readDrawing() {
    database = std::make_unique<C_database>();
    return took_drawing(*this, read_drawing_file(drawingPath.c_str(), *database, nullptr));
}

int C_iges_export::readDrawingBytes(const std::string& bytes) {
    database = std::make_unique<C_database>();
    return took_drawing(*this, read_drawing_buffer(bytes.data(), bytes.size(), *database));
}

int C_iges_export::run() {
    if (int m = readDrawing()) {
        std::fprintf(stderr, "%s", message_line(m, drawingPath).c_str());
        return 1;
    }
    if (damaged) std::fprintf(stderr, "%s", message_line(113, drawingPath).c_str());
    convert();
    // Once the IGES file is in place a stop signal waits: the run ends with its own code.
    hold_stop_signals(true);
    if (!iges_atomic_write(igesPath, fileText())) {
        hold_stop_signals(false);
        std::fprintf(stderr, "%s", message_line(114, igesPath + ": " + german_system_reason(errno)).c_str());
        return 1;
    }
    return 0;
}

void C_iges_export::convert() {
    startSection();
    makeGlobal();
    for (auto& c : counters) c = {0, 0};
    pass = 0;
    C_group* root = database->rootGroup();
    if (root) outMembers(*root);
    int planned = 0;
    for (auto& c : counters) planned += c[1];
    table.reserve(static_cast<std::size_t>(planned) + 10);
    makeFrame();
    pass = 1;
    layersWritten.assign(256, false);
    if (root) outMembers(*root);
    makeLevelNames();
}

std::string C_iges_export::fileText() { return iges_write_file(table, startTexts, &global); }

// --- Start and Global -------------------------------------------------------------------------------

void C_iges_export::startSection() {
    startTexts.clear();
    auto labelled = [&](const char* label, const char* key) {
        const std::string* v = config.startValue(key);
        startTexts.push_back(start_line_clean(std::string(label) + (v ? *v : "")));
    };
    const std::string stars(72, '*');
    startTexts.push_back(stars);
    startTexts.push_back("VDAIS VERSION/LEIST: 1.0/G1B2");
    startTexts.push_back("--------------ANGABEN UEBER DEN ABSENDER--------------------------------");
    labelled("SENDEFIRMA         : ", "sendefirma");
    labelled("ANSPRECHPARTNER    : ", "ansprechpartner");
    labelled("TELEFON            : ", "telefon");
    labelled("ADRESSE            : ", "adresse");
    std::string version = database && database->header() ? database->header()->versionLine().text() : "";
    startTexts.push_back(start_line_clean("ERZEUGENDES SYSTEM : Wendra " + version));
    std::string date, time;
    protocol_date_time(date, time);
    startTexts.push_back(start_line_clean("ERZEUGUNGSDATUM    : " + date));
    startTexts.push_back(start_line_clean("SENDE-FILENAME     : " + igesPath));
    startTexts.push_back("--------------ANGABEN UEBER DAS TEIL------------------------------------");
    labelled("PROJEKT            : ", "projekt");
    labelled("PROJEKTKENNUNG     : ", "projektkennung");
    labelled("VARIANTE           : ", "variante");
    labelled("VERTRAULICHKEIT    : ", "vertraulichkeit");
    labelled("GUELTIGKEITSDATUM  : ", "gueltigkeit");
    startTexts.push_back("--------------ANGABEN UEBER/FUER DEN EMPFAENGER-------------------------");
    labelled("EMPFAENGERFIRMA    : ", "empfaenger");
    labelled("EMPFAENGERNAME/ABT : ", "empfaengername");
    startTexts.push_back(stars);
    // The site's template lines follow.
    std::FILE* in = open_file(find_export_file("zev_start.dat"), "rb");
    if (!in) return;
    std::string line;
    for (;;) {
        int got = iges_cfg_next_line(in, line);
        if (got == 0) break;
        startTexts.push_back(start_line_clean(line));
    }
    std::fclose(in);
}

std::string C_iges_export::stampFileDate() const {
    std::tm t = iges_clock();
    char text[32];
    int year = (t.tm_year + 1900) % 100;
    std::snprintf(text, sizeof text, "%02d%02d%02d.%02d%02d%02d", year, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                  t.tm_sec);
    return text;
}

std::string C_iges_export::modelDate() const {
    std::string line = database && database->header() ? database->header()->modifiedLine().text() : "";
    if (line.size() <= 13) return "000000.000000";
    std::string out;
    for (int i : {6, 7, 3, 4, 0, 1}) out += line[static_cast<std::size_t>(i)];
    out += '.';
    for (int i : {9, 10, 12, 13}) out += line[static_cast<std::size_t>(i)];
    return out + "00";
}

double C_iges_export::maxCoordinate() const {
    const C_drawing_header* h = database ? database->header() : nullptr;
    int format = h ? h->paperFormat() : -1;
    static const double sizes[] = {1189, 841, 594, 420, 297, 210, 148};
    if (format >= 0 && format <= 6) return sizes[format];
    if (h && std::strncmp(h->line(C_drawing_header::paper_line).text(), "FREE", 4) == 0) {
        C_box b = h->freeArea();
        return std::max(b.max.x, b.max.y);
    }
    return 1000;
}

void C_iges_export::makeGlobal() {
    global = iges_global{};
    auto value = [&](const char* key, const char* otherwise) {
        const std::string* v = config.globalValue(key);
        return v ? *v : std::string(otherwise);
    };
    global.sender_id = value("sender_id", "muster");
    global.file_name = value("filename", "datei.dat");
    global.native_system_id = "Wendra VDA-IS-Prozessor";
    global.preprocessor_version = drw2iges_version;
    global.integer_bits = 32;
    global.single_power = 99;
    global.single_digits = 10;
    global.double_power = 300;
    global.double_digits = 15;
    global.receiver_id = value("receiver_id", "log-filename");
    global.model_scale = 1.0;
    global.unit_flag = 2;
    global.unit_name = "MM";
    global.weight_gradations = 1000;
    global.max_line_width = 10.0;
    global.creation_date = stampFileDate();
    const std::string* resolution = config.globalValue("resolution");
    global.resolution = resolution ? iges_cfg_real(*resolution) : 0.0001;
    global.max_coordinate = maxCoordinate();
    global.author = value("author", "");
    global.organisation = value("organization", "");
    global.version_flag = 6;
    static const char* const standards[] = {"ISO", "AFNOR", "ANSI", "BSI", "CSA", "DIN", "JIS"};
    global.drafting_standard = 0;
    if (const std::string* d = config.globalValue("drafting"))
        for (int i = 0; i < 7; ++i)
            if (*d == standards[i]) global.drafting_standard = i + 1;
    global.modification_date = modelDate();
}

// --- records -----------------------------------------------------------------------------------------

iges_record* C_iges_export::newRecord(int kind) {
    iges_record* r = iges_record_new(kind);
    if (!r) throw std::bad_alloc();
    r->type_nr = static_cast<std::int16_t>(iges_type_table[kind].type);
    r->blank_stat = visible;
    return r;
}

iges_record* C_iges_export::enter(iges_record* r) {
    table.push_back(r);
    return r;
}

void C_iges_export::setAttributes(iges_record* r) {
    int colour = config.colorOf(current.colour);
    // The drawing program counts its colours from 1 as IGES does: 1 black .. 8 white.
    if (colour < 0) colour = current.colour >= 1 && current.colour <= 8 ? current.colour : 0;
    r->color = iges_ref::number(colour);
    int font = config.ltypeOf(current.lineType);
    if (font < 0) {
        static const int fonts[] = {1, 2, 4, 3};
        font = current.lineType < 4 ? fonts[current.lineType] : 0;
    } else if (font > 5) {
        font = 0;
    }
    r->line_font = iges_ref::number(font);
    double width = config.weightOf(current.pen);
    if (width < 0) width = current.pen >= 1 && current.pen <= 8 ? current.pen / 10.0 : 0.5;
    // Rounded away from the representation error of the width (0.3 / 0.01 is 29.999...).
    double number = width / (global.max_line_width / global.weight_gradations);
    r->line_weight = std::isfinite(number) ? static_cast<std::int32_t>(number + 1e-9) : 0;
    int level = current.layer;
    if (auxiliary) {
        int help = levelOf("helpgeo");
        if (help != -1) level = help;
    }
    if (levelOverride != -1) level = levelOverride;
    r->level = iges_ref::number(level);
    if (pass == 1) layersWritten[current.layer] = true;
    r->blank_stat = layer_hidden(current.layer) ? blanked : visible;
}

bool layer_hidden(int layer) {
    const C_layer_table& t = settings.layerTable();
    return t.isUsed(layer) && !(t.state(layer) & (layer_drawable | layer_editable));
}

std::string iges_level_name(const std::string& name, int number) {
    std::string n = name;
    while (!n.empty() && (n.back() == '\r' || n.back() == '\n' || n.back() == ' ' || n.back() == '\t')) n.pop_back();
    for (char& c : n)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
    return n.empty() ? "layer" + std::to_string(number) : n;
}

void C_iges_export::makeLevelNames() {
    const C_layer_table& t = settings.layerTable();
    for (int n = 0; n < C_layer_table::layer_count; ++n) {
        if (!t.isUsed(n) && !layersWritten[static_cast<std::size_t>(n)]) continue;
        iges_record* r = newRecord(iges_property);
        r->form_nr = 3;
        r->color = r->line_font = iges_ref::number(0);
        r->level = iges_ref::number(n);
        r->line_weight = 0;
        setDirectory(406, 0, 0, independent, definition, global_top_down, r);
        r->blank_stat = layer_hidden(n) ? blanked : visible;
        auto& p = r->iges.property();
        p.val_cnt = 2;
        p.int1 = 0;
        p.text = iges_level_name(t.layerName(n).text(), n);
        enter(r);
    }
}

void C_iges_export::setDirectory(int type, int view, int matrix, int subord, int use, int hierarchy, iges_record* r) {
    r->type_nr = static_cast<std::int16_t>(type);
    r->view = view == -1 && viewRecord ? iges_ref::record(viewRecord) : iges_ref::number(view == -1 ? 0 : view);
    r->transf_m = iges_ref::number(matrix);
    // The blank status stays as setAttributes gave it (a hidden layer's).
    if (r->blank_stat != blanked) r->blank_stat = visible;
    r->subord_stat = subord;
    r->use_flag = use;
    r->hierarchy = hierarchy;
    r->param_nr = 0;
}

void C_iges_export::addToGroup(iges_record* r) {
    if (!openGroup) return;
    auto& m = openGroup->iges.assoc_inst();
    if (groupIndex >= static_cast<int>(m.list2.size())) m.list2.resize(static_cast<std::size_t>(groupIndex) + 1);
    m.list2[static_cast<std::size_t>(groupIndex++)] = r;
    m.n = static_cast<std::int32_t>(m.list2.size());
}

int C_iges_export::membership(iges_record* r) {
    switch (structureMode) {
    case structure_group: addToGroup(r); return logical_dep;
    case structure_composite: {
        if (openComposite) {
            auto& m = openComposite->iges.composite_curve();
            if (compositeIndex >= static_cast<int>(m.elem_lst.size())) m.elem_lst.resize(static_cast<std::size_t>(compositeIndex) + 1);
            m.elem_lst[static_cast<std::size_t>(compositeIndex++)] = r;
            m.elem_cnt = static_cast<std::int32_t>(m.elem_lst.size());
        }
        current.colour = static_cast<unsigned char>(contourColour);
        current.layer = static_cast<unsigned char>(contourLayer);
        return physical_dep;
    }
    default: return independent;
    }
}

void C_iges_export::makeTransform(iges_record* r) {
    r->color = r->line_font = r->level = iges_ref::number(0);
    r->line_weight = 0;
    setDirectory(124, 0, 0, structureMode != structure_none ? logical_dep : independent, geometry, global_defer, r);
}

// --- the frame of every file --------------------------------------------------------------------------

void C_iges_export::makeFrame() {
    auto frame_record = [&](int kind, int type, int subord, int use) {
        iges_record* r = newRecord(kind);
        r->color = r->line_font = r->level = iges_ref::number(0);
        r->line_weight = 0;
        setDirectory(type, 0, 0, subord, use, global_defer, r);
        return r;
    };
    iges_record* matrix = frame_record(iges_transform, 124, independent, geometry);
    iges_record* planes[4];
    const double abcd[4][4] = {{1, 0, 0, -100000.0}, {0, 1, 0, 100000.0}, {1, 0, 0, 100000.0}, {0, 1, 0, -100000.0}};
    for (int i = 0; i < 4; ++i) {
        planes[i] = frame_record(iges_plane, 108, logical_dep, definition);
        auto& p = planes[i]->iges.plane();
        p.a = abcd[i][0], p.b = abcd[i][1], p.c = abcd[i][2], p.d = abcd[i][3];
    }
    viewRecord = frame_record(iges_view, 410, logical_dep, annotation);
    auto& v = viewRecord->iges.view();
    v.number = 1;
    v.scale = 1.0;
    for (int i = 0; i < 4; ++i) v.planes[static_cast<std::size_t>(i)] = planes[i];
    viewRecord->transf_m = iges_ref::record(matrix);
    for (iges_record* p : planes) enter(p);
    enter(matrix);
    enter(viewRecord);
    drawingRecord = frame_record(iges_drawing, 404, independent, annotation);
    auto& d = drawingRecord->iges.drawing();
    d.n = 1;
    d.views = {viewRecord};
    d.origins = {iges_pt2{}};
    enter(drawingRecord);
    iges_record* size = frame_record(iges_property, 406, logical_dep, definition);
    size->form_nr = 16;
    auto& s = size->iges.property();
    s.val_cnt = 2;
    const C_drawing_header* h = database ? database->header() : nullptr;
    int format = h ? h->paperFormat() : -1;
    static const double sizes[7][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}, {210, 148}, {148, 105}};
    if (format >= 1 && format <= 6) {
        s.real1 = sizes[format][0], s.real2 = sizes[format][1];
    } else if (h && std::strncmp(h->line(C_drawing_header::paper_line).text(), "FREE", 4) == 0) {
        C_box b = h->freeArea();
        s.real1 = b.max.x, s.real2 = b.max.y;
    } else {
        s.real1 = 1189, s.real2 = 841;
    }
    enter(size);
    d.m = 1;
    d.annotations = {size};
}
