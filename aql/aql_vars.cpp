// aql/aql_vars.cpp - variables, scopes, the globals and `glob` tables, and calls of user
// functions on the value stack.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "aql/aql_impl.h"

namespace {

aql_value scratch_invalid;

aql_hash_table& glob_table() {
    static aql_hash_table* t = nullptr;
    if (!t) {
        // 1024 bytes: the 120 bucket pointers of 64 bits must fit one chunk.
        static mem_pool* space = new mem_pool(1024, "aql global space");
        t = static_cast<aql_hash_table*>(space->alloc(sizeof(aql_hash_table)));
        t->size = aql_glob_buckets;
        t->count = 0;
        t->grows = false;
        t->entry_pool = nullptr;
        t->size_inverse = 0;
        t->buckets = static_cast<aql_global_entry**>(space->alloc(sizeof(aql_global_entry*) * aql_glob_buckets));
        std::memset(t->buckets, 0, sizeof(aql_global_entry*) * aql_glob_buckets);
    }
    return *t;
}
bool glob_made = false;

std::uint32_t next_serial = 0;
aql_global_view view;
std::size_t tree_budget = std::size_t{4} << 20;
std::size_t release_block = std::size_t{1} << 20;
// Bindings made while it is set pin no global (aql_set_text_binding).
bool text_binding = false;

inline aql_global_entry* pinned(aql_global_entry* e) {
    if (!text_binding) e->marks |= aql_global_pinned;
    return e;
}

// The hash of a global's name. Scripts number their variables (E1, E2, ...) and mostly refer to
// the latest ones: a name's digits at its end count as a number added to the hash of the rest,
// so that such names fall into neighbouring buckets, and their lookups into few cache lines.
std::uint32_t global_hash_of_parts(const char* name) {
    const std::size_t length = std::strlen(name);
    std::size_t rest = length;
    while (rest > 0 && length - rest < 9 && name[rest - 1] >= '0' && name[rest - 1] <= '9') --rest;
    std::uint32_t h = 0, number = 0;
    for (std::size_t i = 0; i < rest; ++i) h = h * 61 + static_cast<std::uint32_t>(static_cast<signed char>(name[i]));
    for (std::size_t i = rest; i < length; ++i) number = number * 10 + static_cast<std::uint32_t>(name[i] - '0');
    return h * 0x9E3779B1u + number;
}

} // namespace

// The same in one pass: the hash of the name up to its last character that is no digit, and the
// number of the digits after it (more than 9 of them: as above).
std::uint32_t aql_global_hash(const char* name) {
    aql_global_hasher hasher;
    for (const char* p = name; *p; ++p) hasher.add(*p);
    std::uint32_t h;
    return hasher.hash(&h) ? h : global_hash_of_parts(name);
}

namespace {

// Whether the two names are the same (names are short: compared in line).
inline bool same_name(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b)
        if (!*a) return true;
    return false;
}

// 2^64 / size rounded up: (x * inverse mod 2^64) * size / 2^64 is x % size for every 32-bit x
// (for a size of 1 the inverse is 0, and so is every bucket).
std::uint64_t size_inverse_of(int size) { return UINT64_MAX / static_cast<std::uint32_t>(size) + 1; }

// The bucket of a hash: the hash modulo the table's size, found without a division. Before the
// first entry the inverse is 0 and every hash falls into bucket 0, which is empty then.
inline std::uint32_t bucket_of(const aql_hash_table& t, std::uint32_t h) {
    const auto size = static_cast<std::uint32_t>(t.size);
    return static_cast<std::uint32_t>((static_cast<unsigned __int128>(t.size_inverse * h) * size) >> 64);
}

// Fetches the cache line after that of the bucket: the numbered names that scripts declare
// and look up one after the other come to it next (past the end of the buckets it is a hint
// that fetches nothing of use).
inline void fetch_next_buckets(aql_global_entry* const* bucket) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(bucket) + 64));
}

// The entry of that name in the chain among those below the limit.
inline aql_global_entry* chain_find(aql_global_entry* e, const char* name, std::uint32_t h, std::uint32_t limit) {
    for (; e; e = e->next)
        if (e->hash == h && e->serial < limit && same_name(e->name, name)) return e;
    return nullptr;
}

// The entry of that name among those below the limit.
inline aql_global_entry* table_find(const aql_hash_table& t, const char* name, std::uint32_t h, std::uint32_t limit = view.limit) {
    if (!t.buckets) return nullptr;
    aql_global_entry* const* bucket = t.buckets + bucket_of(t, h);
    fetch_next_buckets(bucket);
    return chain_find(*bucket, name, h, limit);
}

