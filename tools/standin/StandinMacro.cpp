// SPDX-License-Identifier: MIT
#include "standin/StandinMacro.h"

#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace sorvane::standin {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // The cast to unsigned char is needed because tolower is undefined for a negative char,
        // which an ANSI letter above 127 can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Digits and "$" count only after the first character. With "$" inside the name, "Name$" and
// "Str$" are read as one word, and Get can tell a text variable by it.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

// The first word of a trimmed line and the rest after it.
std::pair<std::string, std::string> SplitWord(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && IsNameChar(line[n])) {
        ++n;
    }
    // A line that starts with another character gives an empty word and the whole line as rest;
    // RunLine relies on that to report a line it cannot read.
    return {std::string(line.substr(0, n)), std::string(platform::Trim(line.substr(n)))};
}

bool Is(std::string_view word, std::string_view keyword) {
    return platform::EqualsIgnoreCase(word, keyword);
}

// Splits `text` at the commas outside quotes, parentheses and brackets.
std::vector<std::string> SplitArgs(std::string_view text) {
    std::vector<std::string> out;
    // Blank text means no arguments at all. Without this test the final emplace_back would report
    // one empty argument for a bare command.
    if (platform::Trim(text).empty()) {
        return out;
    }
    int depth = 0;
    bool quoted = false;
    std::string cur;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '(' || c == '[')) {
            ++depth;
        } else if (!quoted && (c == ')' || c == ']')) {
            --depth;
        } else if (!quoted && depth == 0 && c == ',') {
            // For `a, f(b,c), "x,y"` only the commas after a and after the closing parenthesis
            // arrive here, so the result has three parts.
            out.emplace_back(platform::Trim(cur));
            cur.clear();
            continue;
        }
        // Quotes and brackets stay in the part, because Evaluate later has to recognise a quoted
        // part as a text and not as a variable name.
        cur += c;
    }
    out.emplace_back(platform::Trim(cur));
    return out;
}

// Only a line that begins with "!" is a comment; a "!" further along stays part of the line.
// Comments and blank lines both come back empty.
std::string StripComment(std::string_view line) {
    line = platform::Trim(line);
    return line.empty() || line[0] == '!' ? std::string() : std::string(line);
}

} // namespace

// A text counts by its leading number, as stod reads it: "12 mm" gives 12. A text with no number
// in front, or one out of range for a double, gives 0 and does not stop the macro.
double MacroValue::AsNumber() const {
    if (!isText) {
        return number;
    }
    try {
        return std::stod(text);
    } catch (const std::exception&) {
        return 0;
    }
}

std::string MacroValue::AsText() const {
    if (isText) {
        return text;
    }
    char buf[64];
    // Fifteen significant digits hide binary rounding, so 0.1+0.2 becomes "0.3", and a whole
    // number such as 3 has no decimal point, which keeps array keys like "x[3]" stable.
    std::snprintf(buf, sizeof buf, "%.15g", number);
    return buf;
}

// Recursive descent over one expression.
class ExpressionParser {
  public:
    // The parser keeps only a view of the text, so the string must outlive it; Evaluate ensures
    // this by building and using the parser in one statement.
    ExpressionParser(MacroEngine& engine, std::string_view text) : e_(engine), s_(text) {}

