// Parsing of expression texts into trees, and the per-system table of expression handles.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runtime/system/end_registry.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"
#include "tables/expressions/expression.h"
#include "tables/expressions/expression_internal.h"

// Each entry gives a function's name and its argument count; a node's index is its position here.
// A count of -1 marks max and min, which take any number of arguments and are built as a chain. A
// name is only taken as a call when '(' follows it directly, so "sin" never claims the text
// "sinh(".
const ExpressionFunction ExpressionFunctionTable[kExpressionFunctionCount] = {
    {"sin", 1},   {"cos", 1},    {"tan", 1},    {"asin", 1},   {"acos", 1},  {"atan", 1},   {"atan2", 2},
    {"abs", 1},   {"fabs", 1},   {"sqrt", 1},   {"exp", 1},    {"log", 1},   {"log10", 1},  {"max", -1},
    {"min", -1},  {"sinh", 1},   {"cosh", 1},   {"tanh", 1},   {"asinh", 1}, {"acosh", 1},  {"atanh", 1},
    {"sign", 2},  {"lsqrta", 2}, {"mod", 2},    {"floor", 1},  {"ceil", 1},  {"round", 1},  {"smin", 2},
    {"smax", 2},  {"sabs", 2},
};

// Throwing after the report ensures the caller never continues with a null node, and the unwinding
// frees any TreePtr that holds a partial tree.
void ExpressionAllocFailure(const char* tag) {
    AllocFailure(tag);
    throw std::bad_alloc();
}

// ---------------------------------------------------------------------------------------
// Nodes

BinaryTree* GetBinaryTreePtr(BinaryTree* parent) {
    // Every field is set, so a fresh node has no kind, no children, no program, and -1 for both
    // index and argument count until a builder fills them in.
    auto* node = static_cast<BinaryTree*>(VexMalloc(sizeof(BinaryTree)));
    if (node == nullptr) ExpressionAllocFailure("GetBinaryTreePtr");
    node->kind = kNodeNone;
    node->lastToken = 0;
    node->index = -1;
    node->value = 0.0;
    node->argumentCount = -1;
    node->bracketed = 0;
    node->branch = 0;
    node->held = 0.0;
    node->first = nullptr;
    node->second = nullptr;
    node->parent = parent;
    node->program = nullptr;
    return node;
}

// Children are freed before their parent, and any evaluation program is freed with its node. A
// null tree is accepted, so the recursion ends at missing operands.
void FreeBinaryTree(BinaryTree* tree) {
    if (tree == nullptr) return;
    FreeBinaryTree(tree->first);
    FreeBinaryTree(tree->second);
    FreeExpressionProgram(tree);
    VexFree(tree);
}

// The copy is held in a TreePtr while its children are copied. If copying the second child stops
// the run, the deleter frees the node and the first child already attached. The program is not
// copied; the new node starts without one.
BinaryTree* CopyBinaryTree(const BinaryTree* tree, BinaryTree* parent) {
    if (tree == nullptr) return nullptr;
    TreePtr copy(GetBinaryTreePtr(parent));
    CopyNodeContents(copy.get(), tree);
    copy->lastToken = tree->lastToken;
    copy->first = CopyBinaryTree(tree->first, copy.get());
    copy->second = CopyBinaryTree(tree->second, copy.get());
    return copy.release();
}

// Relies on the order of the kind values, so that two ranges cover every operator. Function,
// constant and variable nodes are not operators, so the parser's walks down the right spine stop
// at them.
int IsOperatorKind(int kind) { return (kind >= kNodePlus && kind <= kNodePower) || (kind >= kNodeGreater && kind <= kNodeNot); }

TreePtr NewConstant(double value) {
    TreePtr node(GetBinaryTreePtr(nullptr));
    node->kind = kNodeConstant;
    node->value = value;
    return node;
}

// Each operand's parent is set while the TreePtr still owns it, and only then is ownership moved
// into the node. Either operand may be null.
TreePtr NewOperator(int kind, TreePtr first, TreePtr second) {
    TreePtr node(GetBinaryTreePtr(nullptr));
    node->kind = kind;
    if (first) first->parent = node.get();
    if (second) second->parent = node.get();
    node->first = first.release();
    node->second = second.release();
    return node;
}

// For max and min the node's argument count is -1, copied from the table.
TreePtr NewFunction(int index, TreePtr first, TreePtr second) {
    TreePtr node = NewOperator(kNodeFunction, std::move(first), std::move(second));
    node->index = index;
    node->argumentCount = ExpressionFunctionTable[index].argumentCount;
    return node;
}

// ---------------------------------------------------------------------------------------
// Parsing