// Doubles the buckets of a growing table: the modulo of the doubled size puts the entries of
// bucket i into i or i + size, where each chain is split in its order.
void table_grow(aql_hash_table& t) {
    if (t.size > (1 << 28)) return;
    const int size = t.size;
    auto** buckets = static_cast<aql_global_entry**>(mem_realloc(t.buckets, sizeof(aql_global_entry*) * 2 * static_cast<std::size_t>(size)));
    if (!buckets) return;
    t.buckets = buckets;
    t.size = 2 * size;
    t.size_inverse = size_inverse_of(t.size);
    for (int i = 0; i < size; ++i) {
        // The entries are far apart from the buckets: those of the buckets ahead fetched early.
        if (i + 16 < size) __builtin_prefetch(buckets[i + 16]);
        aql_global_entry** low = buckets + i;
        aql_global_entry** high = buckets + i + size;
        for (aql_global_entry* e = *low; e;) {
            aql_global_entry* next = e->next;
            if (bucket_of(t, e->hash) == static_cast<std::uint32_t>(i)) {
                *low = e;
                low = &e->next;
            } else {
                *high = e;
                high = &e->next;
            }
            e = next;
        }
        *low = nullptr;
        *high = nullptr;
    }
}

// Adds an entry of the name (its first 32 characters); bucket: that of the hash, found before
// (null: not known).
aql_global_entry* table_add(aql_hash_table& t, const char* name, std::uint32_t hash, aql_global_entry** bucket = nullptr) {
    if (!t.size_inverse) {
        t.size_inverse = size_inverse_of(t.size);
        bucket = nullptr;
    }
    if (t.grows && ++t.count > t.size) {
        table_grow(t);
        bucket = nullptr;
    }
    std::size_t length = 0;
    while (length < 32 && name[length]) ++length;
    const std::size_t bytes = offsetof(aql_global_entry, name) + length + 1;
    auto* e = static_cast<aql_global_entry*>(t.entry_pool ? t.entry_pool->alloc(bytes) : mem_alloc(bytes));
    std::memcpy(e->name, name, length);
    e->name[length] = 0;
    e->hash = hash;
    e->serial = next_serial < UINT32_MAX - 1 ? next_serial++ : next_serial;
    e->value = aql_value_invalid();
    e->marks = 0;
    if (!bucket) bucket = t.buckets + bucket_of(t, hash);
    e->next = *bucket;
    *bucket = e;
    return e;
}

} // namespace

aql_node aql_forward_marker_node{};

void aql_finish_function(aql_node* f) {
    aql_function_info* info = aql_function_info_of(f);
    if (!info) return;
    int count = 0;
    for (aql_node* s = f->b.n; s; s = s->next)
        if (s->kind == sym_parameter) ++count;
    info->parameter_count = count;
    if (count > 0) info->has_variables = true;
    info->slot_count = (f->b.n ? static_cast<int>(f->b.n->b.i) : 0) + 1;
    if (!info->parameters || count > 0) {
        info->parameters = static_cast<aql_node**>(aql_current->tree_pool->alloc(sizeof(aql_node*) * (count + 1)));
        std::memset(info->parameters, 0, sizeof(aql_node*) * (count + 1));
        for (aql_node* s = f->b.n; s; s = s->next)
            if (s->kind == sym_parameter && s->b.i >= 1 && s->b.i <= count) info->parameters[s->b.i] = s;
    }
}

