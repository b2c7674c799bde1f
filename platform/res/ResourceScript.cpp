/*
 * Turns resource script text into a ResourceScript in two passes. The Lexer splits the whole text
 * into tokens with their positions; the recursive-descent Parser then walks that list and fills in
 * defines, strings, images, dialogs and menus. Both report an error by throwing Failure, which
 * parseResourceScript catches, so a caller gets a complete script or none. Symbols are resolved as
 * the parser reaches them, so a #define must stand before its first use. The remaining methods
 * work on the results: they match ids, find controls and classify them.
 */
#include "platform/res/ResourceScript.h"

#include "platform/res/ResourceStyles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <map>

namespace wavemill::res {

namespace {

// Changes a to z only, so the result does not depend on the locale and bytes of multi-byte text
// pass through unchanged.
char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Tokens

enum class TokenType { End, Identifier, Number, String, Punct, Directive };

struct Token {
    TokenType type = TokenType::End;
    std::string text;        // identifier, decoded string, punctuation or directive name
    // Wider than 32 bits, so that 0xFFFFFFFF stays positive until an expression or a range check
    // narrows it.
    std::int64_t number = 0;
    int line = 0;
    int column = 0;
    int endColumn = 0; // column just after the token
};

struct Failure {
    int line;
    int column;
    std::string message;
};

// Ends both passes at the first error. Being noreturn, it lets a function that returns a value
// finish with a call to it and no return statement.
[[noreturn]] void fail(int line, int column, std::string message)
{
    throw Failure{line, column, std::move(message)};
}

std::string describe(const Token& token)
{
    switch (token.type) {
    case TokenType::End:
        return token.text.empty() ? "end of file" : token.text;
    case TokenType::Identifier:
        return "'" + token.text + "'";
    case TokenType::Number:
        return "number " + std::to_string(token.number);
    case TokenType::String: {
        // Long strings are cut to 40 bytes and control characters become spaces, so the message
        // stays short and on one line.
        std::string shown = token.text.substr(0, 40);
        for (char& c : shown) {
            if (static_cast<unsigned char>(c) < 0x20)
                c = ' ';
        }
        return "string \"" + shown + (token.text.size() > 40 ? "...\"" : "\"");
    }
    case TokenType::Punct:
        return "'" + token.text + "'";
    case TokenType::Directive:
        return "'#" + token.text + "'";
    }
    return "?";
}

// Positions count from 1 and columns count bytes, so a multi-byte character moves the column by
// more than one. The lexer holds a view of the text, which must outlive it; the tokens own copies.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        // True until the first token of a line has been read. A '#' opens a directive only then,
        // with spaces or comments before it allowed; later in a line it is an unexpected
        // character.
        bool lineStart = true;
        while (true) {
            skipSpaceAndComments(lineStart);
            if (pos_ >= text_.size())
                break;
            const char c = text_[pos_];
            Token token;
            token.line = line_;
            token.column = column();
            if (c == '#' && lineStart) {
                advance();
                token.type = TokenType::Directive;
                token.text = readWord();
                if (token.text.empty())
                    fail(token.line, token.column, "expected a directive name after '#'");
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                token.type = TokenType::Identifier;
                token.text = readWord();
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                token.type = TokenType::Number;
                token.number = readNumber(token);
            } else if (c == '"') {
                token.type = TokenType::String;
                token.text = readString(token);
            } else if (std::string_view(",|()-+~{}").find(c) != std::string_view::npos) {
                token.type = TokenType::Punct;
                token.text = std::string(1, c);
                advance();
            } else {
                const auto code = static_cast<unsigned char>(c);
                std::string shown = (code >= 0x21 && code < 0x7F)
                                        ? std::string("'") + c + "'"
                                        : "byte " + std::to_string(code);
                fail(token.line, token.column, "unexpected character " + shown);
            }
            lineStart = false;
            token.endColumn = line_ == token.line ? column() : token.column + 1;
            tokens.push_back(std::move(token));
        }
        // The list thus ends with an End token even for empty text. Parser::peek relies on this
        // when it clamps its index to the last element.
        Token end;
        end.line = line_;
        end.column = column();
        tokens.push_back(end);
        return tokens;
    }

private:
    int column() const { return int(pos_ - lineBegin_) + 1; }

    // Keeps the line count and the line's start in step with the position, so newlines must be
    // passed through here. The caller makes sure that a character is left.
    void advance()
    {
        if (text_[pos_] == '\n') {
            ++line_;
            lineBegin_ = pos_ + 1;
        }
        ++pos_;
    }