    MacroValue Parse() {
        MacroValue v = Or();
        Skip();
        // The grammar stops at the first thing it cannot continue with, so leftovers must be
        // refused here; otherwise "1 2" would quietly evaluate to 1.
        if (p_ != s_.size()) {
            Fail("unexpected text");
        }
        return v;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw MacroError(what + " in expression: " + std::string(s_));
    }
    void Skip() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t')) {
            ++p_;
        }
    }
    // Matches a plain prefix, so callers must try longer operators first. On a mismatch only
    // blanks have been passed, and another operator can be tried from the same place.
    bool Eat(std::string_view op) {
        Skip();
        if (s_.substr(p_, op.size()) == op) {
            p_ += op.size();
            return true;
        }
        return false;
    }
    // The character after the word must not belong to a name; otherwise a variable called Order
    // would be read as the operator Or followed by "der".
    bool EatWord(std::string_view word) {
        Skip();
        const std::size_t n = word.size();
        if (p_ + n <= s_.size() && Is(s_.substr(p_, n), word) &&
            (p_ + n == s_.size() || !IsNameChar(s_[p_ + n]))) {
            p_ += n;
            return true;
        }
        return false;
    }
    static MacroValue Bool(bool b) { return MacroValue::Number(b ? 1 : 0); }

    MacroValue Or() {
        MacroValue v = And();
        while (EatWord("Or")) {
            // The right side is evaluated even when the left already decides the result. Parsing
            // and evaluating are one step here, so skipping it would leave its text unread. And
            // works the same way.
            const MacroValue r = And();
            v = Bool(v.AsNumber() != 0 || r.AsNumber() != 0);
        }
        return v;
    }
    MacroValue And() {
        MacroValue v = Compare();
        while (EatWord("And")) {
            const MacroValue r = Compare();
            v = Bool(v.AsNumber() != 0 && r.AsNumber() != 0);
        }
        return v;
    }
    MacroValue Compare() {
        MacroValue v = Sum();
        for (;;) {
            int op = 0;
            // "<>" and "<=" are tried before "<", and ">=" before ">"; the other way round, "<"
            // would match first and leave "=" or ">" in front of the next operand.
            if (Eat("<>")) {
                op = 1;
            } else if (Eat("<=")) {
                op = 2;
            } else if (Eat(">=")) {
                op = 3;
            } else if (Eat("<")) {
                op = 4;
            } else if (Eat(">")) {
                op = 5;
            } else if (Eat("=")) {
                op = 6;
            } else {
                return v;
            }
            const MacroValue r = Sum();
            // One text operand makes this a byte-wise, case-sensitive text comparison: "10" < 9 is
            // true because "1" sorts before "9", while 10 < 9 is false. EqStr is the comparison
            // that ignores case.
            const int c = v.isText || r.isText  ? v.AsText().compare(r.AsText())
                          : v.number < r.number ? -1
                          : v.number > r.number ? 1
                                                : 0;
            const bool results[] = {false, c != 0, c <= 0, c >= 0, c<0, c> 0, c == 0};
            // The result becomes the left side of a further comparison, so 3 > 2 > 1 is (3 > 2) >
            // 1, that is 1 > 1, which gives 0.
            v = Bool(results[op]);
        }
    }
    MacroValue Sum() {
        MacroValue v = Product();
        for (;;) {
            if (Eat("+")) {
                const MacroValue r = Product();
                // "+" adds only when both sides are numbers and joins otherwise: 1 + 2 is 3, but 1
                // + "2" is "12". "-", "*" and "/" convert texts to numbers instead, so "5" - 2 is
                // 3.
                if (!v.isText && !r.isText) {
                    v = MacroValue::Number(v.number + r.number);
                    continue;
                }
                std::string joined = v.AsText();
                const std::string right = r.AsText();
                // A text that joins itself in a loop or a recursion doubles at every step.
                if (joined.size() + right.size() > MacroEngine::kMaxTextLength) {
                    Fail("a text longer than " + std::to_string(MacroEngine::kMaxTextLength) +
                         " characters");
                }
                joined += right;
                v = MacroValue::Text(std::move(joined));
            } else if (Eat("-")) {
                v = MacroValue::Number(v.AsNumber() - Product().AsNumber());
            } else {
                return v;
            }
        }
    }
    MacroValue Product() {
        MacroValue v = Unary();
        for (;;) {
            if (Eat("*")) {
                v = MacroValue::Number(v.AsNumber() * Unary().AsNumber());
            } else if (Eat("/")) {
                const double d = Unary().AsNumber();
                // Dividing by zero yields 0 and the macro goes on, rather than an infinity
                // spreading through later values.
                v = MacroValue::Number(d == 0 ? 0 : v.AsNumber() / d);
            } else {
                return v;
            }
        }
    }
    MacroValue Unary() {
        // Every nesting (a parenthesis, an index, a function argument, a sign, Not) passes here:
        // the depth bounds the parser's recursion, whatever the line holds.
        if (depth_ >= MacroEngine::kMaxExpressionDepth) {
            Fail("expression nested deeper than " +
                 std::to_string(MacroEngine::kMaxExpressionDepth) + " levels");
        }
        ++depth_;
        // The destructor lowers the depth on each return and also when Fail throws, so depth_
        // counts only the Unary calls still open, not the operands read so far.
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{depth_};
        if (Eat("-")) {
            return MacroValue::Number(-Unary().AsNumber());
        }
        // Not applies to the next operand only and binds tighter than a comparison: Not 1 = 0 is
        // read as (Not 1) = 0, which is 1.
        if (EatWord("Not")) {
            return Bool(Unary().AsNumber() == 0);
        }
        return Primary();
    }
    MacroValue Primary() {
        Skip();
        if (p_ >= s_.size()) {
            Fail("missing value");
        }
        const char c = s_[p_];
        if (c == '(') {
            ++p_;
            // Parentheses start again at the lowest precedence, so a full expression may stand
            // inside them.
            MacroValue v = Or();
            if (!Eat(")")) {
                Fail("missing )");
            }
            return v;
        }
        if (c == '"') {
            // The text runs to the next quote; there is no escape, so a literal cannot contain a
            // quote itself.
            const std::size_t end = s_.find('"', p_ + 1);
            if (end == std::string_view::npos) {
                Fail("unterminated text");
            }
            MacroValue v = MacroValue::Text(std::string(s_.substr(p_ + 1, end - p_ - 1)));
            p_ = end + 1;
            return v;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.') {
            std::size_t n = p_;
            while (n < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[n])) != 0 ||
                                     s_[n] == '.' || s_[n] == 'e' || s_[n] == 'E')) {
                ++n;
            }
            const std::string number(s_.substr(p_, n - p_));
            p_ = n;
            // A literal stod cannot hold, such as 1e999, is an error of the macro here, unlike the
            // same characters in a text, which AsNumber turns into 0.
            try {
                return MacroValue::Number(std::stod(number));
            } catch (const std::exception&) {
                Fail("bad number " + number);
            }
        }
        if (!IsNameStart(c)) {
            Fail(std::string("unexpected '") + c + "'");
        }
        std::size_t n = p_;
        while (n < s_.size() && IsNameChar(s_[n])) {
            ++n;
        }
        const std::string name(s_.substr(p_, n - p_));
        p_ = n;
        // A name followed by "(" is taken as a function, even when a variable has the same name.
        if (Eat("(")) {
            return Function(name);
        }
        if (Eat("[")) {
            const MacroValue index = Or();
            if (!Eat("]")) {
                Fail("missing ]");
            }
            // There is no array type: each element is a variable of its own whose key includes the
            // index. x[1+1] looks up "x[2]", and an element never set gets the default that Get
            // gives.
            return e_.Get(name + "[" + index.AsText() + "]");
        }
        return e_.Get(name);
    }
    MacroValue Function(const std::string& name) {
        std::vector<MacroValue> args;
        // An immediate ")" means an empty list; it has to be tested first because the loop below
        // expects at least one value.
        if (!Eat(")")) {
            do {
                args.push_back(Or());
            } while (Eat(","));
            if (!Eat(")")) {
                Fail("missing ) after the arguments of " + name);
            }
        }
        // A missing argument reads as an empty text, so calls with too few arguments still work:
        // Len() is 0 and Val() is 0.
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : MacroValue::Text(""); };
        if (Is(name, "Check")) {
            const std::string kind = arg(0).AsText();
            const std::string what = arg(1).AsText();
            if (Is(kind, "VARIABLE")) {
                return Bool(e_.Has(what));
            }
            // For a kind other than VARIABLE the name counts as known when it is a defined macro
            // or when the host says so; the host's callback is optional.
            return Bool(e_.IsDefined(what) || (e_.host_.knows && e_.host_.knows(what)));
        }
        if (Is(name, "EqStr")) {
            return Bool(platform::EqualsIgnoreCase(arg(0).AsText(), arg(1).AsText()));
        }
        if (Is(name, "Len")) {
            return MacroValue::Number(static_cast<double>(arg(0).AsText().size()));
        }
        if (Is(name, "Val")) {
            return MacroValue::Number(MacroValue::Text(arg(0).AsText()).AsNumber());
        }
        if (Is(name, "Str$")) {
            // Makes a number join instead of add: Str$(5) + 1 is "51", whereas 5 + 1 is 6.
            return MacroValue::Text(arg(0).AsText());
        }
        // Functions of Data Analysis the stand-in does not model: logged by the host as
        // commands would be, value 0.
        if (e_.host_.command) {
            std::vector<std::string> texts;
            for (const MacroValue& v : args) {
                texts.push_back(v.AsText());
            }
            // The arguments are already evaluated, so the callback hands each text back unchanged.
            // Parsing it again would treat a plain text as an expression.
            e_.host_.command(name + "()", texts,
                             [](const std::string& t) { return MacroValue::Text(t); });
        }
        return MacroValue::Number(0);
    }

    MacroEngine& e_;
    std::string_view s_;
    std::size_t p_ = 0;
    int depth_ = 0;
};

