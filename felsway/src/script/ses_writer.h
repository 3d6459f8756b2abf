// felsway/src/script/ses_writer.h - ses: the aql import script writer: stream, counters, head, end and statement writers.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Statement writers take the entity index, its record, the transformation (may be null) and
// the caller's identifier list; they return 0 written, -1 failed, -88 written as part of
// something else, -99 not written (outside the view's clip box or nothing to write).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "entity/igs_params.h"

/// The numbers n of script variables E<n>, with count and capacity (malloc'd); a capacity of
/// 0 keeps none.
struct IdList {
  int* ids = nullptr;
  int count = 0;
  int capacity = 0;
  IdList() = default;
  explicit IdList(int cap);
  ~IdList();
  IdList(const IdList&) = delete;
  IdList& operator=(const IdList&) = delete;
  void release();
};

/// The writer's run-wide state.
struct ScriptState {
  /// The script goes to a temporary beside the target and replaces the target only when it
  /// was written whole (ses820, or the end-of-input hook for a run that converts nothing).
  FILE* stream = nullptr;
  /// How much of ses_pending_text the line primitives wrote and the stream has not been handed
  /// yet (ses_flush_script).
  std::size_t pendingSize = 0;
  /// The numbers among it, in ses_pending_values.
  std::size_t pendingValues = 0;
  std::string target;
  bool writeFailed = false;
  /// The system's error number of the failure (0 when none is known).
  int writeError = 0;
  int elementCounter = 1;
  int lengthCounter = 1;
  int statementCounter = 0;
  int lastPercent = -1;
  double unitFactor = 1.0;
  int lastLayer = 0;    // last layer activated by the layer switch
  int lastZIndex = 0;
  int zState = -1;
  int zMechanism = 0;   // a 406/6731 property was read
};
extern ScriptState scriptState;

void ses_module_start();
void ses_module_release();
/// Script head; 0, -6 no memory, -7 the script file cannot be written.
int ses721();
/// End of the script; 0, -7 when the script could not be written whole (the target is kept).
int ses820();
/// End-of-input hook of the import: a script still open (a run that converted nothing) is put
/// in place as it stands; 0, -7 as ses820.
int ses_close_import();
/// The script was opened and then could not be written whole.
bool ses_script_failed();
/// The system's error number of the script's failed open, write or publishing (0: none known).
int ses_script_error();
/// Export preparation; 0.
int ses421();
/// Progress statement for percent.
void ses_show_status_percent(int percent);
/// Appends v to the list (doubling it); nothing for capacity 0.
void ses1100(int v, IdList& list);
/// Adds a copy of a drawing-program font name (key _Wendra_Font).
void ses_add_own_font(const char* name);
/// The drawing program's own fonts, in the order added.
const std::vector<std::string>& ses_own_fonts();
/// Foreign font names met in a file of the drawing program itself, in the order met.
std::vector<std::string>& foreignFontList();

