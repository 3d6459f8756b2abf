// felsway/src/driver/config.cpp - stt500: the configuration reader and the run's global records.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "dwg/dwg_kit.h"
#include "dxf_in/dxf_reader.h"
#include "messages/mfa_messages.h"
#include "classlib/oxu_string.h"
#include "driver/scl_utils.h"
#include "script/ses_writer.h"
#include "messages/trc_trace.h"

ModeFlags modeFlags;
ConfigRecord configRecord;
TranslatorSession translatorSession;
SettingValues settings;

double ALLG_SYST_EPSL = 0.0001;
double MINM_RESO_WERT = 0.0001;
int MAXM_KRBG_ITPO = 33;
int ABMA_RAHM = 0;
int WIMA_RAHM = 0;
int BOMA_RAHM = 2;
int RAMA_RAHM = 0;
int DUMA_RAHM = 0;
int TXTV_INDX = 4;
int TXTH_INDX = 2;
int TXTM_INDX = 5;
int TXTT_INDX = 3;
int TXTN_INDX = 6;
int TXTP_INDX = 7;
int TXTB_INDX = 1;
int TXTS_INDX = 8;
double HYPB_ITPO_FAKT = 1.0;
double PARB_ITPO_FAKT = 1.5;
double MAXM_SPLI_FAKT = 1.0;
double HOEH_DICK_FAKT = 1.0;
double SLSH_WINK = 45.0 * 3.14159265 / 180.0;
std::string TEXT_ESCP_ZCHN = "><#/";
std::string BEZG_PNKT_NAME = "BEZUGSPUNKT";
std::string LEER_FEHL_MELD;

void ConfigRecord::release() { *this = ConfigRecord(); }

void TranslatorSession::release() {
  FILE* files[] = {workFile,        catalogueFile,   inputFile,       protocolFile,   sectionFiles[0],
                   sectionFiles[1], sectionFiles[2], sectionFiles[3], sectionFiles[4]};
  for (int i = 0; i < 9; ++i) {
    bool seen = false;
    for (int k = 0; k < i; ++k) seen = seen || files[k] == files[i];
    if (files[i] && !seen) fclose(files[i]);
  }
  *this = TranslatorSession();
}

