// aql/aql_impl.h - private records of the parser and evaluator: nodes, designators, frames
// and the program object aql_context.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <csignal>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "aql/aql.h"
#include "aql/aql_msc.h"
#include "aql/futils.h"
#include "aql/mem.h"

// --- nodes ---------------------------------------------------------------------------------

union aql_word {
    std::intptr_t i;
    void* p;
    aql_node* n;
    double d;
    const char* t;
    aql_value* cell;
    aql_designator* des;
};

/// Statement and list-element kinds.
enum aql_statement_kind : std::uint16_t {
    st_for = 2,
    st_switch = 3,
    st_text = 4,
    st_file = 5,
    st_user_call = 6,
    st_function = 7,
    st_substitute = 8,
    st_case = 9,
    sym_parameter = 11,
    st_argument = 12,
    sym_local = 13,
    st_assign = 14,
    sym_function = 15,
    st_sort_key = 16,
    st_if = 18,
    st_nl = 20,
    st_sp = 21,
    st_while = 23,
    st_return = 25,
    st_call = 26,
    st_assign_designator = 27,
    st_assign_var = 28,
    /// Top-level assignments and calls kept as their text (a.t to b.t, record in c.p) once the
    /// statement tree has grown past its budget; parsed again each time they run.
    st_reparse = 29,
};

/// Expression kinds.
enum aql_expression_kind : std::uint16_t {
    ex_or = 0,
    ex_and = 1,
    ex_true = 2,
    ex_false = 3,
    ex_lt = 4,
    ex_gt = 5,
    ex_le = 6,
    ex_ge = 7,
    ex_eq = 8,
    ex_ne = 9,
    ex_in = 10,
    ex_designator = 11,
    ex_integer = 12,
    ex_real = 13,
    ex_not = 14,
    ex_minus = 15,
    ex_plus = 16,
    ex_times = 17,
    ex_divide = 18,
    ex_string = 19,
    ex_negate = 20,
    ex_group = 21,
    ex_query = 22,
    ex_nl = 23,
    ex_valid = 24,
    ex_call = 25,
    ex_power = 26,
    ex_shift_left = 27,
    ex_shift_right = 28,
    ex_mod = 29,
    ex_unary_plus = 30,
    ex_function_ref = 31,
    ex_select_item = 29,
};

constexpr std::uint16_t aql_target_mark = 0x8000;
constexpr std::uint16_t aql_kind_mask = 0x7fff;

struct aql_node {
    std::uint16_t kind;
    aql_node* next;
    const char* position;
    aql_word a, b, c, d;
};

/// The extra record of a function node (its word d).
struct aql_function_info {
    const char* name;
    int parameter_count;
    aql_node** parameters;  // slot k (1..count) -> its parameter node
    int slot_count;         // slots of a frame, slot 0 included
    bool forward;
    bool has_variables;     // a parameter or local among the symbols: lookups of variables skip the others
};

/// Variable binding distances.
constexpr int aql_distance_global = -2;
constexpr int aql_distance_unbound = -1;

struct aql_qualifier {
    const char* start;  // name qualifier: its text in the source
    const char* end;
    aql_node* expression;  // computed qualifier
};

constexpr int aql_max_qualifiers = 11;

struct aql_qualifier_list {
    aql_qualifier entries[aql_max_qualifiers + 1];
};

enum : std::uint8_t {
    des_element_relative = 1,
    des_plain_name = 2,
    des_var_parameter = 4,
};

struct aql_designator {
    char name[32];
    aql_qualifier_list* qualifiers;
    std::uint8_t flags;
    int distance;
    std::intptr_t slot;
    aql_value* cell;
};

struct aql_query {
    aql_node* where;
    aql_node* sort_keys;
    aql_node* select;
};

enum : std::intptr_t { sort_ascending = 1, sort_grouping = 2 };

struct aql_frame {
    aql_frame* static_link;
    aql_frame* dynamic_link;
    aql_value* base;
};

struct aql_output_file {
    aql_output_file* next;
    char* name;
    bool null_device;
    const char* opened_at;   ///< the `file` statement that opened it last (for a failed close)
};

struct aql_data_file {
    aql_data_file* next;
    char* name;
    fut_file* image;
    const char* start;
    const char* end;
    const char* position;
    // The line index: the starts of the lines known so far, in one array (mem_realloc,
    // doubling), so that seeking a line and finding the line of a position stay constant and
    // logarithmic however long the file is.
    const char** line_starts;
    int line_count;
    int line_capacity;
};

/// Releases a data file's text and line index (the record itself lives in the tree pool).
void aql_release_data_file(aql_data_file* d);

struct aql_deferred_error {
    int severity;
    int number;
    aql_string* format;
    aql_string* operand;
    bool finished_text;  // held by aql_report_text: number is the ready code
};

