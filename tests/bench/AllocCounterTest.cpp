// The benchmarks' allocation counter: each allocation counted once, and those the GL driver asks
// for told apart from the program's own, by where the call came from.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "support/AllocCounter.h"
#include "support/OffscreenWindow.h"

namespace {

struct Counts {
    uint64_t all = Bench::AllocationCount(), driver = Bench::DriverAllocationCount();
    Counts Since() const {
        Counts now;
        return {now.all - all, now.driver - driver};
    }
};

TEST(AllocCounter, TheProgramsOwnAllocationsAreCountedOnceAndNotAsTheDrivers) {
    Counts before;
    auto one = std::make_unique<int>(1);
    std::vector<double> many(100);
    auto* spare = new (std::nothrow) char[16];
    delete[] spare;
    Counts d = before.Since();
    EXPECT_EQ(d.all, 3u);
    EXPECT_EQ(d.driver, 0u);
}

// The first draw with a new program has the driver compile its shaders (its compiler allocates as
// it goes); nearly all that the draw allocates is the driver's, and none is counted twice.
TEST(AllocCounter, WhatTheGlDriverAllocatesIsCountedAsTheDrivers) {
    ASSERT_NE(Gv::Tests::OffscreenTestWindow(64, 64), nullptr);
    const char* vs =
        "#version 330 core\nvoid main() { gl_Position = vec4(float(gl_VertexID) * 0.1, 0.0, 0.0, 1.0); }\n";
    const char* fs = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(0.25, 0.5, 0.75, 1.0); }\n";
    GLuint program = glCreateProgram(), vao = 0;
    for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        glAttachShader(program, s);
        glDeleteShader(s);
    }
    glGenVertexArrays(1, &vao);
    Counts before;
    glLinkProgram(program);
    glUseProgram(program);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
    Counts d = before.Since();
    glBindVertexArray(0);
    glUseProgram(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    EXPECT_GT(d.driver, 20u);
    EXPECT_LE(d.driver, d.all);
    EXPECT_GE(d.driver * 10, d.all * 9) << d.driver << " of " << d.all;
}

}  // namespace
