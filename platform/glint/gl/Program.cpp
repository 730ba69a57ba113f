/*
 * Compiles both stages of a shader from one source, links them and sets uniforms by name. The
 * constructor attaches the stages, links, detaches them and then ties the samplers to their
 * texture units. The setters find locations through a table that fills as names are first used.
 * They act on the program in use, so Use comes before them.
 */
#include "glint/gl/Program.h"

#include <QtGlobal>

#include <array>

namespace GN {
namespace {

// Samplers start at unit 0, and OpenGL refuses to draw when samplers of different types share a
// unit, as 2D and buffer textures would here.
constexpr std::pair<const char*, TextureUnit> kSamplers[] = {
    {"colorMap", TextureUnit::Color},    {"bumpMap", TextureUnit::Bump},
    {"cutoutMap", TextureUnit::Cutout},  {"shadowMap", TextureUnit::Shadow},
    {"depthMap", TextureUnit::Depth},    {"linePoints", TextureUnit::LinePoints},
    {"lineEnds", TextureUnit::LineEnds}, {"lineColors", TextureUnit::LineColors},
};

using InfoLog = std::array<char, 4096>;

} // namespace

Program::Program(const std::string& source) {
    const GLuint stages[] = {Attach(GL_VERTEX_SHADER, "VERTEX", source),
                             Attach(GL_FRAGMENT_SHADER, "FRAGMENT", source)};
    glLinkProgram(program.Name());
    // A shader that stays attached keeps its source and its compiled form, which the linked program no longer needs.
    for (const GLuint shader : stages)
        glDetachShader(program.Name(), shader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program.Name(), GL_LINK_STATUS, &linked);
    if (linked) {
        TieSamplers();
        return;
    }
    // Zero-filled, so that it prints as an empty string if the driver writes nothing. A program
    // that fails to link skips TieSamplers, since it could not be put in use.
    InfoLog log{};
    glGetProgramInfoLog(program.Name(), log.size(), nullptr, log.data());
    qCritical("A shader program could not be linked: %s", log.data());
}

GLuint Program::Attach(GLenum stage, const char* macro, const std::string& source) {
    // The version has to come before everything but comments and white space, so `source` cannot
    // bring its own. The vertex stage, for example, begins with "#version 330", then "#define
    // VERTEX".
    const char* parts[] = {"#version 330\n#define ", macro, "\n", source.c_str()};
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, std::size(parts), parts, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // A failed stage is attached all the same; linking then fails too and logs its own message.
    if (!compiled) {
        InfoLog log{};
        glGetShaderInfoLog(shader, log.size(), nullptr, log.data());
        qCritical("A shader could not be compiled: %s", log.data());
    }
    glAttachShader(program.Name(), shader);
    // This only marks the shader while it is attached, so the returned name stays valid until the
    // constructor detaches it.
    glDeleteShader(shader);
    return shader;
}

// Leaves this program in use.
void Program::TieSamplers() {
    Use();
    for (const auto& [name, unit] : kSamplers)
        glUniform1i(Locate(name), static_cast<GLint>(unit));
}

// A missing uniform's location, -1, is kept as well, so it is looked up once, and glUniform
// ignores it. The keys are views of `name`, whose characters must therefore outlive the program.
GLint Program::Locate(const char* name) {
    const auto [entry, isNew] = locations.try_emplace(name);
    if (isNew)
        entry->second = glGetUniformLocation(program.Name(), name);
    return entry->second;
}

void Program::Set(const char* name, float value) {
    glUniform1f(Locate(name), value);
}

void Program::Set(const char* name, const glm::vec2& value) {
    glUniform2fv(Locate(name), 1, &value.x);
}

void Program::Set(const char* name, const glm::vec3& value) {
    glUniform3fv(Locate(name), 1, &value.x);
}

void Program::Set(const char* name, const glm::vec4& value) {
    glUniform4fv(Locate(name), 1, &value.x);
}

void Program::Set(const char* name, const Color& value) {
    glUniform4f(Locate(name), value.r, value.g, value.b, value.a);
}

// glm stores matrices by column, as OpenGL reads them, so nothing is transposed.
void Program::Set(const char* name, const glm::mat3& value) {
    glUniformMatrix3fv(Locate(name), 1, GL_FALSE, &value[0].x);
}

void Program::Set(const char* name, const glm::mat4& value) {
    glUniformMatrix4fv(Locate(name), 1, GL_FALSE, &value[0].x);
}

} // namespace GN
