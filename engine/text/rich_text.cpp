#include "engine/text/rich_text.h"

#include "engine/text/internal/rich_tag.h"

namespace engine {

namespace {

using internal::Tag;
using internal::TagKind;

// A piece of the source: plain text, or a well-formed tag with its text as typed.
struct Token {
    std::string_view source;
    bool isTag = false;
    Tag tag;
    bool applied = false;  // a tag that takes effect; tags that do not are shown as text
};

Token TextToken(std::string_view source) {
    Token token;
    token.source = source;
    return token;
}

std::vector<Token> Tokenize(std::string_view text) {
    std::vector<Token> tokens;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('<', at);
        if (open == std::string_view::npos) {
            tokens.push_back(TextToken(text.substr(at)));
            break;
        }
        if (open > at) tokens.push_back(TextToken(text.substr(at, open - at)));
        // The tag ends at the first '>', unless another '<' comes first: then this '<' is text.
        const size_t close = text.find_first_of("<>", open + 1);
        if (close == std::string_view::npos || text[close] == '<') {
            const size_t end = close == std::string_view::npos ? text.size() : close;
            tokens.push_back(TextToken(text.substr(open, end - open)));
            at = end;
            continue;
        }
        Token token = TextToken(text.substr(open, close - open + 1));
        token.isTag = internal::ReadTag(text.substr(open + 1, close - open - 1), &token.tag);
        tokens.push_back(token);
        at = close + 1;
    }
    return tokens;
}

// Pairs opening and closing tags; sprites always apply, everything unpaired stays text.
void MatchTags(std::vector<Token>& tokens) {
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (!token.isTag) continue;
        if (token.tag.kind == TagKind::Sprite) {
            token.applied = true;
        } else if (!token.tag.closing) {
            open.push_back(i);
        } else {
            size_t depth = open.size();
            while (depth > 0 && tokens[open[depth - 1]].tag.kind != token.tag.kind)
                --depth;
            if (depth == 0) continue;  // nothing of its kind is open
            // Tags opened inside the one closed here and still open are never applied.
            tokens[open[depth - 1]].applied = true;
            token.applied = true;
            open.resize(depth - 1);
        }
    }
}

// The style in force: a stack of applied opening tags.
struct StyleState {
    std::vector<std::optional<glm::vec4>> colors{std::nullopt};
    std::vector<RunSize> sizes{RunSize{}};
    int bold = 0;

    // Applied tags nest properly (MatchTags sees to it), so a close undoes the latest open.
    void Open(const Tag& tag) {
        if (tag.kind == TagKind::Color) colors.push_back(tag.color);
        if (tag.kind == TagKind::Bold) ++bold;
        if (tag.kind == TagKind::Size) {
            const RunSize outer = sizes.back();
            sizes.push_back(tag.percent ? RunSize{outer.pixels, outer.value * tag.size}
                                        : RunSize{true, tag.size});
        }
    }
    void Close(TagKind kind) {
        if (kind == TagKind::Color) colors.pop_back();
        if (kind == TagKind::Bold) --bold;
        if (kind == TagKind::Size) sizes.pop_back();
    }
    TextRun Run() const {
        TextRun run;
        run.color = colors.back();
        run.size = sizes.back();
        run.bold = bold > 0;
        return run;
    }
};

bool SameStyle(const TextRun& a, const TextRun& b) {
    return a.color == b.color && a.size == b.size && a.bold == b.bold;
}

void AppendText(std::vector<TextRun>& runs, const StyleState& style, std::string_view text) {
    TextRun run = style.Run();
    if (!runs.empty() && !runs.back().isSprite() && SameStyle(runs.back(), run)) {
        runs.back().text += text;
        return;
    }
    run.text = std::string(text);
    runs.push_back(std::move(run));
}

}  // namespace

RichText RichText::Parse(std::string_view text) {
    std::vector<Token> tokens = Tokenize(text);
    MatchTags(tokens);
    RichText out;
    StyleState style;
    for (const Token& token : tokens) {
        if (!token.applied) {
            AppendText(out.runs, style, token.source);
        } else if (token.tag.kind == TagKind::Sprite) {
            TextRun run = style.Run();
            run.sprite = token.tag.sprite;
            run.source = std::string(token.source);
            out.runs.push_back(std::move(run));
        } else if (token.tag.closing) {
            style.Close(token.tag.kind);
        } else {
            style.Open(token.tag);
        }
    }
    return out;
}

RichText RichText::Plain(std::string_view text) {
    RichText out;
    if (text.empty()) return out;
    TextRun run;
    run.text = std::string(text);
    out.runs.push_back(std::move(run));
    return out;
}

std::string RichText::VisibleText() const {
    std::string text;
    for (const TextRun& run : runs)
        text += run.isSprite() ? "\xEF\xBF\xBC" : run.text;
    return text;
}

}  // namespace engine
