#pragma once

#include "glint/Color.h"
#include "glint/gl/GlObject.h"

#include <glm/mat4x4.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace GN {

/// A linked shader program. The setters, which ignore a uniform that this variant lacks, need it to be in use.
class Program {
public:
    /// `source` holds both stages, told apart by the macros VERTEX and FRAGMENT. A failure is logged.
    explicit Program(const std::string& source);

    void Use() const { glUseProgram(program.Name()); }

    /// Names are string literals.
    void Set(const char* name, float value);
    void Set(const char* name, const glm::vec2& value);
    void Set(const char* name, const glm::vec3& value);
    void Set(const char* name, const glm::vec4& value);
    void Set(const char* name, const Color& value);
    void Set(const char* name, const glm::mat3& value);
    void Set(const char* name, const glm::mat4& value);

private:
    /// The shader, which goes when it is detached.
    GLuint Attach(GLenum stage, const char* macro, const std::string& source);
    void TieSamplers();
    GLint Locate(const char* name);

    GlObject program{GlObject::Kind::Program};
    std::unordered_map<std::string_view, GLint> locations;
};

} // namespace GN
