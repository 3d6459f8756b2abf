// aql/parser_expr.cpp - the expression parser and the designator parser.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <string>

#include "aql/aql_impl.h"

aql_node* aql_parse_call(aql_context* c, char** cursor, const char* name, const char* position, aql_node* scope);

namespace {

bool is_letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

constexpr int max_expression_depth = 3000;

// True when the next character after blanks ends an operand for every level of the expression
// parser: no operator or clause keyword starts with it, so each level would find none.
inline bool operand_ends(const char* c) {
    const char ch = *aql_skip_blanks(const_cast<char*>(c));
    return ch == ',' || ch == ')' || ch == '}' || ch == ']' || ch == 0;
}

aql_node* binary(aql_context* c, std::uint16_t kind, aql_node* left, aql_node* right, const char* position) {
    aql_node* n = c->new_node(kind, position);
    n->a.n = left;
    n->b.n = right;
    return n;
}

// Guards the recursion of nested operands.
struct depth_guard {
    aql_context* c;
    bool ok;
    explicit depth_guard(aql_context* ctx) : c(ctx) {
        ok = ++c->parse_depth <= max_expression_depth && !aql_native_stack_low();
    }
    ~depth_guard() { --c->parse_depth; }
};

// The operators of a chain ("1 + 1 + ...") build a left-deep tree that the evaluator walks by
// recursion: each one counts as a level of nesting, so that a chain longer than the nesting
// limit is refused like nesting that deep.
struct chain_guard {
    aql_context* c;
    int levels = 0;
    explicit chain_guard(aql_context* ctx) : c(ctx) {}
    ~chain_guard() { c->parse_depth -= levels; }
    chain_guard(const chain_guard&) = delete;
    chain_guard& operator=(const chain_guard&) = delete;
    /// One more operator; false (after reporting) when the chain is too long.
    bool add(char** cursor) {
        ++levels;
        if (++c->parse_depth <= max_expression_depth && !aql_native_stack_low()) return true;
        aql_syntax_error(172, aql_severity, "invalid expression", cursor);
        return false;
    }
};

} // namespace

aql_node* aql_context::parse_select(char** c) {
    depth_guard guard(this);
    if (!guard.ok) {
        aql_syntax_error(172, aql_severity, "invalid expression", c);
        return nullptr;
    }
    const char* position = *c;
    aql_node* select = nullptr;
    if (aql_scan_keyword(c, "select")) {
        aql_node** tail = &select;
        do {
            aql_node* item = new_node(ex_select_item, *c);
            item->a.n = parse_select(c);
            *tail = item;
            tail = &item->next;
        } while (aql_scan_keyword(c, ","));
        if (!aql_scan_keyword(c, "from")) {
            aql_syntax_error(187, aql_severity, "select statement : 'from' keyword expected", c);
            return nullptr;
        }
    }
    aql_node* group = parse_or(c);
    if (!select && group && operand_ends(*c)) return group;
    aql_node* where = nullptr;
    aql_node* keys = nullptr;
    bool has_where = false, has_sort = false;
    if (aql_scan_keyword(c, "where")) {
        has_where = true;
        where = parse_or(c);
    }
    if (aql_scan_keyword(c, "sort")) {
        has_sort = true;
        if (aql_scan_keyword(c, "by")) {
            aql_node** tail = &keys;
            int count = 0;
            do {
                aql_node* key = new_node(st_sort_key, *c);
                char* key_position = *c;
                key->a.n = parse_factor(c);
                if (!key->a.n) break;
                // A plain variable as key is taken as the element's attribute of that name.
                aql_node* e = key->a.n;
                if ((e->kind & aql_kind_mask) == ex_designator && !(e->a.des->flags & des_element_relative)) {
                    aql_report_at(186, aql_severity,
                                  "warning : constant sort clause : probably an old fashioned construct - use .%s instead",
                                  e->a.des->name, key_position);
                    aql_designator* d = static_cast<aql_designator*>(tree_pool->alloc(sizeof(aql_designator)));
                    std::memset(d, 0, sizeof *d);
                    d->flags = des_element_relative;
                    d->distance = aql_distance_unbound;
                    d->qualifiers = static_cast<aql_qualifier_list*>(tree_pool->alloc(sizeof(aql_qualifier_list)));
                    std::memset(d->qualifiers, 0, sizeof(aql_qualifier_list));
                    d->qualifiers->entries[0].start = e->a.des->name;
                    d->qualifiers->entries[0].end = e->a.des->name + std::strlen(e->a.des->name);
                    aql_node* rel = new_node(ex_designator, e->position);
                    rel->a.des = d;
                    key->a.n = rel;
                }
                key->c.i = sort_ascending;
                if (aql_scan_keyword(c, "desc"))
                    key->c.i = 0;
                else
                    aql_scan_keyword(c, "asc");
                if (aql_scan_keyword(c, "and")) {
                    if (aql_scan_keyword(c, "group")) key->c.i |= sort_grouping;
                }
                *tail = key;
                tail = &key->next;
            } while (++count < aql_max_sort_keys && aql_scan_keyword(c, ","));
        }
    }
    if (!select && !has_where && !has_sort) return group;
    auto* q = static_cast<aql_query*>(tree_pool->alloc(sizeof(aql_query)));
    q->where = where;
    q->sort_keys = keys;
    q->select = select;
    aql_node* n = new_node(ex_query, position);
    n->a.n = group;
    n->b.p = q;
    return n;
}