namespace {

constexpr const char* kModule = "stt500";

enum class Target {
  Zuor, Medi, Aqli, Para, Type, Acad, Prot, Temp, Ubbl, Path, Setting, Font, Stuf, Lang, StartText
};

struct KeyRule {
  const char* key;
  int length;
  Target target;
  int slot;  // SettingKey, or the start-section text index
};

enum StartText { ST_FIRM, ST_ASPR, ST_TEL, ST_ADRS, ST_PROJ, ST_PROK, ST_VARI, ST_VERT, ST_GDAT, ST_AUTH, ST_EFA, ST_ENA };

// Compared in this order; the first match decides.
const KeyRule kRules[] = {
    {"_ZUOR", 5, Target::Zuor, 0},
    {"_MEDI", 5, Target::Medi, 0},
    {"_AQLI", 5, Target::Aqli, 0},
    {"_PARA", 5, Target::Para, 0},
    {"_TYPE", 5, Target::Type, 0},
    {"_ACAD", 5, Target::Acad, 0},
    {"_PROT", 5, Target::Prot, 0},
    {"_TEMP", 5, Target::Temp, 0},
    {"_UBBL", 5, Target::Ubbl, 0},
    {"_PATH", 5, Target::Path, 0},
    {"_PFAD", 5, Target::Path, 0},
    {"_SPLINE", 7, Target::Setting, KEY_SPLI},
    {"_SPLI", 5, Target::Setting, KEY_SPLI},
    {"_MASS", 5, Target::Setting, KEY_MASS},
    {"_GRAF", 5, Target::Setting, KEY_GRAF},
    {"_USER", 5, Target::Setting, KEY_USER},
    {"_TEXT", 5, Target::Setting, KEY_TEXT},
    {"_VIEW", 5, Target::Setting, KEY_VIEW},
    {"_VINR", 5, Target::Setting, KEY_VINR},
    {"_TIME", 5, Target::Setting, KEY_TIME},
    {"_NAME", 5, Target::Setting, KEY_NAME},
    {"_GINF", 5, Target::Setting, KEY_GINF},
    {"_DATP", 5, Target::Setting, KEY_DATP},
    {"_BLAN", 5, Target::Setting, KEY_BLAN},
    {"_STAT", 5, Target::Setting, KEY_STAT},
    {"_UBIS", 5, Target::Setting, KEY_UBIS},
    {"_UNIT", 5, Target::Setting, KEY_UNIT},
    {"_MESS", 5, Target::Setting, KEY_MESS},
    {"_TEST", 5, Target::Setting, KEY_TEST},
    {"_SIST", 5, Target::Setting, KEY_SIST},
    {"_LAYR", 5, Target::Setting, KEY_LAYR},
    {"_SPEZ", 5, Target::Setting, KEY_SPEZ},
    {"_SPEC", 5, Target::Setting, KEY_SPEZ},
    {"_WORL", 5, Target::Setting, KEY_WORL},
    {"_WELT", 5, Target::Setting, KEY_WORL},
    {"_POIN", 5, Target::Setting, KEY_POIN},
    {"_PUNK", 5, Target::Setting, KEY_POIN},
    {"_KRBG", 5, Target::Setting, KEY_KRBG},
    {"_ARC", 4, Target::Setting, KEY_KRBG},
    {"_OBDV", 5, Target::Setting, KEY_OBDV},
    {"_WTEXT", 6, Target::Setting, KEY_WTXT},
    {"_WTXT", 5, Target::Setting, KEY_WTXT},
    {"_SCALE", 6, Target::Setting, KEY_SCALE},
    {"_Wendra_Font", 12, Target::Font, 0},
    {"_STUF", 5, Target::Stuf, 0},
    {"_LANG", 5, Target::Lang, 0},
    {"_FIRM", 5, Target::StartText, ST_FIRM},
    {"_ASPR", 5, Target::StartText, ST_ASPR},
    {"_TEL", 4, Target::StartText, ST_TEL},
    {"_ADRS", 5, Target::StartText, ST_ADRS},
    {"_PROJ", 5, Target::StartText, ST_PROJ},
    {"_PROK", 5, Target::StartText, ST_PROK},
    {"_VARI", 5, Target::StartText, ST_VARI},
    {"_VERT", 5, Target::StartText, ST_VERT},
    {"_GDAT", 5, Target::StartText, ST_GDAT},
    {"_AUTH", 5, Target::StartText, ST_AUTH},
    {"_EFA", 4, Target::StartText, ST_EFA},
    {"_ENA", 4, Target::StartText, ST_ENA},
};

std::string* startText(ConfigRecord& r, int slot) {
  std::string* texts[] = {&r.company, &r.contact, &r.telephone, &r.address, &r.project, &r.prok,
                          &r.vari,    &r.vert,    &r.gdat,      &r.author,  &r.efa,     &r.ena};
  return texts[slot];
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool dxfMode() { return modeFlags.has(ModeFlags::DXF); }
bool dwgMode() { return modeFlags.has(ModeFlags::DWG); }
bool ownDxf() { return dxfMode() && !settings.kitRoad; }

// The raw values read from the file that have no slot in ConfigRecord.
struct RawValues {
  std::string zuor, medi, aqli, para, type, acad, prot, temp, ubbl, path;
  bool protGiven = false, tempGiven = false, ubblGiven = false, pathGiven = false, aqliGiven = false;
};

// Expands a path prefix through the path class.
std::string resolvePath(const std::string& value, const TranslatorSession& session) {
  if (!oxuPath::hasPrefix(value.c_str())) return value;
  // Room for the whole expansion, a home past the path limit included: a path that stayed
  // "~/..." would make a folder named "~" in the working folder. Whether the system takes the
  // long path is for the folder checks to find out.
  for (size_t room = value.size() + 4096; room <= (size_t{1} << 20); room *= 2) {
    std::vector<char> buffer(room, 0);
    memcpy(buffer.data(), value.c_str(), value.size());
    oxuPath path;
    path.setRootDirectory(session.programFile.empty() ? "./" : session.programFile.c_str());
    path.setPath(buffer.data(), static_cast<int>(buffer.size()));
    if (path.resolve() != 2) return buffer.data();
  }
  return std::string();
}

// mkdir -p with mode 0700 for the folders that are missing.
void makeDirectories(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i)
    if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
}

int checkDirectory(const std::string& dir) {
  std::vector<char> buffer(dir.begin(), dir.end());
  buffer.push_back(0);
  oxuPath path;
  return path.checkDirectory(buffer.data());
}

std::string lower(std::string text) {
  scl_to_lower(text.data());
  return text;
}

bool isOneOf(const std::string& v, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (v == w) return true;
  return false;
}

// A number after leading blanks and an optional '+'; what follows it is ignored.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* b = text.c_str();
  while (isBlank(*b)) ++b;
  if (*b == '+') ++b;
  auto [ptr, ec] = std::from_chars(b, text.c_str() + text.size(), out);
  return ec == std::errc() && ptr != b;
}

