// aql/aql_query.cpp - designator values and attribute assignment, group operations, queries
// with their sort, and calls by name, by function value and of methods.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aql/aql_impl.h"

namespace {

bool values_equal(const aql_value* a, const aql_value* b) {
    aql_value valid = aql_value_invalid();
    double eps = aql_current ? aql_current->epsilon : 5e-16;
    short c = aql_value_compare(a, b, &valid, 8, eps);
    return valid.kind != aql_kind_invalid && c == 0;
}

// The name of a qualifier, or false when a computed one is not a string.
bool qualifier_name(aql_context* c, const aql_qualifier& q, std::string* name) {
    if (!q.expression) {
        name->assign(q.start, q.end);
        return true;
    }
    aql_value v = aql_value_invalid();
    c->evaluate_node(q.expression, &v);
    bool ok = v.kind == aql_kind_string;
    if (ok)
        *name = aql_string_rep_text(v.s);
    else
        aql_report_message(132, aql_severity, "cannot take variable attribute - not a string : ");
    aql_value_release(&v);
    return ok;
}

int element_number(const char* rest) {
    if (!*rest) return 0;
    for (const char* p = rest; *p; ++p)
        if (*p < '0' || *p > '9') return 0;
    return std::atoi(rest);
}

} // namespace

// --- designators ---------------------------------------------------------------------------

void aql_context::designator_value(const aql_designator* d, aql_value* result) {
    aql_value_clear(result);
    if (d->flags & des_element_relative) {
        if (current_element) aql_value_assign(result, current_element);
    } else if (d->distance == aql_distance_unbound) {
        for (aql_symbol_source* s = aql_symbol_sources(); s && result->kind == aql_kind_invalid; s = s->next)
            s->resolve(d->name, result);
    } else {
        const aql_value* v = d->distance == aql_distance_global ? d->cell : slot_of(d->distance, d->slot, nullptr);
        aql_value_assign(result, v);
    }
    if ((d->flags & des_var_parameter) && result->kind == aql_kind_reference) {
        aql_value* target = result->ref;
        result->kind = aql_kind_invalid;
        aql_value_assign(result, target);
    }
    if (!d->qualifiers) return;
    for (int i = 0; i < aql_max_qualifiers; ++i) {
        const aql_qualifier& q = d->qualifiers->entries[i];
        if (!q.start && !q.expression) break;
        std::string name;
        if (!qualifier_name(this, q, &name)) continue;
        aql_value next = aql_value_invalid();
        aql_get_attribute(result, name.c_str(), &next);
        aql_value_release(result);
        *result = next;
    }
}

void aql_context::assign_designator(const aql_designator* d, const aql_value* v, bool dynamic) {
    aql_value base = aql_value_invalid();
    aql_designator plain = *d;
    plain.qualifiers = nullptr;
    designator_value(&plain, &base);
    int count = 0;
    if (d->qualifiers)
        while (count < aql_max_qualifiers && (d->qualifiers->entries[count].start || d->qualifiers->entries[count].expression))
            ++count;
    for (int i = 0; i + 1 < count; ++i) {
        std::string name;
        if (!qualifier_name(this, d->qualifiers->entries[i], &name)) {
            aql_value_release(&base);
            return;
        }
        aql_value next = aql_value_invalid();
        aql_get_attribute(&base, name.c_str(), &next);
        aql_value_release(&base);
        base = next;
    }
    if (count > 0) {
        std::string name;
        if (qualifier_name(this, d->qualifiers->entries[count - 1], &name))
            aql_set_attribute(&base, name.c_str(), v, dynamic);
    }
    aql_value_release(&base);
}

namespace {
aql_getter group_attributes = nullptr;
} // namespace

void aql_set_group_attributes(aql_getter getter) { group_attributes = getter; }

void aql_get_attribute(const aql_value* v, const char* name, aql_value* result) {
    if (v->kind == aql_kind_object) {
        aql_object_get_member(v->o ? v->o->type : nullptr, v, name, result);
        return;
    }
    if (v->kind == aql_kind_group) {
        if (std::strcmp(name, "first") == 0) {
            if (v->g && v->g->first) aql_value_assign(result, v->g->first->value);
        } else if (std::strcmp(name, "tail") == 0) {
            if (v->g && v->g->first) {
                aql_value_release(result);
                result->kind = aql_kind_group;
                aql_group_tail(v->g, &result->g);
            }
        } else if (std::strncmp(name, "el_", 3) == 0) {
            if (aql_value* e = aql_group_element(v->g, element_number(name + 3))) aql_value_assign(result, e);
        } else if (group_attributes) {
            group_attributes(v, name, result);
        }
        return;
    }
    aql_report_error(5, aql_severity, "cannot take attribute - not an object", name);
}