    // Sets lineStart when it passes a newline but does not clear it; run() does that once a token
    // has been read.
    void skipSpaceAndComments(bool& lineStart)
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                lineStart = true;
                advance();
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    advance();
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
                const int line = line_;
                const int col = column();
                advance();
                advance();
                // The closing pair needs two characters, so the loop stops at the last one. The
                // test after it then reports the place where the comment opened, which is more
                // useful than the end of the file.
                while (pos_ + 1 < text_.size() && !(text_[pos_] == '*' && text_[pos_ + 1] == '/'))
                    advance();
                if (pos_ + 1 >= text_.size())
                    fail(line, col, "unterminated comment");
                advance();
                advance();
            } else if (pos_ == 0 && text_.substr(0, 3) == "\xEF\xBB\xBF") {
                // Moving the line's start along with the position makes the first character after
                // the mark column 1.
                pos_ = 3; // byte-order mark
                lineBegin_ = 3;
            } else {
                return;
            }
        }
    }

    std::string readWord()
    {
        const std::size_t begin = pos_;
        while (pos_ < text_.size()
               && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            advance();
        return std::string(text_.substr(begin, pos_ - begin));
    }

    // Reads decimal or 0x numbers; a leading zero does not mean octal, so 010 is 10. The sign is
    // not part of the number but an operator handled by the parser.
    std::int64_t readNumber(const Token& token)
    {
        int base = 10;
        if (text_[pos_] == '0' && pos_ + 1 < text_.size()
            && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
            base = 16;
            advance();
            advance();
        }
        const std::size_t begin = pos_;
        // Takes all letters and digits that follow, so 12ab is one malformed number and not a
        // number followed by a name.
        while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_])))
            advance();
        std::string_view digits = text_.substr(begin, pos_ - begin);
        // Type suffixes are dropped: 10UL leaves the digits 10. A bare 0x leaves nothing and is
        // rejected below.
        while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' || digits.back() == 'U'
                                   || digits.back() == 'u'))
            digits.remove_suffix(1);
        std::uint64_t value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
            fail(token.line, token.column, "malformed number");
        // Values are read in 64 bits so that this case gets its own message: 0xFFFFFFFF passes,
        // 0x100000000 does not.
        if (value > 0xFFFFFFFFull)
            fail(token.line, token.column, "number does not fit in 32 bits");
        return std::int64_t(value);
    }

    // Returns the text with its escapes decoded. Two quotes in a row stand for one, so "a""b"
    // gives a"b, the same as "a\"b". A string cannot run over the end of a line.
    std::string readString(const Token& token)
    {
        std::string out;
        advance(); // opening quote
        while (true) {
            if (pos_ >= text_.size() || text_[pos_] == '\n')
                fail(token.line, token.column, "unterminated string");
            const char c = text_[pos_];
            if (c == '"') {
                advance();
                // A quote right after the closing one means that the string goes on; anything else
                // ends it.
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    out += '"';
                    advance();
                    continue;
                }
                return out;
            }
            if (c == '\\') {
                // Noted before moving on, so that the error points at the backslash and not at the
                // character after it.
                const int col = column();
                advance();
                if (pos_ >= text_.size())
                    fail(token.line, token.column, "unterminated string");
                switch (text_[pos_]) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'a': out += '\a'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                default:
                    fail(line_, col, "unknown escape sequence in string");
                }
                advance();
                continue;
            }
            out += c;
            advance();
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t lineBegin_ = 0;
    int line_ = 1;
};

// ---------------------------------------------------------------------------
// Parser

constexpr int kMaxNesting = 32;

// Words accepted after a resource keyword and then dropped; they leave no trace in the parsed
// script.
constexpr std::array kMemoryFlags{"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE",
                                  "IMPURE"};

// A style expression as two masks, kept apart because the defaults they act on are known only to
// the caller of style().
struct StyleValue {
    std::int64_t set = 0;
    std::int64_t cleared = 0; // bits named after NOT
};

// Recursive descent over the token list: a method consumes what it recognises and calls expected()
// or fail() otherwise, with no recovery and no stepping back. Results gather in script_, which
// run() moves out, so a parser serves for one run.
class Parser {
public:
    Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    ResourceScript run()
    {
        while (peek().type != TokenType::End)
            statement();
        return std::move(script_);
    }

private:
    // -- token access -------------------------------------------------------
    const Token& peek(std::size_t ahead = 0) const
    {
        // Clamped to the closing End token, so looking past the list gives End. The returned
        // reference stays valid after take(), which moves the position but leaves the tokens
        // alone.
        std::size_t index = std::min(pos_ + ahead, tokens_.size() - 1);
        const Token& token = tokens_[index];
        // While a #define is being read, tokens on other lines look like an end, and that stops
        // its expression at the line break.
        if (directiveLine_ != 0 && token.line != directiveLine_)
            return endOfDirective_;
        return token;
    }

    Token take()
    {
        Token token = peek();
        // End is not consumed, so the position cannot move past the list and repeated calls keep
        // returning End.
        if (token.type != TokenType::End)
            ++pos_;
        return token;
    }