// Splits one configuration line into key rule and value; false when not taken.
bool splitLine(const char* line, const KeyRule*& rule, std::string& value) {
  while (isBlank(*line)) ++line;
  bool family = strncmp(line, "TR", 2) == 0 || (dxfMode() && strncmp(line, "DX", 2) == 0) ||
                (dwgMode() && strncmp(line, "DW", 2) == 0) || (!dxfMode() && !dwgMode() && line[0] == 'I');
  if (!family) return false;
  const char* key = strchr(line, '_');
  if (!key) return false;  // a taken line without a key says nothing
  rule = nullptr;
  for (const KeyRule& r : kRules) {
    if (strncmp(key, r.key, static_cast<size_t>(r.length)) == 0) {
      rule = &r;
      break;
    }
  }
  if (!rule) return false;
  // Keys the frame of felsway_pc6 does not know.
  if (settings.olderToolkit && (strcmp(rule->key, "_SPLINE") == 0 || strcmp(rule->key, "_WTEXT") == 0 ||
                                strcmp(rule->key, "_WTXT") == 0 || strcmp(rule->key, "_SCALE") == 0 ||
                                strcmp(rule->key, "_Wendra_Font") == 0))
    return false;
  const char* v = key + rule->length;
  while (isBlank(*v) || *v == '"') ++v;
  std::string text = v;
  if (rule->target != Target::StartText && rule->target != Target::Font) {
    size_t end = text.find_first_of(" \t");
    if (end != std::string::npos) text.resize(end);
  }
  while (!text.empty() && (text.back() == '"' || (rule->target == Target::StartText && isBlank(text.back()))))
    text.pop_back();
  value = text;
  return true;
}

void applyLine(const KeyRule& rule, const std::string& value, ConfigRecord& record, TranslatorSession& session,
               RawValues& raw) {
  switch (rule.target) {
    case Target::Zuor: raw.zuor = resolvePath(value, session); break;
    case Target::Medi: raw.medi = resolvePath(value, session); break;
    case Target::Aqli: raw.aqli = resolvePath(value, session); raw.aqliGiven = true; break;
    case Target::Para: raw.para = resolvePath(value, session); break;
    case Target::Type: raw.type = value; break;
    case Target::Acad: raw.acad = value; break;
    case Target::Prot: raw.prot = resolvePath(value, session); raw.protGiven = true; break;
    case Target::Temp: raw.temp = resolvePath(value, session); raw.tempGiven = true; break;
    case Target::Ubbl: raw.ubbl = resolvePath(value, session); raw.ubblGiven = true; break;
    case Target::Path: raw.path = resolvePath(value, session); raw.pathGiven = true; break;
    case Target::Setting: record.values[rule.slot] = value; break;
    case Target::Font: {
      std::string word = value.substr(0, value.find_first_of(" \t"));
      if (!word.empty()) ses_add_own_font(word.c_str());
      settings.sendingSystem = 4;
      break;
    }
    case Target::Stuf:
      if (record.levelWord.empty()) record.levelWord = value;
      break;
    case Target::Lang: record.language = value; break;
    case Target::StartText: {
      std::string* t = startText(record, rule.slot);
      if (t->empty()) *t = value;
      break;
    }
  }
}

std::string findConfiguration(bool exportRun) {
  const char* prefixes[] = {"", "~/", "~/parvick/iges/", "/parvick/cad/iges/"};
  const char* modeFile = exportRun ? "iges_pre.config" : "iges_post.config";
  for (const char* prefix : prefixes) {
    for (const char* file : {modeFile, "iges.config"}) {
      std::string name = std::string(prefix) + file;
      if (access(name.c_str(), F_OK) == 0) return name;
    }
  }
  return std::string();
}

