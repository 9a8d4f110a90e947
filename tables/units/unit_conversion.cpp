/*
 * Turns unit texts into a scale, an offset and seven integer exponents, converts between two
 * units, and converts arrays of table values in place. GetConvFact first looks the whole text up
 * in the units database. Otherwise it cuts the text at ( ) * / into tokens and resolves each token
 * into SI prefixes and units through TokenResolver. It then parses the text as an expression whose
 * variables are the tokens. Evaluating that expression with the token scales gives the scale, and
 * walking its tree once per exponent slot gives the exponents. ConvertUnit and ConvertTableValues
 * build on GetConvFact, and every public entry loads the units database before its first lookup.
 */
#include "tables/units/unit_conversion.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "tables/expressions/expression.h"
#include "tables/expressions/expression_internal.h"
#include "tables/units/units_database.h"

namespace {

// Passed to EnsureUnitsLoaded at the start of each public entry.
constexpr const char* kUnitsDirectory = "$VEX";
// Exponents of a resolved token are sums over its parts; a bound far beyond any quantity
// keeps the sums of a hostile units file inside the int range.
constexpr long long kExponentMax = 1LL << 20;

// Memo entry for one substring [from, to) of the token; the zero fill from VexCalloc makes every
// entry start as not tried. The scale is the product of prefix factors and unit scales, and unit
// is the unit of the last part found.
struct Resolution {
    signed char state;  // 0 not tried, 1 found, -1 not found
    double scale;
    int exponents[7];
    Unit* unit;
};

// Resolves a token and its substrings into prefixes and units. Every substring is
// resolved at most once, so the split search is polynomial in the token's length.
class TokenResolver {
public:
    // Keeps only the pointer, so the token text must outlive the resolver; nothing is allocated
    // until Prepare.
    TokenResolver(const char* token, int length) : token_(token), length_(length) {}
    ~TokenResolver() { VexFree(memo_); }
    TokenResolver(const TokenResolver&) = delete;
    TokenResolver& operator=(const TokenResolver&) = delete;

    // False when the memo cannot be allocated.
    bool Prepare() {
        // The memo is indexed [from][to], giving (length+1)^2 entries; a token of length 3 takes
        // 16.
        const auto n = static_cast<std::size_t>(length_) + 1;
        memo_ = static_cast<Resolution*>(VexCalloc(n * n, sizeof(Resolution)));
        return memo_ != nullptr;
    }

    // Requires a successful Prepare and 0 <= from <= to <= length. The memo is never reallocated,
    // so references returned here stay valid across the recursive calls Compute makes.
    const Resolution& Resolve(int from, int to) {
        Resolution& r = memo_[static_cast<std::size_t>(from) * (static_cast<std::size_t>(length_) + 1) +
                              static_cast<std::size_t>(to)];
        if (r.state == 0) Compute(from, to, r);
        return r;
    }

private:
    static void Found(Resolution& r, double scale, const int* exponents, Unit* unit) {
        r.state = 1;
        r.scale = scale;
        for (int k = 0; k < 7; ++k) r.exponents[k] = exponents[k];
        r.unit = unit;
    }

    // Returns 0 when the letter is no prefix. Deca is read separately because it takes two
    // letters.
    static double PrefixFactor(char c) {
        switch (c) {
            case 'T': return 1e12;
            case 'G': return 1e9;
            case 'M': return 1e6;
            case 'k': return 1e3;
            case 'h': return 1e2;
            case 'p': return 1e-12;
            case 'n': return 1e-9;
            case 'd': return 0.1;
            case 'c': return 0.01;
            case 'm': return 1e-3;
            case 'u': return 1e-6;
            default: return 0.0;
        }
    }