// Line primitives.
/// The block the primitives fill for the stream, kPendingRoom long (valid while a script is open).
constexpr std::size_t kPendingRoom = 1 << 18;
extern char* ses_pending_text;
/// A number of the pending text, formatted only when the stream's writer writes the block (on
/// its own thread): the text before offset, the number, the text from offset on.
struct ScriptValue {
  enum Form : std::uint32_t {
    Real,     // as ses_format_real
    Integer,  // decimal
    Element,  // E<integer>
    Length,   // L<integer>
  };
  std::uint32_t offset;
  Form form;
  union {
    double real;
    long integer;
  };
};
/// The records of the pending block's numbers, kValueRoom long (as ses_pending_text).
constexpr std::size_t kValueRoom = 1 << 15;
extern ScriptValue* ses_pending_values;
/// The number as the script has it into buffer (kRealChars long, any of which it may write);
/// the count of characters.
std::size_t ses_format_value(char* buffer, const ScriptValue& value);
/// ses_chars for a piece that does not fit, or without an open script.
void ses_chars_slow(const char* text, std::size_t n);
/// ses_next_value for a full block (handed over first), or without an open script (a record
/// that goes nowhere).
ScriptValue* ses_next_value_slow();
/// The record of the next number of the pending text, at its end.
inline ScriptValue* ses_next_value() {
  if (scriptState.stream && scriptState.pendingValues < kValueRoom) {
    ScriptValue* v = ses_pending_values + scriptState.pendingValues++;
    v->offset = static_cast<std::uint32_t>(scriptState.pendingSize);
    return v;
  }
  return ses_next_value_slow();
}
/// ses_room when the block lacks the room.
bool ses_room_slow(std::size_t text, std::size_t values);
/// Room in the pending block for text characters and values numbers more (the block handed over
/// first when it lacks it); false while no script is open.
inline bool ses_room(std::size_t text, std::size_t values) {
  if (scriptState.stream && text <= kPendingRoom - scriptState.pendingSize &&
      values <= kValueRoom - scriptState.pendingValues)
    return true;
  return ses_room_slow(text, values);
}
/// Writes a piece straight into the pending block, after ses_room made room for it; close
/// makes it pending.
class ScriptCursor {
public:
  ScriptCursor()
      : start_(ses_pending_text), text_(ses_pending_text + scriptState.pendingSize),
        value_(ses_pending_values + scriptState.pendingValues) {}
  void chars(const char* text, std::size_t n) {
    std::memcpy(text_, text, n);
    text_ += n;
  }
  template <std::size_t N>
  void literal(const char (&text)[N]) {
    chars(text, N - 1);
  }
  void put(char c) { *text_++ = c; }
  void value(ScriptValue::Form form, long integer) {
    value_->offset = offset();
    value_->form = form;
    value_->integer = integer;
    ++value_;
  }
  void real(double v) {
    value_->offset = offset();
    value_->form = ScriptValue::Real;
    value_->real = v;
    ++value_;
  }
  void element(int n) { value(ScriptValue::Element, n); }
  void close() {
    scriptState.pendingSize = static_cast<std::size_t>(text_ - start_);
    scriptState.pendingValues = static_cast<std::size_t>(value_ - ses_pending_values);
  }

private:
  std::uint32_t offset() const { return static_cast<std::uint32_t>(text_ - start_); }
  char* start_;
  char* text_;
  ScriptValue* value_;
};
/// The first n characters of text (nothing while no script is open).
inline void ses_chars(const char* text, std::size_t n) {
  if (scriptState.stream && n <= kPendingRoom - scriptState.pendingSize) {
    std::memcpy(ses_pending_text + scriptState.pendingSize, text, n);
    scriptState.pendingSize += n;
    return;
  }
  ses_chars_slow(text, n);
}
inline void ses_text(const char* text) {
  if (text) ses_chars(text, std::strlen(text));
}
/// "E<n>".
inline void ses_element(int n) {
  ScriptValue* v = ses_next_value();
  v->form = ScriptValue::Element;
  v->integer = n;
}
/// Hands the pending text to the stream's writer (the primitives do it when the block is full,
/// the end of the script does it).
void ses_flush_script();
inline void ses_int(long value) {
  ScriptValue* v = ses_next_value();
  v->form = ScriptValue::Integer;
  v->integer = value;
}
inline void ses_real(double value) {
  ScriptValue* v = ses_next_value();
  v->form = ScriptValue::Real;
  v->real = value;
}
void ses_end_line();
/// A real as the stream writes it (%.10g).
std::string ses_format_real(double value);
/// Room for one real of ses_format_real_to.
constexpr std::size_t kRealChars = 40;
/// The same into buffer (kRealChars long, any of which it may write; not terminated); the count
/// of characters.
std::size_t ses_format_real_to(char* buffer, double value);

// Session defaults, worlds and layers.
int ses100();
int ses101(double scale, const Vector3d* origin);
int ses102();
int ses103(const char* layerName);
int ses104(int layerEntity, const IgsLayer& layer);
/// The script makes a layer of the text (ZVCreateLayer or ZVCreateSubLayer): counted for the
/// bound of the layers a run of it may take.
void ses_note_layer_text(const std::string& text);
/// Later layer switches make their layers anew (a new drawing or definition begins).
void ses_forget_layer_handles();
/// Builds the layer tree from entities (all, or filter(i) true); -1 without memory.
int ses_layer_tree_build(bool (*filter)(int entry));
int ses_layer_tree_insert(int level);
void ses_layer_tree_free();
void ses_write_layers();
void ses_write_layer0_activation();
/// "dxf_", "dwg_" or "iges_".
const char* ses_mode_prefix();

// Attributes.
/// Room for one text of ses870_to or ses_source_group_to.
constexpr std::size_t kAttributeChars = 96;
std::string ses870(int colour);
/// The same into buffer (kAttributeChars long, not terminated); the count of characters.
std::size_t ses870_to(char* buffer, int colour);
std::string ses_source_group(int entry);
std::size_t ses_source_group_to(char* buffer, int entry);
void ses_source_info(int element, int entry, const char* name);