// Most operands are a single factor (an argument, a group's element): without a sign in front,
// which the additive level would take, the factor is parsed here and the levels between see
// only what follows it, as they would after parsing it themselves.
aql_node* aql_context::parse_or(char** c) {
    const char first = *aql_skip_blanks(*c);
    if (first == '-' || first == '+') {
        aql_node* left = parse_and(c);
        return left ? parse_or_rest(c, left) : nullptr;
    }
    aql_node* left = parse_factor(c);
    if (!left) return nullptr;
    if (operand_ends(*c)) return left;
    if (!(left = parse_power_rest(c, left))) return nullptr;
    if (!(left = parse_term_rest(c, left))) return nullptr;
    if (!(left = parse_additive_rest(c, left))) return nullptr;
    if (!(left = parse_comparison_rest(c, left))) return nullptr;
    if (!(left = parse_and_rest(c, left))) return nullptr;
    return parse_or_rest(c, left);
}

aql_node* aql_context::parse_or_rest(char** c, aql_node* left) {
    if (operand_ends(*c)) return left;
    chain_guard chain(this);
    while (true) {
        const char* position = *c;
        if (!aql_scan_keyword(c, "or") && !aql_scan_keyword(c, "OR")) return left;
        if (!chain.add(c)) return nullptr;
        int errors_before = syntax_error_count;
        aql_node* right = parse_and(c);
        if (!right) {
            if (syntax_error_count == errors_before) aql_syntax_error(130, aql_severity, "invalid right operand to or %s", c);
            return nullptr;
        }
        left = binary(this, ex_or, left, right, position);
    }
}

aql_node* aql_context::parse_and(char** c) {
    aql_node* left = parse_comparison(c);
    return left ? parse_and_rest(c, left) : nullptr;
}

aql_node* aql_context::parse_and_rest(char** c, aql_node* left) {
    if (operand_ends(*c)) return left;
    chain_guard chain(this);
    while (true) {
        const char* position = *c;
        char* q = *c;
        // "and group" belongs to a sort key.
        if (aql_scan_keyword(&q, "and") && aql_scan_keyword(&q, "group")) return left;
        if (!aql_scan_keyword(c, "and") && !aql_scan_keyword(c, "AND")) return left;
        if (!chain.add(c)) return nullptr;
        int errors_before = syntax_error_count;
        aql_node* right = parse_comparison(c);
        if (!right) {
            if (syntax_error_count == errors_before) aql_syntax_error(129, aql_severity, "invalid right operand to and %s", c);
            return nullptr;
        }
        left = binary(this, ex_and, left, right, position);
    }
}

aql_node* aql_context::parse_comparison(char** c) {
    aql_node* left = parse_additive(c);
    return left ? parse_comparison_rest(c, left) : nullptr;
}