void aql_set_attribute(aql_value* v, const char* name, const aql_value* nv, bool dynamic) {
    if (v->kind == aql_kind_object && v->o) {
        if (aql_object_set_member(v->o->type, v, name, nv, false) == 0) return;
        aql_object_set_dynamic(v->o, name, nv, dynamic);
        return;
    }
    if (v->kind == aql_kind_group) {
        aql_value* e = nullptr;
        if (std::strcmp(name, "first") == 0)
            e = v->g && v->g->first ? v->g->first->value : nullptr;
        else if (std::strncmp(name, "el_", 3) == 0)
            e = aql_group_element(v->g, element_number(name + 3));
        if (e) {
            aql_value_assign(e, nv);
            return;
        }
    }
    aql_report_error(181, aql_severity, "left side of assignment is invalid or cannot be modified. ", name);
}

// --- group operations ----------------------------------------------------------------------

namespace {

// A group the result may change: the operand itself when nothing else holds it, else a copy.
aql_group* own_group(const aql_value* g, bool in_place) {
    int holders = g->g->refs - (in_place ? 1 : 0);
    if (holders <= 1) {
        ++g->g->refs;
        return g->g;
    }
    aql_group* copy;
    aql_group_copy(g->g, &copy);
    return copy;
}

void set_group(aql_value* result, aql_group* g) {
    aql_value_release(result);
    result->kind = aql_kind_group;
    result->g = g;
}

} // namespace

void aql_group_concat(aql_value* result, const aql_value* left, const aql_value* right, bool in_place) {
    aql_group* g = own_group(left, in_place);
    aql_group* r = right->g;
    if (r == g) {
        // Concatenating a group with itself: copy the elements first.
        aql_group* copy;
        aql_group_copy(r, &copy);
        for (aql_group_node* n = copy->first; n; n = n->next) aql_group_append(g, n->value);
        aql_group_release(&copy);
    } else if (r->refs == 1 && r->first) {
        // Nobody else holds the right group: move its nodes over.
        if (g->last)
            g->last->next = r->first;
        else
            g->first = r->first;
        g->last = r->last;
        r->first = r->last = nullptr;
    } else {
        for (aql_group_node* n = r->first; n; n = n->next) aql_group_append(g, n->value);
    }
    set_group(result, g);
}

void aql_group_append_value(aql_value* result, const aql_value* group, const aql_value* v, bool in_place) {
    aql_group* g = own_group(group, in_place);
    aql_group_append(g, v);
    set_group(result, g);
}

void aql_group_prepend_value(aql_value* result, const aql_value* v, const aql_value* group, bool in_place) {
    aql_group* g = own_group(group, in_place);
    aql_group_prepend(g, v);
    set_group(result, g);
}

bool aql_group_contains(const aql_value* group, const aql_value* v) {
    for (aql_group_node* n = aql_group_first(group->g); n; n = n->next)
        if (values_equal(n->value, v)) return true;
    return false;
}

void aql_group_difference(aql_value* result, const aql_value* left, const aql_value* right) {
    aql_group* g;
    aql_group_new(&g);
    for (aql_group_node* n = aql_group_first(left->g); n; n = n->next)
        if (!aql_group_contains(right, n->value)) aql_group_append(g, n->value);
    set_group(result, g);
}

void aql_group_remove_value(aql_value* result, const aql_value* group, const aql_value* v) {
    aql_group* g;
    aql_group_new(&g);
    for (aql_group_node* n = aql_group_first(group->g); n; n = n->next)
        if (!values_equal(n->value, v)) aql_group_append(g, n->value);
    set_group(result, g);
}

void aql_group_intersection(aql_value* result, const aql_value* left, const aql_value* right) {
    aql_group* g;
    aql_group_new(&g);
    for (aql_group_node* n = aql_group_first(left->g); n; n = n->next)
        if (aql_group_contains(right, n->value)) aql_group_append(g, n->value);
    set_group(result, g);
}

