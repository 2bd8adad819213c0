// GlProgram and GlHandle: owned OpenGL objects. A program is compiled and linked from GLSL 3.30 sources
// and finds its uniforms by name once; a handle deletes its buffer, vertex array, texture, framebuffer or
// renderbuffer when it goes. Needs a current OpenGL 3.3 context.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <utility>

namespace engine::gl {

enum class ObjectKind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer };

// One GL object name, deleted with the handle.
template <ObjectKind Kind> class Handle {
public:
    Handle() = default;
    ~Handle() { Reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }

    // Makes a new object (deleting the one held).
    static Handle Create() {
        Handle made;
        switch (Kind) {
        case ObjectKind::Buffer:
            glGenBuffers(1, &made.id_);
            break;
        case ObjectKind::VertexArray:
            glGenVertexArrays(1, &made.id_);
            break;
        case ObjectKind::Texture:
            glGenTextures(1, &made.id_);
            break;
        case ObjectKind::Framebuffer:
            glGenFramebuffers(1, &made.id_);
            break;
        case ObjectKind::Renderbuffer:
            glGenRenderbuffers(1, &made.id_);
            break;
        }
        return made;
    }

    GLuint Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

    void Reset() {
        if (id_ == 0) {
            return;
        }
        switch (Kind) {
        case ObjectKind::Buffer:
            glDeleteBuffers(1, &id_);
            break;
        case ObjectKind::VertexArray:
            glDeleteVertexArrays(1, &id_);
            break;
        case ObjectKind::Texture:
            glDeleteTextures(1, &id_);
            break;
        case ObjectKind::Framebuffer:
            glDeleteFramebuffers(1, &id_);
            break;
        case ObjectKind::Renderbuffer:
            glDeleteRenderbuffers(1, &id_);
            break;
        }
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

using Buffer = Handle<ObjectKind::Buffer>;
using VertexArray = Handle<ObjectKind::VertexArray>;
using Texture = Handle<ObjectKind::Texture>;
using Framebuffer = Handle<ObjectKind::Framebuffer>;
using Renderbuffer = Handle<ObjectKind::Renderbuffer>;

class Program {
public:
    Program() = default;
    // Throws engine::Exception with the compiler's or linker's log, naming the program.
    Program(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    Program(Program&& other) noexcept : id_(std::exchange(other.id_, 0)), name_(std::move(other.name_)) {}
    Program& operator=(Program&& other) noexcept;

    GLuint Id() const { return id_; }
    void Use() const { glUseProgram(id_); }
    // -1 for a uniform the program does not have (or that the compiler removed).
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
    std::string name_;
};

} // namespace engine::gl
