// Shader sources without their comments and layout: the lines the GL compiler needs stay lines.
#include "engine/backends/gl/internal/glsl_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::render::gl::GlslText;

constexpr GlslText kWhole(R"(#version 300 es
// a comment line
precision highp float;   // after code

    #define TWO 2.0
uniform float uScale;  
	 void main() {
    float half = 1.0 / 2.0;  // a division is no comment
        gl_FragColor = vec4(half * TWO);
}
)");
constexpr GlslText kChunk(R"(
uniform vec3 uTop;
)");
constexpr GlslText kNoEnd("float a; // the end");
constexpr GlslText kSpacesAtTheEnd("float b;   \n");
constexpr GlslText kOnlyComments("// one\n  // two\n");

TEST(GlslTextTest, CommentsIndentationAndBlankLinesGoAndEveryLineStays) {
    EXPECT_EQ(std::string(kWhole.text),
              "#version 300 es\n"
              "precision highp float;\n"
              "#define TWO 2.0\n"
              "uniform float uScale;\n"
              "void main() {\n"
              "float half = 1.0 / 2.0;\n"
              "gl_FragColor = vec4(half * TWO);\n"
              "}\n");
    // A chunk put after another source starts with its first line and ends with its break.
    EXPECT_EQ(std::string(kChunk.text), "uniform vec3 uTop;\n");
    // Nothing of what was trimmed stays behind the text's end.
    EXPECT_EQ(std::string(kNoEnd.text), "float a;");
    EXPECT_EQ(std::string(kSpacesAtTheEnd.text), "float b;\n");
    EXPECT_EQ(std::string(kOnlyComments.text), "");
}

}  // namespace