struct aql_global_entry {
    aql_global_entry* next;
    std::uint32_t hash;    // the table's hash of the name: a chain is walked without comparing names
    std::uint32_t serial;  // the order of declaration, over all tables (see aql_global_view)
    aql_value value;
    /// aql_global_pinned: a statement tree binds it; aql_global_seen: named in a text being scanned.
    std::uint8_t marks;
    // The name (up to 32 characters) and its terminator; an entry is allocated to its name's length.
    char name[1];
};
constexpr std::uint8_t aql_global_pinned = 1;
constexpr std::uint8_t aql_global_seen = 2;

/// The characters of names, by byte: 1 letters, 2 digits and "_", 0 anything else.
struct aql_name_char_table {
    std::uint8_t kind[256] = {};
    constexpr aql_name_char_table() {
        for (int c = 'a'; c <= 'z'; ++c) kind[c] = 1;
        for (int c = 'A'; c <= 'Z'; ++c) kind[c] = 1;
        for (int c = '0'; c <= '9'; ++c) kind[c] = 2;
        kind[static_cast<unsigned char>('_')] = 2;
    }
};
inline constexpr aql_name_char_table aql_name_chars;
inline std::uint8_t aql_name_char_kind(char c) { return aql_name_chars.kind[static_cast<unsigned char>(c)]; }

/// A global of the program and the place in a script's text where it is named for the last time.
struct aql_global_mention {
    const char* at;
    aql_global_entry* entry;
};
/// While set, the bindings of globals pin nothing: those of the statements kept as text, whose
/// names the text itself tells (see aql_last_global_mentions). Answers the previous setting.
bool aql_set_text_binding(bool on);
/// The program's globals that the text [begin, end) names, looked for in every run of name
/// characters (strings and comments too, and the names that could start within a run after a
/// digit): with out, each once, in the order of its last mention, with that place; without,
/// each is pinned (its value is kept to the end).
void aql_last_global_mentions(const char* begin, const char* end, std::vector<aql_global_mention>* out);
/// The hash of the name a mention of the n characters at `at` (after a "$": dollar) gives, n cut
/// to what the scanner keeps of a name.
std::uint32_t aql_mentioned_name_hash(const char* at, std::size_t& n, bool dollar);

/// A name a text mentions, read as aql_last_global_mentions reads the runs of name characters
/// (the "$" form apart), and the place of its last mention.
struct aql_noted_mention {
    const char* at;      // the last mention ("$" of the "$" form)
    std::uint32_t hash;  // aql_global_hash of the name as kept
    std::uint8_t length; // of the name after at (and its "$"), at most 31 characters in all
    bool dollar;
};
/// The mentions of names in a large script's text from a place to its end, noted while its
/// load passes over it: the load hands on the text behind it in chunks of about 2^chunk_shift
/// bytes (aql_note_mentions), that many helper threads read each (0: the reader of the notes
/// does) and keep each name once with its last place in the chunk.
class aql_mention_notes;
aql_mention_notes* aql_start_mention_notes(const char* from, const char* end, int workers, int chunk_shift);
/// The load has passed cut (a statement start): nothing before it is written from now on; the
/// text's end ends the notes.
void aql_note_mentions(aql_mention_notes* notes, const char* cut);
/// While held, no helper thread reads the text (for what writes into it).
void aql_hold_mention_notes(aql_mention_notes* notes, bool hold);
/// Where the notes begin.
const char* aql_mention_notes_from(const aql_mention_notes* notes);
/// Returns when the text is read to its end (the rest read here).
void aql_complete_mention_notes(aql_mention_notes* notes);
/// Appends what aql_last_global_mentions of [from, the text's end) appends, from the notes
/// (completed first; from at or after where they begin); false (nothing appended) when the
/// notes are not whole for want of memory.
bool aql_noted_global_mentions(aql_mention_notes* notes, const char* from, std::vector<aql_global_mention>* out);
void aql_end_mention_notes(aql_mention_notes* notes);
/// The program's globals of the noted name not met yet, marked seen and appended; then the
/// appended from first on put in the order of their places and the marks cleared.
void aql_note_global_mention(const aql_noted_mention& m, std::vector<aql_global_mention>* out);
void aql_end_global_mentions(std::vector<aql_global_mention>* out, std::size_t first);

/// What the lookups of globals see. Normally everything; while statements kept as text are
/// parsed again, only the globals declared before them, as when they were parsed first: an
/// assignment then finds the global it declared back then (replay), and the view grows past it.
struct aql_global_view {
    std::uint32_t limit = UINT32_MAX;  // entries of this serial and above are not seen
    bool replay = false;
};
aql_global_view& aql_current_global_view();
/// Errors and messages recorded so far (reported or not), to tell whether a parse reported any.
long aql_reports_recorded();
/// The serial the next declared global gets.
std::uint32_t aql_next_global_serial();
/// Bytes of statement tree up to which a script's top-level statements are all kept as trees;
/// past it, top-level assignments and calls are kept as text (default 4 MB).
void aql_set_statement_tree_budget(std::size_t bytes);
std::size_t aql_statement_tree_budget();
/// Bytes of text of statements kept as text that have run, given back to the system at once
/// (default 1 MB; SIZE_MAX keeps all text).
void aql_set_text_release_block(std::size_t bytes);
std::size_t aql_text_release_block();