namespace {

// lookup_local's walk of the scopes.
[[gnu::noinline]] bool find_local(aql_node* scope, const char* name, int* distance, std::intptr_t* slot, bool* is_var) {
    int d = 0;
    for (aql_node* s = scope; s; s = s->c.n, ++d) {
        const aql_function_info* info = aql_function_info_of(s);
        if (info && !info->has_variables) continue;
        for (aql_node* sym = s->b.n; sym; sym = sym->next)
            if (sym->kind != sym_function && sym->a.t[0] == name[0] && std::strcmp(sym->a.t, name) == 0) {
                *distance = d;
                *slot = sym->b.i;
                *is_var = sym->kind == sym_parameter && sym->c.i;
                return true;
            }
    }
    return false;
}

// Whether the name is a parameter or local of the scope or its outer scopes (then set). A scope
// alone without variables (the main scope of most scripts) is told at once.
inline __attribute__((always_inline)) bool lookup_local(aql_node* scope, const char* name, int* distance, std::intptr_t* slot, bool* is_var) {
    *is_var = false;
    *slot = 0;
    if (!scope) return false;
    const aql_function_info* info = aql_function_info_of(scope);
    if (info && !info->has_variables && !scope->c.n) return false;
    return find_local(scope, name, distance, slot, is_var);
}

// aql_lookup_variable with the global hash of the name given.
aql_value* lookup_variable(aql_node* scope, const char* name, std::uint32_t hash, int* distance, std::intptr_t* slot,
                           bool* is_var) {
    if (lookup_local(scope, name, distance, slot, is_var)) return nullptr;
    if (aql_current)
        if (aql_global_entry* e = table_find(aql_current->globals, name, hash)) {
            *distance = aql_distance_global;
            return &pinned(e)->value;
        }
    if (glob_made)
        if (aql_global_entry* e = table_find(glob_table(), name, hash)) {
            *distance = aql_distance_global;
            return &e->value;
        }
    *distance = aql_distance_unbound;
    return nullptr;
}

// aql_declare_global with the global hash of the name given.
aql_value* declare_global(const char* name, std::uint32_t hash) {
    if (view.replay) {
        // Parsed again: the global this declaration made the first time.
        if (aql_global_entry* e = table_find(aql_current->globals, name, hash, UINT32_MAX)) {
            if (e->serial >= view.limit) view.limit = e->serial + 1;
            return &pinned(e)->value;
        }
    }
    return &pinned(table_add(aql_current->globals, name, hash))->value;
}

} // namespace

aql_value* aql_lookup_variable(aql_node* scope, const char* name, int* distance, std::intptr_t* slot, bool* is_var) {
    return lookup_variable(scope, name, aql_global_hash(name), distance, slot, is_var);
}

aql_value* aql_bind_global(aql_node* scope, const char* name, int* distance, std::intptr_t* slot, bool* is_var) {
    return aql_bind_global_hashed(scope, name, aql_global_hash(name), distance, slot, is_var);
}

aql_value* aql_lookup_variable_hashed(aql_node* scope, const char* name, std::uint32_t hash, int* distance,
                                      std::intptr_t* slot, bool* is_var) {
    return lookup_variable(scope, name, hash, distance, slot, is_var);
}

aql_value* aql_bind_global_hashed(aql_node* scope, const char* name, std::uint32_t hash, int* distance,
                                  std::intptr_t* slot, bool* is_var) {
    if (!view.replay || !aql_current) {
        aql_value* cell = lookup_variable(scope, name, hash, distance, slot, is_var);
        if (*distance != aql_distance_unbound) return cell;
        *distance = aql_distance_global;
        return declare_global(name, hash);
    }
    // Parsed again: the globals' chain walked once, for the entry the lookup sees and for the one
    // the declaration made the first time (the first of the name in the chain).
    if (lookup_local(scope, name, distance, slot, is_var)) return nullptr;
    const std::uint32_t limit = view.limit;
    aql_global_entry* first = nullptr;
    const aql_hash_table& t = aql_current->globals;
    if (t.buckets)
        for (aql_global_entry* e = t.buckets[bucket_of(t, hash)]; e; e = e->next)
            if (e->hash == hash && same_name(e->name, name)) {
                if (e->serial < limit) {
                    *distance = aql_distance_global;
                    return &pinned(e)->value;
                }
                if (!first) first = e;
            }
    *distance = aql_distance_global;
    if (glob_made)
        if (aql_global_entry* e = table_find(glob_table(), name, hash)) return &e->value;
    if (first) {
        if (first->serial >= view.limit) view.limit = first->serial + 1;
        return &pinned(first)->value;
    }
    return &pinned(table_add(aql_current->globals, name, hash))->value;
}

namespace {

// One bit for the hashes of the function names declared so far, in any program: a name whose
// bit is clear names no function in any scope, and the walk of the symbol lists is skipped
// (most calls of an import script go to built-in functions; its include file declares some
// forty functions, which leave few of 4096 bits set).
std::uint64_t function_name_bits[64];

unsigned function_name_bit(std::uint32_t hash) { return (hash * 0x9E3779B1u) >> 20; }

} // namespace

void aql_note_function_name(std::uint32_t hash) {
    const unsigned bit = function_name_bit(hash);
    function_name_bits[bit >> 6] |= std::uint64_t{1} << (bit & 63);
}

