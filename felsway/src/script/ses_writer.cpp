// felsway/src/script/ses_writer.cpp - ses: the script stream, counters, head, end, progress, identifier lists and attributes.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/ses_writer.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "driver/config.h"
#include "driver/scl_utils.h"
#include "driver/stt_driver.h"
#include "driver/stt_sections.h"
#include "driver/zti_tables.h"
#include "entity/igs_attributes.h"
#include "entity/ldv_entity_table.h"
#include "entity/ldv_services.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"
#include "script/ses_dimensions.h"
#include "script/ses_impl.h"
#include "script/ses_write_behind.h"

ScriptState scriptState;

namespace {
std::vector<std::string> ownFonts;
std::vector<std::string> foreignFonts;
// Writes the script's blocks while the next one fills.
ScriptWriteBehind writeBehind;
static_assert(kPendingRoom == ScriptWriteBehind::kBlockSize && kValueRoom == ScriptWriteBehind::kValueCount);
}  // namespace

IdList::IdList(int cap) {
  if (cap > 0) {
    ids = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(cap)));
    if (ids) capacity = cap;
  }
}
IdList::~IdList() { release(); }
void IdList::release() {
  std::free(ids);
  ids = nullptr;
  count = capacity = 0;
}

void ses_module_start() {
  ownFonts.clear();
  foreignFonts.clear();
  ownFonts.reserve(10);
  ses_module_release();
  scriptState = ScriptState();
  entityModelServices.writeStatusPercent = ses_show_status_percent;
  ses_register_dimension_services();
}

namespace {

// A script left open (a run that failed before its end) never replaces the target.
void discardScript() {
  scriptState.pendingSize = scriptState.pendingValues = 0;
  writeBehind.finish();
  if (scriptState.stream) scl_close_replacing(scriptState.stream, false);
  scriptState.stream = nullptr;
}

// Creates the temporary beside the target (scl_open_replacing: the old file's mode is kept, a
// planted link is not followed, a device such as /dev/null or a FIFO is written as it is);
// false when the folder takes no file.
bool openScript(const std::string& target) {
  discardScript();
  scriptState.target = target;
  scriptState.writeFailed = false;
  scriptState.writeError = 0;
  scriptState.stream = scl_open_replacing(target.c_str(), "w");
  if (!scriptState.stream) {
    scriptState.writeError = errno;
    return false;
  }
  // The writer's blocks are the stream's buffering: each reaches it in one write.
  ses_pending_text = writeBehind.start(scriptState.stream);
  ses_pending_values = writeBehind.values();
  return true;
}

// Closes the temporary and renames it over the target; -7 (the temporary removed, the target
// kept) when anything of the script was not written.
int publishScript() {
  if (!scriptState.stream) return scriptState.writeFailed ? -7 : 0;
  ses_flush_script();
  bool failed = !writeBehind.finish() || scriptState.writeFailed;
  if (failed && !scriptState.writeError) scriptState.writeError = writeBehind.error();
  errno = 0;
  if (!scl_close_replacing(scriptState.stream, !failed)) {
    if (!scriptState.writeError) scriptState.writeError = errno;
    failed = true;
  }
  scriptState.stream = nullptr;
  scriptState.writeFailed = failed;
  return failed ? -7 : 0;
}

}  // namespace

bool ses_script_failed() { return scriptState.writeFailed; }
int ses_script_error() { return scriptState.writeError; }

void ses_module_release() {
  discardScript();
  ses_registry_free();
  ses_layer_tree_free();
  ses_lengths_free();
}

// ---- Line primitives ------------------------------------------------------------------

char* ses_pending_text = writeBehind.idleBlock();
ScriptValue* ses_pending_values = writeBehind.idleValues();

// Every primitive appends to the pending block (ses_chars, ses_next_value); the stream gets it
// in whole blocks, its numbers formatted on the way (its errors are collected by the writer,
// checked once when the script is published). A stream set without openScript gets them at once.
void ses_chars_slow(const char* text, std::size_t n) {
  if (!scriptState.stream) return;
  while (true) {
    const std::size_t piece = std::min(n, kPendingRoom - scriptState.pendingSize);
    std::memcpy(ses_pending_text + scriptState.pendingSize, text, piece);
    scriptState.pendingSize += piece;
    text += piece;
    n -= piece;
    if (n == 0) return;
    ses_flush_script();
  }
}