void aql_group_union(aql_value* result, const aql_value* left, const aql_value* right) {
    aql_group* g;
    aql_group_copy(left->g, &g);
    aql_value lv = aql_value_invalid();
    lv.kind = aql_kind_group;
    lv.g = left->g;
    for (aql_group_node* n = aql_group_first(right->g); n; n = n->next)
        if (!aql_group_contains(&lv, n->value)) aql_group_append(g, n->value);
    set_group(result, g);
}

// --- queries -------------------------------------------------------------------------------

void aql_context::evaluate_query(const aql_query* q, const aql_value* group, aql_value* result) {
    aql_value* saved_element = current_element;
    aql_value selected = aql_value_invalid();
    if (q->where) {
        aql_value_set_new_group(&selected);
        for (aql_group_node* n = aql_group_first(group->g); n; n = n->next) {
            current_element = n->value;
            aql_value cond = aql_value_invalid();
            evaluate_node(q->where, &cond);
            if (cond.kind == aql_kind_boolean && cond.i) aql_group_append(selected.g, n->value);
            aql_value_release(&cond);
        }
    } else {
        aql_value_assign(&selected, group);
    }
    if (q->sort_keys) {
        aql_value sorted = aql_value_invalid();
        sort_group(&selected, q->sort_keys, &sorted);
        aql_value_release(&selected);
        selected = sorted;
    }
    if (q->select) {
        aql_value projected = aql_value_invalid();
        aql_value_set_new_group(&projected);
        for (aql_group_node* n = aql_group_first(selected.g); n; n = n->next) {
            current_element = n->value;
            aql_value item = aql_value_invalid();
            if (!q->select->next) {
                evaluate_node(q->select->a.n, &item);
            } else {
                aql_value_set_new_group(&item);
                for (aql_node* s = q->select; s; s = s->next) {
                    aql_value v = aql_value_invalid();
                    evaluate_node(s->a.n, &v);
                    aql_group_append_move(item.g, &v);
                }
            }
            aql_group_append_move(projected.g, &item);
        }
        aql_value_release(&selected);
        selected = projected;
    }
    current_element = saved_element;
    aql_value_release(result);
    *result = selected;
}

namespace {

// The first key is held in the record, so that merging compares records that lie side by side;
// further keys lie in a block of their own.
struct sort_record {
    aql_value* element;
    aql_value* more_keys;  // keys 1 onwards, null with one key
    std::size_t order;     // position in the group: a later record counts as higher when unordered
    aql_value first_key;

    aql_value* key(std::size_t k) { return k == 0 ? &first_key : &more_keys[k - 1]; }
    const aql_value* key(std::size_t k) const { return k == 0 ? &first_key : &more_keys[k - 1]; }
};

// -1, 0, 1 for key k of a and b (a earlier in the group than b unless reversed by the caller).
int compare_key(aql_context* c, const aql_value* x, const aql_value* y, bool* equal) {
    *equal = false;
    if (x->kind != y->kind) {
        aql_print_type_error(166, aql_severity, "sorting on different types of attributes %s", x, y);
        return 2;  // unordered: the later record counts as higher
    }
    switch (x->kind) {
    case aql_kind_real:
        if (c->epsilon * std::fabs(x->d + y->d + 1e-199) > std::fabs(x->d - y->d)) {
            *equal = true;
            return 0;
        }
        return x->d < y->d ? -1 : 1;
    case aql_kind_integer:
        if (x->i == y->i) {
            *equal = true;
            return 0;
        }
        return x->i < y->i ? -1 : 1;
    case aql_kind_date:
        if (x->t == y->t) {
            *equal = true;
            return 0;
        }
        return x->t < y->t ? -1 : 1;
    case aql_kind_string: {
        int r = std::strcmp(aql_string_rep_text(x->s), aql_string_rep_text(y->s));
        if (r == 0) *equal = true;
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    case aql_kind_object:
        if (x->o && y->o && x->o->data == y->o->data) {
            *equal = true;
            return 0;
        }
        return 2;
    case aql_kind_boolean: {
        bool a = x->i != 0, b = y->i != 0;
        if (a == b) {
            *equal = true;
            return 0;
        }
        return a ? 1 : -1;
    }
    default:
        aql_report_message(167, aql_severity, "invalid sort clause");
        *equal = true;
        return 0;
    }
}

struct key_info {
    bool ascending;
    bool grouping;
};

// Strict order of two records over the keys; unordered pairs keep their group order.
bool record_less(aql_context* c, const sort_record& a, const sort_record& b, const std::vector<key_info>& keys) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
        bool equal;
        int r = compare_key(c, a.key(k), b.key(k), &equal);
        if (equal) continue;
        if (r == 2) return a.order < b.order;
        if (!keys[k].ascending) r = -r;
        return r < 0;
    }
    return a.order < b.order;
}