    // The state is set to not found first, so every failing path can simply return. A whole-name
    // match in the units file wins over any prefix or split reading.
    void Compute(int from, int to, Resolution& r) {
        r.state = -1;
        const std::string_view text(token_ + from, static_cast<std::size_t>(to - from));
        if (Unit* unit = FindUnitByName(text)) {
            Found(r, unit->scale, unit->domain->exponents, unit);
            return;
        }
        const int length = to - from;
        // A single letter that is not a unit name has nothing left over for a prefix to apply to.
        if (length == 1) return;
        // Deca: "dam" gives 10 times the scale of "m", provided "m" resolves; otherwise it falls
        // through to the tenth reading below.
        if (length > 2 && text.starts_with("da")) {
            const Resolution& rest = Resolve(from + 2, to);
            if (rest.state == 1) {
                Found(r, 10.0 * rest.scale, rest.exponents, rest.unit);
                return;
            }
        }
        const char first = text[0];
        // text[1] exists because length is at least 2 here; "hr..." is never read as hecto
        // followed by "r...".
        const bool hour = first == 'h' && text[1] == 'r';
        if (first == 'd') {
            // A token that begins with d is a tenth of what follows or nothing; degC and
            // degK are units of the file or not found.
            if (text == "degC" || text == "degK") return;
            const Resolution& rest = Resolve(from + 1, to);
            if (rest.state == 1) Found(r, 0.1 * rest.scale, rest.exponents, rest.unit);
            return;
        }
        // When the prefixed rest fails, the token can still be found as a split below.
        const double prefix = hour ? 0.0 : PrefixFactor(first);
        if (prefix != 0.0) {
            const Resolution& rest = Resolve(from + 1, to);
            if (rest.state == 1) {
                Found(r, prefix * rest.scale, rest.exponents, rest.unit);
                return;
            }
        }
        // The longest head first; a split takes the quantity of both parts.
        for (int at = to - 1; at > from; --at) {
            // The first split whose two parts both resolve wins; "Nm" tries head "N" with tail "m"
            // before shorter heads.
            const Resolution& head = Resolve(from, at);
            if (head.state != 1) continue;
            const Resolution& tail = Resolve(at, to);
            if (tail.state != 1) continue;
            int exponents[7];
            for (int k = 0; k < 7; ++k) {
                const long long sum = static_cast<long long>(head.exponents[k]) + tail.exponents[k];
                // An out-of-range sum ends the whole search as not found, without trying shorter
                // heads.
                if (sum > kExponentMax || sum < -kExponentMax) return;
                exponents[k] = static_cast<int>(sum);
            }
            // The scales multiply and the exponents add, so a split reads as a product of its two
            // parts.
            Found(r, head.scale * tail.scale, exponents, tail.unit);
            return;
        }
    }