namespace {

// These helpers test only ASCII letters and digits, with no locale.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The bounds test comes first, so a word that would run past the end of the text never matches.
bool StartsWithNoCase(const std::string& text, size_t pos, const char* word) {
    size_t length = std::strlen(word);
    if (pos + length > text.size()) return false;
    for (size_t i = 0; i < length; ++i)
        if (Lower(text[pos + i]) != Lower(word[i])) return false;
    return true;
}

// A whole word: the text continues with no letter, digit or '_' after it.
bool MatchesWordNoCase(const std::string& text, size_t pos, const char* word) {
    // A null or empty name never matches, so variable and global lists may hold null entries.
    if (word == nullptr || *word == '\0' || !StartsWithNoCase(text, pos, word)) return false;
    size_t end = pos + std::strlen(word);
    return end >= text.size() || !IsNameChar(text[end]);
}

// Counts depth from the '(' at open and returns the index of the ')' that brings it back to zero.
// For "f(a(b))" with open 1, depth goes 1, 2, 1, 0 and the answer is 6. It returns npos when the
// brackets never close.
size_t MatchingBracket(const std::string& text, size_t open) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return i;
    }
    return std::string::npos;
}

// A number at pos: digits with at most one '.', at least one digit, then optionally an
// exponent letter (e, E, d, D), a sign and one to three digits. Returns its length, or 0.
size_t IsConstant(const std::string& text, size_t pos, double* value) {
    size_t i = pos;
    int digits = 0;
    bool point = false;
    while (i < text.size() && (IsDigit(text[i]) || (text[i] == '.' && !point))) {
        if (text[i] == '.')
            point = true;
        else
            ++digits;
        ++i;
    }
    if (digits == 0) return 0;
    // The mantissa text keeps its point. The exponent is rebuilt with the letter 'e' below,
    // because from_chars does not accept 'd' or 'D'.
    std::string number = text.substr(pos, i - pos);
    bool negativeExponent = false;
    if (i < text.size() && std::strchr("eEdD", text[i]) != nullptr) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        size_t expDigits = 0;
        while (j + expDigits < text.size() && expDigits < 3 && IsDigit(text[j + expDigits])) ++expDigits;
        // An exponent letter with no digits rejects the whole number, not just the exponent, so
        // "1e" yields length 0 and not 1.
        if (expDigits == 0) return 0;
        // Worked example: "1.5D-3" gives number "1.5", then negativeExponent is true, one exponent
        // digit is read, number becomes "1.5e-3", and the length returned is 6.
        number += 'e';
        number += text.substr(i + 1, j + expDigits - i - 1);
        i = j + expDigits;
    }
    double parsed = 0.0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    (void)end;
    // On out of range, from_chars leaves parsed unchanged. The code then picks 0 for an exponent
    // that is too negative (as in "1e-400") and HUGE_VAL otherwise (as in "1e400").
    if (error == std::errc::result_out_of_range) parsed = negativeExponent ? 0.0 : HUGE_VAL;
    *value = parsed;
    return i - pos;
}

// How tightly an operator binds: 1 is the tightest.
int Precedence(int kind) {
    // Or and Not, along with any kind not listed, fall to the loosest level, 7.
    switch (kind) {
        case kNodePower: return 1;
        case kNodeTimes:
        case kNodeDivide: return 2;
        case kNodePlus:
        case kNodeMinus: return 3;
        case kNodeGreater:
        case kNodeGreaterEqual:
        case kNodeLess:
        case kNodeLessEqual: return 4;
        case kNodeEqual:
        case kNodeNotEqual: return 5;
        case kNodeAnd: return 6;
        default: return 7;
    }
}

// Powers group to the right, so an arriving power also walks past earlier powers.
bool WalksPast(int arriving, int existing) {
    // Equal precedence does not walk past, which makes other operators group to the left: for
    // "a-b-c", the second minus stops at the root and becomes (a-b)-c. For "a^b^c", the second
    // power walks into b and gives a^(b^c).
    return Precedence(existing) > Precedence(arriving) || (arriving == kNodePower && existing == kNodePower);
}

struct OperatorToken {
    const char* text;
    int kind;
};

// In the order they are tried: longer spellings before their prefixes.
constexpr OperatorToken kOperatorTokens[] = {
    {"**", kNodePower}, {"^", kNodePower},  {"*", kNodeTimes},       {"/", kNodeDivide},
    {">=", kNodeGreaterEqual}, {"<=", kNodeLessEqual}, {"==", kNodeEqual}, {"!=", kNodeNotEqual},
    {"&&", kNodeAnd},   {"||", kNodeOr},    {">", kNodeGreater},     {"<", kNodeLess},
    {"!", kNodeNot},
};