bool records_equal_at(aql_context* c, const sort_record& a, const sort_record& b, std::size_t k) {
    bool equal;
    (void)compare_key(c, a.key(k), b.key(k), &equal);
    return equal;
}

// Appends the elements of records [from, to) that are equal on the keys before `level`,
// forming sub-groups at levels whose key asks for grouping.
void emit_level(aql_context* c, const std::vector<sort_record>& r, std::size_t from, std::size_t to, std::size_t level,
                const std::vector<key_info>& keys, aql_group* out) {
    if (level >= keys.size()) {
        for (std::size_t i = from; i < to; ++i) aql_group_append(out, r[i].element);
        return;
    }
    std::size_t i = from;
    while (i < to) {
        std::size_t j = i + 1;
        while (j < to && records_equal_at(c, r[i], r[j], level)) ++j;
        if (keys[level].grouping) {
            aql_value sub = aql_value_invalid();
            aql_value_set_new_group(&sub);
            emit_level(c, r, i, j, level + 1, keys, sub.g);
            aql_group_append_move(out, &sub);
        } else {
            emit_level(c, r, i, j, level + 1, keys, out);
        }
        i = j;
    }
}

} // namespace

void aql_context::sort_group(const aql_value* group, const aql_node* key_list, aql_value* result) {
    std::vector<key_info> keys;
    for (const aql_node* k = key_list; k; k = k->next)
        keys.push_back({(k->c.i & sort_ascending) != 0, (k->c.i & sort_grouping) != 0});
    std::vector<sort_record> records;
    aql_value* saved_element = current_element;
    std::size_t order = 0;
    for (aql_group_node* n = aql_group_first(group->g); n; n = n->next) {
        sort_record rec;
        rec.element = n->value;
        rec.order = order++;
        rec.first_key = aql_value_invalid();
        rec.more_keys = keys.size() > 1 ? static_cast<aql_value*>(mem_alloc(sizeof(aql_value) * (keys.size() - 1)))
                                        : nullptr;
        current_element = n->value;
        std::size_t i = 0;
        for (const aql_node* k = key_list; k; k = k->next, ++i) {
            *rec.key(i) = aql_value_invalid();
            evaluate_node(k->a.n, rec.key(i));
        }
        records.push_back(rec);
    }
    current_element = saved_element;
    // A bottom-up merge sort: stable, O(n log n) and free of recursion per element, so that a
    // large group that is already sorted costs no more than any other.
    std::vector<sort_record> buffer(records.size());
    for (std::size_t width = 1; width < records.size(); width *= 2) {
        for (std::size_t lo = 0; lo < records.size(); lo += 2 * width) {
            std::size_t mid = lo + width < records.size() ? lo + width : records.size();
            std::size_t hi = lo + 2 * width < records.size() ? lo + 2 * width : records.size();
            std::size_t a = lo, b = mid, o = lo;
            while (a < mid && b < hi)
                buffer[o++] = record_less(this, records[b], records[a], keys) ? records[b++] : records[a++];
            while (a < mid) buffer[o++] = records[a++];
            while (b < hi) buffer[o++] = records[b++];
        }
        records.swap(buffer);
    }
    aql_value out = aql_value_invalid();
    aql_value_set_new_group(&out);
    emit_level(this, records, 0, records.size(), 0, keys, out.g);
    for (sort_record& rec : records) {
        aql_value_release(&rec.first_key);  // set even without keys
        for (std::size_t i = 1; i < keys.size(); ++i) aql_value_release(rec.key(i));
        mem_free(rec.more_keys);
    }
    aql_value_release(result);
    *result = out;
}

// --- calls ---------------------------------------------------------------------------------