void applySettings(ConfigRecord& record) {
  auto v = [&record](SettingKey k) { return lower(record.values[k]); };
  std::string s;
  if (!(s = v(KEY_SPLI)).empty()) {
    if (isOneOf(s, {"false", "nein"})) settings.splineFlag = 0;
    else if (isOneOf(s, {"true", "ja"})) settings.splineFlag = 1;
  }
  if (!(s = v(KEY_MASS)).empty()) {
    if (isOneOf(s, {"true", "ja", "yes"})) settings.dimensionMode = 0;
    else if (s.compare(0, 3, "ign") == 0) settings.dimensionMode = 2;
    settings.dinFlag = s == "din" ? 1 : 0;
  }
  if (settings.dimensionMode != 0) settings.dinFlag = 0;
  if (!(s = v(KEY_GRAF)).empty()) settings.graphicsFlag = isOneOf(s, {"true", "ja"}) ? 1 : 0;
  auto subfigure = [](const std::string& w) {
    if (isOneOf(w, {"vorh", "exist"})) settings.subfigureHandling = 0;
    else if (isOneOf(w, {"neu", "new"})) settings.subfigureHandling = 1;
    else if (isOneOf(w, {"aufl", "diss"})) settings.subfigureHandling = 2;
  };
  if (!(s = v(KEY_USER)).empty()) subfigure(s);
  if (!(s = v(KEY_TEXT)).empty()) {
    if (isOneOf(s, {"true", "ja", "yes"})) settings.textMode = 1;
    else if (s.compare(0, 3, "ign") == 0) settings.textMode = 3;
    else settings.textMode = 0;
  }
  if (!(s = v(KEY_VIEW)).empty()) {
    if (isOneOf(s, {"false", "nein"})) settings.viewHandling = 0;
    else if (isOneOf(s, {"true", "ja"})) settings.viewHandling = 1;
    else if (isOneOf(s, {"border", "rand"})) settings.viewHandling = 2;
  }
  if (!(s = v(KEY_VINR)).empty()) {
    long n = 0;
    if (isOneOf(s, {"false", "nein"})) settings.viewNumber = 0;
    else if (parseNumber(s, n)) settings.viewNumber = n;
    if (settings.testLevel > 0)
      printf("-> stt500 : Einschränkung für darzustellende Views (Nr) : %ld\n", settings.viewNumber);
  }
  if (!(s = v(KEY_TIME)).empty()) settings.runTimeReport = isOneOf(s, {"true", "ja"}) ? 1 : 0;
  if (!(s = v(KEY_NAME)).empty()) settings.nameFlag = isOneOf(s, {"true", "ja"}) ? 1 : 0;
  if (!(s = v(KEY_GINF)).empty())
    settings.groupInformation = isOneOf(s, {"true", "ja"}) ? 1 : isOneOf(s, {"point", "punkt"}) ? 2 : 0;
  if (!(s = v(KEY_DATP)).empty()) {
    if (isOneOf(s, {"false", "nein"})) settings.protocolDetail = 0;
    else if (isOneOf(s, {"true", "ja"})) settings.protocolDetail = 1;
    else if (isOneOf(s, {"all", "alle"})) settings.protocolDetail = 2;
  }
  if (!(s = v(KEY_BLAN)).empty()) settings.blankedFlag = s == "true" ? 1 : 0;
  if (!(s = v(KEY_STAT)).empty()) {
    if (isOneOf(s, {"false", "nein", "no"})) settings.consoleStatistics = 0;
    else if (isOneOf(s, {"true", "ja", "yes"})) settings.consoleStatistics = 1;
  }
  if (!(s = v(KEY_UBIS)).empty()) subfigure(s);
  if (!(s = v(KEY_UNIT)).empty()) {
    if (isOneOf(s, {"false", "keine"})) settings.unit = 0;
    else if (s == "inch") settings.unit = 1;
    else if (s == "mm") settings.unit = 2;
    settings.unitGiven = isOneOf(s, {"false", "keine", "inch", "mm"});
  }
  if (!(s = v(KEY_MESS)).empty()) {
    if (s == "norm") settings.messageLevel = 4;
    else if (s == "meld") settings.messageLevel = 3;
    else if (s == "warn") settings.messageLevel = 2;
    else if (s == "err") settings.messageLevel = 1;
    else if (s == "no") settings.messageLevel = -1;
  }
  if (!(s = v(KEY_TEST)).empty()) {
    struct { const char* w; int level; } words[] = {{"false", 0}, {"nein", 0}, {"no", 0},   {"view", 1},
                                                    {"gruppe", 2}, {"group", 2}, {"mass", 4}, {"measure", 4},
                                                    {"test", 5},  {"time1", 10}, {"time2", 11}, {"all", 99}};
    for (auto& w : words)
      if (s == w.w) settings.testLevel = w.level;
  }
  if (!(s = v(KEY_SIST)).empty()) {
    if (isOneOf(s, {"false", "no", "nein"})) settings.outputFlag = 0;
    else if (isOneOf(s, {"true", "yes", "ja"})) settings.outputFlag = 1;
  }
  if (!(s = v(KEY_LAYR)).empty()) {
    if (isOneOf(s, {"false", "no", "nein", "numm"})) settings.layerNaming = 0;
    else if (isOneOf(s, {"true", "yes", "ja", "orig"})) settings.layerNaming = 1;
  }
  if (!(s = v(KEY_SPEZ)).empty()) {
    struct { const char* w; int system; } words[] = {
        {"auto", 99},       {"drafting", 1},    {"dogs", 2},           {"euclid", 3}, {"wendra", 4},
        {"medusa", 5},      {"unigraphics", 6}, {"proren", 7},         {"tiprel-draft", 8},
        {"autocad", 10},    {"nein", 0},        {"no", 0},             {"nc", 90},    {"glanzmotte", 90}};
    for (auto& w : words)
      if (s == w.w) settings.sendingSystem = w.system;
  }
  if (!(s = v(KEY_WORL)).empty()) {
    if (isOneOf(s, {"ja", "yes", "true"})) settings.worldHandling = 1;
    else if (isOneOf(s, {"nein", "no", "false"})) settings.worldHandling = 0;
  }
  if (!(s = v(KEY_POIN)).empty()) {
    if (isOneOf(s, {"length", "laenge"})) settings.pointMode = 0;
    else if (s == "pos") settings.pointMode = 1;
  }
  if (!(s = v(KEY_KRBG)).empty()) {
    if (s == "ppp") settings.arcForm = 0;
    else if (s == "sce") settings.arcForm = 1;
  }
  s = v(KEY_OBDV);
  settings.obdVersion = isOneOf(s, {"v3x", "classic"}) ? 1 : s == "latest" ? 99 : 9999;
  double x = 0;
  if (parseNumber(record.values[KEY_WTXT], x) && x >= 0.1 && x <= 2.9) settings.textWidthFactor = x;
  if (parseNumber(record.values[KEY_SCALE], x)) settings.scale = x;
}

