/*
 * Lays out rich text in a box and produces the quads to draw. A Layouter first flattens the runs
 * into sized items, then breaks them into lines, and finally places each line by the style's
 * alignment; the steps must run in that order, since each reads what the one before left in items_
 * and lines_. LayoutText repeats the first two steps at different sizes when the text has to
 * shrink, and places only the last result. MeasureText uses the same path without wrapping or
 * shrinking.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/utf8.h"

namespace engine {

namespace {

// Slack in layout pixels for the fit tests, so rounding in the summed widths and heights does not
// cause a wrap or a smaller size.
constexpr float kEpsilon = 1e-3f;
// Auto-shrink searches whole sizes in this range; sizes outside it mean nothing on a screen.
constexpr float kSmallestSize = 1.0f;
constexpr float kLargestSize = 10000.0f;

// A size for the shrink search: within the range, and the smallest for anything not a number.
float SearchableSize(float size) {
    // A NaN fails the comparison and so gets the smallest size. The cap keeps the later casts to
    // int in range.
    return size >= kSmallestSize ? std::min(size, kLargestSize) : kSmallestSize;
}

enum class ItemKind { Glyph, Space, Newline, Sprite };

// One thing on a line, at its final size.
struct Item {
    ItemKind kind = ItemKind::Glyph;
    uint32_t code = 0;
    // Set for glyphs and spaces; null for newlines and sprites.
    const Glyph* glyph = nullptr;
    const Sprite* sprite = nullptr;
    float size = 0;
    glm::vec4 color{1.0f};
    bool bold = false;
    float advance = 0;  // without kerning
};

// A range of indices into items_, valid until BuildItems runs again.
struct Line {
    size_t begin = 0;
    size_t end = 0;   // one past the last item, trailing spaces included
    float width = 0;  // trailing spaces excluded
    float size = 0;   // the largest size on it
};

// Everything one layout pass needs.
class Layouter {
public:
    Layouter(const FontAtlas& font, const TextStyle& style, const SpriteTable* sprites)
        : font_(font), style_(style), sprites_(sprites) {}

    void BuildItems(const RichText& text, float shrink);
    // Breaks lines for a box width (<= 0 or no wrapping: only at '\n').
    void BreakLines(float width);
    float BlockHeight() const;
    float WidestLine() const;
    bool brokeWord() const { return brokeWord_; }
    void Place(const TextBox& box, TextLayout* out) const;

private:
    void AddText(const std::string& text, float size, glm::vec4 color, bool bold);
    float Kerning(size_t previous, size_t current) const;
    float Measure(size_t begin, size_t end) const;
    float LineBoxHeight(const Line& line) const;
    void PlaceItem(const Item& item, float x, float baseline, TextLayout* out) const;

    const FontAtlas& font_;
    const TextStyle& style_;
    const SpriteTable* sprites_;
    std::vector<Item> items_;
    std::vector<Line> lines_;
    // Size of the last run, for an empty last line that has no item to take a size from.
    float lastSize_ = 0;
    // Set when a line had to end inside a word; LayoutText treats that as not fitting.
    bool brokeWord_ = false;
};

void Layouter::AddText(const std::string& text, float size, glm::vec4 color, bool bold) {
    const float scale = size / font_.size();
    size_t at = 0;
    while (at < text.size()) {
        const uint32_t code = NextCodePoint(text, &at);
        // Dropped so that "\r\n" gives a single line break.
        if (code == '\r') continue;
        Item item;
        item.code = code;
        item.size = size;
        item.color = color;
        item.bold = bold;
        if (code == '\n') {
            item.kind = ItemKind::Newline;
        } else {
            item.kind = code == ' ' || code == '\t' ? ItemKind::Space : ItemKind::Glyph;
            // A tab borrows the glyph and advance of one space.
            item.glyph = &font_.GlyphFor(code == '\t' ? ' ' : code);
            // Bold moves the outline outward on both sides, so the advance grows by two edges.
            // PlaceItem shifts the glyph by one of them to match.
            item.advance = item.glyph->advance * scale + (bold ? 2.0f * kBoldEdge * size : 0.0f);
        }
        items_.push_back(item);
    }
}

void Layouter::BuildItems(const RichText& text, float shrink) {
    items_.clear();
    lastSize_ = style_.size * shrink;
    for (const TextRun& run : text.runs) {
        // The shrink factor is applied after Resolve, so runs with a size in pixels shrink along
        // with the rest.
        const float size = run.size.Resolve(style_.size) * shrink;
        const glm::vec4 color = run.color.value_or(style_.color);
        const bool bold = run.bold || style_.bold;
        lastSize_ = size;
        const Sprite* sprite = nullptr;
        // Sprites are drawn only from a table that uses this very font, since their quads carry
        // positions in its atlas. Otherwise, or when the index has no sprite, the tag's source is
        // laid out as text.
        if (run.isSprite() && sprites_ && &sprites_->font() == &font_) {
            sprite = sprites_->At(run.sprite);
        }
        if (sprite) {
            const glm::vec2 natural = sprites_->NaturalSize(*sprite);
            Item item;
            item.kind = ItemKind::Sprite;
            item.sprite = sprite;
            item.size = size;
            item.color = glm::vec4(1.0f, 1.0f, 1.0f, color.a);  // sprites keep their colours
            // The sprite has a fixed height relative to the text size, its width follows from its
            // aspect ratio, and the gap is added once for both sides together.
            item.advance = size * (kInlineSpriteHeight * natural.x / natural.y + kInlineSpriteGap);
            items_.push_back(item);
        } else {
            AddText(run.isSprite() ? run.source : run.text, size, color, bold);
        }
    }
}

float Layouter::Kerning(size_t previous, size_t current) const {
    const Item& a = items_[previous];
    const Item& b = items_[current];
    // Pairs are kerned only between text items of equal size; across a change of size or next to a
    // sprite there is none.
    if (a.kind == ItemKind::Sprite || b.kind == ItemKind::Sprite || a.size != b.size) return 0;
    return font_.Kerning(a.code, b.code) * (b.size / font_.size());
}

float Layouter::Measure(size_t begin, size_t end) const {
    while (end > begin && items_[end - 1].kind == ItemKind::Space)
        --end;
    float width = 0;
    // The first item gets no kerning from the line before. BreakLines and Place add up the same
    // steps, so a line's width agrees with where its items land.
    for (size_t i = begin; i < end; ++i)
        width += items_[i].advance + (i > begin ? Kerning(i - 1, i) : 0.0f);
    return width;
}

// Fills each line greedily and remembers the latest run of spaces as the place to go back to. The
// outer loop runs once more after a final '\n', so "Hi\n" gives two lines, while text without
// items gives none.
void Layouter::BreakLines(float width) {
    lines_.clear();
    brokeWord_ = false;
    if (items_.empty()) return;
    const bool wrap = style_.wrap && width > 0;
    size_t i = 0;
    while (true) {
        const size_t begin = i;
        size_t spaceStart = SIZE_MAX, spaceEnd = SIZE_MAX;  // the latest run of spaces
        float x = 0;
        for (; i < items_.size() && items_[i].kind != ItemKind::Newline; ++i) {
            const Item& item = items_[i];
            const float step = item.advance + (i > begin ? Kerning(i - 1, i) : 0.0f);
            // Spaces may run past the edge without causing a wrap. Requiring i > begin puts at
            // least one item on each line, so the loop moves on even when a single glyph is wider
            // than the box.
            if (wrap && item.kind != ItemKind::Space && i > begin && x + step > width + kEpsilon) {
                break;
            }
            if (item.kind == ItemKind::Space) {
                // A space that follows another one extends the run, so spaceStart stays at its
                // first space.
                if (i == begin || items_[i - 1].kind != ItemKind::Space) spaceStart = i;
                spaceEnd = i;
            }
            x += step;
        }
        const bool atEnd = i == items_.size();
        size_t end = i, next = i + 1;  // by default the line ends here, and next skips the '\n'
        if (!atEnd && items_[i].kind != ItemKind::Newline) {
            // Wrapped: at the latest spaces, or inside a word that fills the whole line.
            if (spaceStart != SIZE_MAX && spaceStart > begin) {
                // In "ab cd" with no room for the 'd' at index 4, the line ends at 2 and the next
                // starts at 3. The spaces between belong to neither line, and the 'c' is scanned
                // again.
                end = spaceStart;
                next = spaceEnd + 1;
            } else if (spaceStart != SIZE_MAX) {
                // The line then holds just the spaces and has width 0, and the word gets a full
                // line to itself next.
                end = next = spaceEnd + 1;  // only leading spaces before the word: keep them
            } else {
                // The item that did not fit starts the next line.
                end = next = i;
                brokeWord_ = true;
            }
        }
        Line line{begin, end, Measure(begin, end), 0};
        for (size_t k = begin; k < end; ++k)
            line.size = std::max(line.size, items_[k].size);
        // An empty line takes the size of the '\n' that ends it, so blank lines keep their height;
        // the last one has no '\n' and uses lastSize_.
        if (line.size == 0) line.size = end < items_.size() ? items_[end].size : lastSize_;
        lines_.push_back(line);
        if (atEnd) return;
        i = next;
    }
}

// A font with a line height of 50 at size 40 gives a line of size 20 a height of 25, or 30 with a
// spacing of 1.2.
float Layouter::LineBoxHeight(const Line& line) const {
    return font_.lineHeight() * (line.size / font_.size()) * style_.lineSpacing;
}

float Layouter::BlockHeight() const {
    float height = 0;
    for (const Line& line : lines_)
        height += LineBoxHeight(line);
    return height;
}

float Layouter::WidestLine() const {
    float widest = 0;
    for (const Line& line : lines_)
        widest = std::max(widest, line.width);
    return widest;
}

void Layouter::PlaceItem(const Item& item, float x, float baseline, TextLayout* out) const {
    if (item.kind == ItemKind::Sprite) {
        const float height = kInlineSpriteHeight * item.size;
        const float bottom = baseline + kInlineSpriteDrop * item.size;
        // Half the gap goes on each side, so the sprite sits in the middle of its advance.
        const float left = x + 0.5f * kInlineSpriteGap * item.size;
        const float right = x + item.advance - 0.5f * kInlineSpriteGap * item.size;
        sprites_->AppendQuads(*item.sprite, {left, bottom - height}, {right, bottom}, item.color,
                              &out->quads);
        return;
    }
    const Glyph& glyph = *item.glyph;
    if (!glyph.drawable()) return;
    const float scale = item.size / font_.size();
    const float dilate = item.bold ? kBoldEdge * item.size : 0.0f;
    // The rectangle is that of the normal outline, moved right by one bold edge; the widening
    // itself is passed on in dilate.
    const glm::vec2 min(x + dilate + glyph.bearingX * scale, baseline - glyph.bearingY * scale);
    const glm::vec2 max = min + glm::vec2(glyph.width, glyph.height) * scale;
    out->quads.push_back({min, max, glyph.uvMin, glyph.uvMax, item.color, scale, dilate, false});
}

void Layouter::Place(const TextBox& box, TextLayout* out) const {
    const float height = BlockHeight();
    float top = box.position.y;
    // Text taller than its box sticks out evenly: 140 in a box of 100 starts 20 above it.
    if (style_.vertical == VerticalAlign::Middle) top += (box.size.y - height) * 0.5f;
    if (style_.vertical == VerticalAlign::Bottom) top += box.size.y - height;
    // The horizontal bounds start out swapped, so the min and max in the loop bring them to the
    // extent of the lines.
    out->boundsMin = {box.position.x + box.size.x, top};
    out->boundsMax = {box.position.x, top + height};
    for (const Line& line : lines_) {
        float x = box.position.x;
        if (style_.horizontal == HorizontalAlign::Center) x += (box.size.x - line.width) * 0.5f;
        if (style_.horizontal == HorizontalAlign::Right) x += box.size.x - line.width;
        out->boundsMin.x = std::min(out->boundsMin.x, x);
        out->boundsMax.x = std::max(out->boundsMax.x, x + line.width);
        const float scale = line.size / font_.size();
        const float boxHeight = LineBoxHeight(line);
        // Extra line spacing is split above and below: with 25 of font height in a line box of 30,
        // the baseline moves down by 2.5.
        const float baseline =
            top + font_.ascender() * scale + (boxHeight - font_.lineHeight() * scale) * 0.5f;
        for (size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) x += Kerning(i - 1, i);
            PlaceItem(items_[i], x, baseline, out);
            x += items_[i].advance;
        }
        top += boxHeight;
    }
    if (lines_.empty()) out->boundsMin.x = out->boundsMax.x = box.position.x;
    out->lineCount = static_cast<int>(lines_.size());
}

}  // namespace

TextLayout LayoutText(const FontAtlas& font, const RichText& text, const TextStyle& style,
                      const TextBox& box, const SpriteTable* sprites) {
    Layouter layouter(font, style, sprites);
    // Each call rebuilds the items and lines, so the layouter holds the layout of the latest size
    // tried.
    auto fitsAt = [&](float shrink) {
        layouter.BuildItems(text, shrink);
        layouter.BreakLines(box.size.x);
        const bool tallEnough = layouter.BlockHeight() <= box.size.y + kEpsilon;
        const bool wideEnough =
            (style.wrap && box.size.x > 0) || layouter.WidestLine() <= box.size.x + kEpsilon;
        return !layouter.brokeWord() && tallEnough && wideEnough;
    };
    TextLayout out;
    out.size = style.size;
    out.fits = fitsAt(1.0f);
    if (!out.fits && style.autoShrink && style.size > 0) {
        // The largest whole size from the smallest up that fits; the smallest when none does.
        int low = static_cast<int>(std::ceil(SearchableSize(style.minSize)));
        int high = static_cast<int>(std::floor(SearchableSize(style.size)));
        // For sizes from 10 to 24 the search covers 10 to 23, but for 23.5 it still includes 23.
        if (static_cast<float>(high) == style.size) --high;  // the full size was just tried
        int best = -1;
        // A binary search, which counts on smaller sizes fitting whenever a larger one does. If
        // minSize exceeds the size, the range is empty and best stays -1.
        while (low <= high) {
            const int middle = low + (high - low) / 2;
            if (fitsAt(middle / style.size)) {
                best = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        // When nothing fits, the smallest size is used but not above the style's own: a minSize of
        // 30 with a size of 20 gives 20.
        out.size = best > 0 ? static_cast<float>(best)
                            : std::min(SearchableSize(style.minSize), style.size);
        out.fits = best > 0;
        // The last size tried may not be the one chosen, so the lines are built again before Place
        // reads them.
        fitsAt(out.size / style.size);
    }
    layouter.Place(box, &out);
    return out;
}

glm::vec2 MeasureText(const FontAtlas& font, const RichText& text, const TextStyle& style,
                      const SpriteTable* sprites) {
    TextStyle unwrapped = style;
    // Only '\n' breaks lines now, and with shrinking off the result is the extent at style.size,
    // not at a size picked for a box.
    unwrapped.wrap = false;
    unwrapped.autoShrink = false;
    return LayoutText(font, text, unwrapped, TextBox{}, sprites).boundsSize();
}

}  // namespace engine