namespace {

struct argument_array {
    aql_value* values;
    int count;
    explicit argument_array(int n) : count(n) {
        values = static_cast<aql_value*>(mem_alloc(sizeof(aql_value) * aql_argument_array));
        // An invalid value is all zero bytes (aql_value_invalid).
        std::memset(static_cast<void*>(values), 0, sizeof(aql_value) * aql_argument_array);
    }
    ~argument_array() {
        for (int i = 0; i < aql_argument_array; ++i) aql_value_release(&values[i]);
        mem_free(values);
    }
};

} // namespace

void aql_context::call_named_function(const aql_node* call, aql_value* result) {
    const aql_node* args[aql_argument_array];
    int count = 0;
    for (const aql_node* a = call->b.n; a && count < aql_max_arguments; a = a->next) args[count++] = a;
    argument_array array(count);
    for (int i = count - 1; i >= 0; --i) evaluate_node(args[i]->a.n, &array.values[i]);
    const aql_designator* d = call->a.des;
    if (!d->qualifiers && !(d->flags & des_element_relative) && d->distance == aql_distance_unbound) {
        dispatch_builtin(d->name, array.values, count, result);
        return;
    }
    aql_value callee = aql_value_invalid();
    designator_value(d, &callee);
    if (callee.kind == aql_kind_function && callee.fn) {
        aql_context* owner = callee.f.program ? callee.f.program : this;
        aql_context* saved = aql_current;
        aql_current = owner;
        ++owner->active;
        owner->call_user_function(callee.fn, call->b.n, 0, result);
        --owner->active;
        aql_current = saved;
    } else if (callee.kind == aql_kind_method) {
        call_method(&callee, array.values, count, call->b.n, result);
    } else {
        aql_report_message(136, aql_severity, "unrecognised function called");
    }
    aql_value_release(&callee);
}

void aql_context::dispatch_builtin(const char* name, aql_value* args, int count, aql_value* result,
                                   aql_dispatch_memo* memo) {
    if (aql_native_stack_low()) {
        aql_report_message(191, aql_severity, "aql stack overflow");
        return;
    }
    int start = deferred_next;
    deferred_errors[start].severity = -1;
    if (deferred_next < aql_deferred_slots - 1) ++deferred_next;
    const char* saved_name = dispatch_name;
    dispatch_name = name;
    bool done = false;
    auto clear_held = [&]() {
        for (int i = start + 1; i < aql_deferred_slots; ++i) {
            aql_deferred_error& e = deferred_errors[i];
            delete e.format;
            delete e.operand;
            e.format = e.operand = nullptr;
            e.severity = 0;
        }
    };
    // The memo answers for the libraries as they are now what they answered before.
    if (memo && (!memo->valid || memo->generation != aql_library_generation())) {
        memo->forget();
        memo->generation = aql_library_generation();
        memo->holds = aql_libraries_holding(name, &memo->holders);
        if (memo->holds)
            for (int i = 0; i < memo->holders.count; ++i) {
                memo->descriptors[i] = aql_value_invalid();
                memo->holders.libraries[i]->find(name, &memo->descriptors[i]);
            }
        for (int i = memo->holds ? memo->holders.count : 0; i < aql_library_holders::capacity; ++i)
            memo->descriptors[i] = aql_value_invalid();
        memo->valid = memo->generation == aql_library_generation();
        if (!memo->valid) {
            for (aql_value& d : memo->descriptors) aql_value_clear(&d);
            memo = nullptr;
        }
    }
    auto ask = [&](aql_function_library* lib, int holder) {
        aql_value descriptor = aql_value_invalid();
        if (holder >= 0)
            aql_value_assign(&descriptor, &memo->descriptors[holder]);
        else
            lib->find(name, &descriptor);
        if (descriptor.kind == aql_kind_object) {
            auto* row = static_cast<const aql_builtin_row*>(descriptor.o->data);
            // A row without a function is never called.
            if (row->function) {
                long before = deferred_total;
                row->function(&descriptor, args, count, result);
                if (deferred_total == before) done = true;
            }
        }
        aql_value_release(&descriptor);
    };
    // Each library in turn; those known not to hold the name are passed over, as long as no
    // library was registered or unregistered meanwhile (then the walk goes on along the list).
    aql_library_holders holders;
    aql_function_library* from = aql_function_libraries();
    if (memo ? memo->holds : aql_libraries_holding(name, &holders)) {
        if (memo) holders = memo->holders;
        const unsigned long generation = aql_library_generation();
        from = nullptr;
        for (int i = 0; i < holders.count && !done; ++i) {
            ask(holders.libraries[i], memo ? i : -1);
            if (aql_library_generation() != generation) {
                from = holders.libraries[i]->next;
                break;
            }
        }
    }
    for (aql_function_library* lib = from; lib && !done; lib = lib->next) ask(lib, -1);
    for (aql_callable_source* cs = aql_callable_sources(); cs && !done; cs = cs->next_callable) {
        if (!cs->source) continue;
        aql_value obj = aql_value_invalid();
        cs->source->resolve(name, &obj);
        if (obj.kind == aql_kind_object && obj.o && obj.o->type && obj.o->type->callables) {
            long before = deferred_total;
            obj.o->type->callables->hook(&obj, args, count, result);
            if (deferred_total == before) done = true;
        }
        aql_value_release(&obj);
    }
    dispatch_name = saved_name;
    if (!done) {
        // Report what this dispatch held back as ordinary errors, in order.
        std::vector<aql_deferred_error> held;
        for (int i = start + 1; i < deferred_next + 1 && i < aql_deferred_slots; ++i)
            if (deferred_errors[i].severity >= 0 && deferred_errors[i].format) {
                held.push_back(deferred_errors[i]);
                deferred_errors[i].format = deferred_errors[i].operand = nullptr;
            }
        int saved_next = deferred_next;
        deferred_next = 0;
        if (held.empty()) aql_report_message(136, aql_severity, "unrecognised function called");
        for (aql_deferred_error& e : held) {
            if (e.finished_text)
                aql_report_text(e.format->text(), e.number);
            else
                aql_report_error(e.number, e.severity, e.format->text(),
                                 e.operand && e.operand->length() ? e.operand->text() : nullptr);
            delete e.format;
            delete e.operand;
        }
        deferred_next = saved_next;
    }
    clear_held();
    deferred_next = start;
    deferred_errors[start].severity = 0;
}