aql_node* aql_find_function(aql_node* scope, const char* name, int* distance) {
    int d = 0;
    const std::uint32_t name_hash = aql_name_hash(name);
    const unsigned bit = function_name_bit(name_hash);
    if (!(function_name_bits[bit >> 6] & (std::uint64_t{1} << (bit & 63)))) return nullptr;
    const std::intptr_t hash = name_hash;
    for (aql_node* s = scope; s; s = s->c.n, ++d)
        for (aql_node* sym = s->b.n; sym; sym = sym->next)
            // The symbol is "+name" with the name's hash.
            if (sym->kind == sym_function && sym->d.i == hash && std::strcmp(sym->a.t + 1, name) == 0) {
                *distance = d;
                return sym->c.n;
            }
    return nullptr;
}

std::intptr_t aql_declare_local(aql_node* scope, const char* name) {
    aql_context* c = aql_current;
    aql_node* sym = c->new_node(sym_local, c->current_position);
    sym->a.t = c->pool_text(name, name + std::strlen(name));
    sym->b.i = (scope->b.n ? scope->b.n->b.i : 0) + 1;
    sym->c.p = &c->empty_value;
    sym->next = scope->b.n;
    scope->b.n = sym;
    if (aql_function_info* info = aql_function_info_of(scope)) {
        info->slot_count = static_cast<int>(sym->b.i) + 1;
        info->has_variables = true;
    }
    return sym->b.i;
}

aql_value* aql_declare_global(const char* name) { return declare_global(name, aql_global_hash(name)); }

bool aql_set_text_binding(bool on) {
    const bool old = text_binding;
    text_binding = on;
    return old;
}

namespace {

// Whether the entry's name is the prefix ("$" or none) followed by the n characters at at.
inline bool entry_named(const aql_global_entry* e, bool dollar, const char* at, std::size_t n) {
    const char* name = e->name;
    if (dollar && *name++ != '$') return false;
    for (std::size_t i = 0; i < n; ++i)
        if (name[i] != at[i]) return false;
    return name[n] == 0;
}

} // namespace

std::uint32_t aql_mentioned_name_hash(const char* at, std::size_t& n, bool dollar) {
    const std::size_t kept = dollar ? 30 : 31;
    if (n > kept) n = kept;
    aql_global_hasher hasher;
    if (dollar) hasher.add('$');
    for (std::size_t i = 0; i < n; ++i) hasher.add(at[i]);
    std::uint32_t h;
    if (!hasher.hash(&h)) {
        char name[32];
        std::size_t k = 0;
        if (dollar) name[k++] = '$';
        std::memcpy(name + k, at, n);
        name[k + n] = 0;
        h = aql_global_hash(name);
    }
    return h;
}

void aql_last_global_mentions(const char* begin, const char* end, std::vector<aql_global_mention>* out) {
    if (!aql_current || !aql_current->globals.buckets || !aql_current->globals.size_inverse || !begin || end <= begin)
        return;
    const aql_hash_table& t = aql_current->globals;
    const std::size_t first = out ? out->size() : 0;
    // Every entry of the name (the scanner keeps a name's first 31 characters), hashed where it
    // stands in the text.
    auto mention = [&](const char* at, const char* stop, bool dollar) {
        std::size_t n = static_cast<std::size_t>(stop - at);
        const std::uint32_t h = aql_mentioned_name_hash(at, n, dollar);
        for (aql_global_entry* e = t.buckets[bucket_of(t, h)]; e; e = e->next) {
            if (e->hash != h || !entry_named(e, dollar, at, n)) continue;
            if (!out) {
                e->marks |= aql_global_pinned;
            } else if (!(e->marks & aql_global_seen)) {
                e->marks |= aql_global_seen;
                out->push_back({dollar ? at - 1 : at, e});
            }
        }
    };
    // From the end backwards: the first time an entry is met is its last mention.
    const char* p = end;
    while (p > begin) {
        if (!aql_name_char_kind(p[-1])) {
            --p;
            continue;
        }
        const char* q = p - 1;
        while (q > begin && aql_name_char_kind(q[-1])) --q;
        // A name may start at the run's start or at a letter after a digit or "_" (a number
        // followed at once by a name), the last first.
        for (const char* r = p; r > q;) {
            --r;
            if (aql_name_char_kind(*r) == 1 && (r == q || aql_name_char_kind(r[-1]) != 1)) {
                mention(r, p, false);
                if (r == q && q > begin && q[-1] == '$') mention(r, p, true);
            }
        }
        p = q;
    }
    if (!out) return;
    std::reverse(out->begin() + static_cast<std::ptrdiff_t>(first), out->end());
    for (std::size_t i = first; i < out->size(); ++i) (*out)[i].entry->marks &= static_cast<std::uint8_t>(~aql_global_seen);
}

