// aql/aql_msc.h - the run-time records of the interpreter: values and kinds, groups, objects
// with their declared types, symbol sources and function libraries.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>

#include "aql/string.h"

struct aql_context;
struct aql_node;
struct aql_group;
struct aql_object_record;
struct aql_object_type;
struct aql_method;
class aql_output_buffer;

// --- values -------------------------------------------------------------------------------

/// The kinds of a value; bit values, so a set of kinds is a mask.
enum aql_kind : std::uint16_t {
    aql_kind_invalid = 0,
    aql_kind_real = 1,
    aql_kind_integer = 2,
    aql_kind_string = 4,
    aql_kind_object = 8,
    aql_kind_group = 16,
    aql_kind_date = 32,
    aql_kind_boolean = 64,
    aql_kind_function = 128,
    aql_kind_reference = 256,
    aql_kind_method = 512,
};
/// The kinds whose payload is shared by a reference count.
constexpr std::uint16_t aql_counted_kinds = 0x21C;

/// One datum of the language. Plain data: every writer releases the old payload first.
struct aql_value {
    std::uint16_t kind;
    std::uint16_t spare16;
    std::uint32_t spare32;
    union {
        std::int32_t i;            ///< integer, boolean
        std::int64_t t;            ///< date: seconds since 1970 (64 bits, past 2038)
        void* p;
        aql_string_rep* s;         ///< string
        aql_group* g;              ///< group
        aql_object_record* o;      ///< object
        aql_value* ref;            ///< reference
        aql_node* fn;              ///< function record
        const aql_method* m;       ///< method declaration
    };
    union {
        double d;                  ///< real
        struct {
            const char* name;      ///< function name
            aql_context* program;  ///< the program owning the function
        } f;
        aql_object_record* bound;  ///< object of a method
    };
};

inline bool aql_is_counted(std::uint16_t kind) { return (kind & aql_counted_kinds) != 0; }

/// Drops the counted payload (the kind stays as it was).
void aql_value_free_payload(aql_value* v);
inline void aql_value_release(aql_value* v) {
    if (aql_is_counted(v->kind)) aql_value_free_payload(v);
}
/// Release and set kind 0.
inline void aql_value_clear(aql_value* v) {
    aql_value_release(v);
    v->kind = aql_kind_invalid;
}
/// Copy with sharing; self-assignment is harmless. Returns the destination.
aql_value* aql_value_assign(aql_value* dst, const aql_value* src);
/// aql_value_assign with the scalar case, and a group into a value holding nothing counted,
/// inline (defined after the groups).
inline aql_value* aql_value_copy(aql_value* dst, const aql_value* src);
/// A fresh value of kind 0.
inline aql_value aql_value_invalid() {
    aql_value v;
    v.kind = aql_kind_invalid;
    v.spare16 = 0;
    v.spare32 = 0;
    v.p = nullptr;
    v.d = 0;
    return v;
}

inline void aql_value_set_int(aql_value* v, std::int32_t i) {
    aql_value_release(v);
    v->kind = aql_kind_integer;
    v->i = i;
}
inline void aql_value_set_real(aql_value* v, double d) {
    aql_value_release(v);
    v->kind = aql_kind_real;
    v->d = d;
}
inline void aql_value_set_bool(aql_value* v, bool b) {
    aql_value_release(v);
    v->kind = aql_kind_boolean;
    v->i = b ? 1 : 0;
}
inline void aql_value_set_date(aql_value* v, std::int64_t t) {
    aql_value_release(v);
    v->kind = aql_kind_date;
    v->t = t;
}
/// Makes the value a string sharing the given string.
void aql_value_set_string(aql_value* v, const aql_string& s);
/// Makes the value a new string copied from a null-ended text (null gives "").
void aql_value_set_text(aql_value* v, const char* text);
/// Makes the value a new string of n bytes.
void aql_value_set_bytes(aql_value* v, const char* bytes, int n);
/// Makes the value a new empty group.
void aql_value_set_new_group(aql_value* v);
/// Makes the value a new object record of the type and data (not owning the data).
void aql_value_set_object(aql_value* v, aql_object_type* type, void* data);

/// -1, 0 or 1; validity's kind becomes boolean when the comparison is valid, else 0.
/// op is the evaluator's operator code (8 "=", 9 "!=").
short aql_value_compare(const aql_value* a, const aql_value* b, aql_value* validity, int op, double epsilon);
/// Double to 32-bit integer, rounding half away from zero; out of range reports error 6.
std::int32_t aql_real_to_int(double x);
/// Set when aql_real_to_int clamped (the runtime's error indicator).
extern int aql_math_error;
/// The language's name of a kind; null for a code outside the table.
const char* aql_kind_name(unsigned kind);
/// Reports a run-time error whose operand names the kinds of a and, when given, b.
void aql_print_type_error(int number, int severity, const char* format, const aql_value* a, const aql_value* b);
/// The operand text of a type error (":  integer & real ").
void aql_type_error_text(const aql_value* a, const aql_value* b, char* out, std::size_t size);

