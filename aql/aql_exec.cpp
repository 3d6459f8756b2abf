// aql/aql_exec.cpp - execution of statement lists.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include "aql/aql_impl.h"
#include "aql/aql_out.h"

namespace {

// Switch cases match only values of the same kind with equal payloads.
bool case_matches(const aql_value* selector, const aql_value* v, bool* ends) {
    *ends = false;
    if (selector->kind != v->kind) return false;
    switch (v->kind) {
    case aql_kind_real: return selector->d == v->d;
    case aql_kind_integer: return selector->i == v->i;
    case aql_kind_date: return selector->t == v->t;
    case aql_kind_string: {
        const char* a = aql_string_rep_text(selector->s);
        const char* b = aql_string_rep_text(v->s);
        return std::strcmp(a, b) == 0;
    }
    case aql_kind_object: return selector->o && v->o && selector->o->data == v->o->data;
    case aql_kind_boolean: return (selector->i != 0) == (v->i != 0);
    case aql_kind_invalid: return false;
    default: *ends = true; return false;
    }
}

} // namespace

// On a cache line's start: the statement loop does not run slower or faster with the size of
// the code linked before it.
__attribute__((aligned(64))) bool aql_context::execute(aql_node* list) {
    for (aql_node* s = list; s; s = s->next) {
        current_position = s->position;
        // The statements kept as text step through the debugger one by one when they run.
        if (debug_mode && s->kind != st_reparse) debug_prompt_step(s);
        if (!stop_flag) {
            switch (s->kind) {
            case st_assign: {
                aql_value* target = s->a.i == aql_distance_global ? s->b.cell : slot_of(static_cast<int>(s->a.i), s->b.i, nullptr);
                aql_value v = aql_value_invalid();
                aql_evaluate_fast(this, s->c.n, &v);
                aql_value_release(target);
                *target = v;
                break;
            }
            case st_if: {
                aql_value v = aql_value_invalid();
                aql_evaluate_fast(this, s->b.n, &v);
                if (v.kind != aql_kind_boolean) {
                    aql_print_type_error(170, aql_severity, "invalid if condition %s", &v, nullptr);
                    aql_value_release(&v);
                    break;
                }
                if (execute(v.i ? s->a.n : s->c.n)) return true;
                break;
            }
            case st_return:
                if (s->a.n) aql_evaluate_fast(this, s->a.n, current_frame->base);
                return true;
            case st_user_call: call_user_function(s->a.n, s->b.n, static_cast<int>(s->c.i), &result_value); break;
            default:
                if (execute_other(s)) return true;
                break;
            }
        }
        // A signal that arrived always set the stop flag, so the flag alone is tested here.
        if (stop_flag) {
            if (aql_signal_pending_flag) aql_check_signals();
            if (stop_flag == 2) aql_report_message(171, aql_severity, "floating point or integer overflow");
            return true;
        }
    }
    return false;
}

