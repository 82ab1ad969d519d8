// SPDX-License-Identifier: MIT
#pragma once
// The macro language as far as the stand-in Data Analysis understands it: macros defined by
// "Name <name>" up to the next "Name" line, "Parameter" and "Local" declarations, "Return",
// If/Else/EndIf, While/EndWhile, assignments to variables and to array elements
// ("CResp[il]=-1"), calls of the file's own macros, and commands handed to the host.
//
// Values are numbers (double) or texts; a name ending in '$' holds a text.  Names ignore case.
// Expressions: numbers, "texts" (no escapes), variables, name[index], + - * /, = <> < > <= >=,
// And, Or, Not, parentheses and the functions Check, EqStr, Len, Val, Str$.
//
// Bounded: a run stops with an error after kMaxSteps executed lines (SetMaxSteps), at a call
// depth of kMaxDepth, at an expression nested deeper than kMaxExpressionDepth, at a "+" that would make a text longer than kMaxTextLength characters, or at
// a store that would make the variables' names and texts hold more than kMaxHeldText bytes
// (SetMaxHeldText); each executed line thus costs time in its own length and that limit only.  Structure errors (an
// If without EndIf, an EndWhile without While, ...) are found before a macro runs: the macro is
// then not run at all.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvane::standin {

struct MacroValue {
    bool isText = false;
    double number = 0;
    std::string text;

    static MacroValue Number(double v) { return {false, v, {}}; }
    static MacroValue Text(std::string v) { return {true, 0, std::move(v)}; }
    double AsNumber() const;
    std::string AsText() const;
};

// A fault of the macro text (syntax, structure, limits).  The message names the line.
class MacroError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct MacroDefinition {
    std::string name;
    std::vector<std::string> lines; // the body, without the "Name" line
};

// The host: the commands the macros call and what Check("MACRO", …) reports.
struct MacroHost {
    // Runs command `name` (as written) with its arguments as written, unevaluated; `eval`
    // evaluates one of them.  Returns false to stop the whole run (abort).
    std::function<bool(const std::string& name, const std::vector<std::string>& args,
                       const std::function<MacroValue(const std::string&)>& eval)>
        command;
    // Whether `name` is a macro or command the host knows (Check("MACRO", name)).
    std::function<bool(const std::string& name)> knows;
};

class MacroEngine {
  public:
    static constexpr long kMaxSteps = 200000;
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxExpressionDepth = 100;
    static constexpr std::size_t kMaxTextLength = 1u << 16;
    static constexpr std::size_t kMaxHeldText = 16u << 20;

    explicit MacroEngine(MacroHost host) : host_(std::move(host)) {}

    // Splits a macro file's lines into its macros; lines before the first "Name" are ignored.
    static std::vector<MacroDefinition> ParseFile(const std::vector<std::string>& lines);
    // Throws MacroError when If/Else/EndIf or While/EndWhile of `body` do not pair up.
    static void CheckStructure(const MacroDefinition& macro);

    // The limit of executed lines per run (kMaxSteps unless set; at least 1).
    void SetMaxSteps(long steps) { maxSteps_ = steps < 1 ? 1 : steps; }
    // The limit of bytes in variable names and texts, globals and locals together.
    void SetMaxHeldText(std::size_t bytes) { maxHeld_ = bytes; }

    // Defines the macros (checking each); later definitions replace earlier ones.
    void Define(const std::vector<MacroDefinition>& macros);
    bool IsDefined(const std::string& name) const;
    // Runs macro `name` with `args`.  Returns false when the host stopped the run.  Throws
    // MacroError for faults met while running.
    bool Call(const std::string& name, const std::vector<MacroValue>& args);

    // Global variables (names ignore case).
    void Set(const std::string& name, MacroValue value);
    MacroValue Get(const std::string& name) const; // 0 or "" when undefined
    bool Has(const std::string& name) const;
    MacroValue Evaluate(const std::string& expression);

  private:
    struct Frame {
        std::map<std::string, MacroValue> locals;
    };
    // A defined macro with, per line, where its block keyword leads: If -> its first Else or
    // EndIf, Else -> its EndIf, While -> its EndWhile, EndWhile -> its While; else lines.size().
    struct Compiled {
        MacroDefinition macro;
        std::vector<std::size_t> jump;
    };
    static std::vector<std::size_t> Blocks(const MacroDefinition& macro);
    bool RunBody(const Compiled& compiled, Frame& frame);
    bool RunLine(const Compiled& compiled, std::size_t& pc, Frame& frame, bool& returned);
    void Assign(const std::string& key, MacroValue value);
    // Every variable is stored through here, which keeps held_ and refuses what goes over.
    void Store(std::map<std::string, MacroValue>& vars, const std::string& key, MacroValue value);
    void Release(const Frame& frame);

    MacroHost host_;
    std::map<std::string, Compiled> macros_;
    std::map<std::string, MacroValue> globals_;
    std::vector<Frame*> frames_;
    long steps_ = 0;
    long maxSteps_ = kMaxSteps;
    std::size_t held_ = 0;
    std::size_t maxHeld_ = kMaxHeldText;

    friend class ExpressionParser;
};

} // namespace sorvane::standin