aql_node* aql_context::parse_comparison_rest(char** c, aql_node* left) {
    if (operand_ends(*c)) return left;
    static const struct {
        const char* word;
        std::uint16_t kind;
    } ops[] = {{"=", ex_eq}, {"!=", ex_ne}, {">=", ex_ge}, {"<=", ex_le}, {">", ex_gt}, {"<", ex_lt}, {"in", ex_in}};
    const char* position = *c;
    for (const auto& op : ops) {
        if (!aql_scan_keyword(c, op.word)) continue;
        int errors_before = syntax_error_count;
        aql_node* right = parse_additive(c);
        if (!right) {
            if (syntax_error_count == errors_before) aql_syntax_error(128, aql_severity, "missing operand to comparison operator", c);
            return nullptr;
        }
        return binary(this, op.kind, left, right, position);
    }
    return left;
}

aql_node* aql_context::parse_additive(char** c) {
    const char* position = *c;
    std::uint16_t unary = 0;
    char* q = aql_skip_blanks(*c);
    // A sign in front of a number literal belongs to the first term only.
    if (*q == '-' && q[1] != '-') {
        *c = q + 1;
        unary = ex_negate;
    } else if (*q == '+') {
        *c = q + 1;
        unary = ex_unary_plus;
    }
    aql_node* left = parse_term(c);
    if (!left) return nullptr;
    if (unary) {
        aql_node* n = new_node(unary, position);
        n->b.n = left;
        left = n;
    }
    return parse_additive_rest(c, left);
}

aql_node* aql_context::parse_additive_rest(char** c, aql_node* left) {
    if (operand_ends(*c)) return left;
    chain_guard chain(this);
    while (true) {
        const char* op_position = *c;
        std::uint16_t kind;
        if (aql_scan_keyword(c, "+"))
            kind = ex_plus;
        else if (aql_scan_keyword(c, "<<"))
            kind = ex_shift_left;
        else if (aql_scan_keyword(c, ">>"))
            kind = ex_shift_right;
        else if (aql_scan_keyword(c, "-"))
            kind = ex_minus;
        else
            return left;
        if (!chain.add(c)) return nullptr;
        int errors_before = syntax_error_count;
        aql_node* right = parse_term(c);
        if (!right) {
            if (syntax_error_count == errors_before) aql_syntax_error(126, aql_severity, "invalid right operand in expression", c);
            return nullptr;
        }
        left = binary(this, kind, left, right, op_position);
    }
}

aql_node* aql_context::parse_term(char** c) {
    aql_node* left = parse_power(c);
    return left ? parse_term_rest(c, left) : nullptr;
}

aql_node* aql_context::parse_term_rest(char** c, aql_node* left) {
    if (operand_ends(*c)) return left;
    chain_guard chain(this);
    while (true) {
        aql_skip_comments(c);
        const char* position = *c;
        std::uint16_t kind;
        char* q = aql_skip_blanks(*c);
        if (q[0] == '*' && q[1] != '*' && aql_scan_keyword(c, "*"))
            kind = ex_times;
        else if (aql_scan_keyword(c, "/"))
            kind = ex_divide;
        else if (aql_scan_keyword(c, "mod"))
            kind = ex_mod;
        else
            return left;
        if (!chain.add(c)) return nullptr;
        aql_skip_comments(c);
        int errors_before = syntax_error_count;
        aql_node* right = parse_power(c);
        if (!right) {
            if (syntax_error_count == errors_before) aql_syntax_error(124, aql_severity, "invalid right operand in term", c);
            return nullptr;
        }
        left = binary(this, kind, left, right, position);
    }
}

aql_node* aql_context::parse_power(char** c) {
    aql_node* left = parse_factor(c);
    return left ? parse_power_rest(c, left) : nullptr;
}