// Filled in by SetExpressionGlobals. BuildTree uses global parameters only when all three of its
// callbacks are set.
ExpressionGlobals g_globals{};

// The same context is passed unchanged to every recursive parse of brackets and arguments.
// globalCount is already clipped to the number of values available.
struct ParseContext {
    int quiet;
    int variableCount;
    char** names;
    int globalCount;
    char** globalNames;
    double* globalValues;
};

const char kNestedTooDeeply[] = "Expression is nested too deeply";

void Complain(const ParseContext& ctx, const char* message, const std::string& text) {
    // The column is always 0 here, so the caret sits at the start of the reported text. That text
    // is the remainder from where parsing failed.
    if (!ctx.quiet) PrintParseError(message, text.c_str(), 0);
}

// Splits an argument list at the commas that lie outside inner brackets.
std::vector<std::string> SplitArguments(const std::string& text) {
    // Example: "a,(b,c),d" splits into "a", "(b,c)" and "d". Empty pieces are kept, so "a," yields
    // "a" and an empty piece, which later fails to parse without a message.
    std::vector<std::string> pieces;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (text[i] == ',' && depth == 0) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

TreePtr ParseText(const ParseContext& ctx, std::string text, int nesting, int* heightOut);

// Parses the text between the brackets of a call of function `index`. Returns the function
// node and its height.
TreePtr ParseFunctionCall(const ParseContext& ctx, int index, const std::string& args, int nesting, int* height) {
    // A one-argument function parses its whole bracket text as one expression. In "sin(a,b)" the
    // comma then fails as an invalid character. The argument goes into the second operand, and the
    // first operand stays null.
    const int count = ExpressionFunctionTable[index].argumentCount;
    if (count == 1) {
        int h = 0;
        TreePtr argument = ParseText(ctx, args, nesting + 1, &h);
        if (!argument) return nullptr;
        argument->bracketed = 1;
        *height = h + 1;
        return NewFunction(index, nullptr, std::move(argument));
    }
    // A call of a function taking two or more arguments needs at least "a,b", which is three
    // characters. So "max(ab)" is refused here, while "max(abc)" passes as a chain of one link.
    if (args.size() < 3) {
        Complain(ctx, "Error in function arguments", args);
        return nullptr;
    }
    std::vector<std::string> pieces = SplitArguments(args);
    if (count == 2 && pieces.size() == 1) {
        // This message is printed even when the parse is quiet.
        VexFprintf(stderr, "\nUnable to deal with function arguments.\n");
        return nullptr;
    }
    if (count == 2 && pieces.size() > 2) {
        Complain(ctx, "Too many arguments for function.", args);
        return nullptr;
    }
    std::vector<TreePtr> trees;
    std::vector<int> heights;
    for (const std::string& piece : pieces) {
        int h = 0;
        TreePtr tree = ParseText(ctx, piece, nesting + 1, &h);
        if (!tree) return nullptr;
        trees.push_back(std::move(tree));
        heights.push_back(h);
    }
    if (count == 2) {
        *height = 1 + std::max(heights[0], heights[1]);
        return NewFunction(index, std::move(trees[0]), std::move(trees[1]));
    }
    // max and min: a chain whose last link has no first operand and stands for its argument.
    TreePtr chain = NewFunction(index, nullptr, std::move(trees.back()));
    // Example: max(a,b,c) builds max(null,c), then max(b, that), then max(a, that). With leaf
    // heights of 1, h goes 2, 3, 4.
    int h = 1 + heights.back();
    // k runs from size-2 down to 0, linking each earlier argument in front of the chain.
    for (size_t k = trees.size() - 1; k-- > 0;) {
        chain = NewFunction(index, std::move(trees[k]), std::move(chain));
        h = 1 + std::max(heights[k], h);
    }
    *height = h;
    return chain;
}

// Reads the text left to right and builds the tree as it goes. The tree keeps its right
// spine open: operands attach to the operator waiting at its end, and an arriving operator
// walks down the spine past looser operators and takes the place of the node it stops at.
TreePtr ParseText(const ParseContext& ctx, std::string text, int nesting, int* heightOut) {
    // The text arrives by value because a minus after an operator rewrites it in place. An empty
    // text (from "()" or an empty argument) fails without a message. heightOut is written only on
    // success.
    if (text.empty()) return nullptr;
    // nesting counts the bracket and argument levels above this text; depth is refused before any
    // parsing is done.
    if (nesting > kMaxExpressionDepth) {
        Complain(ctx, kNestedTooDeeply, text);
        return nullptr;
    }
    enum class Last { Start, Operand, Operator };
    TreePtr root;
    int height = 0;  // bound on the height of the tree built so far
    Last last = Last::Start;
    // Only the value left after the last token is stored on the root. It is 2 after a bracket or a
    // one-argument call, 4 after any other call, the operator's kind after an operator or prefix,
    // and kNodeVariable after a plain operand.
    int lastToken = 0;
    size_t pos = 0;

    auto fail = [&](const char* message) {
        Complain(ctx, message, text.substr(pos));
        return TreePtr();
    };
    // Only called when the text expects an operand, so a non-null root always ends its right spine
    // in an operator whose second operand is empty. Example "a+b": b attaches to '+' at depth 1,
    // and height becomes max(2, 1+1) = 2.
    auto attach = [&](TreePtr node, int h) {
        if (!root) {
            root = std::move(node);
            height = h;
            return;
        }
        BinaryTree* end = root.get();
        int depth = 1;
        while (IsOperatorKind(end->kind) && end->second != nullptr) {
            end = end->second;
            ++depth;
        }
        node->parent = end;
        end->second = node.release();
        height = std::max(height, depth + h);
    };
    // Walks down the right spine past unbracketed operators that bind more loosely. The new
    // operator takes the place of the node where the walk stops, with that node as its first
    // operand. Example "a+b*c": '*' walks past '+' to b and becomes +(a, *(b, _)). In "a*b+c", '+'
    // stops at the root and takes its place.
    auto insertOperator = [&](int kind) {
        TreePtr op(GetBinaryTreePtr(nullptr));
        op->kind = kind;
        BinaryTree* parent = nullptr;
        BinaryTree* node = root.get();
        // Bracketed subtrees and function nodes stop the walk. So "(a+b)*c" keeps the sum whole as
        // *((a+b), c).
        while (IsOperatorKind(node->kind) && !node->bracketed && WalksPast(kind, node->kind)) {
            parent = node;
            node = node->second;
        }
        op->first = node;
        op->parent = parent;
        node->parent = op.get();
        BinaryTree* placed = op.release();
        if (parent != nullptr) {
            parent->second = placed;
        } else {
            (void)root.release();
            root.reset(placed);
        }
        // Placing the operator adds at most one level, so adding one keeps height an upper bound.
        ++height;
    };
    // A unary prefix: an operator node with a constant first operand, waiting for its second.
    auto startWithPrefix = [&](int kind, double constant) {
        // Used only when nothing has been parsed yet. "-x" becomes -1*x and "!x" becomes x==0.
        // Because Times binds looser than power, "-a^2" becomes -1*(a^2).
        root = NewOperator(kind, NewConstant(constant), nullptr);
        height = 2;
        last = Last::Operator;
        lastToken = kind;
    };

    while (pos < text.size()) {
        // Checked before each token so that a deep chain of operators is refused before the tree
        // grows further.
        if (height > kMaxExpressionDepth) return fail(kNestedTooDeeply);
        const char c = text[pos];

        if (c == '(') {
            // A bracket directly after an operand, as in "a(b)", has no operator to join it.
            if (last == Last::Operand) return fail("Unable to add string");
            size_t close = MatchingBracket(text, pos);
            if (close == std::string::npos) return fail("Cannot extract a valid token from the string");
            int h = 0;
            TreePtr sub = ParseText(ctx, text.substr(pos + 1, close - pos - 1), nesting + 1, &h);
            if (!sub) return nullptr;
            // Marking the subtree stops later operators from walking into it and regrouping its
            // contents.
            sub->bracketed = 1;
            attach(std::move(sub), h);
            pos = close + 1;
            last = Last::Operand;
            lastToken = 2;
            continue;
        }
        // A ')' at this level has no '(' of its own in this text. The text is refused without a
        // message.
        if (c == ')') return nullptr;
        // A leading '+' is dropped, and so is a run of them, since last stays Start.
        if (c == '+' && last == Last::Start) {
            ++pos;
            continue;
        }
        if (c == '-' && last == Last::Start) {
            if (pos + 1 >= text.size()) return fail("Cannot add arithmetic operation");
            startWithPrefix(kNodeTimes, -1.0);
            ++pos;
            continue;
        }
        // The operand scan takes names, digits, '.', '^' and '/', so "a--b" becomes "a-(-b)" and
        // "a*-b/c" becomes "a*(-b/c)". pos does not advance: the next pass finds the inserted '('
        // and parses the bracket as a leading minus.
        if (c == '-' && last == Last::Operator) {
            // A minus after an operator takes the name or number that follows with it:
            // a*-b^2 reads as a*(-b^2).
            size_t end = pos + 1;
            while (end < text.size() &&
                   (IsNameChar(text[end]) || text[end] == '.' || text[end] == '^' || text[end] == '/'))
                ++end;
            text = text.substr(0, pos) + "(" + text.substr(pos, end - pos) + ")" + text.substr(end);
            continue;
        }

        // The first match in table order wins, so "**" is read before "*" and ">=" before ">".
        const OperatorToken* op = nullptr;
        for (const OperatorToken& candidate : kOperatorTokens) {
            if (text.compare(pos, std::strlen(candidate.text), candidate.text) == 0) {
                op = &candidate;
                break;
            }
        }
        // A '-' that reaches this point always follows an operand, because minus at the start or
        // after an operator was handled above.
        if (c == '+' || c == '-') {
            static constexpr OperatorToken plus{"+", kNodePlus}, minus{"-", kNodeMinus};
            op = c == '+' ? &plus : &minus;
        }
        if (op != nullptr) {
            const size_t length = std::strlen(op->text);
            if (op->kind == kNodeNot && last == Last::Start) {
                if (pos + 1 >= text.size()) return fail("Cannot add arithmetic operation");
                startWithPrefix(kNodeEqual, 0.0);
                ++pos;
                continue;
            }
            // A "!" can only start an operand; after one it has nothing to negate.
            if (last != Last::Operand || op->kind == kNodeNot || pos + length >= text.size())
                return fail("Cannot add arithmetic operation");
            insertOperator(op->kind);
            pos += length;
            last = Last::Operator;
            lastToken = op->kind;
            continue;
        }

        // Function names match without regard to case and must be followed directly by '('. A
        // variable whose name matches a function is read as a call whenever a bracket follows it.
        int function = -1;
        for (int i = 0; i < kExpressionFunctionCount; ++i) {
            size_t length = std::strlen(ExpressionFunctionTable[i].name);
            if (StartsWithNoCase(text, pos, ExpressionFunctionTable[i].name) && pos + length < text.size() &&
                text[pos + length] == '(') {
                function = i;
                break;
            }
        }
        if (function >= 0) {
            // For example "2sin(x)": a call cannot follow an operand directly.
            if (last == Last::Operand) return fail("Missing operator");
            size_t open = pos + std::strlen(ExpressionFunctionTable[function].name);
            size_t close = MatchingBracket(text, open);
            if (close == std::string::npos) {
                std::string args = text.substr(open + 1);
                Complain(ctx, "Cannot find a valid fuction argument in string", args);
                Complain(ctx, "Unable to process function arguments.", args);
                return nullptr;
            }
            int h = 0;
            TreePtr call = ParseFunctionCall(ctx, function, text.substr(open + 1, close - open - 1), nesting, &h);
            if (!call) return nullptr;
            // max and min have count -1, so they record 4 like the two-argument functions.
            lastToken = ExpressionFunctionTable[function].argumentCount == 1 ? 2 : 4;
            attach(std::move(call), h);
            pos = close + 1;
            last = Last::Operand;
            continue;
        }

        // Commas are only meaningful inside a function's brackets, where SplitArguments removes
        // them before this point.
        if (c == ',') return fail("Character `,' not valid in this string");

        // Operands that stand alone: pi, a variable, a global parameter, a number.
        TreePtr operand;
        size_t length = 0;
        // "pi" matches in any case but only as a whole word, so "pix" can still be a variable. It
        // is tried before variables, so a variable named pi is never reached.
        if (MatchesWordNoCase(text, pos, "pi")) {
            operand = NewConstant(3.141592653589793);
            length = 2;
        }
        // The first variable whose name matches as a whole word wins; a variable "a" does not
        // match the text "ab".
        for (int i = 0; !operand && i < ctx.variableCount; ++i) {
            const char* name = ctx.names != nullptr ? ctx.names[i] : nullptr;
            if (MatchesWordNoCase(text, pos, name)) {
                operand.reset(GetBinaryTreePtr(nullptr));
                operand->kind = kNodeVariable;
                operand->index = i;
                length = std::strlen(name);
            }
        }
        // Globals are searched only when no variable matched, so a variable hides a global of the
        // same name.
        for (int i = 0; !operand && i < ctx.globalCount; ++i) {
            const char* name = ctx.globalNames != nullptr ? ctx.globalNames[i] : nullptr;
            if (MatchesWordNoCase(text, pos, name)) {
                // Bound now: the expression keeps the value the parameter has at this moment.
                if (!g_globals.isDefined(i)) return fail("Cannot extract a valid token from the string");
                operand = NewConstant(ctx.globalValues[i]);
                length = std::strlen(name);
            }
        }
        if (!operand) {
            double value = 0.0;
            length = IsConstant(text, pos, &value);
            if (length > 0) operand = NewConstant(value);
        }
        // Reached by text such as "&" or "=" alone, which are allowed characters but form no
        // token.
        if (!operand) return fail("Cannot extract a valid token from the string");
        // For example in "2x", the x is found after the operand 2.
        if (last == Last::Operand) return fail("Missing operator or function");
        attach(std::move(operand), 1);
        pos += length;
        last = Last::Operand;
        // Numbers, pi and globals also record kNodeVariable here, since they are all standalone
        // operands.
        lastToken = kNodeVariable;
    }
    if (height > kMaxExpressionDepth) return fail(kNestedTooDeeply);
    // Ending anywhere other than after an operand, for example "+" alone, fails silently. A root
    // always exists when the last token was an operand.
    if (last != Last::Operand) return nullptr;
    root->lastToken = lastToken;
    *heightOut = height;
    return root;
}

// Blanks are not allowed, so CheckExpression strips them first. Any other whitespace is refused
// here.
bool IsAllowedCharacter(char c) { return IsNameChar(c) || std::strchr("!&()*+,-./<=>^|", c) != nullptr; }

char* CopyText(const char* text) {
    char* copy = TryNewString(text);
    // The tag names the public entry point, CheckExpression, not this helper.
    if (copy == nullptr) ExpressionAllocFailure("CheckExpression");
    return copy;
}

// Frees everything an item holds and leaves it free for reuse.
void FreeItem(ExpressionItem* item) {
    // Every array below holds variableCount entries, except the second derivatives, which hold
    // n(n+1)/2 entries (for n = 3, six). Their count is computed in long so that a large n does
    // not overflow int.
    const int n = item->variableCount;
    if (item->firstDerivatives != nullptr) {
        for (int i = 0; i < n; ++i) FreeBinaryTree(item->firstDerivatives[i]);
        VexFree(item->firstDerivatives);
    }
    if (item->secondDerivatives != nullptr) {
        for (long i = 0; i < static_cast<long>(n) * (n + 1) / 2; ++i) FreeBinaryTree(item->secondDerivatives[i]);
        VexFree(item->secondDerivatives);
    }
    if (item->variableNames != nullptr) {
        for (int i = 0; i < n; ++i) VexFree(item->variableNames[i]);
        VexFree(item->variableNames);
    }
    FreeBinaryTree(item->root);
    *item = ExpressionItem{};
}

// Owns the copied names until they are handed to an item. If a later allocation stops the run, the
// destructor frees them. Entries not yet copied are still null from VexCalloc.
struct NameCopies {
    char** list = nullptr;
    int count = 0;
    ~NameCopies() {
        if (list == nullptr) return;
        for (int i = 0; i < count; ++i) VexFree(list[i]);
        VexFree(list);
    }
};

// Names are copied before the table changes, so a failure while copying leaves the table as it
// was. The lowest free slot is reused: with items 0 to 2 and item 1 freed, the handle is 1.
// Otherwise the array grows by exactly one. The tree passes to the item.
int RegisterExpression(ExpressionTable* table, TreePtr tree, int variableCount, char** names) {
    NameCopies copies;
    if (variableCount > 0) {
        copies.list = static_cast<char**>(VexCalloc(static_cast<size_t>(variableCount), sizeof(char*)));
        if (copies.list == nullptr) ExpressionAllocFailure("CheckExpression");
        copies.count = variableCount;
        for (int i = 0; i < variableCount; ++i)
            if (names != nullptr && names[i] != nullptr) copies.list[i] = CopyText(names[i]);
    }
    int handle = -1;
    for (int i = 0; i < table->count && handle < 0; ++i)
        if (table->items[i].root == nullptr) handle = i;
    if (handle < 0) {
        auto* grown = static_cast<ExpressionItem*>(
            VexRealloc(table->items, sizeof(ExpressionItem) * static_cast<size_t>(table->count + 1)));
        if (grown == nullptr) ExpressionAllocFailure("BuildTree");
        table->items = grown;
        // The end-of-run cleanup is installed when the first item is added to a table with no
        // items.
        if (table->count == 0) VexInstallAtEndData(FreeExpressionTable, table);
        grown[table->count] = ExpressionItem{};
        handle = table->count++;
    }
    ExpressionItem& item = table->items[handle];
    item.variableCount = variableCount;
    item.variableNames = copies.list;
    copies.list = nullptr;
    // New items start with discontinuity handling set to 1.
    item.handleDiscontinuity = 1;
    item.root = tree.release();
    return handle;
}

}  // namespace