/// The parse state of a run of top-level statements kept as text.
struct aql_text_statements {
    char escape_char;
    bool comma_decimal;
    bool strict_declaration;
    aql_node* scope_symbols;      // the main scope's symbol list when they were parsed
    std::uint32_t first_serial;   // the globals declared before them
    std::uint32_t next_serial;    // and after them
    bool all_plain;               // every one passed check_plain_statement
    /// While all are plain: the global each one's target was bound to when it was checked, in
    /// order (null for a call, or where none is known), kept until the run has read them
    /// (mem_alloc; null when not kept).
    aql_global_entry** targets;
    std::uint32_t target_count;
    std::uint32_t target_capacity;
};

/// What check_plain_statement finds in the text of a statement alone (a pure function of the
/// text at its start, through the blanks and the word after it); offsets from the start.
struct aql_plain_text {
    std::uint32_t length;       // of the statement and the blanks after it; 0: not plain
    std::uint32_t target_hash;  // aql_global_hash of the target's name as kept
    std::uint16_t target_end;   // the end of an assignment's target name, 0 for a call
    std::uint16_t callee;       // the called name
    std::uint16_t callee_end;
    std::uint8_t count;         // of the arguments
    bool one_line;              // within the text window, no line feed before its last byte
};
/// Scans a large script's plain statements ahead of the load on helper threads.
class aql_plain_prescan;
/// The load's helper threads: a top-level text of at least min_bytes is scanned ahead by that
/// many workers in chunks of 2^chunk_shift bytes (workers 0: none).
void aql_set_plain_prescan(std::size_t min_bytes, int workers, int chunk_shift);
/// Whether the reader waits (a second at most) for the notes of the chunk it comes to, so that
/// it takes every note the threads make (for tests).
void aql_set_prescan_waits(bool waits);
/// What the text alone tells of a plain statement of a run (see read_noted_call), read ahead
/// on helper threads, and those threads, owned by the program while its runs last.
struct aql_run_note;
struct aql_run_operand;
class aql_run_prescan;
struct aql_run_prescan_holder {
    aql_run_prescan* threads = nullptr;
    aql_run_prescan_holder() = default;
    aql_run_prescan_holder(const aql_run_prescan_holder&) = delete;
    aql_run_prescan_holder& operator=(const aql_run_prescan_holder&) = delete;
    ~aql_run_prescan_holder();
    /// The threads stopped and given back.
    void end();
};

struct aql_hash_table {
    int size;
    aql_global_entry** buckets;
    /// Entries, and whether the buckets (from mem_calloc) double when there are more entries
    /// than buckets: an import script declares a global for every point and element.
    int count;
    bool grows;
    /// Where the entries are carved (freed with it), or null for entries of mem_alloc.
    mem_pool* entry_pool = nullptr;
    /// 2^64 / size rounded up, set with the first entry (0 before): a hash's bucket, the hash
    /// modulo size, is found by multiplying.
    std::uint64_t size_inverse = 0;
};

constexpr int aql_stack_slots = 2500;
constexpr int aql_max_arguments = 60;
constexpr int aql_argument_array = 62;
constexpr int aql_max_includes = 100;
constexpr int aql_max_sort_keys = 20;
constexpr int aql_deferred_slots = 10;
constexpr int aql_globals_buckets = 1500;
constexpr int aql_glob_buckets = 120;

/// What dispatch_builtin asks the libraries for a name, kept for further calls of that name as
/// long as no library is registered or unregistered.
struct aql_dispatch_memo {
    unsigned long generation;
    bool valid;  // false: not filled in yet
    bool holds;  // aql_libraries_holding's answer
    aql_library_holders holders;
    aql_value descriptors[aql_library_holders::capacity];  // each holder's find (a reference held)
    void forget() {
        if (valid)
            for (aql_value& d : descriptors) aql_value_clear(&d);
        valid = false;
    }
};