// Accessors for built-ins: false (nothing written) when the value has the wrong kind.
bool aql_value_get_text(const aql_value* v, const char** text);
bool aql_value_get_text_copy(const aql_value* v, char* buffer, int size);
bool aql_value_match_text(const aql_value* v, int* index, const char* const* texts, int count);
bool aql_value_object_parts(const aql_value* v, void** data, aql_object_type** type);
bool aql_value_object_data(const aql_value* v, void** data, const aql_object_type* type);

// --- groups --------------------------------------------------------------------------------

struct aql_group_node {
    aql_group_node* next;
    aql_value* value;
};

struct aql_group {
    std::int32_t refs;
    aql_group_node* first;
    aql_group_node* last;
};

inline aql_value* aql_value_copy(aql_value* dst, const aql_value* src) {
    if (!aql_is_counted(dst->kind)) {
        if (!aql_is_counted(src->kind)) {
            *dst = *src;
            return dst;
        }
        if (src->kind == aql_kind_group) {
            // As aql_value_assign: the kind and the group set, the other bytes left.
            aql_group* g = src->g;
            if (g) ++g->refs;
            dst->kind = aql_kind_group;
            dst->g = g;
            return dst;
        }
    }
    return aql_value_assign(dst, src);
}

void aql_group_new(aql_group** handle);
void aql_group_copy_handle(aql_group** handle, aql_group* other);
void aql_group_assign(aql_group** handle, aql_group* other);
void aql_group_release(aql_group** handle);
void aql_group_drop(aql_group** handle);
aql_group_node* aql_group_first(const aql_group* g);
bool aql_group_next(aql_group_node** cursor);
aql_group_node* aql_group_append(aql_group* g, const aql_value* v);
/// Appends a value, taking over its payload reference (the value becomes kind 0).
aql_group_node* aql_group_append_move(aql_group* g, aql_value* v);
/// A new group of the n values in their order, moved in (each left invalid); the same group
/// as aql_group_new and n appends make, with its records taken in the same order.
aql_group* aql_group_new_of(aql_value* values, int n);
aql_group_node* aql_group_prepend(aql_group* g, const aql_value* v);
aql_group_node* aql_group_append_object(aql_group* g, aql_object_type* type, void* data);
void aql_group_copy(const aql_group* g, aql_group** out);
void aql_group_tail(const aql_group* g, aql_group** out);
/// -1 when the value is not a group, else its element count.
int aql_group_count(const aql_value* v);
/// The n-th element (from 1), or null.
aql_value* aql_group_element(const aql_group* g, int n);

// --- objects, types, sources, libraries -----------------------------------------------------

struct aql_dynamic_attribute {
    aql_string_rep* name;
    aql_value value;
    aql_dynamic_attribute* next;
};

struct aql_object_record {
    std::int32_t refs;   // 32 bits: a 16-bit count overflows in large groups of one object
    std::uint8_t owns_data;
    aql_dynamic_attribute* dynamic;
    aql_object_type* type;
    void* data;
};

using aql_getter = void (*)(const aql_value* object, const char* rest, aql_value* result);
using aql_setter = void (*)(const aql_value* object, const char* rest, const aql_value* value);
using aql_accessor = void (*)(const aql_value* object, aql_value* result);
using aql_conversion = void* (*)(void* data);
using aql_call_hook = void (*)(aql_value* object, aql_value* args, int count, aql_value* result);
using aql_method_function = void (*)(aql_value* object, aql_value* args, aql_value* result);
using aql_builtin_function = void (*)(aql_value* descriptor, aql_value* args, int count, aql_value* result);
using aql_print_routine = void (*)(void* data, aql_output_buffer& out);

struct aql_attribute {
    aql_attribute(const char* name, aql_object_type* owner, aql_getter getter, aql_setter setter = nullptr);
    aql_attribute* next = nullptr;
    const char* name;
    aql_getter getter;
    aql_setter setter;
    aql_object_type* owner;
    aql_attribute* next_pending = nullptr;
};

/// One parameter of a method signature; mode 0 ends the list, 2 marks a var parameter.
struct aql_parameter {
    std::uint8_t mode;
    std::uint16_t kind;
    aql_object_type* type;
};

struct aql_method {
    aql_method(const char* name, aql_object_type* owner, std::uint16_t result_kind, aql_object_type* result_type,
               const aql_parameter* parameters, aql_method_function function);
    aql_method* next = nullptr;
    aql_method* next_overload = nullptr;
    const char* name;
    aql_method_function function;
    aql_object_type* owner;
    std::uint16_t result_kind;
    aql_object_type* result_type;
    const aql_parameter* parameters;
    aql_method* next_pending = nullptr;
};

struct aql_delegate {
    aql_delegate(aql_object_type* owner, unsigned flags, aql_accessor accessor);
    aql_object_type* owner;
    unsigned flags;
    aql_delegate* next = nullptr;
    aql_accessor accessor;
    aql_delegate* next_pending = nullptr;
};

struct aql_base_class {
    aql_base_class(aql_object_type* base, aql_object_type* derived, aql_conversion conversion);
    aql_object_type* base;
    aql_object_type* derived;
    aql_base_class* next = nullptr;
    aql_conversion conversion;
    aql_base_class* next_pending = nullptr;
};