void SetExpressionGlobals(const ExpressionGlobals& globals) { g_globals = globals; }

// Prints the message and the text, then a caret under the given column; a negative column counts
// as 0. With column 3 the caret line is three blanks and "^".
void PrintParseError(const char* message, const char* text, int column) {
    VexFprintf(stderr, "\n\n%s\n%s\n", message, text);
    VexFprintf(stderr, "%s^\n\n", std::string(static_cast<size_t>(std::max(column, 0)), ' ').c_str());
}

BinaryTree* BuildTree(int quiet, const char* text, int variableCount, char** names) {
    // A null or empty text gives null without a message. The caller owns the returned tree and
    // frees it with FreeBinaryTree.
    if (text == nullptr || *text == '\0') return nullptr;
    // A negative variable count is treated as 0.
    ParseContext ctx{quiet, std::max(variableCount, 0), names, 0, nullptr, nullptr};
    int valueCount = 0;
    if (g_globals.names != nullptr && g_globals.values != nullptr && g_globals.isDefined != nullptr) {
        ctx.globalNames = g_globals.names(&ctx.globalCount);
        ctx.globalValues = g_globals.values(&valueCount);
    }
    if (ctx.globalNames == nullptr || ctx.globalValues == nullptr) ctx.globalCount = 0;
    // valueCount stays 0 when the callbacks are missing, so this also turns globals off in that
    // case. Otherwise it stops a longer list of names from reading past the values.
    ctx.globalCount = std::min(ctx.globalCount, valueCount);
    // Refused up front: every bracket level copies and scans the rest of the text.
    int depth = 0, deepest = 0;
    // Counts only the deepest '(' nesting, for example 2 for "((a))"; balance is not checked here.
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '(') deepest = std::max(deepest, ++depth);
        if (*p == ')') --depth;
    }
    if (deepest > kMaxExpressionDepth) {
        Complain(ctx, kNestedTooDeeply, text);
        return nullptr;
    }
    int height = 0;
    return ParseText(ctx, text, 0, &height).release();
}