void warnDirectory(int number, const std::string& dir) {
  messageArgs.setText(dir.c_str());
  mfa110(kModule, number, 0);
  messageArgs.clear();
}

// The input an import reads: a relative name lies in the configured data folder.
std::string importInputName(const ConfigRecord& record, const TranslatorSession& session) {
  std::string name = record.foreignFileName;
  if (!session.dataDirectory.empty() && session.dataDirectory != "./" && !oxuPath::isAbsolute(name.c_str())) {
    std::string dir = session.dataDirectory;
    if (dir.back() != '/' && dir.back() != '\\') dir += '/';
    name = dir + name;
  }
  return name;
}

}  // namespace

std::string protocolFileName(const std::string& prefix, const std::string& base, int n, const std::string& extension) {
  // The protocol is made through a temporary of its name and 7 characters more.
  constexpr size_t kLongest = NAME_MAX - 7;
  std::string file = prefix + base + "_" + std::to_string(n) + extension;
  if (file.size() <= kLongest) return file;
  // A name the file system does not take: the base is cut and a check sum of the whole base
  // keeps long names that differ only at their end apart.
  uint32_t sum = 2166136261u;
  for (unsigned char c : base) sum = (sum ^ c) * 16777619u;
  char tail[16];
  snprintf(tail, sizeof tail, "~%08x", static_cast<unsigned>(sum));
  const size_t keep = kLongest - (file.size() - base.size()) - strlen(tail);
  return prefix + base.substr(0, keep) + tail + "_" + std::to_string(n) + extension;
}

namespace {

// Creates a temporary exclusively (mode 0600) from template + "_XXXXXX.tmp".
std::string makeTemporary(const std::string& directory, const char* stem) {
  char name[64];
  snprintf(name, sizeof name, "%s%d_%d_XXXXXX.tmp", stem, static_cast<int>(getpid()), settings.runCounter);
  std::string path = directory + name;
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back(0);
  int fd = mkstemps(buffer.data(), 4);
  if (fd < 0) return path;  // the later open reports the failure
  close(fd);
  return buffer.data();
}

}  // namespace