/// A plain statement read from its text, ready to run: the built-in it calls by name, its
/// arguments and, for an assignment, the target's binding.
struct aql_plain_call {
    char name[32];
    int count;
    bool assigns;
    int distance;
    std::intptr_t slot;
    aql_value* cell;
    alignas(16) aql_value args[aql_argument_array];  // all zero bytes (invalid) past the arguments
    /// Names of this run's calls found to be no function and no variable, and their dispatch.
    static constexpr int builtin_capacity = 8;
    char builtins[builtin_capacity][32];
    aql_dispatch_memo memos[builtin_capacity];
    int builtin_count;
    aql_dispatch_memo* memo;  // of this call, or null
    /// Texts of this run's string constants, shared by the values read from the same constant
    /// text as the tree's values share its constant's text (a reference held each).
    static constexpr int text_capacity = 8;
    aql_string_rep* texts[text_capacity];
    int text_count;
    int text_next;
    /// The text of the constant from begin to end, shared when it is one of texts.
    aql_string_rep* constant_text(const char* begin, const char* end);
    /// Gives the texts back.
    void forget_texts();
    /// Groups of constants read from the same text ({0}, {}, {"1" 0.0001}), each lent to one
    /// argument at a time. A lent group the call kept or changed is dropped, so the next
    /// reading of its text builds a new one as the tree would.
    struct constant_group {
        static constexpr int text_capacity = 48;
        static constexpr int value_capacity = 4;
        aql_group* group;  // a reference held; null when the entry is free
        int length;        // of text, from "{" to "}"
        std::uint64_t head;  // text_head of text
        int count;
        bool lent;
        char text[text_capacity];
        aql_value values[value_capacity];  // what the elements hold (a reference held each)
    };
    static constexpr int group_capacity = 4;
    constant_group groups[group_capacity];
    int group_next;
    bool groups_lent;
    /// Lends the group of the text at the cursor (at its "{") to arg and passes the text as
    /// aql_scan_group_end does; false when no group of that text is free.
    bool lend_group(char** cursor, aql_value* arg);
    /// Lends e's group to arg.
    void lend(constant_group& e, aql_value* arg);
    /// The arguments read so far cleared and the lent groups returned: the call goes to the tree.
    void abandon_arguments();
    /// lend_group for the group whose text from begin ("{") to its "}" is length bytes, the
    /// first 8 of them head (text_head).
    bool lend_noted_group(const char* begin, int length, std::uint64_t head, aql_value* arg);
    /// The first 8 bytes of the text from begin to end, zero bytes after its end.
    static std::uint64_t text_head(const char* begin, const char* end) {
        unsigned char b[8] = {};
        std::memcpy(b, begin, std::min<std::size_t>(static_cast<std::size_t>(end - begin), sizeof b));
        std::uint64_t h;
        std::memcpy(&h, b, sizeof h);
        return h;
    }
    /// Keeps the group arg just read from begin..end (its "{" to after its "}"), lent to arg,
    /// when it is small and holds numbers and texts only.
    void keep_group(const char* begin, const char* end, const aql_value* arg);
    /// After the call: the lent groups back, dropping those kept or changed.
    void return_groups();
    void forget_groups();
};

/// One loaded script and its run state.
struct aql_context {
    aql_context(const char* path, aql_session* owner);
    ~aql_context();
    aql_context(const aql_context&) = delete;
    aql_context& operator=(const aql_context&) = delete;

    // entry points
    int run(aql_value* argument);
    aql_node* compile_expression(const char* text, bool comma, bool quiet, aql_undefined_name_callback callback,
                                 bool resolve);
    int evaluate(aql_node* tree, aql_value* result, bool comma, bool quiet, bool lenient);
    int evaluate_text(char* text, aql_value* result, bool comma, bool quiet, bool lenient);
    int call_function(const char* name, aql_value* result, aql_value** arguments);
    int call_function_value(const aql_value* function, aql_value* result, aql_value** arguments);
    int read_value(char* text, aql_value* result, bool comma);

    // source
    int load_source(const char* path, aql_node** list, aql_node* scope);
    int parse_text(char* text, aql_node** list, aql_node* scope);
    void locate(const char* position, const char** file, int* line);
    /// The character before a line feed at the position when both lie in the same text, else
    /// the position: where an error found at the end of a line is reported.
    char* line_end_position(char* position);

    // statements
    void parse_statements(char** cursor, aql_node** list, aql_node* scope);
    bool execute(aql_node* list);
    __attribute__((noinline)) bool execute_other(aql_node* statement);

    // expressions
    aql_node* parse_select(char** c);
    aql_node* parse_or(char** c);
    aql_node* parse_and(char** c);
    aql_node* parse_comparison(char** c);
    aql_node* parse_additive(char** c);
    aql_node* parse_term(char** c);
    aql_node* parse_power(char** c);
    aql_node* parse_factor(char** c);
    // The operators of each level after its first operand (already parsed).
    aql_node* parse_or_rest(char** c, aql_node* left);
    aql_node* parse_and_rest(char** c, aql_node* left);
    aql_node* parse_comparison_rest(char** c, aql_node* left);
    aql_node* parse_additive_rest(char** c, aql_node* left);
    aql_node* parse_term_rest(char** c, aql_node* left);
    aql_node* parse_power_rest(char** c, aql_node* left);
    void evaluate_node(const aql_node* n, aql_value* result);
    __attribute__((noinline)) void evaluate_general(const aql_node* n, aql_value* result);
    __attribute__((noinline)) void evaluate_binary(const aql_node* n, aql_value* l, aql_value* r, aql_value* result);
    void read_text_value(char** cursor, aql_value* result, bool data_mode, bool comma);