    // A missing item at the end of a line is reported there, not at whatever
    // the next line starts with.
    [[noreturn]] void expected(const std::string& what) const
    {
        const Token& token = peek();
        if (pos_ > 0 && token.type != TokenType::Directive) {
            const Token& previous = tokens_[pos_ - 1];
            if (token.line > previous.line)
                fail(previous.line, previous.endColumn, "expected " + what + " but found the end of the line");
        }
        fail(token.line, token.column, "expected " + what + " but found " + describe(token));
    }

    bool isPunct(char c, std::size_t ahead = 0) const
    {
        const Token& token = peek(ahead);
        return token.type == TokenType::Punct && token.text[0] == c;
    }

    bool isKeyword(std::string_view word, std::size_t ahead = 0) const
    {
        const Token& token = peek(ahead);
        return token.type == TokenType::Identifier && equalsNoCase(token.text, word);
    }

    void expectPunct(char c, const std::string& context)
    {
        if (!isPunct(c))
            expected(std::string("'") + c + "' " + context);
        take();
    }

    void expectComma(const std::string& context) { expectPunct(',', context); }

    bool acceptComma()
    {
        if (!isPunct(','))
            return false;
        take();
        return true;
    }

    std::string expectString(const std::string& what)
    {
        if (peek().type != TokenType::String)
            expected(what);
        return take().text;
    }

    // Has to run before the first item after the keyword is read, since a flag is an ordinary
    // identifier to the lexer.
    void skipMemoryFlags()
    {
        while (peek().type == TokenType::Identifier
               && std::any_of(kMemoryFlags.begin(), kMemoryFlags.end(),
                              [&](const char* flag) { return equalsNoCase(peek().text, flag); }))
            take();
    }

    void expectBegin(const std::string& context)
    {
        if (isKeyword("BEGIN") || isPunct('{')) {
            take();
            return;
        }
        expected("BEGIN " + context);
    }

    // Consumes the END or brace when it returns true. It returns false at the end of the file as
    // well, so loops built on it must deal with End themselves or they would not stop. BEGIN may
    // be closed by a brace and the reverse.
    bool atEnd()
    {
        if (isKeyword("END") || isPunct('}')) {
            take();
            return true;
        }
        return false;
    }

    // -- expressions --------------------------------------------------------
    struct Depth {
        // Counts one level for as long as the object lives. Expressions and menus share the
        // counter: 32 levels pass and the next one fails, which bounds the recursion on deeply
        // nested input. When the constructor throws, the destructor does not run and the count
        // stays raised, but by then the whole parse is being given up.
        explicit Depth(Parser& parser) : parser(parser)
        {
            if (++parser.depth_ > kMaxNesting) {
                const Token& token = parser.peek();
                fail(token.line, token.column, "expression or menu nested too deeply");
            }
        }
        ~Depth() { --parser.depth_; }
        Parser& parser;
    };

    // Reads one operand: a number, a symbol, a parenthesised expression, or an operand after a
    // minus or a tilde. Signs and parentheses recurse, so a chain such as - - - 1 uses up a
    // nesting level for each sign.
    std::int64_t primary(const std::string& what)
    {
        Depth depth(*this);
        const Token& token = peek();
        if (token.type == TokenType::Number)
            return take().number;
        if (isPunct('-')) {
            take();
            return -primary(what);
        }
        if (isPunct('~')) {
            take();
            // Inverted in 32 bits and returned as a positive value: ~0 gives 4294967295. Where a
            // plain integer is wanted, integer() folds that to -1.
            return std::int64_t(~std::uint32_t(primary(what)));
        }
        if (isPunct('(')) {
            take();
            const std::int64_t value = arithmetic(what);
            expectPunct(')', "to close the parenthesis");
            return value;
        }
        if (token.type == TokenType::Identifier) {
            // The script's own defines are tried before the built-in style symbols, so a define
            // wins over a style of the same name.
            if (auto it = script_.defines.find(token.text); it != script_.defines.end()) {
                take();
                return it->second;
            }
            std::int64_t value = 0;
            if (lookupStyleSymbol(token.text, value)) {
                take();
                return value;
            }
            fail(token.line, token.column, "unknown symbol '" + token.text + "'");
        }
        expected(what);
    }

    // a + b - c | d ..., kept within 32 bits
    std::int64_t arithmetic(const std::string& what)
    {
        // The three operators have equal rank and apply from left to right: 1 | 1 + 1 is (1 | 1) +
        // 1 = 2. Parentheses are needed for another order.
        std::int64_t value = primary(what);
        while (isPunct('+') || isPunct('-') || isPunct('|')) {
            const char op = take().text[0];
            const std::int64_t rhs = primary(what);
            if (op == '+')
                value += rhs;
            else if (op == '-')
                value -= rhs;
            else
                value = std::int64_t(std::uint32_t(value) | std::uint32_t(rhs));
            // Wraps to signed 32 bits after each operator, so 0x7FFFFFFF + 1 becomes -2147483648.
            // A lone operand does not pass through here and may still be as large as 4294967295.
            value = std::int64_t(std::int32_t(std::uint32_t(value)));
        }
        return value;
    }

