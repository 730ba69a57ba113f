// Surfaces that leave only their depth or their mark in the stencil buffer.

#ifdef VERTEX

uniform mat4 projection;
uniform vec2 uvScale;

out vec2 uv;

void main() {
    vec3 point = Place(vertexPosition);
    uv = vertexUV.xy * uvScale;
    ClipBySections(point);
    gl_Position = projection * vec4(point, 1.0);
}

#else

in vec2 uv;

void main() {
#ifdef CUTOUT
    if (texture(cutoutMap, uv).a < 0.5)
        discard;
#endif
}

#endif