aql_node* aql_context::parse_power_rest(char** c, aql_node* left) {
    if (operand_ends(*c)) return left;
    chain_guard chain(this);
    while (true) {
        aql_skip_comments(c);
        const char* position = *c;
        if (!aql_scan_keyword(c, "**")) return left;
        if (!chain.add(c)) return nullptr;
        aql_skip_comments(c);
        int errors_before = syntax_error_count;
        aql_node* right = parse_factor(c);
        if (!right) {
            if (syntax_error_count == errors_before) aql_syntax_error(124, aql_severity, "invalid right operand in term", c);
            return nullptr;
        }
        left = binary(this, ex_power, left, right, position);
    }
}

aql_node* aql_context::parse_factor(char** c) {
    depth_guard guard(this);
    if (!guard.ok) {
        aql_syntax_error(172, aql_severity, "invalid expression", c);
        return nullptr;
    }
    aql_skip_comments(c);
    *c = aql_skip_blanks(*c);
    char* p = *c;
    const char* position = p;
    aql_node* result = nullptr;
    if (aql_scan_keyword(c, "not") || aql_scan_keyword(c, "NOT")) {
        int errors_before = syntax_error_count;
        aql_node* operand = parse_factor(c);
        if (!operand) {
            if (syntax_error_count == errors_before) aql_syntax_error(120, aql_severity, "invalid operand to not", c);
            return nullptr;
        }
        result = new_node(ex_not, position);
        result->a.n = operand;
    } else if (*p == '(') {
        ++*c;
        aql_node* inner = parse_select(c);
        if (!inner || !aql_scan_keyword(c, ")")) return nullptr;
        result = inner;
    } else if (*p == 'v' && std::strncmp(p, "valid", 5) == 0 && aql_skip_blanks(p + 5)[0] == '(') {
        *c = aql_skip_blanks(p + 5) + 1;
        aql_node* inner = parse_or(c);
        if (!inner || !aql_scan_keyword(c, ")")) return nullptr;
        result = new_node(ex_valid, position);
        result->a.n = inner;
    } else if (*p == '"') {
        char* begin;
        char* end;
        if (!aql_read_text_item(c, &begin, &end, '"')) {
            aql_syntax_error(121, aql_severity, "invalid string constant", c);
            return nullptr;
        }
        result = new_node(ex_string, position);
        result->a.t = pool_text(begin, end);
        result->b.i = end - begin;
        constant_text(result);
    } else if (*p == '+' || *p == '-' || is_digit(*p) || (*p == '.' && is_digit(p[1]))) {
        std::int32_t i = 0;
        double d = 0;
        int kind = aql_scan_number(c, &i, &d, comma_decimal);
        if (kind == -2) {
            aql_syntax_error(119, aql_severity, "number out of range", c);
            return nullptr;
        }
        if (kind == 0) return nullptr;
        if (kind == 1) {
            result = new_node(ex_integer, position);
            result->a.i = i;
        } else {
            result = new_node(ex_real, position);
            result->a.d = d;
        }
    } else if (aql_scan_keyword(c, "true")) {
        result = new_node(ex_true, position);
    } else if (aql_scan_keyword(c, "false")) {
        result = new_node(ex_false, position);
    } else if (aql_scan_keyword(c, "FUNCTION")) {
        char name[32];
        int distance = 0;
        aql_node* f = aql_scan_name(c, name) ? aql_find_function(current_scope, name, &distance) : nullptr;
        if (!f) {
            aql_syntax_error(136, aql_severity, "unrecognised function called", c);
            return nullptr;
        }
        result = new_node(ex_function_ref, position);
        result->a.n = f;
        result->b.i = distance;
        result->c.t = aql_function_info_of(f)->name;
    } else if (aql_scan_keyword(c, "nl")) {
        result = new_node(ex_nl, position);
        constant_text(result);
    } else if (*p == '{') {
        ++*c;
        result = new_node(ex_group, position);
        aql_node** tail = &result->a.n;
        if (!aql_scan_group_end(c)) {
            while (true) {
                if (!**c) break;
                aql_node* element = new_node(ex_group, *c);
                element->a.n = parse_select(c);
                if (!element->a.n) {
                    aql_syntax_error(122, aql_severity, "bad group syntax", c);
                    break;
                }
                *tail = element;
                tail = &element->b.n;
                if (aql_scan_keyword(c, ",")) {
                    if (aql_scan_keyword(c, "}")) {
                        aql_syntax_error(123, aql_severity, "group syntax error : expression expected after ,", c);
                        break;
                    }
                    continue;
                }
                if (aql_scan_group_end(c)) break;
                // Elements may also be separated by blanks alone, as the translator writes
                // them ({"3" 0.35}, { E12 E13}); an element that does not parse is reported
                // above.
            }
        }
    } else if (is_letter(*p) || *p == '.') {
        char name[32] = "";
        if (*p != '.') aql_scan_name(c, name);
        if (name[0] && **c == '(') {
            aql_node* call = aql_parse_call(this, c, name, position, current_scope);
            if (!call) return nullptr;
            result = new_node(ex_call, position);
            result->a.n = call;
        } else {
            aql_designator* d = parse_designator(c, name, current_scope);
            if (!d) return nullptr;
            if (**c == '(') {
                aql_node* call = aql_parse_call(this, c, "", position, current_scope);
                if (!call) return nullptr;
                // A method call: the called designator is the one just read.
                call->a.des = d;
                result = new_node(ex_call, position);
                result->a.n = call;
            } else {
                result = new_node(ex_designator, position);
                result->a.des = d;
                if (undefined_name_callback && !(d->flags & des_element_relative) && !d->qualifiers) {
                    bool undefined = true;
                    if (resolve_designators) {
                        aql_value v = aql_value_invalid();
                        designator_value(d, &v);
                        undefined = v.kind == aql_kind_invalid;
                        aql_value_release(&v);
                    }
                    if (undefined) undefined_name_callback(d);
                }
            }
        }
    } else {
        return nullptr;
    }
    aql_skip_comments(c);
    return result;
}