    // Reads an expression and checks it against an inclusive range. A failure is reported at the
    // first token of the expression, which is why that token is copied before parsing.
    int integer(const std::string& what, std::int64_t low, std::int64_t high)
    {
        const Token start = peek();
        std::int64_t value = arithmetic(what);
        // For example, 0xFFFFFFFF given as a coordinate arrives as 4294967295 and becomes -1,
        // which lies within -32768..32767. Without this step it would be refused as too large.
        if (value > 0x7FFFFFFF && high <= 0x7FFFFFFF)
            value = std::int64_t(std::int32_t(std::uint32_t(value))); // 0xFFFF... spelled in hex
        if (value < low || value > high)
            fail(start.line, start.column,
                 what + " " + std::to_string(value) + " is out of range " + std::to_string(low) + ".."
                     + std::to_string(high));
        return int(value);
    }

    int coordinate(const std::string& what) { return integer(what, -32768, 32767); }
    // The range covers signed and unsigned 16-bit spellings. They are not merged: -1 and 65535
    // stay different ids.
    int controlId() { return integer("a control id", -32768, 65535); }

    // term { '|' term }, each term optionally preceded by NOT
    StyleValue style(const std::string& what)
    {
        // Terms are gathered here and not by arithmetic(), because NOT applies to a single term
        // and has to be kept apart from the bits that are set.
        StyleValue value;
        while (true) {
            bool negated = false;
            if (isKeyword("NOT")) {
                take();
                negated = true;
            }
            std::int64_t term = primary(what);
            // Unlike in arithmetic(), plus and minus bind closer than the bar here, and NOT covers
            // the whole sum: NOT 1 + 2 clears the bits of 3.
            while (isPunct('+') || isPunct('-')) {
                const char op = take().text[0];
                const std::int64_t rhs = primary(what);
                term = op == '+' ? term + rhs : term - rhs;
            }
            const std::uint32_t bits = std::uint32_t(term);
            if (negated)
                value.cleared |= bits;
            else
                value.set |= bits;
            if (!isPunct('|'))
                break;
            take();
        }
        return value;
    }

    // Cleared bits win wherever NOT stood in the expression. With defaults 0x50, set 0x03 and
    // cleared 0x10 the result is 0x53 without 0x10, that is 0x43.
    static std::uint32_t applyStyle(std::uint32_t defaults, const StyleValue& value)
    {
        return (defaults | std::uint32_t(value.set)) & ~std::uint32_t(value.cleared);
    }

    // -- statements ---------------------------------------------------------
    void statement()
    {
        const Token& token = peek();
        if (token.type == TokenType::Directive) {
            directive();
            return;
        }
        // Tested before a name is read, so this bare word cannot name a resource; in quotes it is
        // a string token and can.
        if (isKeyword("STRINGTABLE")) {
            take();
            stringTable();
            return;
        }
        if (token.type != TokenType::Identifier && token.type != TokenType::Number
            && token.type != TokenType::String)
            expected("a resource name or STRINGTABLE");
        // The name comes before the word that tells the kind of resource, so its token is kept and
        // passed on for the messages and line numbers.
        const Token nameToken = take();
        const ResourceId name = resourceName(nameToken);
        if (isKeyword("DIALOG") || isKeyword("DIALOGEX")) {
            dialog(name, equalsNoCase(take().text, "DIALOGEX"), nameToken);
        } else if (isKeyword("MENU")) {
            take();
            menu(name, nameToken);
        } else if (isKeyword("BITMAP") || isKeyword("CURSOR") || isKeyword("ICON")) {
            const std::string keyword = take().text;
            const ImageKind kind = equalsNoCase(keyword, "BITMAP")   ? ImageKind::Bitmap
                                   : equalsNoCase(keyword, "CURSOR") ? ImageKind::Cursor
                                                                     : ImageKind::Icon;
            image(name, kind, nameToken);
        } else {
            expected("DIALOG, DIALOGEX, MENU, BITMAP, CURSOR or ICON after the resource name "
                     + describe(nameToken));
        }
    }

    // A number or a symbol with a #define gives a numbered resource; another identifier is the
    // name itself. A quoted string is not looked up among the defines and stays a name even when
    // it consists of digits.
    ResourceId resourceName(const Token& token)
    {
        if (token.type == TokenType::Number) {
            if (token.number < 1 || token.number > 65535)
                fail(token.line, token.column, "a resource number must lie in 1..65535");
            return ResourceId::fromNumber(int(token.number));
        }
        if (token.type == TokenType::Identifier) {
            if (auto it = script_.defines.find(token.text); it != script_.defines.end()) {
                if (it->second < 1 || it->second > 65535)
                    fail(token.line, token.column, "a resource number must lie in 1..65535");
                return ResourceId::fromNumber(int(it->second));
            }
        }
        if (token.text.empty())
            fail(token.line, token.column, "a resource name must not be empty");
        return ResourceId::fromName(token.text);
    }

