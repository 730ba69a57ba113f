// The vertex stage of effects that cover the whole picture, at the far end of the depth range.

#ifdef VERTEX

out vec2 ndc;

void main() {
    ndc = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(ndc, 1.0, 1.0);
}

#else

in vec2 ndc;

#endif
