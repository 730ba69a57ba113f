// Unlit triangles, points, markers and labels.

#ifdef VERTEX

uniform mat4 projection;
uniform vec4 flatColor;
uniform vec3 spritePoint; // What a marker or label stands for; its corners are on the screen.

out vec3 point;
out vec2 uv;
out vec4 color;

void main() {
    point = Place(vertexPosition);
    uv = vertexUV.xy;
    color = vertexColor * flatColor;
    ClipBySections(point);
    gl_Position = projection * vec4(point, 1.0);
#ifdef TEXTURE
    point = spritePoint - viewForward * (12.0 * pixelScale * PixelSizeAt(DepthOf(spritePoint)));
#endif
}

#else

in vec3 point;
in vec2 uv;
in vec4 color;

void main() {
#ifdef TEXTURE
    fragmentColor = texture(colorMap, uv);
#else
    fragmentColor = color;
#endif
#ifdef OVERLAY
    if (hiddenByModel > 0.5 && IsBehindModel(point))
        discard;
#endif
}

#endif
