// aql/aql_msc.cpp - values (release, assignment, comparison, conversion, kind names) and groups.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "aql/aql_msc.h"

#include <pthread.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "aql/aql.h"
#include "aql/mem.h"
#include "aql/version.h"

extern const aql_version_info aql_version_aql_msc = {__FILE__, __DATE__, __TIME__};

int aql_math_error = 0;

namespace {

// A group's node and its element in one record: the node's value is the element behind it.
struct group_cell {
    aql_group_node node;
    aql_value element;
};
static_assert(offsetof(group_cell, node) == 0);

[[gnu::always_inline]] inline fixed_mem_pool& group_space() {
    static fixed_mem_pool* p = new fixed_mem_pool(sizeof(group_cell), 2000, "aql_group_space");
    return *p;
}
[[gnu::always_inline]] inline fixed_mem_pool& group_head_space() {
    static fixed_mem_pool* p = new fixed_mem_pool(sizeof(aql_group), 200, "aql_group_head_space");
    return *p;
}

int compare_depth = 0;

} // namespace

// --- the native stack reserve ------------------------------------------------------------

char* aql_native_stack_limit = nullptr;

bool aql_native_stack_measure() {
    // The interpreter runs on one thread: the bounds are those of the first caller's stack.
    static bool known = false;
    if (known) return aql_native_stack_limit != nullptr;
    known = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* addr = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr) {
            // Keep a quarter of the stack, at least 256 KiB and at most 1 MiB, in reserve.
            std::size_t reserve = size / 4;
            if (reserve < 256 * 1024) reserve = 256 * 1024;
            if (reserve > 1024 * 1024) reserve = 1024 * 1024;
            if (reserve < size) aql_native_stack_limit = static_cast<char*>(addr) + reserve;
        }
        pthread_attr_destroy(&attr);
    }
    return aql_native_stack_limit != nullptr;
}

// --- values --------------------------------------------------------------------------------

namespace {
void release_group(aql_group* g);
} // namespace

void aql_value_free_payload(aql_value* v) {
    // Groups first: most values released are a script's handles.
    if (v->kind == aql_kind_group) {
        aql_group* g = v->g;
        v->g = nullptr;
        if (g && --g->refs <= 0) release_group(g);
        return;
    }
    switch (v->kind) {
    case aql_kind_string:
        if (v->s) aql_string_rep_release(v->s);
        v->s = nullptr;
        break;
    case aql_kind_object:
        if (v->o) aql_object_record_release(v->o);
        v->o = nullptr;
        break;
    case aql_kind_method:
        if (v->bound) aql_object_record_release(v->bound);
        v->bound = nullptr;
        break;
    default: break;
    }
}

aql_value* aql_value_assign(aql_value* dst, const aql_value* src) {
    if (dst == src) return dst;
    if (dst->kind != src->kind && aql_is_counted(dst->kind)) {
        aql_value_free_payload(dst);
        dst->kind = aql_kind_invalid;
    }
    switch (src->kind) {
    case aql_kind_invalid: dst->kind = aql_kind_invalid; break;
    case aql_kind_real:
        dst->kind = src->kind;
        dst->d = src->d;
        break;
    case aql_kind_function:
        dst->kind = src->kind;
        dst->fn = src->fn;
        dst->f = src->f;
        break;
    case aql_kind_date:
        dst->kind = src->kind;
        dst->t = src->t;
        break;
    case aql_kind_integer:
    case aql_kind_boolean:
        dst->kind = src->kind;
        dst->i = src->i;
        break;
    case aql_kind_reference:
        dst->kind = src->kind;
        dst->ref = src->ref;
        break;
    case aql_kind_string: {
        aql_string_rep* s = src->s;
        if (s) aql_string_rep_ref(s);
        if (dst->kind == aql_kind_string && dst->s) aql_string_rep_release(dst->s);
        dst->kind = aql_kind_string;
        dst->s = s;
        break;
    }
    case aql_kind_object: {
        aql_object_record* o = src->o;
        if (o) aql_object_record_ref(o);
        if (dst->kind == aql_kind_object && dst->o) aql_object_record_release(dst->o);
        dst->kind = aql_kind_object;
        dst->o = o;
        break;
    }
    case aql_kind_group: {
        aql_group* g = src->g;
        if (g) ++g->refs;
        if (dst->kind == aql_kind_group && dst->g) aql_group_release(&dst->g);
        dst->kind = aql_kind_group;
        dst->g = g;
        break;
    }
    case aql_kind_method: {
        aql_object_record* o = src->bound;
        if (o) aql_object_record_ref(o);
        if (dst->kind == aql_kind_method && dst->bound) aql_object_record_release(dst->bound);
        dst->kind = aql_kind_method;
        dst->m = src->m;
        dst->bound = o;
        break;
    }
    default: break;
    }
    return dst;
}