std::string config_data_root(const std::string& programDirectory, const std::string& executableDirectory) {
  auto isFolder = [](const std::string& dir) {
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  };
  const std::string beside = (programDirectory.empty() ? std::string("./") : programDirectory) + "felsway/";
  if (isFolder(beside)) return beside;
  std::string exe = executableDirectory;
  while (exe.size() > 1 && exe.back() == '/') exe.pop_back();
  const size_t slash = exe.rfind('/');
  if (slash != std::string::npos && exe.compare(slash + 1, std::string::npos, "bin") == 0) {
    std::string installed = exe.substr(0, slash) + "/share/wendra/felsway/";
    if (isFolder(installed)) return installed;
  }
  if (const char* wendra = getenv("WENDRA"); wendra && *wendra) {
    std::string dir = wendra;
    if (dir.back() != '/') dir += '/';
    dir += "felsway/";
    if (isFolder(dir)) return dir;
  }
  return beside;
}

std::string config_data_root(const std::string& programDirectory) {
  // The program file as the system knows it: argv[0] may be a bare name found along PATH.
  std::string exe;
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) {
    exe.assign(buffer, static_cast<size_t>(n));
    exe.resize(exe.rfind('/') + 1);
  }
  return config_data_root(programDirectory, exe);
}

int config_release_code(const char* text, bool allowR) {
  if (!text) return -1;
  if (settings.olderToolkit) {
    // felsway_pc6 knows the releases of its toolkit only, and no "R" before them.
    struct { const char* release; int code; } older[] = {{"2000", 23}, {"14", 21}, {"13", 19}, {"12", 16}, {"11", 16},
                                                         {"10", 13},   {"9", 11},   {"26", 10}, {"25", 9}};
    for (auto& r : older)
      if (strcmp(text, r.release) == 0) return r.code;
    return -1;
  }
  const char* t = allowR && text[0] == 'R' ? text + 1 : text;
  struct { const char* release; int code; } table[] = {
      {"2018", 33}, {"2017", 31}, {"2016", 31}, {"2015", 31}, {"2014", 31}, {"2013", 31}, {"2012", 29},
      {"2011", 29}, {"2010", 29}, {"2009", 27}, {"2008", 27}, {"2007", 27}, {"2006", 25}, {"2005", 25}, {"2004", 25},
      {"2000", 23}, {"14", 21},   {"13", 19},   {"12", 16},   {"11", 16},   {"10", 13},   {"9", 11},
      {"26", 10},   {"25", 9}};
  for (auto& r : table)
    if (strcmp(t, r.release) == 0) return r.code;
  return -1;
}

void config_defaults() {
  bool kit = settings.kitRoad != 0;
  bool importRun = modeFlags.has(ModeFlags::IN);
  settings.splineFlag = 1;
  settings.dimensionMode = 1;
  settings.graphicsFlag = 0;
  settings.subfigureHandling = importRun ? 2 : 0;
  settings.textMode = 0;
  settings.viewHandling = -1;
  settings.viewNumber = 0;
  settings.runTimeReport = 0;
  settings.nameFlag = 0;
  settings.groupInformation = 0;
  settings.protocolDetail = 1;
  settings.blankedFlag = kit ? 0 : 1;
  settings.consoleStatistics = 1;
  settings.unit = 0;
  settings.unitGiven = false;
  settings.messageLevel = 4;
  settings.testLevel = 0;
  settings.outputFlag = 1;
  settings.layerNaming = kit ? 1 : 0;
  settings.sendingSystem = 99;
  settings.worldHandling = 1;
  settings.pointMode = 1;
  settings.arcForm = 0;
  settings.obdVersion = 9999;
  if (ownDxf()) stt510();
}

