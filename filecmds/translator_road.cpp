// filecmds/translator_road.cpp - the translator road of import and merge: the translator writes
// an aql script of the foreign file, which runs here and builds the elements.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include "cadscript/import_run.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "filecmds/exchange.h"
#include "settings/settings.h"

namespace {

constexpr int status_not_read = 1093;
constexpr int status_translator_failed = 1094;
// felsway's exit code of an import that left parts of the file behind.
constexpr int translator_partial = 4;

} // namespace

int C_file_commands::runTranslatorImport(int format, const C_string& input, C_group* target, bool merge) {
    auto temp = make_temp_name("~dwg-XXXXXX");
    if (!temp.ok()) return status_not_read;
    const std::string t = temp.value();
    const std::string script = t + ".aql";
    // The script and the DXF copy go on every way out, a failed run included.
    struct Cleanup {
        std::string a, b;
        ~Cleanup() {
            (void)remove_file(a);
            (void)remove_file(b);
        }
    } cleanup{t, script};

    std::string source = absolute_path(input.text(), current_directory());
    // The translator reads the byte 0xB1 (the plus-minus sign) as the end of a DXF text.
    if (is_plain_dxf_path(source)) {
        if (!copy_dxf_for_translator(source, t)) return status_not_read;
        source = t;
    }
    C_string config;
    (void)find_config_file(merge ? "dwgin.cfg" : import_config_name(format), config);
    const std::string configPath = native_path(config.text());
    std::vector<std::string> argv{"felsway", import_mode_option(format), "-plus", source, script, configPath};

    const bool dwgSwitch = format == 9 && settings.dwgConverterSwitch();
    int code;
    if (dwgSwitch && merge) {
        argv[0] = "dwgferry";
        code = run_in_install_directory(argv);
    } else if (dwgSwitch && settings.oldConverter() == 0) {
        argv[0] = "dwgferry";
        code = run_in_install_directory(argv);
    } else {
        code = run_in_install_directory(argv);
        if (dwgSwitch && code != 0 && code != translator_partial) {
            argv[0] = "dwgferry";
            code = run_in_install_directory(argv);
        }
    }
    // A translator that failed leaves no script worth running; one that left parts of the file
    // behind (and named them in its protocol) leaves a script of the rest.
    const bool partial = code == translator_partial;
    if (code != 0 && !partial) return merge ? status_translator_failed : status_not_read;

    (void)load_import_settings(configPath.c_str(), !merge);
    const int texts = settings.scaleTexts(), dimensions = settings.scaleDimensionTexts();
    settings.setScaleTexts(1);
    settings.setScaleDimensionTexts(1);
    const int load = run_import_script(script.c_str(), target);
    settings.setScaleTexts(texts);
    settings.setScaleDimensionTexts(dimensions);
    // A missing script, one that does not parse or cannot be read fails the import.
    if (load != 0) return status_not_read;
    if (partial) C_message(1176).show();
    return 0;
}