ScriptValue* ses_next_value_slow() {
  static ScriptValue nowhere;
  if (!scriptState.stream) return &nowhere;
  ses_flush_script();
  return ses_next_value();
}

bool ses_room_slow(std::size_t text, std::size_t values) {
  if (!scriptState.stream) return false;
  ses_flush_script();
  return text <= kPendingRoom && values <= kValueRoom;
}

void ses_flush_script() {
  const std::size_t n = scriptState.pendingSize, count = scriptState.pendingValues;
  if (n == 0 && count == 0) return;
  if (writeBehind.writes(scriptState.stream)) {
    ses_pending_text = writeBehind.hand(n, count);
    ses_pending_values = writeBehind.values();
  } else if (scriptState.stream) {
    char buffer[4096];
    if (!ses_write_expanded(scriptState.stream, ses_pending_text, n, ses_pending_values, count, buffer, sizeof buffer)) {
      if (!scriptState.writeFailed) scriptState.writeError = errno;
      scriptState.writeFailed = true;
    }
  }
  scriptState.pendingSize = scriptState.pendingValues = 0;
}

namespace {

// A character that fon_escape_script_text keeps as it is wherever it stands.
bool plainCharacter(unsigned char c) { return c >= 32 && c < 127 && c != '"' && c != '\\' && c != '@' && c != '$'; }

}  // namespace

void ses_escaped_text(const char* text, ScriptString kind) {
  if (text) {
    // A text of plain characters only is its own escape.
    std::size_t n = 0;
    while (plainCharacter(static_cast<unsigned char>(text[n]))) ++n;
    if (text[n] == 0 && n <= kMaxScriptText) {
      ses_chars(text, n);
      return;
    }
  }
  char* e = fon_escape_script_text(text ? text : "", kind);
  if (e) ses_chars(e, std::strlen(e));
  std::free(e);
}

namespace {

constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};

// A value between 1e-4 and 1e10 as "%.10g" writes it: the ten significant digits are the
// integer nearest to value * 10^k (ties to even), found exactly from the rounded product and
// its error (fma), the exponent from comparisons with the powers of ten. nullptr for the values
// outside (and one rounding up to 1e10), which take another road.
char* shortDecimal(char* out, double value) {
  double a = std::fabs(value);
  if (!(a >= 1e-4 && a < 1e10)) return nullptr;
  // The decimal exponent x: the largest power 10^x from 1e-4 on not above the value (each double
  // power is the nearest double above the power itself, so no double lies between). From the
  // binary exponent e, floor(e log10 2) is x or one less: 10^x0 <= 2^e <= a < 2^(e+1) < 10^(x0+2).
  static constexpr double kFloors[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3,
                                       1e4,  1e5,  1e6,  1e7,  1e8, 1e9, 1e10};
  std::uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int e = static_cast<int>(bits >> 52) - 1023;  // a is normal: -14 <= e <= 33
  int x = (e * 1233) >> 12;                           // floor(e log10 2) for |e| < 100
  if (x < -4) x = -4;
  x += a >= kFloors[x + 5];
  int k = 9 - x;
  // a * 10^k = t + error exactly, t in [1e9, 1e10]; t has a fraction of whole units of its last
  // place, the error is below half of one, so the fraction of t decides unless it is one half.
  const double t = a * kPowers[k];
  const double error = std::fma(a, kPowers[k], -t);
  auto n = static_cast<std::uint64_t>(t);
  const double fraction = t - static_cast<double>(n);
  if (fraction > 0.5 || (fraction == 0.5 && (error > 0 || (error == 0 && (n & 1)))))
    ++n;
  if (n >= 10000000000ull) {  // rounded up to the next power of ten
    if (k == 0) return nullptr;
    n = 1000000000ull;
    --k;
  }
  // The ten digits of n, two at a time.
  static constexpr struct Pairs {
    char text[200];
    constexpr Pairs() : text() {
      for (int i = 0; i < 100; ++i) {
        text[2 * i] = static_cast<char>('0' + i / 10);
        text[2 * i + 1] = static_cast<char>('0' + i % 10);
      }
    }
  } kPairs;
  char digits[32];
  const auto high = static_cast<unsigned>(n / 100000000), low = static_cast<unsigned>(n % 100000000);
  const unsigned upper = low / 10000, lower = low % 10000;
  std::memcpy(digits, kPairs.text + 2 * high, 2);
  std::memcpy(digits + 2, kPairs.text + 2 * (upper / 100), 2);
  std::memcpy(digits + 4, kPairs.text + 2 * (upper % 100), 2);
  std::memcpy(digits + 6, kPairs.text + 2 * (lower / 100), 2);
  std::memcpy(digits + 8, kPairs.text + 2 * (lower % 100), 2);
  // The trailing zeros of the fraction dropped: the zero characters at the end of the last
  // eight digits are the zero bytes at the top of their word (the first two digits are not both
  // zero: n has ten digits).
  std::uint64_t word;
  std::memcpy(&word, digits + 2, sizeof word);
  word ^= 0x3030303030303030ull;
  int zeros = word ? __builtin_clzll(word) >> 3 : 8 + (digits[1] == '0');
  if (zeros > k) zeros = k;
  const int whole = 10 - k;  // the digits before the point; none or fewer below 1
  const int count = 10 - zeros;
  // Fixed-size copies: the buffer has room beyond the end.
  if (value < 0) *out++ = '-';
  if (whole > 0) {
    std::memcpy(out, digits, 16);
    if (count == whole) return out + whole;
    out[whole] = '.';
    std::memcpy(out + whole + 1, digits + whole, 16);
    return out + count + 1;
  }
  static constexpr char kPoint[8] = {'0', '.', '0', '0', '0', '0', '0', '0'};
  std::memcpy(out, kPoint, 8);
  out += 2 - whole;
  std::memcpy(out, digits, 16);
  return out + count;
}

