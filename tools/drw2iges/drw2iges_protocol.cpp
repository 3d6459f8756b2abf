// tools/drw2iges/drw2iges_protocol.cpp - the protocol beside the IGES file: header, one row per
// object kind with the elements found and converted, and the configuration in force.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/drw2iges/drw2iges_export.h"

#include <cstdio>

#include "core/platform.h"
#include "tools/igeslib/iges_atomic_file.h"
#include "tools/igeslib/iges_config_text.h"

std::string C_iges_export::protocolText() const {
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\n"; };
    std::string date, time;
    protocol_date_time(date, time);
    line(std::string(iges_msg(201)) + " " + drw2iges_version);
    line(iges_msg(202));
    line(std::string(iges_msg(203)) + " " + drawingPath);
    line(std::string(iges_msg(204)) + " " + igesPath);
    line(std::string(iges_msg(205)) + " " + date);
    line(std::string(iges_msg(206)) + " " + time);
    line("");
    line(iges_msg(207));
    line(iges_msg(208));
    struct row {
        int message, kind;
        const char* name;
    };
    static const row rows[] = {
        {209, kind_dimension, "dimension"}, {210, kind_marker, "marker"},       {212, kind_line, "line"},
        {213, kind_arc, "arc"},             {214, kind_ellipse, "ellipse"},     {215, kind_text, "text"},
        {216, kind_group, "group"},         {217, kind_axis_circle, "arc_wc"},  {218, kind_axis_ellipse, "ellipse_wc"},
        {219, kind_hatch, "hatch"},         {222, kind_coordinate, "coortab"},  {223, kind_spline, "spline"},
        {224, kind_consline, "consline"},   {211, kind_vardim, "vardimension"}, {225, kind_vargroup, "vargroup"},
        {226, kind_fillet, "fillet"},       {227, kind_contour, "contour"},     {228, kind_marker_group, "memarker"},
        {229, kind_tangent, "tangent"},     {220, kind_symbol_hatch, "shatch"}, {221, kind_item_number, "pos_nr"},
    };
    for (const row& r : rows) {
        int found = counters[static_cast<std::size_t>(r.kind)][0];
        char text[160];
        std::snprintf(text, sizeof text, "%-40s%-15d%-15d", iges_msg(r.message), found, option(r.name) ? found : 0);
        line(text);
    }
    line("");
    line(iges_msg(250));
    line(iges_msg(251));
    line("");
    if (std::FILE* in = open_file(config.path(), "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) out.append(buffer, n);
        std::fclose(in);
        if (!out.empty() && out.back() != '\n') out += '\n';
    } else {
        std::fprintf(stderr, "%s\n", iges_msg(301));
    }
    line("");
    line(iges_msg(252));
    line(iges_msg(253));
    return out;
}

bool C_iges_export::writeProtocol() const {
    auto path = protocol_beside_output(igesPath);
    return path && iges_atomic_write(path.value(), protocolText());
}