void aql_note_global_mention(const aql_noted_mention& m, std::vector<aql_global_mention>* out) {
    if (!aql_current || !aql_current->globals.buckets || !aql_current->globals.size_inverse) return;
    const aql_hash_table& t = aql_current->globals;
    for (aql_global_entry* e = t.buckets[bucket_of(t, m.hash)]; e; e = e->next) {
        if (e->hash != m.hash || (e->marks & aql_global_seen) || !entry_named(e, m.dollar, m.at + m.dollar, m.length)) continue;
        e->marks |= aql_global_seen;
        out->push_back({m.at, e});
    }
}

void aql_end_global_mentions(std::vector<aql_global_mention>* out, std::size_t first) {
    std::reverse(out->begin() + static_cast<std::ptrdiff_t>(first), out->end());
    for (std::size_t i = first; i < out->size(); ++i) (*out)[i].entry->marks &= static_cast<std::uint8_t>(~aql_global_seen);
}

aql_global_view& aql_current_global_view() { return view; }
std::uint32_t aql_next_global_serial() { return next_serial; }
void aql_set_statement_tree_budget(std::size_t bytes) { tree_budget = bytes; }
std::size_t aql_statement_tree_budget() { return tree_budget; }
void aql_set_text_release_block(std::size_t bytes) { release_block = bytes; }
std::size_t aql_text_release_block() { return release_block; }

aql_value* aql_declare_glob(const char* name) {
    glob_made = true;
    return &table_add(glob_table(), name, aql_global_hash(name))->value;
}

aql_value* aql_context::slot_of_outer(int distance, std::intptr_t slot) {
    if (distance >= 0) {
        aql_frame* f = current_frame;
        for (int i = 0; i < distance && f; ++i) f = f->static_link;
        if (f && f->base) return f->base + slot;
    }
    scratch_invalid.kind = aql_kind_invalid;
    return &scratch_invalid;
}

namespace {

// The value a var parameter refers to for an argument that is a plain variable.
aql_value* reference_target(aql_context* c, const aql_node* e) {
    if (!e || (e->kind & aql_kind_mask) != ex_designator) return nullptr;
    const aql_designator* d = e->a.des;
    if (d->qualifiers || (d->flags & des_element_relative) || d->distance == aql_distance_unbound) return nullptr;
    aql_value* v = c->slot_of(d->distance, d->slot, d->cell);
    if ((d->flags & des_var_parameter) && v->kind == aql_kind_reference) v = v->ref;
    return v;
}

} // namespace

void aql_context::call_user_function(aql_node* f, const aql_node* arguments, int distance, aql_value* result) {
    aql_function_info* info = aql_function_info_of(f);
    aql_frame frame;
    frame.dynamic_link = current_frame;
    frame.static_link = current_frame;
    for (int i = 0; i < distance && frame.static_link; ++i) frame.static_link = frame.static_link->static_link;
    frame.base = stack_top;
    aql_value* top = stack_top + info->slot_count;
    if (top - stack_base > aql_stack_slots - 1 || aql_native_stack_low()) {
        aql_report_message(191, aql_severity, "aql stack overflow");
        return;
    }
    stack_top = top;
    for (aql_value* v = frame.base; v < top; ++v) *v = aql_value_invalid();
    // Arguments bind from the last to the first.
    const aql_node* args[aql_argument_array];
    int count = 0;
    for (const aql_node* a = arguments; a && count < aql_argument_array; a = a->next) args[count++] = a;
    int n = info->parameter_count;
    for (int k = n; k >= 1; --k) {
        int index = k - n + count - 1;
        aql_node* param = info->parameters[k];
        aql_value* slot = frame.base + k;
        if (index < 0) {
            aql_report_message(104, aql_severity, "error in argument list");
            continue;
        }
        const aql_node* expression = args[index]->a.n;
        if (param && param->c.i) {
            if (aql_value* target = reference_target(this, expression)) {
                slot->kind = aql_kind_reference;
                slot->ref = target;
            }
        } else {
            aql_evaluate_fast(this, expression, slot);
        }
    }
    if (count > n) aql_report_message(104, aql_severity, "error in argument list");
    aql_node* saved_scope = current_scope;
    const char* saved_position = current_position;
    current_scope = f;
    current_frame = &frame;
    if (f->a.n == aql_forward_marker()) {
        aql_report_message(176, aql_severity, "function body not found for forward declared function");
    } else {
        execute(f->a.n);
        if (stop_flag && !quiet_quit) aql_report_message(173, aql_severity, "aql quit or fault");
    }
    current_frame = frame.dynamic_link;
    current_scope = saved_scope;
    current_position = saved_position;
    aql_value_copy(result, frame.base);
    for (aql_value* v = frame.base; v < top; ++v) aql_value_clear(v);
    stack_top = frame.base;
}