    // designators, queries, calls
    aql_designator* parse_designator(char** c, const char* name, aql_node* scope);
    void designator_value(const aql_designator* d, aql_value* result);
    void assign_designator(const aql_designator* d, const aql_value* v, bool dynamic);
    void evaluate_query(const aql_query* q, const aql_value* group, aql_value* result);
    void sort_group(const aql_value* group, const aql_node* keys, aql_value* result);
    void call_named_function(const aql_node* call, aql_value* result);
    void dispatch_builtin(const char* name, aql_value* args, int count, aql_value* result,
                          aql_dispatch_memo* memo = nullptr);
    void call_user_function(aql_node* function, const aql_node* arguments, int distance, aql_value* result);
    void call_with_argument_array(aql_node* function, aql_value** arguments, int distance, aql_value* result);
    void call_method(const aql_value* method, aql_value* args, int count, const aql_node* arguments,
                     aql_value* result);

    // output and data files
    void open_output(const char* name, bool error_output, bool append, bool overwrite);
    /// Closes a redirected output stream; a file it replaces takes the new content only when
    /// every byte was written, else the old one stays and "cannot write on specified file"
    /// (133) is reported with the record's name.
    void close_output_stream(std::FILE* stream, const aql_output_file* record);
    void open_data_file(const char* name);
    void file_name_value(const aql_node* expression, aql_string* out);
    bool seek_data_line(int n);
    int current_data_line();

    // debug
    void debug_prompt_step(const aql_node* statement);

    // helpers
    aql_node* new_node(std::uint16_t kind, const char* position);
    char* pool_text(const char* begin, const char* end);
    aql_value* slot_of(int distance, std::intptr_t slot, aql_value* cell) {
        if (distance == 0 && current_frame->base) return current_frame->base + slot;
        if (distance == aql_distance_global) return cell;
        return slot_of_outer(distance, slot);
    }
    aql_value* slot_of_outer(int distance, std::intptr_t slot);
    void report_stop_signals();

    aql_node* main_function = nullptr;
    aql_output_file* output_files = nullptr;
    aql_output_file* current_output_record = nullptr;
    aql_output_file* current_error_record = nullptr;
    aql_data_file* data_files = nullptr;
    aql_data_file* current_data_file = nullptr;
    std::FILE* output_stream = nullptr;
    std::FILE* error_stream = nullptr;
    aql_frame global_frame{};
    aql_frame* current_frame = nullptr;
    aql_value* stack_top = nullptr;
    aql_value* stack_base = nullptr;
    mem_pool* tree_pool = nullptr;
    fixed_mem_pool* sort_pool = nullptr;
    aql_node* current_scope = nullptr;
    aql_value empty_value;
    char escape_char = '`';
    const char* current_position = nullptr;
    aql_value* current_element = nullptr;
    fut_file* include_buffers[aql_max_includes] = {};
    int include_count = 0;
    /// Per include buffer: the line at the start of every block of locate_block bytes, filled
    /// as far as locate has been asked, so that an error line takes constant time.
    std::vector<int> include_lines[aql_max_includes];
    /// Per include buffer: its text is the file's bytes (not deciphered), so that the pages the
    /// run has passed may be given back and read from the file again.
    bool include_plain[aql_max_includes] = {};
    /// Extends the line index of an include buffer to hold the given block.
    void extend_line_index(int file, std::size_t block);
    aql_value result_value;
    int result_code = 0;
    int stop_on_error = 0;
    const aql_node* sort_keys = nullptr;
    bool expression_mode = false;
    bool strict_declaration = false;
    bool debug_mode = false;
    aql_string* debug_prompt = nullptr;
    bool quiet_quit = false;
    const char* expression_text = nullptr;
    aql_value* run_argument = nullptr;
    aql_hash_table globals{};
    char source_name[256] = {};
    aql_string_rep* translation_table[256] = {};
    /// The texts of the string constants, made when they are parsed (so that running the
    /// program allocates nothing for them) and released with the program.
    std::vector<aql_string_rep*> constant_texts;
    /// The shared text of a string constant node (ex_string, ex_nl), made once.
    aql_string_rep* constant_text(aql_node* node);
    volatile std::sig_atomic_t stop_flag = 0;
    bool comma_decimal = false;
    bool resolve_designators = true;
    bool quiet_errors = false;
    bool short_messages = false;
    bool lenient_truth = false;
    aql_undefined_name_callback undefined_name_callback = nullptr;
    aql_deferred_error deferred_errors[aql_deferred_slots] = {};
    int deferred_next = 0;
    long deferred_total = 0;  // deferrals so far, to tell whether a call was refused
    const char* dispatch_name = nullptr;
    aql_session* session = nullptr;
    double epsilon = 5e-16;

    // entry points of this program now running (the program is in use while above 0)
    int active = 0;