// Lines before the first Name line belong to no macro and are dropped. The others are kept raw,
// comments and blanks included, so line numbers in messages count from the line after Name. The
// order of the file is kept.
std::vector<MacroDefinition> MacroEngine::ParseFile(const std::vector<std::string>& lines) {
    std::vector<MacroDefinition> out;
    for (const std::string& raw : lines) {
        const std::string line = StripComment(raw);
        const auto [word, rest] = SplitWord(line);
        if (Is(word, "Name")) {
            out.push_back({rest, {}});
        } else if (!out.empty()) {
            out.back().lines.push_back(raw);
        }
    }
    return out;
}

// Runs the pairing for its exceptions only and drops the table, so a macro can be checked without
// being defined.
void MacroEngine::CheckStructure(const MacroDefinition& macro) {
    (void)Blocks(macro);
}

// One pass with a stack of open blocks, so that running a jump costs nothing however long the
// macro is.
std::vector<std::size_t> MacroEngine::Blocks(const MacroDefinition& macro) {
    struct Open {
        bool isIf;
        std::size_t line;
        std::vector<std::size_t> elses;
    };
    // One past the last line can never be a real target, so it marks "no target yet".
    const std::size_t none = macro.lines.size();
    std::vector<std::size_t> jump(macro.lines.size(), none);
    std::vector<Open> open;
    for (std::size_t i = 0; i < macro.lines.size(); ++i) {
        const std::string word = SplitWord(StripComment(macro.lines[i])).first;
        const auto fail = [&](const std::string& what) {
            throw MacroError("macro " + macro.name + ", line " + std::to_string(i + 1) + ": " +
                             what);
        };
        if (Is(word, "If") || Is(word, "While")) {
            open.push_back({Is(word, "If"), i, {}});
        } else if (Is(word, "Else")) {
            if (open.empty() || !open.back().isIf) {
                fail("Else without If");
            }
            // Only the first Else becomes the target of a failed If. With If at 0, Else at 2 and
            // EndIf at 4, jump[0] is 2 and jump[2] is 4.
            if (open.back().elses.empty()) {
                jump[open.back().line] = i;
            }
            open.back().elses.push_back(i);
        } else if (Is(word, "EndIf") || Is(word, "EndWhile")) {
            const bool isIf = Is(word, "EndIf");
            // The innermost open block must be of the same kind, so blocks that cross, such as If,
            // While, EndIf, are refused, not just unbalanced ones.
            if (open.empty() || open.back().isIf != isIf) {
                fail(word + " without " + (isIf ? "If" : "While"));
            }
            // An If that has an Else already holds its target and must keep it; otherwise a false
            // condition would skip the Else part too.
            if (jump[open.back().line] == none) {
                jump[open.back().line] = i;
            }
            for (const std::size_t e : open.back().elses) {
                jump[e] = i;
            }
            // Only a loop jumps back: with While at 0 and EndWhile at 3, jump[0] is 3 and jump[3]
            // is 0.
            if (!isIf) {
                jump[i] = open.back().line;
            }
            open.pop_back();
        }
    }
    if (!open.empty()) {
        const std::string what = open.back().isIf ? "If" : "While";
        throw MacroError("macro " + macro.name + ": " + what + " without End" + what);
    }
    return jump;
}

