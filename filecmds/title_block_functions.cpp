// filecmds/title_block_functions.cpp - editing the title fields of the drawing: the two
// dialogs, the exchange with zivazodiver and the PDM information file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/title_block_functions.h"

#include <QString>
#include <QWidget>

#include <fstream>
#include <iterator>

#include "core/file_stream.h"
#include "core/message.h"
#include "core/platform.h"
#include "core/process.h"
#include "database/database.h"
#include "dialogs/dialog_host.h"
#include "dialogs/title_block_dialogs.h"
#include "elements/group/group.h"
#include "elements/text/text.h"
#include "filecmds/file_commands.h"
#include "filecmds/pdm_files.h"

namespace {

constexpr const char* empty_answer = "\xdf\xdf\xdf\xdf\xdf";
constexpr unsigned record_limit = 32767;
constexpr int message_dialog_title = 1268;
constexpr int message_no_pdm_info = 1279;
constexpr int message_no_title_block = 1478;

void redraw_views(C_function& f) {
    if (C_event_sink* d = f.dispatcher()) (void)d->call(21, 0, "");
}

template <class Dialog>
void edit_with_dialog(C_function& f, int lastField) {
    C_database* db = C_database::instance;
    if (!db) return;
    const auto fields = collect_title_fields(*db->rootGroup());
    QWidget* parent = dialog_host().mainWindow;
    Dialog dialog(parent);
    for (int i = 1; i <= title_block_lines; ++i)
        if (fields[i]) dialog.setText(i, QString::fromLatin1(fields[i]->textString()->text()));
    dialog.setCurrentDate();
    if (parent) {
        const int W = parent->width(), H = parent->height(), T = dialog_host().layoutOffset;
        dialog.setGeometry(90, T + 50, W - 225, H - T - 350);
    }
    dialog.setFont(dialog_host().normalFont);
    dialog.setWindowTitle(QString::fromLatin1(C_message(message_dialog_title).shownText()));
    if (dialog.exec() != QDialog::Accepted) return;
    for (int i = 1; i <= lastField; ++i) {
        if (!fields[i]) continue;
        std::string value = dialog.text(i).toLatin1().toStdString();
        // A field left empty keeps its measures: a value put in later by the editor program
        // hangs from the field's own top, not a line below it.
        if (value.empty() && fields[i]->textString()->str().empty()) continue;
        bool broken = false;
        for (std::size_t k = 0; k + 1 < value.size(); ++k)
            if (value[k] == '\\' && value[k + 1] == 'n') {
                value[k] = ' ';
                value[k + 1] = '\n';
                broken = true;
            }
        if (broken)
            relayout_title_field(*fields[i], C_string(value.c_str()));
        else
            fields[i]->setText(value.c_str());
    }
    redraw_views(f);
}

// The editor writes a backslash followed by an "n" as a blank and a line feed, whether the
// user typed it or not.
std::string as_editor_writes(std::string value) {
    for (std::size_t k = 0; k + 1 < value.size(); ++k)
        if (value[k] == '\\' && value[k + 1] == 'n') {
            value[k] = ' ';
            value[k + 1] = '\n';
        }
    return value;
}

bool read_whole(const std::string& path, std::string& text) {
    if (!is_regular_file(path)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

std::array<CTEXT*, 70> collect_title_fields(C_group& root) {
    std::array<C_geometric*, title_field_slots> found{};
    root.collectTitleFields(found.data());
    std::array<CTEXT*, 70> fields{};
    for (int i = 1; i < title_field_slots; ++i)
        fields[static_cast<std::size_t>(i)] = found[static_cast<std::size_t>(i)]
                                                   ? dynamic_cast<CTEXT*>(found[static_cast<std::size_t>(i)])
                                                   : nullptr;
    return fields;
}

int exchange_record_field(int record) {
    // Index k - 1 holds the field of record k. The editor's change table has five columns (ÄZ,
    // Ä.-Nr., Änderung, Datum, Name), the drawing's four (Ind., Änderung, Datum, Name) from 15.
    static constexpr int fields[exchange_title_fields] = {
        1,  2,  14, 0,  4,  3,  8,  7,  9,  10,   // 1-10
        0,  0,  0,  0,  0,  0,                     // 11-16: edges, coating, origin, successor
        15, 0,  16, 17, 18,                        // 17-21: first change row
        19, 0,  20, 21, 22,                        // 22-26
        23, 0,  24, 25, 26,                        // 27-31
        0,  0,  52, 0,  0,  0,                     // 32-37: spacing, surface, mounting, tolerances
        50, 0,  12,                                // 38-40: scale, sheet size, sheet number
        0,  0,  0,  0,  0,  0,  0,  0,  0,         // 41-49: not shown by the editor
    };
    return record >= 1 && record <= exchange_title_fields ? fields[record - 1] : 0;
}

std::string title_block_request_value(CTEXT* field) {
    if (!field) return " ";
    std::string value = field->textString()->text();
    if (!value.empty() && value.back() == '\n') value.pop_back();
    if (value.size() > record_limit) value.resize(record_limit);
    return value;
}

std::string title_block_request(CTEXT* const* fields) {
    std::string out;
    for (int k = 1; k <= exchange_title_fields; ++k) {
        const int n = exchange_record_field(k);
        const std::string value = title_block_request_value(n ? fields[n] : nullptr);
        out += static_cast<char>(value.size() >> 8);
        out += static_cast<char>(value.size() & 0xff);
        out += value;
    }
    return out;
}

C_title_block_answer parse_title_block_answer(const char* data, std::size_t size) {
    C_title_block_answer a;
    std::size_t at = 0;
    while (data && a.records < exchange_title_fields && at + 2 <= size) {
        const unsigned n = static_cast<unsigned>(static_cast<unsigned char>(data[at])) << 8 |
                           static_cast<unsigned char>(data[at + 1]);
        // A length the writer never writes, or one past the end, is damage: reading stops.
        if (n > record_limit || size - at - 2 < n) break;
        std::string value(data + at + 2, n);
        if (value == empty_answer) value.clear();
        a.values[static_cast<std::size_t>(a.records++)] = std::move(value);
        at += 2 + n;
    }
    return a;
}

void relayout_title_field(CTEXT& field, const C_string& value) {
    C_point before[4];
    field.boxCorners(before);
    field.setText(value.text());
    C_point now[4];
    field.boxCorners(now);
    const C_point height = now[1] - now[0];
    const C_point width = now[3] - now[0];
    C_point r[4];
    r[1] = before[1];
    r[0] = before[1] - height;
    r[2] = before[1] + width;
    r[3] = r[2] - height;
    field.fitToCorners(r);
    if (C_group* owner = field.isLinked() ? field.owner() : nullptr) owner->addMemberBox(&field);
}

int C_title_block_dialog_command::execute(int, const char*) {
    edit_with_dialog<ZivazodiverDialog>(*this, 59);
    return 0;
}

int C_title_block_variant_command::execute(int, const char*) {
    edit_with_dialog<ZivazodiverDialog_KZD>(*this, 69);
    return 0;
}

int C_title_block_exchange_command::execute(int, const char*) {
    C_database* db = C_database::instance;
    if (!db) return 0;
    const auto fields = collect_title_fields(*db->rootGroup());
    // Without a field of the editor's there is nothing to edit: the drawing stays as it is.
    bool anyField = false;
    for (int k = 1; k <= exchange_title_fields; ++k)
        anyField = anyField || fields[static_cast<std::size_t>(exchange_record_field(k))];
    if (!anyField) {
        C_message(message_no_title_block).showBox();
        return 0;
    }
    auto request = exchange_path(title_block_request_file);
    auto answer = exchange_path(title_block_answer_file);
    if (!request.ok() || !answer.ok()) return 0;
    // An answer left by an earlier run must not stand for this one.
    (void)remove_file(answer.value());
    {
        const std::string bytes = title_block_request(fields.data());
        const std::int16_t before = C_file_stream::writeFailed;
        C_file_stream::writeFailed = 0;
        bool ok = false;
        {
            int status = 0;
            C_output_file out(request.value().c_str(), &status);
            if (status == 0) {
                out.write(bytes.data(), static_cast<unsigned>(bytes.size()), 0);
                ok = out.close() && !C_file_stream::writeFailed;
            }
        }
        C_file_stream::writeFailed = before;
        if (!ok) return 0;
    }
    const int code = run_companion({"zivazodiver"});
    std::string text;
    const bool answered = code == 0 && read_whole(answer.value(), text);
    (void)remove_file(answer.value());
    if (!answered) return 0;
    const C_title_block_answer a = parse_title_block_answer(text.data(), text.size());
    for (int i = 0; i < a.records; ++i) {
        const int n = exchange_record_field(i + 1);
        CTEXT* field = n ? fields[static_cast<std::size_t>(n)] : nullptr;
        if (!field) continue;
        const std::string& value = a.values[static_cast<std::size_t>(i)];
        // Only what the user changed is written: a value the editor hands back as it got it,
        // or as it writes any untouched value, leaves the field (and its layout) alone.
        const std::string sent = title_block_request_value(field);
        if (value == sent || value == as_editor_writes(sent)) continue;
        if (value.empty())
            field->setText("");
        else
            relayout_title_field(*field, C_string(value.c_str()));
    }
    redraw_views(*this);
    return 0;
}

int C_pdm_info_command::execute(int, const char*) {
    C_database* db = C_database::instance;
    if (!db) return 0;
    const auto fields = collect_title_fields(*db->rootGroup());
    const C_string name = file_commands ? file_commands->drawingName() : C_string("");
    std::string text;
    if (name.isEmpty() || !read_whole(native_path(pdm_info_path(name.view(), ".pdminfo")), text)) {
        C_message(message_no_pdm_info).showBox();
        return 0;
    }
    for (const C_pdm_field& f : parse_pdm_info(text.data(), text.size())) {
        CTEXT* field = fields[static_cast<std::size_t>(f.field)];
        if (!field) continue;
        if (f.lineBreak)
            relayout_title_field(*field, C_string(f.value.c_str()));
        else
            field->setText(f.value.c_str());
    }
    redraw_views(*this);
    return 0;
}