aql_designator* aql_context::parse_designator(char** c, const char* name, aql_node* scope) {
    auto* d = static_cast<aql_designator*>(tree_pool->alloc(sizeof(aql_designator)));
    std::memset(d, 0, sizeof *d);
    aql_copy_name(d->name, sizeof d->name, name);
    if (name[0]) {
        bool is_var = false;
        d->cell = aql_lookup_variable(scope, name, &d->distance, &d->slot, &is_var);
        if (is_var) d->flags |= des_var_parameter;
    } else {
        d->flags |= des_element_relative;
        d->distance = aql_distance_unbound;
    }
    int count = 0;
    bool reported = false;
    while (**c == '.') {
        ++*c;
        aql_qualifier q{};
        char* p = *c;
        if (is_letter(*p) || *p == '$') {
            char qname[32];
            aql_scan_name(c, qname);
            // The scanner leaves blanks behind; the name is kept as its own text.
            q.start = pool_text(qname, qname + std::strlen(qname));
            q.end = q.start + std::strlen(qname);
            // Names run on without blanks to the next qualifier.
        } else if (*p == '[') {
            ++*c;
            q.expression = parse_or(c);
            if (!q.expression || !aql_scan_keyword(c, "]")) {
                if (!(d->flags & des_element_relative)) aql_syntax_error(95, aql_severity, "invalid designator syntax", c);
                return d;
            }
        } else {
            if (!(d->flags & des_element_relative)) aql_syntax_error(95, aql_severity, "invalid designator syntax", c);
            return d;
        }
        if (count >= aql_max_qualifiers) {
            if (!reported) {
                const char* saved = current_position;
                current_position = *c;
                aql_report_message(96, aql_severity, "too many qualifiers in designator");
                current_position = saved;
                reported = true;
            }
            continue;
        }
        if (!d->qualifiers) {
            d->qualifiers = static_cast<aql_qualifier_list*>(tree_pool->alloc(sizeof(aql_qualifier_list)));
            std::memset(d->qualifiers, 0, sizeof(aql_qualifier_list));
        }
        d->qualifiers->entries[count++] = q;
    }
    *c = aql_skip_blanks(*c);
    return d;
}

bool aql_scan_group_end(char** c) {
    char* p = aql_skip_blanks(*c);
    if (*p != '}') return false;
    ++p;
    while (aql_scan_blank(*p) && *p != '\n') ++p;
    *c = p;
    return true;
}