void MacroEngine::Define(const std::vector<MacroDefinition>& macros) {
    for (const MacroDefinition& m : macros) {
        // Blocks throws before the macro is stored, so a badly paired macro is never defined,
        // though those ahead of it in the list stay. A later macro of the same name, in whatever
        // case, replaces the earlier one.
        std::vector<std::size_t> jump = Blocks(m);
        macros_[Lower(m.name)] = Compiled{m, std::move(jump)};
    }
}

bool MacroEngine::IsDefined(const std::string& name) const {
    return macros_.count(Lower(name)) != 0;
}

namespace {

std::size_t HeldBytes(const std::string& key, const MacroValue& value) {
    return key.size() + value.text.size();
}

} // namespace

// Sets a variable in the given map and keeps held_ equal to the bytes in use across globals and
// open frames. Writes to variables must go through here, or the limit no longer holds. The key
// must already be in lower case.
void MacroEngine::Store(std::map<std::string, MacroValue>& vars, const std::string& key,
                        MacroValue value) {
    const auto it = vars.find(key);
    const std::size_t old = it == vars.end() ? 0 : HeldBytes(key, it->second);
    const std::size_t added = HeldBytes(key, value);
    // An array filled in a loop grows by one element per step.
    if (held_ - old + added > maxHeld_) {
        throw MacroError("the macro's variables would hold more than " +
                         std::to_string(maxHeld_) + " bytes (at " + key.substr(0, 64) + ")");
    }
    held_ = held_ - old + added;
    if (it == vars.end()) {
        vars.emplace(key, std::move(value));
    } else {
        it->second = std::move(value);
    }
}

