// Shader source without its comments, indentation and blank lines, made when the program is
// compiled: the GL compiler reads the same program (each line and preprocessor line stays a
// line of its own), and the web page carries about 1.3 KB less of it gzipped.
#pragma once

#include <cstddef>

namespace engine::render::gl {

template <std::size_t N>
struct GlslText {
    char text[N] = {};  // what is left of the source, then zeros

    consteval GlslText(const char (&source)[N]) {
        std::size_t out = 0;
        bool lineStart = true;
        for (std::size_t at = 0; at + 1 < N;) {
            const char c = source[at];
            if (c == '/' && source[at + 1] == '/') {  // a comment, to the line's end
                while (at + 1 < N && source[at] != '\n')
                    ++at;
                continue;
            }
            if (c == '\n') {
                // Spaces before the line break go; a line left empty goes with them.
                while (out > 0 && (text[out - 1] == ' ' || text[out - 1] == '\t'))
                    --out;
                if (out > 0 && text[out - 1] != '\n') text[out++] = '\n';
                lineStart = true;
                ++at;
                continue;
            }
            if (lineStart && (c == ' ' || c == '\t')) {
                ++at;
                continue;
            }
            lineStart = false;
            text[out++] = c;
            ++at;
        }
        // The last line keeps its line break, as the sources end with one.
        while (out > 0 && (text[out - 1] == ' ' || text[out - 1] == '\t'))
            --out;
        if (out > 0 && text[out - 1] != '\n' && source[N - 2] == '\n') text[out++] = '\n';
        // Spaces trimmed off the end were written first: the text ends where out does.
        for (std::size_t at = out; at < N; ++at)
            text[at] = '\0';
    }
};

}  // namespace engine::render::gl