// The values shortDecimal leaves, out of line: the common roads keep a small frame.
[[gnu::noinline]] std::size_t otherReal(char* buffer, double value) {
  // to_chars with a precision writes what "%.10g" writes, several times faster.
  if (std::isfinite(value)) {
    auto r = std::to_chars(buffer, buffer + kRealChars - 1, value, std::chars_format::general, 10);
    if (r.ec == std::errc()) return static_cast<std::size_t>(r.ptr - buffer);
  }
  int n = snprintf(buffer, kRealChars, "%.10g", value);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

std::size_t ses_format_real_to(char* buffer, double value) {
  // Whole numbers below 1e10 (most coordinates of a drawing), both zeros "0": their digits as
  // they stand, which is what "%.10g" writes for them.
  const double a = std::fabs(value);
  if (a < 1e10) {
    const auto n = static_cast<std::uint64_t>(a);
    if (static_cast<double>(n) == a) {
      char* out = buffer;
      if (value < 0) *out++ = '-';
      return static_cast<std::size_t>(std::to_chars(out, buffer + kRealChars, n).ptr - buffer);
    }
  }
  if (char* end = shortDecimal(buffer, value)) return static_cast<std::size_t>(end - buffer);
  return otherReal(buffer, value);
}

std::string ses_format_real(double value) {
  char buffer[kRealChars];
  return std::string(buffer, ses_format_real_to(buffer, value));
}

std::size_t ses_format_value(char* buffer, const ScriptValue& value) {
  char* out = buffer;
  switch (value.form) {
    case ScriptValue::Real:
      return ses_format_real_to(buffer, value.real);
    case ScriptValue::Element:
      *out++ = 'E';
      break;
    case ScriptValue::Length:
      *out++ = 'L';
      break;
    case ScriptValue::Integer:
      break;
  }
  return static_cast<std::size_t>(std::to_chars(out, buffer + kRealChars, value.integer).ptr - buffer);
}

// The stream's errors stick: publishScript checks them once, at the end, so a line needs no
// flush of its own (the script is read only after it has been renamed into place).
void ses_end_line() { ses_chars("\n", 1); }

void ses_line(const std::string& text) {
  ses_text(text.c_str());
  ses_end_line();
}

std::string ses_escaped(const std::string& text, ScriptString kind) {
  char* e = fon_escape_script_text(text.c_str(), kind);
  std::string s = e ? e : "";
  std::free(e);
  return s;
}

std::string ses_quoted_name(const std::string& name) { return "\"" + ses_escaped(name, ScriptString::Name) + "\""; }
std::string ses_quoted_text(const std::string& text) { return "\"" + ses_escaped(text) + "\""; }

std::string E(int n) {
  char buffer[16] = {'E'};
  return std::string(buffer, std::to_chars(buffer + 1, buffer + sizeof buffer, n).ptr);
}

void ses_append_element(std::string& line, int n) {
  char buffer[16] = {'E'};
  line.append(buffer, std::to_chars(buffer + 1, buffer + sizeof buffer, n).ptr);
}

void ses_append_real(std::string& line, double value) {
  char buffer[kRealChars];
  line.append(buffer, ses_format_real_to(buffer, value));
}

int ses_next_element() { return scriptState.elementCounter++; }

bool ses_classic() { return settings.obdVersion == 1; }

// ---- Head and end ---------------------------------------------------------------------

namespace {

bool kit() { return settings.kitRoad != 0; }
bool dxfMode() { return modeFlags.has(ModeFlags::DXF); }
bool dwgMode() { return modeFlags.has(ModeFlags::DWG); }

const char* modeWord() { return dwgMode() ? "DWG" : dxfMode() ? "DXF" : "IGES"; }

bool isInch(int flag, const char* name) {
  if (flag == 1) return true;
  if (flag == 3) return strcmp(name, "INCH") == 0 || strcmp(name, "IN") == 0;
  return false;
}
bool isMillimetre(int flag, const char* name) {
  if (flag == 2) return true;
  return flag == 3 && strcmp(name, "MM") == 0;
}

void writeUnitSwitch() {
  const char* toMm = "if program.unit = \"inch\" then IGES_UNIT = false drawing_inch_mm(true) end";
  const char* toInch = "if program.unit = \"mm\" then IGES_UNIT = true drawing_inch_mm(false) end";
  scriptState.unitFactor = 1.0;
  int unit = settings.unit;
  if (unit == 1) {
    scriptState.unitFactor = 25.4;
    ses_line(toInch);
    return;
  }
  if (unit == 2) {
    ses_line(toMm);
    return;
  }
  const GlobalParameters& g = globalParameters;
  int flag = (dxfMode() || dwgMode()) ? 2 : g.unitFlag;
  if (isInch(flag, g.unitName)) {
    scriptState.unitFactor = 25.4;
    ses_line(toInch);
  } else if (isMillimetre(flag, g.unitName)) {
    ses_line(toMm);
  } else {
    messageArgs.setText(g.unitName);
    mfa110("ses721", 461, 2);
    messageArgs.clear();
  }
}

void writeUserMirror() {
  static const char* lines[] = {
      "function user_mirror(line,user)",
      "  group = {}",
      "  for el in user.list_all do",
      "    prim=true",
      "    switch (el.prim_type)",
      "    case \"point\":   elem =  point_mirrorline (el,line)",
      "    case \"line\":    elem =  line_mirrorline (,,,el,line)",
      "    case \"circle\":  elem =  circle_mirrorcircle (,,,,el,line)",
      "    case \"ellipse\": elem =  ellipse_mirrorellipse (,,el,line)",
      "    case \"spline\":  elem =  spline_mirrorspline (,el,line)",
      "    case \"text\":    elem =  text_mirror (,el,line)",
      "    case \"plane\":   elem =  plane_mirror (,el,line)",
      "    case \"contour\": elem =  contour_mirrorline (,el,line)",
      "    case \"user\":    elem =  user_mirror (line,el)",
      "    otherwise: prim=false",
      "    end",
      "    if prim then",
      "      if el.deleted then delete (elem) end",
      "      group = group + elem",
      "    end",
      "  end",
      nullptr};
  for (const char** l = lines; *l; ++l) ses_line(*l);
  ses_line(ses_classic() ? "  ret = group_abs (user.filename,group)" : "  ret = group_create (group,user.filename)");
  ses_line("  return (ret)");
  ses_line("end");
}

void writeGroupInfo() {
  std::string m = dwgMode() ? "DWG" : dxfMode() ? "DXF" : "IGES";
  ses_line("function SetGroupInfo ( id, refx, refy )");
  if (ses_classic()) {
    ses_line("  create_attrib(id,\"" + m + "_REFX\")");
    ses_line("  set_attrib(id,\"" + m + "_REFX\",refx)");
    ses_line("  create_attrib(id,\"" + m + "_REFY\")");
    ses_line("  set_attrib(id,\"" + m + "_REFY\",refy)");
  } else {
    ses_line("  create_attrib(id,\"" + m + "_REFX\",refx)");
    ses_line("  create_attrib(id,\"" + m + "_REFY\",refy)");
  }
  ses_line("end");
}

bool libraryMode = false;
bool homeSaved = false;  // the head saved the working folder as HOME

}  // namespace

bool ses_home_saved() { return homeSaved; }
bool ses_library_mode() { return libraryMode; }
void ses_set_library_mode(bool on) { libraryMode = on; }

int ses721() {
  trc_enter("ses721");
  ses_layer_tree_free();
  std::string name = translatorSession.secondFileName;
  std::string elementFile;
  if (settings.elementFileOutput) {
    elementFile = name;
    name += ".aql";
  }
  if (name.empty() || !openScript(name)) return trc_exit(), -7;
  libraryMode = false;
  homeSaved = false;
  // The title is the program title padded to 46 characters.
  char title[64];
  snprintf(title, sizeof title, "%-46s", stt_title());
  std::string date = stt_build_date();  // dd.mm.yyyy
  ses_line("/* created by " + std::string(title) + " " + kFelswayVersion + " from " + date + " */");
  // The include statement takes its file name up to the first blank: a name with blanks (an
  // installation folder with a blank in its path) or quotes is written as a string constant.
  const char* file = settings.olderToolkit && settings.elementFileOutput ? "felsway_createfunc_edx.inc"
                                                                         : "felsway_createfunc.inc";
  std::string include = translatorSession.scriptIncludeDirectory + file;
  bool plain = include[0] != '"';
  for (unsigned char c : include)
    if (c <= 32) plain = false;
  ses_line("include " + (plain ? include : ses_quoted_name(include)));
  if (ses_classic()) ses_line("ZVSetOBDVersion (4)");
  ses_line("AKT_UNIT=" + ses_quoted_name(globalParameters.unitName));
  if (settings.elementFileOutput) {
    std::string f = elementFile;
    if (!f.empty() && ((f[0] >= 'a' && f[0] <= 'z'))) f[0] = static_cast<char>(f[0] - 'a' + 'A');
    for (char& c : f)
      if (c == '\\') c = '/';
    ses_line("EDXFILENAME=" + ses_quoted_name(f));
  }
  // The error file lies in the protocol folder of the configuration, named with its full path:
  // the import runs in the drawing program's working folder.
  std::string folder = translatorSession.protocolDirectory.empty() ? "./" : translatorSession.protocolDirectory;
  if (folder[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) folder = std::string(cwd) + "/" + (folder.compare(0, 2, "./") == 0 ? folder.substr(2) : folder);
  }
  if (folder.back() != '/') folder += '/';
  const char* errorFile = dxfMode() ? "dxf_aql.err" : dwgMode() ? "dwg_aql.err" : "iges_aql.err";
  ses_line("file " + ses_quoted_name(folder + errorFile) + " error_output");
  if (settings.subfigureHandling != 2) writeUserMirror();
  if (settings.groupInformation == 1 || settings.groupInformation == 2) writeGroupInfo();
  if (!ses_classic()) {
    std::string text = mfa_text(1105);
    if (text.size() > 256) text.clear();
    size_t cut = name.find_last_of("/\\");
    std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    ses_line("prompt (" + ses_quoted_name("(" + std::string(modeWord()) + ") " + text + " " + base) + ")");
    ses_line("show_status_percent (0)");
  }
  scriptState.statementCounter = 0;
  writeUnitSwitch();
  if (subfigureDefinitionCount > 0 && settings.subfigureHandling != 2 && modeFlags.has(ModeFlags::PLUS)) {
    ses_line("IGES_NAME = top.filename");
    ses_line("model_save(top,true,false,IGES_NAME)");
    ses_line("HOME=wd()");
    homeSaved = true;
    if (!translatorSession.subfigureDirectory.empty()) ses_line("cd(" + ses_quoted_name(translatorSession.subfigureDirectory) + ")");
    libraryMode = true;
    return trc_exit(), 0;
  }
  ses100();
  if (ses_layer_tree_build(nullptr) != 0) return trc_exit(), -6;
  ses_write_layers();
  ses_write_layer0_activation();
  trc_exit();
  return 0;
}

int ses820() {
  trc_enter("ses820");
  if (kit()) ses_layer_status();
  else ses_file_layer_status();
  ses_line("edit(top,,\"active\",)");
  ses_line("if program.mode != \"batch\" then view_full() end");
  ses_line("if valid(IGES_UNIT)then drawing_inch_mm(IGES_UNIT) end");
  ses_line("ZVRestoreSystemDefaults()");
  if (!ses_classic()) {
    ses_line("show_status_percent (100)");
    ses_line("prompt (\" \")");
  }
  int result = publishScript();
  trc_exit();
  return result;
}

int ses_close_import() { return publishScript(); }
int ses421() { return 0; }

void ses_show_status_percent(int percent) {
  if (ses_classic() || percent == scriptState.lastPercent || !scriptState.stream) return;
  if (scriptState.statementCounter > 0) ses_line("show_status_percent (" + std::to_string(percent) + ")");
  scriptState.lastPercent = percent;
  scriptState.statementCounter = 0;
}

void ses1100(int v, IdList& list) {
  if (list.capacity <= 0) return;
  if (list.count >= list.capacity) {
    int fresh = list.capacity * 2;
    int* grown = static_cast<int*>(std::realloc(list.ids, sizeof(int) * static_cast<size_t>(fresh)));
    if (!grown) {
      mfa100("ses1100", 370, 2);
      return;
    }
    if (settings.testLevel >= 2) printf("ses1100 : cad_groesse auf %d\n", fresh);
    list.ids = grown;
    list.capacity = fresh;
  }
  list.ids[list.count++] = v;
}

void ses_add_own_font(const char* name) {
  if (name) ownFonts.emplace_back(name);
}
const std::vector<std::string>& ses_own_fonts() { return ownFonts; }
std::vector<std::string>& foreignFontList() { return foreignFonts; }

// ---- Element attributes ---------------------------------------------------------------

std::size_t ses870_to(char* buffer, int colour) {
  short r = 0, g = 0, b = 0;
  int c = zti540(colour, &r, &g, &b);
  if (c < 0 && !ses_classic()) {
    int n = snprintf(buffer, kAttributeChars, "{%d,%d,%d}", r, g, b);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  // {<n>}: every element statement has it.
  buffer[0] = '{';
  char* end = std::to_chars(buffer + 1, buffer + kAttributeChars - 1, c < 0 ? -static_cast<long>(c) : c).ptr;
  *end++ = '}';
  return static_cast<std::size_t>(end - buffer);
}

std::string ses870(int colour) {
  char buffer[kAttributeChars];
  return std::string(buffer, ses870_to(buffer, colour));
}

std::size_t ses_source_group_to(char* buffer, int entry) {
  if (!settings.nameFlag || entry <= 0 || !entityTable.valid(entry)) {
    buffer[0] = '{';
    buffer[1] = '}';
    return 2;
  }
  const IgsEntity& e = entityTable[entry];
  int n;
  if (dxfMode() || dwgMode())
    n = snprintf(buffer, kAttributeChars, "{\"-\",%d}", e.directory.sequence);
  else
    n = snprintf(buffer, kAttributeChars, "{\"-\",%d,%d,%d,%d}", e.type, e.form, e.directory.sequence,
                 e.directory.parameterPointer);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::string ses_source_group(int entry) {
  char buffer[kAttributeChars];
  return std::string(buffer, ses_source_group_to(buffer, entry));
}

void ses_source_info(int element, int entry, const char* name) {
  if (!settings.nameFlag || !entityTable.valid(entry)) return;
  const IgsEntity& e = entityTable[entry];
  std::string n = ses_quoted_name(name ? name : "-");
  char numbers[96];
  if (dxfMode() && !dwgMode()) {
    snprintf(numbers, sizeof numbers, ",%d)", e.directory.sequence);
    ses_line("set_dxf_info(" + E(element) + "," + n + numbers);
  } else {
    snprintf(numbers, sizeof numbers, ",%d,%d,%d,%d)", e.type, e.form, e.directory.sequence,
             e.directory.parameterPointer);
    ses_line("set_iges_info(" + E(element) + "," + n + numbers);
  }
  ++scriptState.statementCounter;
}