void aql_context::call_with_argument_array(aql_node* f, aql_value** arguments, int distance, aql_value* result) {
    struct sigaction old_int, old_fpe;
    aql_install_handlers(&old_int, &old_fpe);
    aql_function_info* info = aql_function_info_of(f);
    aql_frame frame;
    frame.dynamic_link = current_frame;
    frame.static_link = current_frame;
    for (int i = 0; i < distance && frame.static_link; ++i) frame.static_link = frame.static_link->static_link;
    frame.base = stack_top;
    aql_value* top = stack_top + info->slot_count;
    if (top - stack_base > aql_stack_slots - 1 || aql_native_stack_low()) {
        aql_report_message(191, aql_severity, "aql stack overflow");
        aql_restore_handlers(&old_int, &old_fpe);
        return;
    }
    stack_top = top;
    for (aql_value* v = frame.base; v < top; ++v) *v = aql_value_invalid();
    int count = 0;
    while (arguments && arguments[count] && count < aql_argument_array) ++count;
    int n = info->parameter_count;
    const char* saved_position = current_position;
    current_position = f->position;
    for (int k = n; k >= 1; --k) {
        int index = k - n + count - 1;
        aql_node* param = info->parameters[k];
        aql_value* slot = frame.base + k;
        if (index < 0) {
            aql_report_message(104, aql_severity, "error in argument list");
            continue;
        }
        if (param && param->c.i) {
            slot->kind = aql_kind_reference;
            slot->ref = arguments[index];
        } else {
            aql_value_assign(slot, arguments[index]);
        }
    }
    if (count > n) aql_report_message(104, aql_severity, "error in argument list");
    aql_node* saved_scope = current_scope;
    current_scope = f;
    current_frame = &frame;
    if (f->a.n == aql_forward_marker()) {
        aql_report_message(176, aql_severity, "function body not found for forward declared function");
    } else {
        execute(f->a.n);
        if (stop_flag && !quiet_quit) aql_report_message(173, aql_severity, "aql quit or fault");
    }
    current_frame = frame.dynamic_link;
    current_scope = saved_scope;
    current_position = saved_position;
    aql_value_copy(result, frame.base);
    for (aql_value* v = frame.base; v < top; ++v) aql_value_clear(v);
    stack_top = frame.base;
    aql_restore_handlers(&old_int, &old_fpe);
}

aql_global_entry* aql_bind_global_entry(aql_node* scope, const char* name, std::uint32_t hash) {
    int distance;
    std::intptr_t slot;
    bool is_var;
    if (view.replay || !aql_current) {
        aql_bind_global_hashed(scope, name, hash, &distance, &slot, &is_var);
        return nullptr;
    }
    // As aql_bind_global_hashed: a local, a global of the program, one of the glob table, or
    // a global declared.
    if (lookup_local(scope, name, &distance, &slot, &is_var)) return nullptr;
    aql_hash_table& t = aql_current->globals;
    aql_global_entry** bucket = nullptr;
    if (t.buckets) {
        bucket = t.buckets + bucket_of(t, hash);
        fetch_next_buckets(bucket);
        if (aql_global_entry* e = chain_find(*bucket, name, hash, view.limit)) return pinned(e);
    }
    if (glob_made && table_find(glob_table(), name, hash)) return nullptr;
    return pinned(table_add(t, name, hash, bucket));
}

aql_value* aql_bind_global_again(aql_global_entry* e) {
    // The program's globals hold one entry of each name: parsed again, the binding is the one
    // the first parse found or declared, and the view grows past it as it did then.
    if (!view.replay || glob_made) return nullptr;
    if (e->serial >= view.limit) view.limit = e->serial + 1;
    return &e->value;
}