void MacroEngine::Release(const Frame& frame) {
    for (const auto& [key, value] : frame.locals) {
        // The min keeps the unsigned count from wrapping below zero, which would make the next
        // Store fail.
        held_ -= std::min(held_, HeldBytes(key, value));
    }
}

// Writes to a local only if the running macro has already declared that key; otherwise the
// variable is global. A caller's locals are never touched. The key must come in lower case, as no
// folding is done here.
void MacroEngine::Assign(const std::string& key, MacroValue value) {
    const bool local = !frames_.empty() && frames_.back()->locals.count(key) != 0;
    Store(local ? frames_.back()->locals : globals_, key, std::move(value));
}

// Always writes a global, even while a macro with a local of that name is running.
void MacroEngine::Set(const std::string& name, MacroValue value) {
    Store(globals_, Lower(name), std::move(value));
}

// Looks in the innermost frame, then in the globals, so a called macro does not see its caller's
// locals. Reading an unset variable is no error: a name with "$" gives an empty text, others give
// 0.
MacroValue MacroEngine::Get(const std::string& name) const {
    const std::string key = Lower(name);
    if (!frames_.empty()) {
        auto it = frames_.back()->locals.find(key);
        if (it != frames_.back()->locals.end()) {
            return it->second;
        }
    }
    auto it = globals_.find(key);
    if (it != globals_.end()) {
        return it->second;
    }
    return key.find('$') != std::string::npos ? MacroValue::Text("") : MacroValue::Number(0);
}

// Follows the same scopes as Get but without its default, so it can tell a variable that holds 0
// from one that was never set.
bool MacroEngine::Has(const std::string& name) const {
    const std::string key = Lower(name);
    return globals_.count(key) != 0 || (!frames_.empty() && frames_.back()->locals.count(key));
}

MacroValue MacroEngine::Evaluate(const std::string& expression) {
    return ExpressionParser(*this, expression).Parse();
}

// Runs a macro to its end. False means that a host command asked to stop, and RunLine passes it up
// through each calling macro. The body is run from the stored definition by reference, so Define
// must not replace a macro that is still running.
bool MacroEngine::Call(const std::string& name, const std::vector<MacroValue>& args) {
    auto it = macros_.find(Lower(name));
    if (it == macros_.end()) {
        throw MacroError("no macro named " + name);
    }
    if (static_cast<int>(frames_.size()) >= kMaxDepth) {
        throw MacroError("macro calls nested deeper than " + std::to_string(kMaxDepth));
    }
    // Only the outermost call resets the count, so nested and recursive macros share one budget of
    // lines.
    if (frames_.empty()) {
        steps_ = 0;
    }
    // frames_ holds a plain pointer to this local object. The guard below is declared after it and
    // so is destroyed first, which removes the pointer while the frame still exists.
    Frame frame;
    frames_.push_back(&frame);
    // On every way out, normal or thrown, the frame goes and its variables are given back.
    struct Leave {
        MacroEngine& engine;
        Frame& frame;
        ~Leave() {
            engine.frames_.pop_back();
            engine.Release(frame);
        }
    } leave{*this, frame};
    // Parameters are bound when the body declares them.
    Store(frame.locals, "\x01args", MacroValue::Number(static_cast<double>(args.size())));
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Arguments wait under their position behind a control byte that IsNameChar rejects, so
        // they cannot collide with a variable named in the macro.
        Store(frame.locals, "\x01" + std::to_string(i), args[i]);
    }
    return RunBody(it->second, frame);
}

bool MacroEngine::RunBody(const Compiled& compiled, Frame& frame) {
    const MacroDefinition& macro = compiled.macro;
    std::size_t pc = 0;
    bool returned = false;
    while (pc < macro.lines.size() && !returned) {
        // Blank and comment lines count as steps too. This limit is what ends a While whose
        // condition never becomes false.
        if (++steps_ > maxSteps_) {
            throw MacroError("macro " + macro.name + " ran more than " + std::to_string(maxSteps_) +
                             " lines");
        }
        if (!RunLine(compiled, pc, frame, returned)) {
            return false;
        }
    }
    return true;
}