    // statements kept as text (st_reparse)
    /// The statement list being parsed is a top-level list of the main function (consumed by
    /// parse_statements, handed on by include).
    bool top_level_list = false;
    /// Where parse_statements stops (the end of a run of statements kept as text), or null.
    const char* parse_stop = nullptr;
    /// Parses the assignment or call at the cursor; false when the statement is not to be
    /// kept as text (it is then parsed as usual by the caller).
    /// known: what the text alone tells of the statement, when found already.
    bool keep_as_text(char** cursor, aql_node**& tail, const char* position, aql_node* scope, aql_node*& run,
                      const aql_plain_text* known);
    /// Parses the statements kept as text again, runs them and forgets them; true when one returned.
    bool run_text_statements(const aql_node* s);
    /// The text of runs of statements kept as text that have run one after the other and is
    /// not given back yet: top-level statements run once, in order, so that nothing of this
    /// run comes back to it.
    int passed_file = -1;
    const char* passed_start = nullptr;
    const char* passed_end = nullptr;
    /// Notes that the run s has run, and gives the passed text back in blocks.
    void pass_text_statements(const aql_node* s);
    /// The values of globals that nothing can read any more, given back as the runs of plain
    /// statements pass the last place that names them: those places from the first such run to
    /// the end of its file, in order (a global named in another file or bound by a statement
    /// tree is kept); made at that run (dying_file -2: not yet, -1: none can be given back).
    std::vector<aql_global_mention> dying;
    std::size_t dying_next = 0;
    int dying_file = -2;
    /// The mentions of names in the text of the file mention_file, noted during its load from
    /// its first statement that could be kept as text on (null: none).
    aql_mention_notes* mention_notes = nullptr;
    int mention_file = -1;
    /// Starts the notes at from in the file whose text ends at end; false when none is such.
    bool start_mention_notes(const char* from, const char* end);
    /// Makes the list of the run s when none is made yet; whether the run gives values back.
    bool plan_dying_globals(const aql_node* s);
    /// Gives back the values of the globals last named before the cursor.
    void release_dying_globals(const char* cursor);
    /// Reads the given-back text again (for a second run of the program); false when it cannot.
    bool restore_passed_text();
    /// Whether the plain call or assignment of a call at start (text: what its text alone
    /// tells, see aql_plain_text) is one that the parser would accept without a message; false
    /// when the parser must tell.
    bool check_plain_statement(char* start, aql_node* scope, const aql_plain_text& text);
    /// The callee names check_plain_statement found to be no function of the scope.
    struct plain_callee_memo {
        static constexpr int capacity = 8;
        aql_node* scope = nullptr;
        aql_node* symbols = nullptr;  // the scope's symbol list they were looked up in
        int count = 0;
        int next = 0;
        char names[capacity][32] = {};  // zero after each name's end
    };
    plain_callee_memo plain_callees;
    /// The tree of the plain statement at the cursor as the parser makes it, built directly.
    aql_node* build_plain_statement(char** cursor, const char* position);
    int build_plain_arguments(char** cursor, aql_node** list);
    aql_node* build_plain_operand(char** c);
    /// Finds or declares the target of the plain assignment at start (its name's hash given),
    /// as its parse would; the program's global it is bound to, or null.
    aql_global_entry* bind_plain_target(const char* start, const char* end, std::uint32_t hash, aql_node* scope);
    /// Reads the plain statement at the cursor into a call of a built-in with its arguments
    /// evaluated, as the statement's tree would evaluate them; false (nothing left of it but
    /// the target's binding) when its tree must be built instead.
    /// known: the global the statement's target was bound to when it was checked, or null.
    bool read_plain_call(char** cursor, aql_plain_call* call, aql_global_entry* known);
    bool take_plain_callee(aql_plain_call* call, const char (&name)[32]);
    bool take_plain_target(aql_plain_call* call, const char (&name)[32], std::uint32_t hash, bool bound);
    bool read_plain_variable(const char* name, std::uint32_t hash, aql_value* out);
    bool read_plain_operand(char** c, aql_value* out, aql_plain_call* call);
    /// read_plain_call of the statement at the cursor from what its note tells of its text.
    bool read_noted_call(char** cursor, const aql_run_note& note, const aql_run_operand* operands,
                         aql_plain_call* call, aql_global_entry* known);
    bool read_noted_operand(const char* start, const aql_run_operand& operand, aql_value* out, aql_plain_call* call);
    /// The helper threads reading the plain statements of runs ahead of them, and those of the
    /// run s (started, going on or ended), or null.
    aql_run_prescan_holder run_prescan;
    aql_run_prescan* run_prescan_of(const aql_node* s);
    /// Runs a call read by read_plain_call as execute runs its tree; true when the run stops.
    bool run_plain_call(aql_plain_call* call);
    /// The assignment or call at the cursor (the end of parse_statements).
    void parse_assignment_or_call(char** cursor, aql_node**& tail, const char* position, aql_node* scope);

