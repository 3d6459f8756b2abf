// database/database_export.cpp - C_database::store in the export modes: the '@' text export
// (modes 9 to 11), the 3D curve text (mode 5) and the binary 3D exchange (mode 6).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/database_export.h"

#include <cstdint>

#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "elements/base/element.h"
#include "elements/group/group.h"
#include "settings/settings.h"

int C_database::storeTextExport(C_output_file& out) {
    const C_box window = C_database_view::current ? C_database_view::current->viewWindow() : *settings.drawingArea();
    const C_point origin = settings.origin();
    for (const char* line : {text_export_title, "@fileversion", "#1", "#Version 1.0", "#Wendra", "", "",
                             "@general 0"})
        out.putLine(line, 0);
    for (double v : {window.min.x, window.max.x, window.min.y, window.max.y})
        out.putLine(format_string("#%.6f", v), 0);
    for (const char* line : {"#0", "#0", "", "@reference 0"}) out.putLine(line, 0);
    out.putLine(format_string("#%.6f", origin.x), 0);
    out.putLine(format_string("#%.6f", origin.y), 0);
    out.putLine("#0", 0);

    // Every element marks its layer, so that the layer records name the layers in use.
    root_->showLayer();
    C_output_layer_sink sink(out);
    std::uint8_t colours[C_layer_table::layer_count];
    for (int n = 0; n < C_layer_table::layer_count; ++n) colours[n] = static_cast<std::uint8_t>(settings.layerPen(n));
    settings.layerTable().store(sink, settings.outputMode(), &export_record_counter, colours);
    root_->storeMembers(out);
    return 1;
}

int C_database::storeCurveText(C_output_file& out) {
    curve3DGroupCount = 0;
    header_->stampDate(0);
    int scaled = settings.scaleCurveOutput();
    const char* title = curve_title(scaled);
    C_string title_text(title);
    int length = 9 + header_->versionLine().length() + title_text.length() + header_->modifiedLine().length() +
                 header_->createdLine().length();
    out.putLine(format_string("%d", length), 0);
    out.putLine("6", 0);
    out.putLine(title, 0);
    out.putLine(header_->versionLine().text(), 0);
    out.putLine("", 0);
    out.putLine(header_->modifiedLine().text(), 0);
    out.putLine(header_->createdLine().text(), 0);
    out.putLine("", 0);
    out.putLine("D curve", 0);
    out.putLine(scaled ? "T TMP_2D_3D" : "T CURVES", 0);
    root_->storeMembers(out);
    out.writeByteNow('E');
    return 1;
}

int C_database::storeExchange(C_output_file& out) {
    curve3DGroupCount = 0;
    out.writeValue(exchange_start_value);
    if (!out.flush()) {
        C_file_stream::writeFailed = 1;
        return 0;
    }
    root_->storeMembers(out);
    out.writeValue(exchange_end_value);
    out.writeValue(std::int32_t{0});
    return 1;
}