bool MacroEngine::RunLine(const Compiled& compiled, std::size_t& pc, Frame& frame, bool& returned) {
    const MacroDefinition& macro = compiled.macro;
    const std::vector<std::string>& lines = macro.lines;
    const std::string line = StripComment(lines[pc]);
    const auto [word, rest] = SplitWord(line);
    // pc already points at the next line before the line is carried out; a branch simply
    // overwrites it, while `here` remains the index into the jump table.
    const std::size_t here = pc++;
    if (line.empty()) {
        return true;
    }
    if (Is(word, "Return")) {
        returned = true;
    } else if (Is(word, "Parameter") || Is(word, "Local")) {
        const bool params = Is(word, "Parameter");
        // Positions count along one line. `Parameter a, b$` called with the single argument 5 sets
        // a to 5 and, finding no second argument, b$ to an empty text.
        std::size_t next = 0;
        for (const std::string& name : SplitArgs(rest)) {
            const std::string key = Lower(name);
            const std::string argKey = "\x01" + std::to_string(next++);
            auto arg = frame.locals.find(argKey);
            if (params && arg != frame.locals.end()) {
                Store(frame.locals, key, arg->second);
            } else if (frame.locals.count(key) == 0) {
                Store(frame.locals, key,
                      key.find('$') != std::string::npos ? MacroValue::Text("")
                                                         : MacroValue::Number(0));
            }
        }
    } else if (Is(word, "If")) {
        std::string cond = rest;
        // Then is optional. The rest is trimmed, so its last four characters are enough to find
        // it: "x=1 Then" becomes "x=1". It has to go, since the parser would refuse it as leftover
        // text.
        const auto [tail, none] = SplitWord(cond.size() >= 4 ? cond.substr(cond.size() - 4) : "");
        if (Is(tail, "Then")) {
            cond = std::string(platform::Trim(std::string_view(cond).substr(0, cond.size() - 4)));
        }
        if (Evaluate(cond).AsNumber() == 0) {
            // Continues after the first Else, or after EndIf when there is none. Landing on the
            // Else itself would run its jump and skip the branch that should be taken.
            pc = compiled.jump[here] + 1;
        }
    } else if (Is(word, "Else")) {
        // Reached only by running off the end of the branch before it, so the rest of the block is
        // skipped.
        pc = compiled.jump[here] + 1;
    } else if (Is(word, "EndIf")) {
        // nothing: the If's own branch ends here
    } else if (Is(word, "While")) {
        if (Evaluate(rest).AsNumber() == 0) {
            pc = compiled.jump[here] + 1;
        }
    } else if (Is(word, "EndWhile")) {
        // Goes back to the While line itself, not past it, so the condition is tested again before
        // each round.
        pc = compiled.jump[here];
    } else if (!word.empty() && (rest.rfind('=', 0) == 0 || rest.rfind('[', 0) == 0) &&
               rest.rfind("==", 0) != 0) {
        std::string key = Lower(word);
        std::string value = rest;
        if (rest[0] == '[') {
            const std::size_t close = rest.find(']');
            const std::size_t eq = close == std::string::npos ? close : rest.find('=', close);
            if (eq == std::string::npos) {
                throw MacroError("macro " + macro.name + ": bad assignment: " + line);
            }
            key += "[" + Evaluate(rest.substr(1, close - 1)).AsText() + "]";
            value = rest.substr(eq);
        }
        // In both forms value still begins with "=", which is cut off here.
        Assign(key, Evaluate(value.substr(1)));
    } else if (!word.empty() && IsDefined(word)) {
        std::vector<MacroValue> args;
        for (const std::string& a : SplitArgs(rest)) {
            // Arguments are evaluated before Call opens the new frame, so they see the caller's
            // locals.
            args.push_back(Evaluate(a));
        }
        return Call(word, args);
    } else {
        if (word.empty()) {
            throw MacroError("macro " + macro.name + ": cannot read the line: " + line);
        }
        const auto eval = [this](const std::string& a) { return Evaluate(a); };
        // The host gets its arguments as written, plus a callback to evaluate those it wants in
        // the current scope. With no host callback the command is ignored and the macro goes on.
        return !host_.command || host_.command(word, SplitArgs(rest), eval);
    }
    return true;
}

} // namespace sorvane::standin
