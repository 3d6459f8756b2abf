// felsway/src/script/ses_text.cpp - ses440: text statements of general notes (plain, rotated, stacked, vertical, mirrored).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "driver/fon_fonts.h"
#include "entity/igs_attributes.h"
#include "messages/mfa_messages.h"
#include "script/ses_impl.h"

void ses_convert_note_text(NoteText& s) {
  if (!s.text.isSet()) return;
  s.length = fon_decode_text(s.text.data(), s.fontCode);
}

namespace {

const char* alignment(int code) {
  static const char* words[] = {"begint", "middlet", "endt", "beginm", "middlem", "endm", "beginv", "middlev", "endv"};
  return code >= 1 && code <= 9 ? words[code - 1] : "beginv";
}

std::string escaped(const char* text) { return ses_escaped(text ? text : ""); }

std::string plain(NoteText& s) {
  char* p = s.plainText();
  std::string r = p ? p : "";
  std::free(p);
  return r;
}

// The quoted font name of a note's text: the one of the text before again for most texts.
// Only names far shorter than the script's text limit are kept (a cut name is counted each time).
const std::string& quotedFont(const char* name) {
  static std::string lastName, lastQuoted;
  static bool kept = false;
  const std::size_t n = std::strlen(name);
  if (kept && n == lastName.size() && std::memcmp(name, lastName.data(), n) == 0) return lastQuoted;
  lastQuoted = ses_quoted_name(name);
  kept = n <= 256;
  if (kept) lastName.assign(name, n);
  return lastQuoted;
}

double viewScale() {
  if (currentView.entity == 0 || !entityTable.valid(currentView.entity)) return 0;
  auto* v = entityTable[currentView.entity].parameters.as<IgsView>();
  return v ? v->scale : 0;
}

// How the note's matrix places a string: a similar matrix turns and scales it; a mirroring one
// mirrors it (about its base line, after turning it to where the matrix takes the base line);
// one that stretches unevenly gives the text its height across the base line and widens or
// narrows its characters.
struct TextPlacement {
  bool own = false;          // the angle is the base line's direction below, not the turn added
  double angle = 0;          // the base line's direction, [0, 2 pi)
  double heightScale = 1;    // the stretch across the base line
  double widthScale = 1;     // the stretch along it against the one across
  int mirror = 0;            // 1 backwards, 2 upside down, 3 both
};

TextPlacement placement(const NoteText& s, const TransformMatrix* m) {
  TextPlacement t;
  t.mirror = s.flags & 3;
  if (!m || m->identity) return t;
  const double c = std::cos(s.rotation), sn = std::sin(s.rotation);
  const double dx = m->R11 * c + m->R12 * sn, dy = m->R21 * c + m->R22 * sn;     // the base line
  const double ux = -m->R11 * sn + m->R12 * c, uy = -m->R21 * sn + m->R22 * c;   // the characters' up
  const double along = std::hypot(dx, dy), cross = dx * uy - dy * ux;
  if (along <= ALLG_SYST_EPSL || std::fabs(cross) <= ALLG_SYST_EPSL * along) return t;
  t.heightScale = std::fabs(cross) / along;
  t.widthScale = along / t.heightScale;
  const bool uneven = std::fabs(t.widthScale - 1) > 1e-9;
  if (cross < 0 || uneven) {
    t.own = true;
    t.angle = std::atan2(dy, dx);
    if (t.angle < 0) t.angle += 2 * M_PI;
  }
  if (!uneven) t.widthScale = 1;
  if (cross < 0) t.mirror ^= 2;
  return t;
}

// "<slant>,<width factor>": the slant of the characters from upright in degrees (the kit road
// keeps the obliquing angle, the own DXF reader IGES's angle from the base line) and the width
// factor. IGES files write their slant field as they please (0 for upright in many): their
// texts stay upright at their font's width unless a matrix stretches them.
std::string styleArguments(const NoteText& s, double widthScale) {
  const bool dxf = settings.kitRoad || modeFlags.has(ModeFlags::DXF);
  if (!dxf) return std::fabs(widthScale - 1) < 1e-9 ? std::string("0,1") : "0," + ses_format_real(widthScale);
  double slant = settings.kitRoad ? s.slant : 1.57079633 - s.slant;
  slant *= 180 / M_PI;
  if (std::fabs(slant) < 1e-2 || !std::isfinite(slant)) slant = 0;
  double width = s.widthFactor > ALLG_SYST_EPSL && std::isfinite(s.widthFactor) ? s.widthFactor : 1.0;
  width *= widthScale;
  if (std::fabs(width - 1) < 1e-9) width = 1;
  return ses_format_real(slant) + "," + ses_format_real(width);
}

// Whether a text holds a character the drawing's Latin-1 cannot hold: a "\U+XXXX" beyond 0xFF
// that the character tables replace (the diameter and micro signs have Latin-1's own).
bool losesCharacters(const char* t) {
  for (const char* p = t ? std::strchr(t, '\\') : nullptr; p; p = std::strchr(p + 1, '\\')) {
    if ((p[1] != 'U' && p[1] != 'u') || p[2] != '+') continue;
    unsigned long u = 0;
    int k = 3;
    for (; k < 7 && std::isxdigit(static_cast<unsigned char>(p[k])); ++k)
      u = u * 16 + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(p[k])) ? p[k] - '0'
                                                                                              : (p[k] | 0x20) - 'a' + 10);
    if (k == 7 && u > 0xFF && u != 0x2205 && u != 0x2300 && u != 0x03BC) return true;
  }
  return false;
}