// ---------------------------------------------------------------------------------------
// The table of handles

int g_binaryTreeSlot = 0;

ExpressionTable* GetBinaryTreeRegistry() {
    // The property index is looked up once per process and kept in both statics. Each system gets
    // its own table, created zeroed when first asked for: no items and quiet level 0. Without
    // property slots there is no table and the result is null.
    static int slot = -1;
    void** slots = GetPropertySlots();
    if (slots == nullptr) return nullptr;
    if (slot < 0) {
        slot = VexGetPropertyIndex("BINARYTREE");
        g_binaryTreeSlot = slot;
    }
    if (slots[slot] == nullptr) {
        void* table = VexCalloc(1, sizeof(ExpressionTable));
        if (table == nullptr) ExpressionAllocFailure("GetBinaryTreeRegistry");
        slots[slot] = table;
    }
    return static_cast<ExpressionTable*>(slots[slot]);
}

// Frees every item and the item array but keeps the table record, leaving an empty table that can
// be used again. The int argument is ignored.
void FreeExpressionTable(int, void* data) {
    auto* table = static_cast<ExpressionTable*>(data);
    if (table == nullptr) return;
    for (int i = 0; i < table->count; ++i) FreeItem(&table->items[i]);
    VexFree(table->items);
    table->items = nullptr;
    table->count = 0;
}