    // Handles #define, whose name is matched with its case, unlike the resource keywords. The
    // value is a full expression and may use symbols defined earlier.
    void directive()
    {
        const Token token = take();
        if (token.text != "define")
            fail(token.line, token.column, "unsupported directive '#" + token.text + "'");
        directiveLine_ = token.line;
        // Past the line the directive sees an end of its own, placed after its last token.
        std::size_t last = pos_ - 1;
        while (last + 1 < tokens_.size() && tokens_[last + 1].line == token.line)
            ++last;
        // Its type is End, so peek() can hand it out in place of tokens on later lines, and
        // expression and error code need no special case for directives.
        endOfDirective_ = Token{};
        endOfDirective_.text = "the end of the line";
        endOfDirective_.line = token.line;
        endOfDirective_.column = tokens_[last].endColumn;
        endOfDirective_.endColumn = endOfDirective_.column;
        if (peek().type != TokenType::Identifier)
            expected("a symbol name after #define");
        const Token name = take();
        const std::int64_t value = arithmetic("a value for '" + name.text + "'");
        if (peek().type != TokenType::End)
            expected("the end of the #define line");
        // Must be cleared before the next statement. Left set, it would make tokens on later lines
        // read as End, and run() would stop as if the script were finished.
        directiveLine_ = 0;
        if (script_.defines.count(name.text))
            fail(name.line, name.column, "symbol '" + name.text + "' is defined twice");
        // Stored only now, after its value was read, so the define could not be used in its own
        // value.
        script_.defines[name.text] = value;
    }

    // Adds to a table shared by all STRINGTABLE blocks of the script, so an id may appear once in
    // the whole script and not just once in a block.
    void stringTable()
    {
        skipMemoryFlags();
        expectBegin("to open the STRINGTABLE");
        while (!atEnd()) {
            const Token start = peek();
            // Caught here so that the message asks for END; otherwise integer() would complain
            // about a missing string id.
            if (start.type == TokenType::End)
                expected("END to close the STRINGTABLE");
            const int id = integer("a string id", 0, 65535);
            // The comma between id and text is optional.
            acceptComma();
            const std::string text = expectString("the string of id " + std::to_string(id));
            // emplace does not overwrite: it reports an id already present, and that is the
            // duplicate test.
            if (!script_.strings.emplace(id, text).second)
                fail(start.line, start.column, "string id " + std::to_string(id) + " is defined twice");
        }
    }

    // Names are looked up in an index, so that a script of many resources
    // is checked in n log n rather than by comparing every pair.
    void checkUnique(const ResourceId& name, const char* kind, const Token& at)
    {
        // Number 5 of a dialog gives DIALOG#5, and the name about gives DIALOG:ABOUT after the
        // upper-casing below. The separator keeps number 5 apart from a name "5", the kind lets a
        // menu and a dialog share a name, and the upper-casing agrees with ResourceId::matches,
        // which ignores case.
        std::string key = std::string(kind) + (name.numeric ? "#" + std::to_string(name.number) : ":" + name.name);
        std::transform(key.begin(), key.end(), key.begin(), upperAscii);
        const auto [it, added] = firstLines_.emplace(std::move(key), at.line);
        if (!added)
            fail(at.line, at.column,
                 std::string(kind) + " resource '" + name.toString() + "' is defined twice (first on line "
                     + std::to_string(it->second) + ")");
    }

    // Records the file name and the line as a reference; the file itself is not opened during
    // parsing.
    void image(const ResourceId& name, ImageKind kind, const Token& nameToken)
    {
        checkUnique(name, imageKindKeyword(kind), nameToken);
        skipMemoryFlags();
        ImageReference ref;
        ref.name = name;
        ref.kind = kind;
        ref.line = nameToken.line;
        ref.file = expectString("a file name in quotes");
        if (ref.file.empty())
            fail(nameToken.line, nameToken.column, "the file name must not be empty");
        script_.images.push_back(std::move(ref));
    }