void aql_value_set_string(aql_value* v, const aql_string& s) {
    aql_string_rep* r = s.rep();
    aql_string_rep_ref(r);
    aql_value_release(v);
    v->kind = aql_kind_string;
    v->s = r;
}

void aql_value_set_text(aql_value* v, const char* text) {
    aql_value_set_bytes(v, text ? text : "", text ? static_cast<int>(std::strlen(text)) : 0);
}

void aql_value_set_bytes(aql_value* v, const char* bytes, int n) {
    aql_string_rep* r = aql_string_rep_new(bytes, n);
    aql_value_release(v);
    v->kind = aql_kind_string;
    v->s = r;
}

void aql_value_set_new_group(aql_value* v) {
    aql_group* g;
    aql_group_new(&g);
    aql_value_release(v);
    v->kind = aql_kind_group;
    v->g = g;
}

void aql_value_set_object(aql_value* v, aql_object_type* type, void* data) {
    aql_object_record* r = aql_object_record_new();
    r->type = type;
    r->data = data;
    aql_value_release(v);
    v->kind = aql_kind_object;
    v->o = r;
}

namespace {

short sign_of(double d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }

} // namespace

short aql_value_compare(const aql_value* a, const aql_value* b, aql_value* validity, int op, double epsilon) {
    validity->kind = aql_kind_invalid;
    bool equality = op == 8 || op == 9;
    if (a->kind != b->kind) {
        if (a->kind == aql_kind_real && b->kind == aql_kind_integer) {
            validity->kind = aql_kind_boolean;
            return sign_of(a->d - static_cast<double>(b->i));
        }
        if (a->kind == aql_kind_integer && b->kind == aql_kind_real) {
            validity->kind = aql_kind_boolean;
            return sign_of(static_cast<double>(a->i) - b->d);
        }
        if (equality) {
            validity->kind = aql_kind_boolean;
            return 1;
        }
        aql_print_type_error(144, aql_severity, "comparing incompatible types %s", a, b);
        return 1;
    }
    switch (a->kind) {
    case aql_kind_invalid:
        if (equality) {
            validity->kind = aql_kind_boolean;
            return 0;
        }
        aql_print_type_error(144, aql_severity, "comparing incompatible types %s", a, b);
        return 0;
    case aql_kind_real: {
        validity->kind = aql_kind_boolean;
        double x = a->d, y = b->d;
        if (std::fabs(x - y) < epsilon * std::fabs(x + y + 1e-199)) return 0;
        return x >= y ? 1 : -1;
    }
    case aql_kind_integer:
        validity->kind = aql_kind_boolean;
        return a->i < b->i ? -1 : (a->i > b->i ? 1 : 0);
    case aql_kind_date:
        validity->kind = aql_kind_boolean;
        return a->t < b->t ? -1 : (a->t > b->t ? 1 : 0);
    case aql_kind_string: {
        validity->kind = aql_kind_boolean;
        const unsigned char* x = reinterpret_cast<const unsigned char*>(aql_string_rep_text(a->s));
        const unsigned char* y = reinterpret_cast<const unsigned char*>(aql_string_rep_text(b->s));
        if (x == y) return 0;
        int c = std::strcmp(reinterpret_cast<const char*>(x), reinterpret_cast<const char*>(y));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case aql_kind_object:
        validity->kind = aql_kind_boolean;
        return (a->o && b->o && a->o->data == b->o->data) || a->o == b->o ? 0 : 1;
    case aql_kind_group: {
        if (a->g == b->g) {
            validity->kind = aql_kind_boolean;
            return 0;
        }
        if (compare_depth >= aql_group_depth_limit || aql_native_stack_low()) {
            aql_report_message(191, aql_severity, "aql stack overflow");
            return 1;
        }
        ++compare_depth;
        aql_group_node* x = aql_group_first(a->g);
        aql_group_node* y = aql_group_first(b->g);
        short result = 0;
        bool valid = true;
        while (x && y) {
            aql_value inner = aql_value_invalid();
            short c = aql_value_compare(x->value, y->value, &inner, op, epsilon);
            if (inner.kind == aql_kind_invalid) {
                valid = false;
                break;
            }
            if (c != 0) {
                result = 1;
                break;
            }
            x = x->next;
            y = y->next;
        }
        --compare_depth;
        if (!valid) return 1;
        validity->kind = aql_kind_boolean;
        if (result == 0 && (x || y)) result = 1;
        return result;
    }
    case aql_kind_boolean:
        validity->kind = aql_kind_boolean;
        return (a->i != 0) == (b->i != 0) ? 0 : 1;
    case aql_kind_function:
    case aql_kind_method:
        validity->kind = aql_kind_boolean;
        return a->p == b->p ? 0 : 1;
    case aql_kind_reference:
        validity->kind = aql_kind_boolean;
        return a->ref == b->ref ? 0 : 1;
    default: return 0;
    }
}

std::int32_t aql_real_to_int(double x) {
    double y = x >= 0 ? x + 0.5 : x - 0.5;
    if (y > -2147483648.0 && y < 2147483647.0) return static_cast<std::int32_t>(y);
    aql_report_message(6, aql_severity, "convert float to int : number too big");
    aql_math_error = 1;
    return y >= 2147483647.0 ? 2147483647 : (-2147483647 - 1);
}

const char* aql_kind_name(unsigned kind) {
    switch (kind) {
    case aql_kind_invalid: return "invalid";
    case aql_kind_real: return "real";
    case aql_kind_integer: return "integer";
    case aql_kind_string: return "string";
    case aql_kind_object: return "object";
    case aql_kind_group: return "group";
    case aql_kind_date: return "date";
    case aql_kind_boolean: return "boolean";
    case aql_kind_function: return "function";
    case aql_kind_reference: return "reference";
    case aql_kind_method: return "method";
    default: return nullptr;
    }
}

void aql_type_error_text(const aql_value* a, const aql_value* b, char* out, std::size_t size) {
    std::string text = ":  ";
    if (a)
        if (const char* n = aql_kind_name(a->kind)) text += n;
    if (b) {
        text += " & ";
        if (const char* n = aql_kind_name(b->kind)) text += n;
        text += " ";
    }
    std::snprintf(out, size, "%s", text.c_str());
}

void aql_print_type_error(int number, int severity, const char* format, const aql_value* a, const aql_value* b) {
    char operand[1000];
    aql_type_error_text(a, b, operand, sizeof operand);
    aql_report_error(number, severity, format, operand);
}

bool aql_value_get_text(const aql_value* v, const char** text) {
    if (v->kind != aql_kind_string) return false;
    *text = aql_string_rep_text(v->s);
    return true;
}

bool aql_value_get_text_copy(const aql_value* v, char* buffer, int size) {
    if (v->kind != aql_kind_string || size < 1) return false;
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", aql_string_rep_text(v->s));
    return true;
}

bool aql_value_match_text(const aql_value* v, int* index, const char* const* texts, int count) {
    if (v->kind != aql_kind_string || count < 1) return false;
    const char* t = aql_string_rep_text(v->s);
    for (int i = 0; i < count; ++i)
        if (texts[i] && std::strcmp(texts[i], t) == 0) {
            *index = i;
            return true;
        }
    return false;
}

bool aql_value_object_parts(const aql_value* v, void** data, aql_object_type** type) {
    if (v->kind != aql_kind_object || !v->o) return false;
    *data = v->o->data;
    *type = v->o->type;
    return true;
}

bool aql_value_object_data(const aql_value* v, void** data, const aql_object_type* type) {
    return aql_object_convert(v, data, type);
}

// --- groups --------------------------------------------------------------------------------

void aql_group_new(aql_group** handle) {
    auto* g = static_cast<aql_group*>(group_head_space().alloc());
    g->refs = 1;
    g->first = g->last = nullptr;
    *handle = g;
}

void aql_group_copy_handle(aql_group** handle, aql_group* other) {
    ++other->refs;
    *handle = other;
}

void aql_group_assign(aql_group** handle, aql_group* other) {
    ++other->refs;
    if (*handle) aql_group_release(handle);
    *handle = other;
}

namespace {

// Releasing a group can release nested groups; they are freed by the outermost release in
// a loop, so a deeply nested group never recurses on the native stack.
std::vector<aql_group*>* pending_groups = nullptr;  // made at the first nested release
bool releasing_groups = false;

// The elements released, then the cells, linked through their nodes as a free list is, given
// back in one step.
[[gnu::always_inline]] inline void free_group(aql_group* g) {
    aql_group_node* first = g->first;
    for (aql_group_node* n = first; n; n = n->next) aql_value_release(n->value);
    if (first) group_space().free_chain(first, g->last);
    group_head_space().free(g);
}

// The release of a group's last reference.
[[gnu::noinline]] void release_group(aql_group* g) {
    if (releasing_groups) {
        if (!pending_groups) pending_groups = new std::vector<aql_group*>;
        pending_groups->push_back(g);
        return;
    }
    releasing_groups = true;
    free_group(g);
    if (pending_groups)
        while (!pending_groups->empty()) {
            aql_group* next = pending_groups->back();
            pending_groups->pop_back();
            free_group(next);
        }
    releasing_groups = false;
}

} // namespace

void aql_group_release(aql_group** handle) {
    aql_group* g = *handle;
    if (g && --g->refs <= 0) release_group(g);
}

void aql_group_drop(aql_group** handle) {
    aql_group_release(handle);
    *handle = nullptr;
}

aql_group_node* aql_group_first(const aql_group* g) { return g ? g->first : nullptr; }

bool aql_group_next(aql_group_node** cursor) {
    if (!*cursor) return false;
    *cursor = (*cursor)->next;
    return *cursor != nullptr;
}

namespace {

// A node with its element invalid.
aql_group_node* new_node() {
    auto* c = static_cast<group_cell*>(group_space().alloc());
    c->element = aql_value_invalid();
    c->node.value = &c->element;
    c->node.next = nullptr;
    return &c->node;
}

void link_last(aql_group* g, aql_group_node* n) {
    if (g->last)
        g->last->next = n;
    else
        g->first = n;
    g->last = n;
}

} // namespace

aql_group_node* aql_group_append(aql_group* g, const aql_value* v) {
    aql_group_node* n = new_node();
    aql_value_assign(n->value, v);
    link_last(g, n);
    return n;
}

aql_group_node* aql_group_append_move(aql_group* g, aql_value* v) {
    aql_group_node* n = new_node();
    *n->value = *v;
    v->kind = aql_kind_invalid;
    link_last(g, n);
    return n;
}

aql_group* aql_group_new_of(aql_value* values, int n) {
    fixed_mem_pool& cells = group_space();
    auto* g = static_cast<aql_group*>(group_head_space().alloc());
    g->refs = 1;
    aql_group_node* last = nullptr;
    aql_group_node** link = &g->first;
    // The cells carved at once where they follow one another in the chunk.
    char* const run = n > 0 ? cells.carve(static_cast<std::size_t>(n)) : nullptr;
    const std::size_t step = cells.slot_size();
    for (int i = 0; i < n; ++i) {
        auto* c = static_cast<group_cell*>(run ? static_cast<void*>(run + step * static_cast<std::size_t>(i)) : cells.alloc());
        c->element = values[i];
        values[i].kind = aql_kind_invalid;
        c->node.value = &c->element;
        *link = &c->node;
        link = &c->node.next;
        last = &c->node;
    }
    *link = nullptr;
    g->last = last;
    return g;
}

aql_group_node* aql_group_prepend(aql_group* g, const aql_value* v) {
    aql_group_node* n = new_node();
    aql_value_assign(n->value, v);
    n->next = g->first;
    g->first = n;
    if (!g->last) g->last = n;
    return n;
}

aql_group_node* aql_group_append_object(aql_group* g, aql_object_type* type, void* data) {
    aql_value v = aql_value_invalid();
    aql_value_set_object(&v, type, data);
    return aql_group_append_move(g, &v);
}

void aql_group_copy(const aql_group* g, aql_group** out) {
    aql_group_new(out);
    for (aql_group_node* n = aql_group_first(g); n; n = n->next) aql_group_append(*out, n->value);
}

void aql_group_tail(const aql_group* g, aql_group** out) {
    aql_group_new(out);
    aql_group_node* n = aql_group_first(g);
    if (n) n = n->next;
    for (; n; n = n->next) aql_group_append(*out, n->value);
}

int aql_group_count(const aql_value* v) {
    if (v->kind != aql_kind_group) return -1;
    int count = 0;
    for (aql_group_node* n = aql_group_first(v->g); n; n = n->next) ++count;
    return count;
}

aql_value* aql_group_element(const aql_group* g, int n) {
    if (n < 1) return nullptr;
    for (aql_group_node* node = aql_group_first(g); node; node = node->next)
        if (--n == 0) return node->value;
    return nullptr;
}