void aql_context::call_method(const aql_value* method, aql_value* args, int count, const aql_node* arguments,
                              aql_value* result) {
    const aql_node* exprs[aql_argument_array];
    int n = 0;
    for (const aql_node* a = arguments; a && n < aql_argument_array; a = a->next) exprs[n++] = a->a.n;
    struct write_back {
        int slot;
        aql_value* variable;
    };
    for (const aql_method* m = method->m; m; m = m->next_overload) {
        std::vector<write_back> backs;
        bool match = true;
        int i = 0;
        const aql_parameter* p = m->parameters;
        for (; p && p->mode && i < count; ++p, ++i) {
            if (p->mode == 2) {
                const aql_node* e = exprs[i];
                if (!e || (e->kind & aql_kind_mask) != ex_designator || e->a.des->qualifiers ||
                    e->a.des->distance == aql_distance_unbound || (e->a.des->flags & des_element_relative)) {
                    match = false;
                    break;
                }
                aql_value* var = slot_of(e->a.des->distance, e->a.des->slot, e->a.des->cell);
                if ((e->a.des->flags & des_var_parameter) && var->kind == aql_kind_reference) var = var->ref;
                aql_value_assign(&args[i], var);
                backs.push_back({i, var});
            } else {
                if (args[i].kind != p->kind) {
                    match = false;
                    break;
                }
                if (p->kind == aql_kind_object && p->type && (!args[i].o || args[i].o->type != p->type)) {
                    match = false;
                    break;
                }
            }
        }
        if (match && i == count && !(p && p->mode)) {
            aql_value self = aql_value_invalid();
            self.kind = aql_kind_object;
            self.o = method->bound;
            aql_object_record_ref(self.o);
            m->function(&self, args, result);
            aql_value_release(&self);
            for (const write_back& b : backs) aql_value_assign(b.variable, &args[b.slot]);
            return;
        }
    }
    std::string list;
    for (const aql_method* m = method->m; m; m = m->next_overload) {
        list += "\n         ";
        list += m->name;
        list += " ( ";
        bool first = true;
        for (const aql_parameter* p = m->parameters; p && p->mode; ++p) {
            if (!first) list += ", ";
            first = false;
            if (p->kind == aql_kind_object && p->type)
                list += p->type->name;
            else if (const char* kn = aql_kind_name(p->kind))
                list += kn;
        }
        list += " )";
    }
    aql_report_error(189, aql_severity, "method argument error : valid arguments are : %s", list.c_str());
}
