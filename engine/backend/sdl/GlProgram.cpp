// GlProgram: compiling and linking shader programs with readable errors.
#include "engine/backend/sdl/GlProgram.h"

#include "engine/core/Errors.h"

#include <algorithm>
#include <vector>

namespace engine::gl {

namespace {

// Builds shader programs and turns a compile or link failure into an exception that carries the
// driver's log. The Program constructor compiles the vertex stage, then the fragment stage, links
// them and drops the shader objects. A constructor that throws gets no destructor call, so each
// failure path deletes its GL objects by hand.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one zero byte, so an empty log still reads as a terminated string.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return std::string(log.data());
}

GLuint Compile(std::string_view program, GLenum stage, std::string_view source) {
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    // The length is passed because a string_view need not end in a zero.
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Read before the shader is deleted, as the log goes with it.
        const std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw Exception("The " + std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                        " shader of the '" + std::string(program) + "' program did not compile: " + log);
    }
    return shader;
}

} // namespace

Program::Program(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource)
    : name_(name) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The vertex shader is not owned by a handle and would leak if the fragment stage failed.
        glDeleteShader(vertex);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    // GL only marks an attached shader for deletion; it goes when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = InfoLog(id_, true);
        glDeleteProgram(id_);
        id_ = 0;
        throw Exception("The '" + name_ + "' shader program did not link: " + log);
    }
}

Program::~Program() {
    if (id_ != 0) {
        glDeleteProgram(id_);
    }
}

Program& Program::operator=(Program&& other) noexcept {
    if (this != &other) {
        if (id_ != 0) {
            glDeleteProgram(id_);
        }
        // The source is left with 0, so its destructor deletes nothing.
        id_ = std::exchange(other.id_, 0);
        name_ = std::move(other.name_);
    }
    return *this;
}

} // namespace engine::gl