// The line spacing (in heights, beside the height of a line) when the note's strings are the lines
// of one text, as a drawing's text of several lines leaves: two or more upright, unmirrored strings
// in one font, height, slant and direction, each starting one equal pitch of 1 to 3 heights below
// the one before it; -1 otherwise.
double stackedSpacing(const IgsGeneralNote& note) {
  if (settings.kitRoad || note.textCount < 2 || !note.texts) return -1;
  const NoteText& first = note.texts[0];
  const double h = first.charHeight;
  if (!(h > ALLG_SYST_EPSL) || !std::isfinite(h)) return -1;
  const double c = std::cos(first.rotation), sn = std::sin(first.rotation);
  double pitch = -1;
  for (int u = 0; u < note.textCount; ++u) {
    const NoteText& t = note.texts[u];
    if (!t.text.isSet() || t.value1 != 0 || (t.flags & 3) != 0 || std::fabs(t.slant - 3.14159265) < ALLG_SYST_EPSL)
      return -1;
    if (std::strcmp(t.style.fontName.c_str(), first.style.fontName.c_str()) != 0 || t.fontCode != first.fontCode ||
        t.charHeight != h || t.slant != first.slant || std::fabs(std::remainder(t.rotation - first.rotation, 2 * M_PI)) > 1e-9)
      return -1;
    if (u == 0) continue;
    const Vector3d& from = note.texts[u - 1].start;
    const double dx = t.start.x - from.x, dy = t.start.y - from.y;
    const double along = dx * c + dy * sn, down = dx * sn - dy * c;
    if (std::fabs(along) > 1e-6 * std::max(1.0, h)) return -1;
    const double p = down / h;
    if (p < 1 - 1e-9 || p > 3 || (pitch >= 0 && std::fabs(p - pitch) > 1e-5)) return -1;
    if (pitch < 0) pitch = p;
  }
  return pitch - 1;
}

}  // namespace

bool ses440_changes(const IgsGeneralNote& note, int entry) {
  int form = entityTable.valid(entry) ? entityTable[entry].form : 0;
  if (form == 2 || form == 6 || ses_classic() || stackedSpacing(note) >= 0) return true;
  for (int u = 0; u < note.textCount && note.texts; ++u)
    if (note.texts[u].formatted) return true;
  return false;
}