// Points, lengths and clipping.
int ses1000(const Vector3d* reference, const Vector3d& point);
int ses1001(int entry, const IgsAttributes* attributes, const Vector3d* reference, const Vector3d& point);
/// Length variable: an existing number, 0 after writing L<proposed>, -1 without memory.
int ses_length_variable(double value, int proposed);
int ses190_point(const Vector3d& p);
int ses190_pair(const Vector3d* a, const Vector3d* b);
int ses190_line(Vector3d& s, Vector3d& t);
int ses190_arc(Vector3d& s, const Vector3d& c, Vector3d& t);
/// Origin record and point registry.
void ses_set_origin(int element, double x, double y);
/// A hint only: brings the point registry's memory for the point into the cache ahead of its
/// ses1000/ses1001.
void ses_point_prefetch(const Vector3d& p);
void ses_registry_renew();

// Element arguments and z-levels.
void ses220(int entry, int level);
void ses210(int lineType, double width);
void ses230(int entry, int level);
int ses231(int entry);
/// Layer step of an element: the sub-layer when the block names a layer, else ses230.
void ses_layer_step(int entry, const IgsAttributes& attributes);
/// The tail ",<blank>,<colour>,<source>)" of an element statement.
void ses_statement_tail(int entry, const IgsAttributes& attributes);

// Geometry.
int ses200(int entry, const IgsPoint& point, const TransformMatrix* m, IdList& ids);
int ses240(int entry, const IgsLine& line, const TransformMatrix* m, IdList& ids);
int ses280(int entry, IgsCircularArc& arc, const TransformMatrix* m, IdList& ids);
/// The circle statement of an arc already transformed (a full arc, or one that is all but full).
int ses280_circle(int entry, IgsCircularArc& arc, const Vector3d& centre, const Vector3d& start, const Vector3d& end,
                  IdList& ids);
int ses330(int entry, const IgsConicArc& conic, const TransformMatrix* m, IdList& ids);
int ses340(int entry, const IgsConicArc& conic, const TransformMatrix* m, int form, IdList& ids);
int ses360(int entry, const IgsParametricSpline& spline, const TransformMatrix* m, IdList& ids);
int ses380(int entry, const IgsBSplineCurve& spline, const TransformMatrix* m, IdList& ids);
int ses440(int entry, IgsGeneralNote& note, const TransformMatrix* m, IdList& ids);
/// True when ses440 changes the note it writes: strings joined (form 2) or decoded in place
/// (form 6, the classic script), fonts taken from formatting codes.
bool ses440_changes(const IgsGeneralNote& note, int entry);
/// A delete statement for the elements (none: nothing is written).
void ses_delete(const int* elements, int count);
int ses400(int entry, const IgsSectionedArea& area, const TransformMatrix* m, const int* members, int count,
           IdList& ids, bool areaIs106 = false);

// Groups, models and instances.
int ses500(int entry, const IgsGroup& group, const TransformMatrix* m, const int* members, int count, IdList& ids);
void ses497(int entry, const char* name);
void ses498(int entry, const char* name);
int ses499(int entry, const IgsAttributes& attributes, const TransformMatrix* m, const int* members, int count,
           IdList& ids);
int ses600(int definition, const char* name);
int ses620(const char* name);
int ses_main_model_start();
/// True while the head has left the session defaults to the main model.
bool ses_library_mode();
int ses640(int entry, const IgsGroup& instance, const TransformMatrix* m, IdList& ids);
int ses270(int view, const IgsView& record, const TransformMatrix* m, IdList& ids);

// Symbols and contours.
int ses465(int entry, const IgsGeneralLabel& label, const TransformMatrix* m, const int* members, int count,
           IdList& ids);
int ses650(int entry, const IgsGeneralSymbol& symbol, const TransformMatrix* m, const int* members, int count,
           IdList& ids);
int ses700(int entry, const IgsCompositeCurve& curve, const TransformMatrix* m, const int* members, int count,
           IdList& ids);
int ses705(int entry, const IgsCompositeCurve& curve, const TransformMatrix* m, const int* members, int count,
           IdList& ids);
int ses_contour_of_elements(int entry, const IgsAttributes& attributes, const int* members, int count, IdList& ids);
void ses_contour_start();
void ses900(int father, int son);

// Dimensions.
/// The dimension statement of a dimension entity: 0 written, -99 declined, -1 failed.
int ses505(int entry, IgsDimension& dimension, const TransformMatrix* first, const TransformMatrix* second,
           IdList& ids);