// Frees the table's contents and then the record itself.
void FreeExpressionTable(void* record) {
    FreeExpressionTable(0, record);
    VexFree(record);
}

ExpressionItem* FindExpressionItem(const char* routine, const int* handle, ExpressionTable** tableOut) {
    ExpressionTable* table = GetBinaryTreeRegistry();
    const int index = handle != nullptr ? *handle : -1;
    // The table is reported even when the handle is refused, and it may be null.
    if (tableOut != nullptr) *tableOut = table;
    // A freed item has nothing to work on: it is refused like a handle never made.
    if (table == nullptr || index < 0 || index >= table->count || table->items[index].root == nullptr) {
        VexFprintf(stderr, "Call to %s with invalid index %d\n", routine, index);
        VexFprintf(stderr, "No binary tree created with this index\n");
        return nullptr;
    }
    return &table->items[index];
}

// Checks run in this order: the variable names (only when tokenCheck is set), blanks, characters,
// brackets, parsing, simplification, and registration. Any refusal returns -1; otherwise the new
// handle is returned. The system argument is not used.
int CheckExpression(GlobalSystem*, const char* text, int variableCount, char** names, int tokenCheck, int quiet) {
    ExpressionTable* table = GetBinaryTreeRegistry();
    if (table == nullptr) return -1;
    variableCount = std::max(variableCount, 0);
    if (tokenCheck && variableCount > 0) {
        for (int i = 0; i < variableCount; ++i) {
            char* name = names != nullptr ? names[i] : nullptr;
            if (name == nullptr || *name == '\0') {
                VexFprintf(stderr, "\n\nNull token detected.\n\n");
                return -1;
            }
            // Only touch the caller's text when there is something to strip.
            if (std::strchr(name, ' ') != nullptr) RemoveBlanks(name);
            if (*name == '\0') {
                VexFprintf(stderr, "\n\nToken contains only blanks.\n\n");
                return -1;
            }
            if (!IsLetter(name[0])) {
                VexFprintf(stderr, "\n\nToken %s does not start with a letter\n\n", name);
                return -1;
            }
            for (int k = 1; name[k] != '\0'; ++k) {
                if (!IsNameChar(name[k])) {
                    // k is the position within the name, so the caret points at the bad character.
                    if (!quiet) PrintParseError("Illegal character in token", name, k);
                    return -1;
                }
            }
        }
    }
    if (text == nullptr || *text == '\0') {
        VexFprintf(stderr, "\n\nThere is no string.\n\n");
        return -1;
    }
    std::string copy;
    // Only spaces are stripped; a tab stays and is refused as an illegal character.
    for (const char* p = text; *p != '\0'; ++p)
        if (*p != ' ') copy += *p;
    if (copy.empty()) {
        if (!quiet) PrintParseError("String contains only blank characters", text, 0);
        return -1;
    }
    for (size_t k = 0; k < copy.size(); ++k) {
        if (!IsAllowedCharacter(copy[k])) {
            // The caret column is counted in the stripped copy, and that copy is what is printed,
            // so the two line up.
            if (!quiet) PrintParseError("Illegal character in string", copy.c_str(), static_cast<int>(k));
            return -1;
        }
    }
    int depth = 0;
    for (size_t k = 0; k < copy.size(); ++k) {
        if (copy[k] == '(') ++depth;
        if (copy[k] == ')' && --depth < 0) {
            if (!quiet) PrintParseError("String contains an unmatched right bracket", copy.c_str(), static_cast<int>(k));
            return -1;
        }
    }
    if (depth > 0) {
        VexFprintf(stderr, "\n\nString has missing right brackets\n%s\n\n", copy.c_str());
        return -1;
    }
    TreePtr tree(BuildTree(quiet, copy.c_str(), variableCount, names));
    if (!tree) return -1;
    int success = 1;
    LocalSimplifyTree(tree.get(), &success, table->quietLevel);
    // At quiet levels 1 and 2, a tree whose simplification reported failure is still registered.
    if (!success && table->quietLevel == 0) return -1;
    return RegisterExpression(table, std::move(tree), variableCount, names);
}