    // Reads position and size, then the options, then the controls up to END. The dialog joins the
    // script only once it is complete.
    void dialog(const ResourceId& name, bool extended, const Token& nameToken)
    {
        checkUnique(name, "DIALOG", nameToken);
        const int line = nameToken.line;
        DialogTemplate dlg;
        dlg.name = name;
        dlg.extended = extended;
        dlg.line = line;
        // Holds only when the script gives no STYLE; a STYLE option replaces it as a whole and
        // does not add to it.
        dlg.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        skipMemoryFlags();
        dlg.x = coordinate("the dialog's x");
        expectComma("after the dialog's x");
        dlg.y = coordinate("the dialog's y");
        expectComma("after the dialog's y");
        dlg.cx = integer("the dialog's width", 0, 32767);
        expectComma("after the dialog's width");
        dlg.cy = integer("the dialog's height", 0, 32767);
        // The help id belongs to the extended form, and its value is checked for syntax and
        // dropped. In a plain DIALOG the comma is left in place and makes expectBegin() fail.
        if (extended && acceptComma())
            arithmetic("a help id");
        dialogOptions(dlg);
        expectBegin("to open the dialog's controls");
        while (!atEnd()) {
            if (peek().type == TokenType::End)
                expected("END to close the dialog");
            dlg.controls.push_back(control(extended));
        }
        script_.dialogs.push_back(std::move(dlg));
    }

    // Takes the options in any order until a token that is none of them, which expectBegin() then
    // has to accept. A repeated option overrides the values of the earlier one.
    void dialogOptions(DialogTemplate& dlg)
    {
        bool explicitStyle = false;
        while (true) {
            if (isKeyword("STYLE")) {
                take();
                dlg.style = applyStyle(0, style("a dialog style"));
                explicitStyle = true;
            } else if (isKeyword("EXSTYLE")) {
                take();
                dlg.exStyle = applyStyle(0, style("an extended style"));
            } else if (isKeyword("CAPTION")) {
                take();
                dlg.caption = expectString("the caption text in quotes");
            } else if (isKeyword("FONT")) {
                take();
                dlg.hasFont = true;
                dlg.pointSize = integer("a font size in points", 1, 144);
                expectComma("after the font size");
                dlg.faceName = expectString("a font face name in quotes");
                // Weight, italic flag and character set are optional, but each needs the one
                // before it. The character set is range-checked and not stored.
                if (acceptComma()) {
                    dlg.weight = integer("a font weight", 0, 1000);
                    if (acceptComma()) {
                        dlg.italic = integer("an italic flag", 0, 255) != 0;
                        if (acceptComma())
                            integer("a character set", 0, 255);
                    }
                }
            } else if (isKeyword("MENU")) {
                take();
                const Token token = peek();
                if (token.type != TokenType::Identifier && token.type != TokenType::Number
                    && token.type != TokenType::String)
                    expected("a menu name");
                // Kept as text: a numbered menu 100 becomes "100", which ResourceId::parse turns
                // back into the number.
                dlg.menuName = resourceName(take()).toString();
            } else if (isKeyword("CLASS")) {
                // The class name must be a string but is not kept in the template.
                take();
                expectString("a window class name in quotes");
            } else {
                break;
            }
        }
        // Done after the loop because a STYLE that follows CAPTION or FONT would overwrite the
        // bits. A caption that is not empty therefore brings WS_CAPTION even when STYLE says NOT
        // WS_CAPTION.
        if (!dlg.caption.empty())
            dlg.style |= WS_CAPTION;
        if (dlg.hasFont)
            dlg.style |= DS_SETFONT;
        (void)explicitStyle;
    }

    // Describes a short control statement: the window class it stands for, its default style, and
    // whether a text comes before the id.
    struct ControlKeyword {
        const char* keyword;
        const char* className;
        std::uint32_t defaults; // besides WS_CHILD | WS_VISIBLE
        bool hasText;
    };