    // parser and evaluator bookkeeping
    int parse_depth = 0;
    int syntax_error_count = 0;
    int group_depth = 0;
    /// The text of a top-level list loaded from a file: where it ends (for the helper threads
    /// of the list's parse; consumed by parse_statements), and the threads of the list parsed.
    const char* prescan_text_end = nullptr;
    aql_plain_prescan* plain_prescan = nullptr;
};

/// The program the interpreter works for; null outside any run.
extern aql_context* aql_current;

// --- shared helpers of the parser and evaluator -------------------------------------------

bool aql_scan_name(char** cursor, char buffer[32]);
int aql_scan_number(char** cursor, std::int32_t* integer, double* real, bool comma_decimal);
bool aql_scan_bracketed(char** cursor, char opening, char* buffer, int size);
bool aql_scan_delimited(char** cursor, const char* delimiter, aql_string* out);
void aql_show_error_context(const char* message, char* cursor);
void aql_expect_end(char** cursor);
inline bool aql_is_blank(char c) { return c >= 1 && c <= 32; }
/// Blanks of the scanning operations: codes 1..32 and (as signed bytes) 128..255.
inline bool aql_scan_blank(char c) { return static_cast<signed char>(c) <= 32 && c != 0; }
inline char* aql_skip_blanks(char* p) {
    while (aql_scan_blank(*p)) ++p;
    return p;
}
/// Copies the text into a field of that size, cut to size - 1 characters (as "%s" would).
inline void aql_copy_name(char* field, std::size_t size, const char* text) {
    std::size_t n = 0;
    while (n + 1 < size && text[n]) ++n;
    std::memcpy(field, text, n);
    field[n] = 0;
}
/// The "}" that closes a group, with the blanks after it up to the end of its line: an error
/// right after the group is then reported on the group's own line, and the next line is parsed.
bool aql_scan_group_end(char** c);
/// The word (a non-empty keyword or operator) at the cursor, blanks around it skipped; a word
/// that ends in a letter or digit must not run on into a name. The parser asks for many words
/// at each position, so the first byte decides most of them.
inline bool aql_scan_keyword(char** cursor, const char* word) {
    char* p = aql_skip_blanks(*cursor);
    if (*p != *word) return false;
    std::size_t n = 1;
    while (word[n] && p[n] == word[n]) ++n;
    if (word[n]) return false;
    const char last = word[n - 1];
    auto name_char = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
    if (name_char(last) && last != '_' && name_char(p[n])) return false;
    *cursor = aql_skip_blanks(p + n);
    return true;
}

/// The hash of a global's name fed a character at a time (see aql_global_hash).
struct aql_global_hasher {
    std::uint32_t h = 0, rest = 0, number = 0;
    int digits = 0;
    void add(char ch) {
        const auto c = static_cast<std::uint32_t>(static_cast<signed char>(ch));
        h = h * 61 + c;
        if (c - '0' < 10) {
            number = number * 10 + (c - '0');
            ++digits;
        } else {
            rest = h;
            number = 0;
            digits = 0;
        }
    }
    /// The hash of the characters added; false when they end in more than 9 digits (then
    /// aql_global_hash of the name tells).
    bool hash(std::uint32_t* out) const {
        if (digits > 9) return false;
        *out = rest * 0x9E3779B1u + number;
        return true;
    }
};
/// The hash the tables of globals give a name.
std::uint32_t aql_global_hash(const char* name);
aql_value* aql_lookup_variable(aql_node* scope, const char* name, int* distance, std::intptr_t* slot, bool* is_var);
/// aql_lookup_variable and aql_bind_global with the name's aql_global_hash given.
aql_value* aql_lookup_variable_hashed(aql_node* scope, const char* name, std::uint32_t hash, int* distance,
                                      std::intptr_t* slot, bool* is_var);
aql_value* aql_bind_global_hashed(aql_node* scope, const char* name, std::uint32_t hash, int* distance,
                                  std::intptr_t* slot, bool* is_var);
/// aql_bind_global_hashed; the entry of the program's globals the name is bound to, or null
/// when it is bound to something else or parsed again.
aql_global_entry* aql_bind_global_entry(aql_node* scope, const char* name, std::uint32_t hash);
/// While statements kept as text are parsed again: aql_bind_global_hashed in the main scope of
/// the name of e, a global of the program that the main scope has no local of, found when they
/// were parsed first; null when the binding cannot be told so (a `glob` table exists).
aql_value* aql_bind_global_again(aql_global_entry* e);
aql_node* aql_find_function(aql_node* scope, const char* name, int* distance);
/// Records that a function of a name with that hash (aql_name_hash) has been declared.
void aql_note_function_name(std::uint32_t hash);
std::intptr_t aql_declare_local(aql_node* scope, const char* name);
aql_value* aql_declare_global(const char* name);
/// aql_lookup_variable, and aql_declare_global when the name is unbound (distance global then).
aql_value* aql_bind_global(aql_node* scope, const char* name, int* distance, std::intptr_t* slot, bool* is_var);
aql_value* aql_declare_glob(const char* name);
inline aql_function_info* aql_function_info_of(aql_node* function) { return static_cast<aql_function_info*>(function->d.p); }
void aql_finish_function(aql_node* function);
/// The marker body of a function declared forward.
extern aql_node aql_forward_marker_node;
inline aql_node* aql_forward_marker() { return &aql_forward_marker_node; }