int stt500(ConfigRecord& record, TranslatorSession& session) {
  trc_enter("stt500");
  try {
    config_defaults();
    const bool exportRun = modeFlags.has(ModeFlags::OUT);
    const bool kit = settings.kitRoad != 0;
    RawValues raw;

    // The configuration file.
    bool namedButMissing = false;
    int configError = 0;
    if (session.configurationName.empty()) session.configurationName = findConfiguration(exportRun);
    if (!session.configurationName.empty()) {
      if (settings.testLevel > 0)
        printf("-> stt500 : Verwendete Konfigurationsdatei -> %s\n", session.configurationName.c_str());
      FILE* f = scl_open_read(session.configurationName.c_str(), "r");
      if (!f) {
        namedButMissing = true;
        configError = errno;
      } else {
        session.workFile = f;
        char line[kConfigLineSize + 1];
        while (scl510(f, line, sizeof line)) {
          const KeyRule* rule = nullptr;
          std::string value;
          if (splitLine(line, rule, value)) applyLine(*rule, value, record, session, raw);
        }
        fclose(f);
        session.workFile = nullptr;
      }
    }

    // 1. Assignment root (global.cfg) and 2. assignment directory.
    const std::string dataRoot = config_data_root(session.programDirectory);
    session.assignmentRoot = dataRoot + "assign/";
    std::string replaced;
    std::string defaultZuor = session.assignmentRoot + (kit ? "dwg/" : ownDxf() ? "dxf/" : "iges/");
    if (raw.zuor.empty()) {
      session.assignmentDirectory = defaultZuor;
    } else if (checkDirectory(raw.zuor) < 1) {
      printf("No read access to %s !\n", raw.zuor.c_str());
      replaced = raw.zuor;
      session.assignmentDirectory = defaultZuor;
    } else {
      session.assignmentDirectory = raw.zuor;
    }
    if (checkDirectory(session.assignmentDirectory) < 1) {
      printf("FATAL\nNo read access to %s !\n-> Translation aborted.\n", session.assignmentDirectory.c_str());
      trc_exit();
      return 17;
    }
    // 3. Script include directory.
    if (raw.aqliGiven) {
      std::string aqli = raw.aqli;
      if (aqli == "#" || aqli.compare(0, 2, "#/") == 0)
        aqli = session.programDirectory + aqli.substr(aqli.size() > 1 ? 2 : 1);
      if (checkDirectory(aqli) < 1) {
        printf("No read access to %s !\n", aqli.c_str());
        replaced = aqli;
        aqli = dataRoot + "zuor";
        if (checkDirectory(aqli) < 1 && modeFlags.has(ModeFlags::IN)) {
          printf("FATAL\nNo read access to %s !\n-> Translation aborted.\n", aqli.c_str());
          trc_exit();
          return 17;
        }
      }
      session.scriptIncludeDirectory = aqli;
    } else if (!session.programDirectory.empty()) {
      session.scriptIncludeDirectory = dataRoot + "aql/";
    }
    // 4. Message directory and catalogue.
    session.messageDirectory = raw.medi.empty() ? dataRoot + "msc/" : raw.medi;
    if (record.language.empty()) record.language = "deutsch";
    session.catalogueName = session.messageDirectory + "zv_" + record.language.substr(0, 2) + ".msg";
    mfa000();
    // A configuration that was named but cannot be read would let the run go on with settings
    // nobody chose (its protocol and temporaries in the working folder): the run ends here.
    if (namedButMissing) {
      const bool german = record.language.compare(0, 2, "de") == 0;
      messageArgs.setText((session.configurationName + " (" + scl_reason(configError, german) + ")").c_str());
      mfa100(kModule, 116, 8);
      messageArgs.clear();
      trc_exit();
      return 7;
    }
    if (!replaced.empty()) warnDirectory(870, replaced);
    // 5. Entity table names.
    session.entityTableName = session.messageDirectory + "entity_tab";
    // 6. Protocol directory.
    session.protocolDirectory = "./";
    if (raw.protGiven && !raw.prot.empty()) {
      // A configured protocol folder that does not exist yet is made, private to the user.
      if (checkDirectory(raw.prot) == -1) makeDirectories(raw.prot);
      if (checkDirectory(raw.prot) < 2) warnDirectory(870, raw.prot);
      else session.protocolDirectory = raw.prot;
    }
    // 7. Temporary directory.
    if (kit) {
      session.temporaryDirectory = raw.temp;
    } else if (raw.tempGiven && !raw.temp.empty()) {
      if (checkDirectory(raw.temp) < 2) {
        warnDirectory(870, raw.temp);
        session.temporaryDirectory = "./";
      } else {
        session.temporaryDirectory = raw.temp;
      }
    } else {
      session.temporaryDirectory = "./";
      mfa110(kModule, 880, 0);
    }
    for (std::string* dir : {&session.protocolDirectory, &session.temporaryDirectory}) {
      if (!dir->empty() && dir->back() != '/' && dir->back() != '\\') *dir += '/';
    }
    // 8. Subfigure directory, kept in the backslash form its users expect.
    session.subfigureDirectory.clear();
    if (raw.ubblGiven && !raw.ubbl.empty()) {
      std::string ubbl = raw.ubbl;
      if (ubbl != "./") {
        if (checkDirectory(ubbl) < 2) {
          warnDirectory(870, ubbl);
        } else {
          scl_to_backslashes(ubbl.data());
          ubbl.resize(strlen(ubbl.c_str()));
          session.subfigureDirectory = ubbl;
        }
      }
    }
    // 9. Data directory.
    session.dataDirectory = raw.pathGiven && !raw.path.empty() ? raw.path : "./";
    if (exportRun && checkDirectory(session.dataDirectory) < 2) {
      warnDirectory(157, session.dataDirectory);
      session.dataDirectory = "./";
      warnDirectory(158, "./");
    }
    // An output that is one of the run's inputs (another spelling of its name, a link to it)
    // would be replaced by what was read from it: refused before anything is written.
    const std::string inputs[] = {exportRun ? session.secondFileName : importInputName(record, session),
                                  session.configurationName};
    const std::string& output = exportRun ? record.foreignFileName : session.secondFileName;
    for (const std::string& input : inputs)
      if (scl_same_file(output.c_str(), input.c_str())) {
        messageArgs.setText(output.c_str());
        mfa100(kModule, 117, 8);
        messageArgs.clear();
        trc_exit();
        return 8;
      }
    // 10. Section temporaries, created exclusively so that no other user's file is taken.
    if (!kit) {
      // Made and registered for the signal handler with the stop signals held back.
      trc_hold_stop_signals(true);
      const char* iges[] = {"strt", "glob", "dirc", "parm", "term"};
      const char* dxf[] = {"start", "header", "tables", "blocks", "entities"};
      for (int i = 0; i < 5; ++i)
        session.sectionNames[i] = makeTemporary(session.temporaryDirectory, ownDxf() ? dxf[i] : iges[i]);
      const char* names[5];
      for (int i = 0; i < 5; ++i) names[i] = session.sectionNames[i].c_str();
      trc_remove_on_fault(names, 5);
      trc_hold_stop_signals(false);
    }
    // 11. Input name; an export's output file must be writable.
    session.inputName = record.foreignFileName;
    if (exportRun && !session.inputName.empty()) {
      std::vector<char> name(session.inputName.begin(), session.inputName.end());
      name.push_back(0);
      oxuPath check;
      // An output made here is the run's own until it is written: a stop signal removes it.
      trc_hold_stop_signals(true);
      int r = check.checkFile(name.data(), 2);
      session.outputCreated = r == 2;
      if (r == 2) trc_remove_on_stop(name.data());
      trc_hold_stop_signals(false);
      if (r == 0 || r == -2) {
        messageArgs.setText(session.inputName.c_str());
        mfa110(kModule, 156, 0);
        messageArgs.clear();
        trc_exit();
        return 203;
      }
    }
    // 12. Protocol name: the first free or writable candidate. Only the file
    // name is lower-cased, the directory keeps its case.
    char base[256];
    scl_base_name(record.foreignFileName.c_str(), base, sizeof base);
    for (int n = settings.runCounter, tries = 0; tries < 10000; ++n, ++tries) {
      std::string file = protocolFileName(session.protocolPrefix, base, n, session.protocolExtension);
      scl_to_lower(file.data());
      std::string candidate = session.protocolDirectory + file;
      // A link in a candidate's place is passed over: the protocol is opened without following it.
      struct stat st;
      if (lstat(candidate.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) continue;
      // Nor is a file of the run itself taken (a hard link to an input in its place).
      if (scl_same_file(candidate.c_str(), record.foreignFileName.c_str()) ||
          scl_same_file(candidate.c_str(), session.secondFileName.c_str()) ||
          scl_same_file(candidate.c_str(), session.configurationName.c_str()))
        continue;
      if (access(candidate.c_str(), F_OK) != 0 || access(candidate.c_str(), W_OK) == 0) {
        session.protocolName = candidate;
        break;
      }
    }
    // 13. Setting values.
    applySettings(record);
    // 14. The kit road's output settings and parameter file.
    session.kitParameterFile = raw.para;
    if (kit && (dxfMode() || dwgMode())) {
      std::string type = lower(raw.type);
      if (type == "dwg") settings.kitOutputKind = 0;
      else if (type == "dxf") settings.kitOutputKind = 1;
      // A release on the command line wins over the configuration's.
      if (!raw.acad.empty() && settings.kitReleaseCode < 0) {
        int code = config_release_code(raw.acad.c_str(), true);
        if (code < 0) printf("ERROR: unsupported Autocad Version (%s), using default !\n", raw.acad.c_str());
        else settings.kitReleaseCode = code;
      }
      dwg_road().readPara(session.kitParameterFile.c_str());
    }
  } catch (const std::bad_alloc&) {
    mfa110(kModule, 370, 2);
    if (session.workFile) fclose(session.workFile);
    session.workFile = nullptr;
    trc_exit();
    return 36;
  }
  trc_exit();
  return 0;
}