    const char* token_;
    int length_;
    Resolution* memo_ = nullptr;
};

bool IsSeparator(char c) { return c == '(' || c == ')' || c == '*' || c == '/'; }

// Accepts an optional sign followed by at least one digit: "-2" passes, while "2.5" and "+" fail.
// Callers pass only non-empty runs.
bool IsNumberToken(std::string_view run) {
    std::size_t at = (run[0] == '+' || run[0] == '-') ? 1 : 0;
    if (at == run.size()) return false;
    for (; at < run.size(); ++at)
        if (run[at] < '0' || run[at] > '9') return false;
    return true;
}

// ASCII letters only; tokens with digits, '_' or '.' are rejected before resolution.
bool IsLetters(std::string_view run) {
    for (char c : run)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Growable array through the runtime's allocator, so that allocation failures reach the
// memory-error path of GetConvFact.
template <class T>
struct Array {
    T* items = nullptr;
    int count = 0;
    int capacity = 0;
    ~Array() { VexFree(items); }
    // Capacity goes 8, 16, 32 and so on. VexRealloc moves the elements bytewise and ~Array
    // destroys none of them, so T is a plain type here.
    bool Push(const T& item) {
        if (count == capacity) {
            const int grown = capacity == 0 ? 8 : capacity * 2;
            auto* more = static_cast<T*>(VexRealloc(items, sizeof(T) * static_cast<std::size_t>(grown)));
            if (more == nullptr) return false;
            items = more;
            capacity = grown;
        }
        items[count++] = item;
        return true;
    }
};

// text views into the caller's unit string and is valid only while that string lives. name is
// owned by the token and freed by Tokens.
struct Token {
    std::string_view text;
    char* name;  // the expression variable that stands for it
    double scale;
    int exponents[7];
};

struct Tokens {
    Array<Token> list;
    ~Tokens() {
        for (int i = 0; i < list.count; ++i) VexFree(list.items[i].name);
    }
};

// Releases the parsed expression on every return path of ConvFactOfExpression.
struct ExpressionHandle {
    int handle = -1;
    ~ExpressionHandle() {
        if (handle >= 0) expfree(&handle);
    }
};

// kNoMemory is kept apart from kFailed so that GetConvFact prints the memory message only for
// allocation failures.
enum class Outcome { kDone, kFailed, kNoMemory };

// noMemory is set only when the memo cannot be allocated. Any other false means empty, longer than
// kUnitTokenMax, or not found. The outputs are written only on success, and the length bound also
// bounds the (n+1)^2 memo.
bool ResolveToken(std::string_view token, double* scale, int exponents[7], Unit** unit, bool* noMemory) {
    *noMemory = false;
    if (token.empty() || token.size() > static_cast<std::size_t>(kUnitTokenMax)) return false;
    TokenResolver resolver(token.data(), static_cast<int>(token.size()));
    if (!resolver.Prepare()) {
        *noMemory = true;
        return false;
    }
    const Resolution& r = resolver.Resolve(0, static_cast<int>(token.size()));
    if (r.state != 1) return false;
    *scale = r.scale;
    for (int k = 0; k < 7; ++k) exponents[k] = r.exponents[k];
    if (unit != nullptr) *unit = r.unit;
    return true;
}

// The copy is null-terminated and comes from VexMalloc; null on failure, and the owner frees it
// with VexFree.
char* NewName(std::string_view text) {
    auto* name = static_cast<char*>(VexMalloc(text.size() + 1));
    if (name == nullptr) return nullptr;
    std::memcpy(name, text.data(), text.size());
    name[text.size()] = '\0';
    return name;
}

// The first pass records one entry per run. Numbers and lone signs get index -1 and stay literal,
// and repeated runs share a token. For "kg*m/s/s" the tokens are kg, m, s and the runs map to 0,
// 1, 2, 2.
Outcome ConvFactOfExpression(const char* unit, double* scale, int exponents[7]) {
    const std::string_view text(unit);
    Tokens tokens;
    // Which kept token each run of the text stands for, in the order of the runs.
    Array<int> runToken;
    for (std::size_t at = 0; at < text.size();) {
        if (IsSeparator(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        const std::string_view run = text.substr(at, end - at);
        at = end;
        int index = -1;
        if (!IsNumberToken(run) && run != "+" && run != "-") {
            for (int i = 0; i < tokens.list.count && index < 0; ++i)
                if (tokens.list.items[i].text == run) index = i;
            if (index < 0) {
                if (!tokens.list.Push(Token{run, nullptr, 1.0, {}})) return Outcome::kNoMemory;
                index = tokens.list.count - 1;
            }
        }
        if (!runToken.Push(index)) return Outcome::kNoMemory;
    }
    // The text held only separators, numbers or signs.
    if (tokens.list.count == 0) {
        VexFprintf(stderr, "\nUnable to extract any token from '%s'", unit);
        return Outcome::kFailed;
    }
    for (int i = 0; i < tokens.list.count; ++i) {
        const std::string_view token = tokens.list.items[i].text;
        if (!IsLetters(token)) {
            const std::string copy(token);
            VexFprintf(stderr, "\nToken '%s' is invalid in expression: '%s'", copy.c_str(), unit);
            return Outcome::kFailed;
        }
    }
    // Every token must resolve before the expression is built; resolving a token as a whole name
    // is left to this resolver.
    for (int i = 0; i < tokens.list.count; ++i) {
        Token& token = tokens.list.items[i];
        bool noMemory = false;
        if (!ResolveToken(token.text, &token.scale, token.exponents, nullptr, &noMemory)) {
            if (noMemory) return Outcome::kNoMemory;
            const std::string copy(token.text);
            VexFprintf(stderr, "\nUnable to find conversion factor for token '%s'", copy.c_str());
            return Outcome::kFailed;
        }
    }

    // Variables are matched without regard to case and "pi" is the constant: a token that
    // would be taken for another one, or for pi, stands in the expression under a name of
    // its own, so that every token is one variable.
    bool renamed = false;
    for (int i = 0; i < tokens.list.count; ++i) {
        Token& token = tokens.list.items[i];
        // For "m*M" the second token clashes with the first without regard to case and is named
        // U1; a lone "Pi" becomes U0.
        bool clash = EqualNoCase(token.text, "pi");
        for (int k = 0; k < i && !clash; ++k) clash = EqualNoCase(tokens.list.items[k].text, token.text);
        if (clash) {
            std::string name = "U";
            name += std::to_string(i);
            token.name = NewName(name);
            renamed = true;
        } else {
            token.name = NewName(token.text);
        }
        if (token.name == nullptr) return Outcome::kNoMemory;
    }
    std::string expressionText;
    if (renamed) {
        int run = 0;
        // This scan repeats the first pass exactly, so run steps through runToken in step with the
        // runs of the text.
        for (std::size_t at = 0; at < text.size();) {
            if (IsSeparator(text[at])) {
                expressionText += text[at++];
                continue;
            }
            std::size_t end = at;
            while (end < text.size() && !IsSeparator(text[end])) ++end;
            const int index = runToken.items[run++];
            if (index >= 0)
                expressionText += tokens.list.items[index].name;
            else
                expressionText.append(text.substr(at, end - at));
            at = end;
        }
    } else {
        expressionText = unit;
    }

    Array<char*> names;
    Array<double> values;
    // names and values run in parallel: variable i of the expression is token i, with token i's
    // scale.
    for (int i = 0; i < tokens.list.count; ++i)
        if (!names.Push(tokens.list.items[i].name) || !values.Push(tokens.list.items[i].scale))
            return Outcome::kNoMemory;
    ExpressionHandle expression;
    expression.handle = expinit(expressionText.c_str(), names.count, names.items);
    if (expression.handle < 0) {
        VexFprintf(stderr, "\nUnable to parse expression '%s'", unit);
        return Outcome::kFailed;
    }
    // The expression combines the token scales the way the text combines the units, so "kg*m/s/s"
    // yields scale(kg)*scale(m)/scale(s)^2.
    double value = 1.0;
    // A scale that could not be computed would convert every value wrongly.
    if (expeval(&expression.handle, values.items, &value) != 1 || !std::isfinite(value)) {
        VexFprintf(stderr, "\nUnable to evaluate expression '%s'", unit);
        return Outcome::kFailed;
    }
    Array<int> powers;
    // The same tree is evaluated once per exponent slot, each time with the tokens' exponents for
    // that slot. For "kg*m/s/s", a slot where kg and m have 0 and s has 1 gives 0 + 0 - 1 - 1 =
    // -2.
    for (int i = 0; i < tokens.list.count; ++i)
        if (!powers.Push(0)) return Outcome::kNoMemory;
    int result[7];
    for (int k = 0; k < 7; ++k) {
        for (int i = 0; i < tokens.list.count; ++i) powers.items[i] = tokens.list.items[i].exponents[k];
        if (EvaluateUnitPowers(expression.handle, powers.items, &result[k]) != 1) return Outcome::kFailed;
    }
    *scale = value;
    for (int k = 0; k < 7; ++k) exponents[k] = result[k];
    return Outcome::kDone;
}

// The exponent of a tree; false after a message for a node without a rule.
bool LocalEvaluateUnitPowers(const BinaryTree* node, const int* powers, int count, double* result) {
    if (node == nullptr) return false;
    switch (node->kind) {
        case kNodeVariable:
            if (node->index < 0 || node->index >= count) return false;
            *result = powers[node->index];
            return true;
        case kNodeConstant:
            // A number carries no unit.
            *result = 0.0;
            return true;
        case kNodeTimes:
        case kNodeDivide: {
            double left = 0.0, right = 0.0;
            if (!LocalEvaluateUnitPowers(node->first, powers, count, &left) ||
                !LocalEvaluateUnitPowers(node->second, powers, count, &right))
                return false;
            *result = node->kind == kNodeTimes ? left + right : left - right;
            return true;
        }
        case kNodePower: {
            const BinaryTree* exponent = node->second;
            if (exponent == nullptr || exponent->kind != kNodeConstant) {
                VexFprintf(stderr, "\nLocalEvaluateUnitPowers : tree type %d not defined.",
                           exponent != nullptr ? exponent->kind : kNodeNone);
                return false;
            }
            const double power = exponent->value;
            // Only finite whole exponents are accepted: m^2 passes, and m^0.5 is rejected with a
            // message.
            if (!std::isfinite(power) || power != std::trunc(power) || std::fabs(power) > INT_MAX) {
                VexFprintf(stderr, "\nA unit can only be raised to an integer power, not %g.\n", power);
                return false;
            }
            double base = 0.0;
            if (!LocalEvaluateUnitPowers(node->first, powers, count, &base)) return false;
            *result = base * power;
            return true;
        }
        default:
            VexFprintf(stderr, "\nLocalEvaluateUnitPowers : tree type %d not defined.", node->kind);
            return false;
    }
}

}  // namespace

// Returns 1 and writes *result only on success, otherwise 0.
int EvaluateUnitPowers(int handle, int* powers, int* result) {
    ExpressionItem* item = FindExpressionItem("EvaluateUnitPowers", &handle, nullptr);
    if (item == nullptr) return 0;
    double value = 0.0;
    if (!LocalEvaluateUnitPowers(item->root, powers, item->variableCount, &value)) return 0;
    // Written as a negated comparison so that a NaN exponent is rejected too.
    if (!(std::fabs(value) <= INT_MAX)) {
        VexFprintf(stderr, "\nUnit exponent %g is out of range.\n", value);
        return 0;
    }
    if (result != nullptr) *result = static_cast<int>(value);
    return 1;
}

// Resolves a single token without building an expression, so there is no offset. *unit receives
// the unit of the token's last part.
int ConvFactOfToken(const char* token, double* scale, Unit** unit) {
    EnsureUnitsLoaded(kUnitsDirectory);
    if (token == nullptr) return 0;
    double s = 1.0;
    int exponents[7];
    Unit* found = nullptr;
    bool noMemory = false;
    if (!ResolveToken(token, &s, exponents, &found, &noMemory)) {
        if (noMemory) VexFprintf(stderr, "\nMemory error in GetConvFact.\n");
        return 0;
    }
    if (scale != nullptr) *scale = s;
    if (unit != nullptr) *unit = found;
    return 1;
}

// Outputs start at the identity (scale 1, offset 0, zero exponents), so a caller still sees those
// after a failure. Only a whole-name database hit carries an offset; an expression always has
// offset 0.
int GetConvFact(const char* unit, double* scale, double* offset, int exponents[7]) {
    EnsureUnitsLoaded(kUnitsDirectory);
    double s = 1.0, o = 0.0;
    int e[7] = {0, 0, 0, 0, 0, 0, 0};
    if (scale != nullptr) *scale = 1.0;
    if (offset != nullptr) *offset = 0.0;
    if (exponents != nullptr)
        for (int k = 0; k < 7; ++k) exponents[k] = 0;
    if (unit == nullptr) return 0;
    if (const Unit* known = FindUnit(GetUnitsDatabase(), unit)) {
        s = known->scale;
        o = known->offset;
        for (int k = 0; k < 7; ++k) e[k] = known->domain->exponents[k];
    } else {
        Outcome outcome = Outcome::kFailed;
        // The std::string work in ConvFactOfExpression can throw bad_alloc; it is reported the
        // same way as allocator failures.
        try {
            outcome = ConvFactOfExpression(unit, &s, e);
        } catch (const std::bad_alloc&) {
            outcome = Outcome::kNoMemory;
        }
        if (outcome == Outcome::kNoMemory) VexFprintf(stderr, "\nMemory error in GetConvFact.\n");
        if (outcome != Outcome::kDone) return 0;
    }
    if (scale != nullptr) *scale = s;
    if (offset != nullptr) *offset = o;
    if (exponents != nullptr)
        for (int k = 0; k < 7; ++k) exponents[k] = e[k];
    return 1;
}

int GetConvFactNoPowers(const char* unit, double* scale, double* offset) {
    int exponents[7];
    return GetConvFact(unit, scale, offset, exponents);
}

// The result maps a value v in the given unit to v*scale + offset in the wanted unit. Two database
// units in different domains go through the reference chain; every other case compares exponents
// through GetConvFact.
int ConvertUnit(const char* given, const char* wanted, double* scale, double* offset) {
    EnsureUnitsLoaded(kUnitsDirectory);
    if (given == nullptr || wanted == nullptr) return 0;
    const UnitsDatabase* database = GetUnitsDatabase();
    const Unit* g = FindUnit(database, given);
    const Unit* w = FindUnit(database, wanted);
    if (g != nullptr && w != nullptr && !SameUnitDomain(given, wanted)) {
        // Two domains of one quantity meet only where the base unit of the given unit's
        // domain names a reference unit that lies in the wanted unit's domain.
        const Unit* base = g->isBase ? g : g->domain->baseUnit;
        const char* reference = base != nullptr ? base->referenceName : nullptr;
        const UnitDomain* common =
            reference != nullptr && reference[0] != '\0' ? CommonUnitDomain(reference, wanted) : nullptr;
        if (common == nullptr) {
            VexFprintf(stderr, "Unit domains '%s' and '%s' are not compatible.\n", g->domain->name, w->domain->name);
            return 0;
        }
        const Unit* r = FindUnitInDomain(common, reference);
        const Unit* t = FindUnitInDomain(common, wanted);
        if (t->scale == 0.0) {
            VexFprintf(stderr, "\nNull scale factor to convert unit '%s' to SI units.\n", wanted);
            return 0;
        }
        // given -> its base -> the reference unit -> the common domain's base -> wanted.
        const double inReference = base->referenceScale;
        const double s = g->scale * inReference * r->scale / t->scale;
        const double o = ((g->offset * inReference + base->referenceOffset) * r->scale + r->offset - t->offset) /
                         t->scale;
        if (scale != nullptr) *scale = s;
        if (offset != nullptr) *offset = o;
        return 1;
    }
    double s1 = 1.0, o1 = 0.0, s2 = 1.0, o2 = 0.0;
    int e1[7], e2[7];
    if (!GetConvFact(given, &s1, &o1, e1) || !GetConvFact(wanted, &s2, &o2, e2)) {
        VexFprintf(stderr, "\nUnable to convert from unit '%s' to unit '%s'\n", given, wanted);
        return 0;
    }
    // All seven exponents must match, so two units of different quantities never convert.
    for (int k = 0; k < 7; ++k) {
        if (e1[k] != e2[k]) {
            VexFprintf(stderr, "\nUnits '%s' and '%s' seem to be incompatible. Conversion impossible.\n", given,
                       wanted);
            return 0;
        }
    }
    if (s2 == 0.0) {
        VexFprintf(stderr, "\nNull scale factor to convert unit '%s' to SI units.\n", wanted);
        return 0;
    }
    // SI = v*s1 + o1 and wanted = (SI - o2)/s2. With s1 = 2, o1 = 3, s2 = 4, o2 = 1, this gives
    // scale 0.5 and offset 0.5, and v = 1 maps to 1 both ways.
    if (scale != nullptr) *scale = s1 / s2;
    if (offset != nullptr) *offset = (o1 - o2) / s2;
    return 1;
}

// Returns 0 when nothing changes, 1 after converting, and -1 after a message. With a null values
// pointer it only checks that the conversion exists.
int ConvertTableValues(const char* from, const char* to, double* values, int count, const char* label,
                       int messages) {
    if (from == nullptr || from[0] == '\0' || to == nullptr || to[0] == '\0' || count == 0) return 0;
    if (count < 0) {
        VexFprintf(stderr, "\nNegative array size.\n");
        return -1;
    }
    std::string wanted(to);
    bool difference = false;
    // A " is_difference" suffix converts differences, which drops the offset. With scale 2 and
    // offset 5, a value of 3 becomes 11 normally but 6 as a difference.
    const std::size_t cut = wanted.find(" is_difference");
    if (cut != std::string::npos) {
        wanted.erase(cut);
        difference = true;
    }
    // An identical unit name after the suffix is cut, or "null" on either side, means no
    // conversion.
    if (wanted.empty() || wanted == from || wanted == "null" || std::strcmp(from, "null") == 0) return 0;
    double scale = 1.0, offset = 0.0;
    if (!ConvertUnit(from, wanted.c_str(), &scale, &offset)) {
        if (label != nullptr)
            VexFprintf(stderr, "\nUnable to convert %s values from '%s' to '%s'\n", label, from, wanted.c_str());
        else
            VexFprintf(stderr, "\nUnable to convert values from '%s' to '%s'\n", from, wanted.c_str());
        return -1;
    }
    if (difference) offset = 0.0;
    // An identity conversion returns 0 and leaves the values untouched.
    if ((scale == 1.0 && offset == 0.0) || values == nullptr) return 0;
    for (int i = 0; i < count; ++i) values[i] = values[i] * scale + offset;
    // Only messages == 1 reports a conversion; failures are reported whatever its value.
    if (messages == 1) {
        if (label != nullptr)
            VexFprintf(stdout, "\nConverted %s values from '%s' to '%s'\n", label, from, wanted.c_str());
        else
            VexFprintf(stdout, "\nConverted values from '%s' to '%s'\n", from, wanted.c_str());
    }
    return 1;
}