// The statements that are not on the hot path of loops and calls; true when one returned.
bool aql_context::execute_other(aql_node* s) {
    switch (s->kind) {
            case st_text: aql_output().put_bytes(s->a.t, static_cast<std::size_t>(s->b.t - s->a.t)); break;
            case st_nl: aql_output().put_bytes("\n", 1); break;
            case st_sp: {
                aql_value v = aql_value_invalid();
                evaluate_node(s->a.n, &v);
                if (v.kind == aql_kind_integer) aql_output().put_spaces(v.i);
                aql_value_release(&v);
                break;
            }
            case st_substitute: {
                aql_value v = aql_value_invalid(), w = aql_value_invalid(), p = aql_value_invalid();
                evaluate_node(s->a.n, &v);
                evaluate_node(s->b.n, &w);
                char letter = 'g';
                bool has_format = s->c.n != nullptr;
                if (has_format) {
                    letter = static_cast<char>(s->c.n->a.i);
                    evaluate_node(s->c.n->b.n, &p);
                }
                aql_output().put_value(&v, w.kind == aql_kind_integer ? w.i : 0, p.kind == aql_kind_integer ? p.i : -1,
                                       letter, has_format);
                aql_value_release(&v);
                aql_value_release(&w);
                aql_value_release(&p);
                break;
            }
            case st_if: {
                aql_value v = aql_value_invalid();
                evaluate_node(s->b.n, &v);
                if (v.kind != aql_kind_boolean) {
                    aql_print_type_error(170, aql_severity, "invalid if condition %s", &v, nullptr);
                    aql_value_release(&v);
                    break;
                }
                bool returned = execute(v.i ? s->a.n : s->c.n);
                return returned;
            }
            case st_while: {
                bool returned = false;
                while (true) {
                    aql_value v = aql_value_invalid();
                    evaluate_node(s->b.n, &v);
                    if (v.kind != aql_kind_boolean) {
                        aql_print_type_error(169, aql_severity, "not a boolean expression %s", &v, nullptr);
                        aql_value_release(&v);
                        break;
                    }
                    if (!v.i) break;
                    if (execute(s->a.n)) {
                        returned = true;
                        break;
                    }
                    if (stop_flag) break;
                }
                return returned;
            }
            case st_for: {
                aql_value g = aql_value_invalid();
                evaluate_node(s->c.n->a.n, &g);
                aql_value* var = current_frame->base + s->b.i;
                bool returned = false;
                if (g.kind != aql_kind_group) {
                    aql_print_type_error(168, aql_severity, "not a group %s", &g, nullptr);
                } else {
                    for (aql_group_node* n = aql_group_first(g.g); n; n = n->next) {
                        aql_value_assign(var, n->value);
                        if (execute(s->a.n)) {
                            returned = true;
                            break;
                        }
                        if (stop_flag) break;
                        if (n->next && s->c.n->b.n && execute(s->c.n->b.n)) {
                            returned = true;
                            break;
                        }
                    }
                }
                aql_value_release(var);
                var->kind = aql_kind_invalid;
                aql_value_release(&g);
                return returned;
            }
            case st_switch: {
                aql_value sel = aql_value_invalid();
                evaluate_node(s->b.n, &sel);
                bool done = false;
                bool returned = false;
                for (aql_node* k = s->a.n; k && !done; k = k->next) {
                    aql_value v = aql_value_invalid();
                    evaluate_node(k->b.n, &v);
                    bool ends;
                    bool match = case_matches(&sel, &v, &ends);
                    aql_value_release(&v);
                    if (match) {
                        returned = execute(k->a.n);
                        done = true;
                    } else if (ends) {
                        done = true;
                    }
                }
                if (!done) returned = execute(s->c.n);
                aql_value_release(&sel);
                return returned;
            }
            case st_return:
                if (s->a.n) evaluate_node(s->a.n, current_frame->base);
                return true;
            case st_file: {
                aql_string name;
                const char* text = nullptr;
                if (s->a.n) {
                    file_name_value(s->a.n, &name);
                    text = name.text();
                }
                if (s->c.i & 2)
                    open_data_file(text);
                else
                    open_output(text, s->c.i & 1, s->c.i & 8, s->c.i & 4);
                break;
            }
            case st_assign: {
                aql_value* target = s->a.i == aql_distance_global ? s->b.cell : slot_of(static_cast<int>(s->a.i), s->b.i, nullptr);
                aql_value v = aql_value_invalid();
                evaluate_node(s->c.n, &v);
                aql_value_release(target);
                *target = v;
                break;
            }
            case st_assign_var: {
                aql_value* target = slot_of(static_cast<int>(s->a.i), s->b.i, s->b.cell);
                if (target->kind == aql_kind_reference) target = target->ref;
                aql_value v = aql_value_invalid();
                evaluate_node(s->c.n, &v);
                aql_value_release(target);
                *target = v;
                break;
            }
            case st_assign_designator: {
                aql_value v = aql_value_invalid();
                evaluate_node(s->b.n, &v);
                assign_designator(s->a.des, &v, s->c.i & 1);
                aql_value_release(&v);
                break;
            }
            case st_user_call: call_user_function(s->a.n, s->b.n, static_cast<int>(s->c.i), &result_value); break;
            case st_call: call_named_function(s, &result_value); break;
            case st_reparse: return run_text_statements(s);
            default: break;  // function definitions, escape, include, declarations
            }
    return false;
}