int expinit(const char* text, int variableCount, char** names) {
    // Variable names are always checked, and messages are printed.
    return CheckExpression(nullptr, text, variableCount, names, 1, 0);
}

int expinitchk(const char* text, int variableCount, char** names, int tokenCheck) {
    return CheckExpression(nullptr, text, variableCount, names, tokenCheck, 0);
}

int expinitquiet(GlobalSystem* system, const char* text, int variableCount, char** names, int quiet) {
    return CheckExpression(system, text, variableCount, names, 1, quiet);
}

// Unlike FindExpressionItem, this accepts an item that is already free and returns 1. Freeing a
// zeroed item touches nothing. It returns 0 only for a missing table or an index out of range.
int expfree(int* handle) {
    ExpressionTable* table = GetBinaryTreeRegistry();
    const int index = handle != nullptr ? *handle : -1;
    if (table == nullptr || index < 0 || index >= table->count) {
        VexFprintf(stderr, "Call to expfree with invalid index %d\n", index);
        VexFprintf(stderr, "No binary tree created with this index\n");
        return 0;
    }
    FreeItem(&table->items[index]);
    return 1;
}

// The level must be 0, 1 or 2. At 0, CheckExpression refuses an expression whose simplification
// fails. The level is also passed to LocalSimplifyTree.
int expsetquieteval(int* level) {
    ExpressionTable* table = GetBinaryTreeRegistry();
    if (level == nullptr || *level < 0 || *level > 2 || table == nullptr) {
        VexFprintf(stderr, "Call to expsetquieteval requires flag value in range [0,2].\n");
        return 0;
    }
    table->quietLevel = *level;
    return 1;
}

int expgetquieteval() {
    ExpressionTable* table = GetBinaryTreeRegistry();
    // Without a table the level reads as 0, the default of a new table.
    return table != nullptr ? table->quietLevel : 0;
}

// This only prints a notice; it changes no setting.
void BeQuiet() { VexFprintf(stderr, "BeQuiet is now obsolete\n"); }