struct aql_symbol_source;

struct aql_callable_source {
    aql_callable_source(const char* word, aql_call_hook hook, aql_symbol_source* source, aql_object_type* type);
    aql_callable_source* next_pending = nullptr;
    aql_callable_source* next_callable = nullptr;
    const char* word;
    aql_call_hook hook;
    aql_symbol_source* source;
    aql_object_type* type;
    aql_callable_source* next_of_type = nullptr;
};

struct aql_object_type {
    aql_object_type(const char* name, void (*destructor)(void*) = nullptr, aql_print_routine print = nullptr);
    aql_object_type* next = nullptr;
    aql_attribute* attributes = nullptr;
    aql_method* methods = nullptr;
    aql_callable_source* callables = nullptr;
    aql_delegate* delegates = nullptr;
    aql_base_class* bases = nullptr;
    void (*destructor)(void*);
    const char* name;
    aql_print_routine print;
};

using aql_resolver = void (*)(const char* name, aql_value* result);

struct aql_symbol_source {
    aql_symbol_source(const char* name, aql_resolver resolver);
    ~aql_symbol_source() { remove(); }
    void resolve(const char* name, aql_value* result);
    void remove();
    aql_symbol_source* next = nullptr;
    bool cached;
    const char* name;
    aql_resolver resolver;
    bool listed = false;
};

struct aql_builtin_row {
    const char* name;
    aql_builtin_function function;
};

struct aql_function_library {
    aql_function_library* next = nullptr;
    int reserved = 0;
    const char* name = nullptr;
    const aql_builtin_row* table = nullptr;
    bool registered = false;
    /// Looks the name up (cache, then rows in order); the result stays invalid without a match.
    void find(const char* name, aql_value* result);
};

/// The types, sources, callables and libraries declared so far.
aql_object_type* aql_object_types();
aql_symbol_source* aql_symbol_sources();
aql_callable_source* aql_callable_sources();
aql_function_library* aql_function_libraries();

/// Further attributes of groups, beyond "first", "tail" and "el_<n>": a library whose handles
/// are groups answers the names it knows and leaves the result alone for the rest. One getter;
/// null removes it.
void aql_set_group_attributes(aql_getter getter);

/// Links every pending attribute, method, callable, delegate and base class into its type.
void aql_link_declarations();

aql_object_record* aql_object_record_new();
void aql_object_record_ref(aql_object_record* r);
void aql_object_record_release(aql_object_record* r);
void aql_object_record_assign(aql_object_record** handle, aql_object_record* other);
void aql_object_get_member(aql_object_type* type, const aql_value* object, const char* name, aql_value* result);
int aql_object_set_member(aql_object_type* type, const aql_value* object, const char* name, const aql_value* v,
                          bool no_wildcard);
bool aql_object_convert(const aql_value* v, void** data, const aql_object_type* wanted);
int aql_object_set_dynamic(aql_object_record* r, const char* name, const aql_value* v, bool create);
void aql_object_get_dynamic(aql_object_record* r, const char* name, aql_value* result);
void aql_object_copy_dynamic(aql_object_record* r, const aql_object_record* other);
void aql_object_free_dynamic(aql_object_record* r);

void aql_register_library(aql_function_library* library, const char* name, const aql_builtin_row* table);
aql_function_library* aql_unregister_library(aql_function_library* library);

/// The libraries whose table holds a name, in the order of the library list.
struct aql_library_holders {
    static constexpr int capacity = 8;
    int count = 0;
    aql_function_library* libraries[capacity];
};
/// Fills in the libraries that hold the name (each library's find answers the others
/// nothing); false when the answer cannot be kept (a long name, too many holders).
bool aql_libraries_holding(const char* name, aql_library_holders* out);
/// Changes whenever a library is registered or unregistered.
unsigned long aql_library_generation();
/// The rest of the name after the matched part of the pattern, or null.
const char* aql_name_match(const char* name, const char* pattern);
/// Hash of a name: h = h * 61 + c over signed bytes, 32-bit.
std::uint32_t aql_name_hash(const char* name);

/// The types every program sees.
aql_object_type& aql_type_standard_function();
aql_object_type& aql_type_errmes();
aql_object_type& aql_type_meta_object();
aql_object_type& aql_type_meta_method();
aql_object_type& aql_type_aql_program();
aql_object_type& aql_type_deleted_object();
aql_object_type& aql_type_program();
/// The one symbol source of the system, "aql_meta_symbol_source".
aql_symbol_source& aql_meta_symbol_source();

/// Declares the system's object types, the symbol source and the version records once.
void aql_declare_runtime();

/// The lowest native stack address the interpreter may reach (0 until first measured).
extern char* aql_native_stack_limit;
bool aql_native_stack_measure();
/// True when the native stack has less room left than the interpreter keeps in reserve.
inline bool aql_native_stack_low() {
    char here;
    if (!aql_native_stack_limit) return aql_native_stack_measure() && &here < aql_native_stack_limit;
    return &here < aql_native_stack_limit;
}
/// Deepest group nesting that printing and comparing follow.
constexpr int aql_group_depth_limit = 200;