    // Ignores case and returns null for an unknown word. The table is static, so the pointer stays
    // valid after the call.
    static const ControlKeyword* findControlKeyword(std::string_view word)
    {
        static const ControlKeyword table[] = {
            {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
            {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
            {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
            {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
            {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
            {"PUSHBOX", "BUTTON", BS_PUSHBOX | WS_TABSTOP, true},
            {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
            {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"STATE3", "BUTTON", BS_3STATE | WS_TABSTOP, true},
            {"AUTO3STATE", "BUTTON", BS_AUTO3STATE | WS_TABSTOP, true},
            {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON, true},
            {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
            {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
            {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
            {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
            {"SCROLLBAR", "SCROLLBAR", SBS_HORZ, false},
        };
        for (const ControlKeyword& entry : table) {
            if (equalsNoCase(word, entry.keyword))
                return &entry;
        }
        return nullptr;
    }

    // Reads one control in either of two forms. CONTROL gives text, id, class and style, then the
    // placement; a short keyword gives an optional text and the id, then the placement, and the
    // style comes last and may be left out.
    DialogControl control(bool extended)
    {
        const Token start = peek();
        if (start.type != TokenType::Identifier)
            expected("a control statement (LTEXT, EDITTEXT, PUSHBUTTON, CONTROL, ...) or END");
        DialogControl ctl;
        ctl.line = start.line;
        if (equalsNoCase(start.text, "CONTROL")) {
            take();
            ctl.keyword = "CONTROL";
            ctl.text = expectString("the control text in quotes");
            expectComma("after the control text");
            ctl.id = controlId();
            expectComma("after the control id");
            if (peek().type == TokenType::String) {
                ctl.className = take().text;
            } else if (peek().type == TokenType::Identifier) {
                ctl.className = take().text;
                // A bare class word is upper-cased, while a quoted one keeps its spelling.
                // DialogControl::kind compares without case, so both are recognised.
                std::transform(ctl.className.begin(), ctl.className.end(), ctl.className.begin(), upperAscii);
            } else {
                expected("a window class name");
            }
            if (ctl.className.empty())
                fail(start.line, start.column, "the window class name must not be empty");
            expectComma("after the window class");
            // The style can take the defaults away again: NOT WS_VISIBLE gives a control that
            // starts hidden.
            ctl.style = applyStyle(WS_CHILD | WS_VISIBLE, style("the control style"));
            expectComma("after the control style");
            placement(ctl);
            if (acceptComma())
                ctl.exStyle = applyStyle(0, style("an extended style"));
            if (extended && acceptComma())
                arithmetic("a help id");
            return ctl;
        }
        const ControlKeyword* keyword = findControlKeyword(start.text);
        if (!keyword)
            fail(start.line, start.column,
                 "expected a control statement (LTEXT, EDITTEXT, PUSHBUTTON, CONTROL, ...) or END but found "
                     + describe(start));
        take();
        ctl.keyword = keyword->keyword;
        ctl.className = keyword->className;
        if (keyword->hasText) {
            ctl.text = expectString("the control text in quotes");
            expectComma("after the control text");
        }
        ctl.id = controlId();
        expectComma("after the control id");
        placement(ctl);
        // Stays empty when no style follows, and applyStyle() then returns the defaults unchanged.
        StyleValue given;
        if (acceptComma()) {
            given = style("the control style");
            if (acceptComma()) {
                ctl.exStyle = applyStyle(0, style("an extended style"));
                if (extended && acceptComma())
                    arithmetic("a help id");
            }
        }
        // The style in the script adds to the keyword's defaults and does not replace them. To
        // drop one it must be named after NOT, as in NOT WS_TABSTOP on a PUSHBUTTON.
        ctl.style = applyStyle(WS_CHILD | WS_VISIBLE | keyword->defaults, given);
        return ctl;
    }

    // Shared by both control forms. The position may be negative, the size may not.
    void placement(DialogControl& ctl)
    {
        ctl.x = coordinate("the control's x");
        expectComma("after the control's x");
        ctl.y = coordinate("the control's y");
        expectComma("after the control's y");
        ctl.cx = integer("the control's width", 0, 32767);
        expectComma("after the control's width");
        ctl.cy = integer("the control's height", 0, 32767);
    }

    void menu(const ResourceId& name, const Token& nameToken)
    {
        checkUnique(name, "MENU", nameToken);
        const int line = nameToken.line;
        MenuTemplate tmpl;
        tmpl.name = name;
        tmpl.line = line;
        skipMemoryFlags();
        menuItems(tmpl.items, "the menu");
        script_.menus.push_back(std::move(tmpl));
    }

    // Reads a block of items and calls itself for the body of a popup. The menu itself counts as
    // one nesting level, and the limit is the one that expressions use. The owner text appears in
    // messages, so that an error names the popup it occurred in.
    void menuItems(std::vector<MenuItem>& items, const std::string& owner)
    {
        Depth depth(*this);
        expectBegin("to open " + owner);
        while (!atEnd()) {
            MenuItem item;
            if (isKeyword("MENUITEM")) {
                take();
                if (isKeyword("SEPARATOR")) {
                    take();
                    // A separator has no text, id or options, so nothing more is read for it.
                    item.separator = true;
                } else {
                    item.text = expectString("the item text in quotes or SEPARATOR");
                    expectComma("after the item text");
                    item.id = integer("a command id", 0, 65535);
                    menuOptions(item);
                }
            } else if (isKeyword("POPUP")) {
                take();
                item.popup = true;
                item.text = expectString("the popup text in quotes");
                menuOptions(item);
                menuItems(item.items, "the popup \"" + item.text + "\"");
            } else {
                // Also reached at the end of the file, which is how a menu without its END is
                // reported.
                expected("MENUITEM, POPUP or END in " + owner);
            }
            // Appended after its children have been read, so a popup is moved in complete with its
            // items.
            items.push_back(std::move(item));
        }
    }

    void menuOptions(MenuItem& item)
    {
        while (true) {
            const bool comma = isPunct(',');
            // Looks past a comma without consuming it, since options may be separated by commas or
            // by spaces alone.
            const Token& token = peek(comma ? 1 : 0);
            if (token.type != TokenType::Identifier) {
                if (comma) {
                    // The comma is consumed first so that the error points at what follows it.
                    take();
                    expected("a menu option (CHECKED, GRAYED, INACTIVE, MENUBREAK, MENUBARBREAK, HELP)");
                }
                return;
            }
            bool* flag = nullptr;
            if (equalsNoCase(token.text, "CHECKED"))
                flag = &item.checked;
            else if (equalsNoCase(token.text, "GRAYED"))
                flag = &item.grayed;
            else if (equalsNoCase(token.text, "INACTIVE"))
                flag = &item.inactive;
            else if (equalsNoCase(token.text, "MENUBREAK"))
                flag = &item.menuBreak;
            else if (equalsNoCase(token.text, "MENUBARBREAK"))
                flag = &item.menuBarBreak;
            else if (equalsNoCase(token.text, "HELP"))
                flag = &item.help;
            // Without a comma an unknown word is no error: it ends the options and is left for
            // menuItems(), as with the next MENUITEM or END. After a comma an option has to
            // follow.
            if (!flag) {
                if (comma) {
                    take();
                    expected("a menu option (CHECKED, GRAYED, INACTIVE, MENUBREAK, MENUBARBREAK, HELP)");
                }
                return;
            }
            if (comma)
                take();
            take();
            *flag = true;
        }
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    // Line of the #define being read, or 0 outside one; lines count from 1, so 0 is free for this.
    int directiveLine_ = 0;
    Token endOfDirective_;
    ResourceScript script_;
    std::map<std::string, int> firstLines_; // kind and name of each resource -> its line
};

} // namespace

// Both 12 and #12 give number 12. Text that is not all digits stays a name, as do a lone # and a
// number above 65535: 70000 becomes the name "70000". The name keeps its # when it had one.
ResourceId ResourceId::parse(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '#')
        digits.remove_prefix(1);
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return c >= '0' && c <= '9'; })) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec == std::errc() && end == digits.data() + digits.size() && value <= 0xFFFF)
            return fromNumber(int(value));
    }
    return fromName(text);
}

// A number and a name do not match each other, even when the name consists of the same digits.
bool ResourceId::matches(const ResourceId& other) const
{
    if (numeric != other.numeric)
        return false;
    return numeric ? number == other.number : equalsNoCase(name, other.name);
}

std::string ResourceId::toString() const
{
    return numeric ? std::to_string(number) : name;
}

// Derives the kind from the class and, for buttons, from the type bits of the style; the mask
// removes other flags that would hide the type. Automatic and manual variants share a kind, and
// isAuto() tells them apart. A button type not listed counts as a push button, and an unknown
// class as Custom.
ControlKind DialogControl::kind() const
{
    if (equalsNoCase(className, "BUTTON")) {
        switch (style & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON: return ControlKind::DefPushButton;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX: return ControlKind::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return ControlKind::RadioButton;
        case BS_3STATE:
        case BS_AUTO3STATE: return ControlKind::ThreeState;
        case BS_GROUPBOX: return ControlKind::GroupBox;
        default: return ControlKind::PushButton;
        }
    }
    if (equalsNoCase(className, "EDIT"))
        return ControlKind::Edit;
    if (equalsNoCase(className, "STATIC"))
        return ControlKind::Static;
    if (equalsNoCase(className, "LISTBOX"))
        return ControlKind::ListBox;
    if (equalsNoCase(className, "COMBOBOX"))
        return ControlKind::ComboBox;
    if (equalsNoCase(className, "SCROLLBAR"))
        return ControlKind::ScrollBar;
    return ControlKind::Custom;
}

bool DialogControl::isAuto() const
{
    if (!equalsNoCase(className, "BUTTON"))
        return false;
    const std::uint32_t type = style & BS_TYPEMASK;
    return type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

// Returns the first match in script order. The parser does not require control ids to be unique,
// so later controls with the same id are not found this way.
const DialogControl* DialogTemplate::findControl(int id) const
{
    for (const DialogControl& ctl : controls) {
        if (ctl.id == id)
            return &ctl;
    }
    return nullptr;
}

std::string ScriptError::toString() const
{
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error: " + message;
}

const char* imageKindKeyword(ImageKind kind)
{
    switch (kind) {
    case ImageKind::Bitmap: return "BITMAP";
    case ImageKind::Cursor: return "CURSOR";
    case ImageKind::Icon: return "ICON";
    }
    // Reached only for a value outside the enumeration.
    return "BITMAP";
}

// Runs both passes and turns a Failure into an empty result, with the details in error when the
// caller passed one. On success error is left untouched. Other exceptions, such as a failed
// allocation, go through to the caller.
std::optional<ResourceScript> parseResourceScript(std::string_view text, std::string_view fileName,
                                                  ScriptError* error)
{
    try {
        Parser parser(Lexer(text).run());
        return parser.run();
    } catch (const Failure& failure) {
        if (error)
            *error = ScriptError{std::string(fileName), failure.line, failure.column, failure.message};
    }
    return std::nullopt;
}

} // namespace wavemill::res