/// Set by the signal handlers; the statement loop reports what arrived.
extern volatile std::sig_atomic_t aql_signal_pending_flag;
/// The statement-loop check of signals that arrived since the last statement.
void aql_check_signals();
void aql_install_handlers(struct sigaction* old_int, struct sigaction* old_fpe);
void aql_restore_handlers(const struct sigaction* old_int, const struct sigaction* old_fpe);

/// Group operations of the operators.
void aql_group_concat(aql_value* result, const aql_value* left, const aql_value* right, bool in_place);
void aql_group_append_value(aql_value* result, const aql_value* group, const aql_value* v, bool in_place);
void aql_group_prepend_value(aql_value* result, const aql_value* v, const aql_value* group, bool in_place);
void aql_group_difference(aql_value* result, const aql_value* left, const aql_value* right);
void aql_group_remove_value(aql_value* result, const aql_value* group, const aql_value* v);
void aql_group_intersection(aql_value* result, const aql_value* left, const aql_value* right);
void aql_group_union(aql_value* result, const aql_value* left, const aql_value* right);
bool aql_group_contains(const aql_value* group, const aql_value* v);
void aql_get_attribute(const aql_value* v, const char* name, aql_value* result);
void aql_set_attribute(aql_value* v, const char* name, const aql_value* nv, bool dynamic);

// --- inline evaluation of the most frequent nodes (each call site predicts its own branches)

/// Constants and bound plain variables: read without evaluation and without side effects.
inline bool aql_is_simple_operand(const aql_node* n) {
    if (!n) return false;
    std::uint16_t k = n->kind & aql_kind_mask;
    if (k == ex_integer || k == ex_real) return true;
    if (k != ex_designator) return false;
    const aql_designator* d = n->a.des;
    return !d->qualifiers && d->distance != aql_distance_unbound && !(d->flags & des_element_relative);
}

/// The value of a simple operand: constants in scratch, variables where they are.
inline const aql_value* aql_simple_value(aql_context* c, const aql_node* n, aql_value* scratch) {
    std::uint16_t k = n->kind & aql_kind_mask;
    if (k == ex_integer) {
        scratch->kind = aql_kind_integer;
        scratch->i = static_cast<std::int32_t>(n->a.i);
        return scratch;
    }
    if (k == ex_real) {
        scratch->kind = aql_kind_real;
        scratch->d = n->a.d;
        return scratch;
    }
    const aql_designator* d = n->a.des;
    const aql_value* v = c->slot_of(d->distance, d->slot, d->cell);
    if ((d->flags & des_var_parameter) && v->kind == aql_kind_reference) v = v->ref;
    return v;
}

/// evaluate_node with integer constants, plain variables and integer operators on simple
/// operands done in place.
inline void aql_evaluate_fast(aql_context* c, const aql_node* n, aql_value* result) {
    if (n) {
        std::uint16_t k = n->kind & aql_kind_mask;
        if (k == ex_integer) {
            aql_value_clear(result);
            result->kind = aql_kind_integer;
            result->i = static_cast<std::int32_t>(n->a.i);
            return;
        }
        if (k == ex_designator && aql_is_simple_operand(n)) {
            aql_value scratch;
            aql_value_copy(result, aql_simple_value(c, n, &scratch));
            return;
        }
        if (((k >= ex_lt && k <= ex_ne) || k == ex_plus || k == ex_minus) && aql_is_simple_operand(n->a.n) &&
            aql_is_simple_operand(n->b.n)) {
            aql_value ls, rs;
            const aql_value* l = aql_simple_value(c, n->a.n, &ls);
            const aql_value* r = aql_simple_value(c, n->b.n, &rs);
            if (l->kind == aql_kind_integer && r->kind == aql_kind_integer) {
                std::int32_t x = l->i, y = r->i, v;
                std::uint16_t kind = aql_kind_boolean;
                switch (k) {
                case ex_lt: v = x < y; break;
                case ex_gt: v = x > y; break;
                case ex_le: v = x <= y; break;
                case ex_ge: v = x >= y; break;
                case ex_eq: v = x == y; break;
                case ex_ne: v = x != y; break;
                case ex_plus:
                    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y));
                    kind = aql_kind_integer;
                    break;
                default:
                    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(y));
                    kind = aql_kind_integer;
                    break;
                }
                aql_value_clear(result);
                result->kind = kind;
                result->i = v;
                return;
            }
        }
    }
    c->evaluate_node(n, result);
}

/// The argument value of the current run, read by the global names.
const aql_value* aql_run_argument();
/// Flushes and resets the shared output buffer.
void aql_output_flush();