int ses440(int entry, IgsGeneralNote& note, const TransformMatrix* m, IdList& ids) {
  mfa130(entry, 0);
  if (note.textCount <= 0 || !note.texts) return -99;
  const IgsAttributes& a = note.attributes;
  ses_point_prefetch(ses_transformed(note.texts[0].start, m));  // while the tail is made
  int form = entityTable.valid(entry) ? entityTable[entry].form : 0;
  // The lines of one text leave as one block of them, whatever the note's form says.
  const double spacing = form == 2 ? -1 : stackedSpacing(note);
  if (spacing >= 0) form = 6;
  // The tail ",<blank>,<colour>,<source>)" of the text statements.
  char tailText[2 * kAttributeChars + 8];
  tailText[0] = tailText[2] = ',';
  tailText[1] = a.status.blank == 1 ? '1' : '0';
  const std::size_t colourLength = ses870_to(tailText + 3, a.colour);
  char* end = tailText + 3 + colourLength;
  *end++ = ',';
  end += ses_source_group_to(end, entry);
  *end++ = ')';
  const std::size_t tailLength = static_cast<std::size_t>(end - tailText);
  ses_layer_step(entry, a);
  for (int u = 0; u < note.textCount; ++u)
    if (losesCharacters(note.texts[u].text.get())) {
      ++conversionState.textsLosingCharacters;
      break;
    }
  int savedCount = note.textCount;
  int result = 0;
  double f = scriptState.unitFactor;
  for (int u = 0; u < note.textCount; ++u) {
    NoteText& s = note.texts[u];
    if (!s.text.isSet()) {
      result = -99;
      break;
    }
    // A blank string makes no text, but the blank first line of a multi-line text is one of its lines.
    if (!s.formatted && (s.text.empty() || s.isBlank()) && !(form == 6 && s.lineSpacing > -1 && u == 0)) continue;
    std::string font = s.style.fontName.empty() ? std::string("TEXTFONT") : quotedFont(s.style.fontName.c_str());
    if (!s.style.fontName.empty() && settings.sendingSystem == 4) {
      bool listed = false;
      for (const std::string& own : ses_own_fonts())
        if (strcasecmp(own.c_str(), s.style.fontName.c_str()) == 0) listed = true;
      auto& foreign = foreignFontList();
      bool known = false;
      for (const std::string& x : foreign)
        if (x == s.style.fontName.c_str()) known = true;
      if (!listed && !known) foreign.emplace_back(s.style.fontName.c_str());
    }
    Vector3d position = ses_transformed(s.start, m);
    if (ses190_point(position) != 0) {
      result = -99;
      break;
    }
    int p = ses1000(nullptr, position);
    double angle = s.rotation;
    const TextPlacement placed = placement(s, m);
    int mirror = placed.mirror;
    if (m && !m->identity) {
      if (placed.own) {
        angle = placed.angle;
      } else {
        // The direction the matrix turns the x axis to.
        double r;
        if (std::fabs(m->R11) <= ALLG_SYST_EPSL / 100) r = m->R21 > 0 ? 1.57079633 : 4.71238898;
        else {
          r = std::atan2(m->R21, m->R11);
          if (r < 0) r += 2 * M_PI;
        }
        angle += r;
      }
    }
    if (mirror == 3) {
      // Backwards and upside down: the text turned by a half turn.
      angle += 3.14159265;
      if (angle >= 2 * 3.14159265) angle -= 2 * 3.14159265;
      mirror = 0;
    }
    bool vertical = s.value1 != 0;
    if (std::fabs(s.slant - 3.14159265) < ALLG_SYST_EPSL && !vertical) {
      vertical = true;
      angle += 1.57079633;
    }
    // The style arguments: the slant in degrees and the width factor ("0,1" for upright texts of
    // their font's width).
    const std::string style = vertical ? std::string("0,1") : styleArguments(s, placed.widthScale);
    // The numbers are formatted here only for the statements built as strings; the plain text
    // statement leaves them to the stream's writer.
    const double turn = angle * 180 / 3.14159265;
    // A turned or standing block is placed at its point in the current world, as every text is:
    // a world of its own would turn nothing (the drawing's worlds move and scale) and would move
    // every element after it by the text's point, the script remembering one world only.
    bool joined = false;
    if (form == 2) {
      ses_convert_note_text(s);
      std::string all = s.text.c_str();
      double width = s.boxWidth;
      for (int v = u + 1; v < note.textCount; ++v) {
        ses_convert_note_text(note.texts[v]);
        all += note.texts[v].text.c_str();
        width += note.texts[v].boxWidth;
      }
      if (s.text.set(all.c_str()) != 0) {
        mfa100("ses440", 370, 2);
        result = -1;
        break;
      }
      s.boxWidth = width;
      note.textCount = u + 1;
      joined = true;
    }
    double h = s.charHeight, wdt = s.boxWidth;
    // The texts of a scaled instance (a DXF INSERT, an IGES 408) are scaled with it on every
    // road: the matrix scales positions, the height goes by its stretch across the base line.
    h *= placed.heightScale;
    if (!s.keepBlanks) wdt *= placed.heightScale;
    double ms = globalParameters.modelScale;
    if (std::fabs(ms - 1) > ALLG_SYST_EPSL) h *= ms, wdt *= ms;
    double vs = viewScale();
    if (settings.sendingSystem != 7 && vs > 0) h *= vs, wdt *= vs;
    const char* align = alignment(s.positionCode);
    int n = 0;
    if (form != 6 && !(form == 0 && vertical) && !(ses_classic() && s.text.length() > 79)) {
      // The plain text decoded in place in one reused string, the statement written piece by piece.
      static std::string text;
      if (!s.formatted) {
        text.assign(s.text.c_str());  // the plain text of an unformatted string is the string
      } else {
        char* raw = s.plainText();
        text.assign(raw ? raw : "");
        std::free(raw);
      }
      if (!joined) {
        fon_decode_text(text.data(), s.fontCode);
        text.resize(std::strlen(text.c_str()));
      }
      n = ses_next_element();
      const bool angled = std::fabs(angle) > ALLG_SYST_EPSL;
      ses_element(n);
      ses_text(angled ? "=ZVCreateTextAnglepos(" : "=ZVCreateTextAbsolute(");
      ses_chars(font.data(), font.size());
      ses_chars(",", 1);
      ses_text(style.c_str());
      ses_text(",\"mnone\",\"");
      ses_text(align);
      ses_text("\",\"");
      ses_escaped_text(text.c_str());
      ses_text("\",");
      ses_element(p);
      ses_chars(",", 1);
      ses_real(f * h);
      ses_chars(",", 1);
      if (angled) {
        ses_real(turn);
        ses_chars(",", 1);
      }
      ses_real(wdt);
      ses_chars(tailText, tailLength);
      ses_end_line();
    } else if (form == 6) {
      const std::string height = ses_format_real(f * h), width = ses_format_real(wdt),
                        offset = ses_format_real(1.5 * f * h), degrees = ses_format_real(turn);
      const std::string colour(tailText + 3, colourLength);
      std::string tail(tailText, tailLength);
      // The block's own line spacing, given after the source group; without one the drawing's 0.7.
      const double own = spacing >= 0 ? spacing : note.texts[u].lineSpacing;
      const double half = own > -1 ? own / 2 : 0.35;
      if (own > -1) tail.insert(tail.size() - 1, "," + ses_format_real(own));
      if (spacing >= 0) {
        // The block's first line goes where the first string was: its last line's base line
        // stands the other lines' pitches below that, and the drawing's block stands half its
        // spacing below the point given.
        const double lines = note.textCount - u;
        const double up = (-half - (lines - 1) * (1 + spacing)) * f * h;
        int q = ses_next_element();
        ses_line(E(q) + "=ZVCreatePointRelative(" + E(p) + "," + ses_format_real(-std::sin(angle) * up) + "," +
                 ses_format_real(std::cos(angle) * up) + ",0," + colour + ",{})");
        p = q;
      } else if (!settings.kitRoad && !(own > -1)) {
        int q = ses_next_element();
        ses_line(E(q) + "=ZVCreatePointSameX(" + E(p) + "," + offset + ",0," + colour + ",{})");
        p = q;
      } else if ((note.texts[0].positionCode >= 1 && note.texts[0].positionCode <= 3) ||
                 (own > -1 && note.texts[0].positionCode >= 7 && note.texts[0].positionCode <= 9)) {
        // The drawing centres each line in its pitch, so a block hung from its top has its first
        // line's characters begin half the spacing below the top, and one standing on its
        // bottom its last base line half the spacing above it: moved by that along the text's
        // up direction, the lines stand where the multi-line text puts them.
        const double lift = (note.texts[0].positionCode <= 3 ? half : -half) * f * h;
        int q = ses_next_element();
        ses_line(E(q) + "=ZVCreatePointRelative(" + E(p) + "," + ses_format_real(-std::sin(angle) * lift) + "," +
                 ses_format_real(std::cos(angle) * lift) + ",0," + colour + ",{})");
        p = q;
      }
      n = ses_next_element();
      ses_line(E(n) + "=ZVCreateTextBlock(" + font + ",0,1,\"mnone\",\"" + alignment(note.texts[0].positionCode) +
               "\",{");
      for (int v = u; v < note.textCount; ++v) {
        ses_convert_note_text(note.texts[v]);
        ses_line("\"" + escaped(plain(note.texts[v]).c_str()) + "\"");
      }
      ses_line("}," + E(p) + "," + height + "," + degrees + "," + width + tail);
      u = note.textCount;
    } else if (form == 0 && vertical) {
      const std::string height = ses_format_real(f * h), width = ses_format_real(wdt),
                        offset = ses_format_real(1.5 * f * h), degrees = ses_format_real(turn);
      const std::string colour(tailText + 3, colourLength), tail(tailText, tailLength);
      int q = ses_next_element();
      ses_line(E(q) + "=point_samex(" + E(p) + "," + offset + ",0," + colour + ",{})");
      p = q;
      std::string text = plain(s);
      std::string items;
      for (size_t i = 0; i < text.size(); ++i) {
        char buffer[8] = {text[i], 0};
        int code = s.fontCode;
        fon_decode_char(*reinterpret_cast<unsigned char*>(buffer), code);
        unsigned char c = static_cast<unsigned char>(buffer[0]);
        items += ses_quoted_text(std::string(1, static_cast<char>(c))) + " ";
      }
      n = ses_next_element();
      ses_line(E(n) + "=ZVCreateTextBlock(" + font + ",0,1,\"mnone\",\"" + align + "\",{" + items + "}," + E(p) + "," +
               height + "," + degrees + "," + width + tail);
    } else {
      // The classic script's long text.
      const std::string height = ses_format_real(f * h), width = ses_format_real(wdt),
                        offset = ses_format_real(1.5 * f * h), degrees = ses_format_real(turn);
      const std::string colour(tailText + 3, colourLength), tail(tailText, tailLength);
      int q = ses_next_element();
      ses_line(E(q) + "=ZVCreatePointSameX(" + E(p) + "," + offset + ",0," + colour + ",{})");
      p = q;
      ses_convert_note_text(s);
      n = ses_next_element();
      ses_line(E(n) + "=ZVCreateTextBlock(" + font + "," + style + ",\"mnone\",\"" + align + "\",{\"" +
               escaped(plain(s).c_str()) + "\" }," + E(p) + "," + height + "," + degrees + "," + width + tail);
    }
    ++scriptState.statementCounter;
    if (mirror != 0) {
      const std::string degrees = ses_format_real(turn);
      int mv = ses_next_element();
      ses_line(E(mv) + (mirror == 1 ? "=angle_sum(" + degrees + ",90.0)" : "=angle_absolute(" + degrees + ")"));
      int l = ses_next_element();
      ses_line(E(l) + "=line_pointalfalength(,,\"not_limited\"," + E(p) + "," + E(mv) + ",100.0,\"beginv\")");
      int t = ses_next_element();
      ses_line(E(t) + "=text_mirror(," + E(n) + "," + E(l) + ")");
      ses_line("delete({" + E(l) + "," + E(n) + "})");
      n = t;
      ++scriptState.statementCounter;
    }
    ses1100(n, ids);
  }
  note.textCount = savedCount;
  return result;
}
