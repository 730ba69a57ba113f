// Lines are rasterised wider than they are, and each pixel is covered according to its distance from the line.

uniform float lineWidth;  // In pixels, like the next three.
uniform float overshoot;  // How far the line runs on past its ends.
uniform float dashLength; // 0 for a solid line.
uniform float wobble;     // How far a sketchy line strays.
uniform float stroke;     // Makes each pass over a sketchy line stray differently.

#ifdef VERTEX

uniform mat4 projection;
uniform vec4 lineColor; // For vertices without a colour; its alpha applies to all.

flat out vec4 line;  // A point on it and its direction, in pixels.
flat out vec4 color;
flat out float seed;
out vec3 point;

#ifdef INDEXED
// The two ends of line n are vertices 2n and 2n + 1, whose indices among the geometry's vertices `lineEnds` holds.
// The first three floats of a vertex are its position.
uniform samplerBuffer linePoints;
uniform float vertexFloats;
uniform usamplerBuffer lineEnds;
uniform samplerBuffer lineColors; // One for each line, or a single one of alpha 0 for all.
uniform float ownColors;          // 0 draws every line in `lineColor`.

vec3 LineEnd(int end) {
    int first = int(texelFetch(lineEnds, end).r) * int(vertexFloats);
    return vec3(texelFetch(linePoints, first).r, texelFetch(linePoints, first + 1).r,
                texelFetch(linePoints, first + 2).r);
}
#endif

// Where the line from `end` to `other` comes through the near plane; `end` if that is in front of it.
vec4 InFront(vec4 end, vec4 other) {
    float a = end.z + end.w, b = other.z + other.w;
    return a < 0.0 && b > 0.0 ? mix(end, other, a / (a - b)) : end;
}

void main() {
#ifdef INDEXED
    vec3 position = LineEnd(gl_VertexID), otherEnd = LineEnd(gl_VertexID ^ 1);
    vec4 ownColor = texelFetch(lineColors, min(gl_VertexID / 2, textureSize(lineColors) - 1)) * ownColors;
#else
    vec3 position = vertexPosition, otherEnd = vertexDirection;
    vec4 ownColor = vertexColor;
#endif
    point = Place(position);
    vec4 clip = projection * vec4(point, 1.0);
    vec4 otherClip = projection * vec4(Place(otherEnd), 1.0);
    vec4 here = InFront(clip, otherClip), there = InFront(otherClip, clip);
    vec3 a = here.xyz / here.w, b = there.xyz / there.w;
    vec2 span = (b.xy - a.xy) * 0.5 * viewportSize;
    float pixels = length(span) + 1e-6;
    // The end nearer to the middle of the picture has the more precise coordinates.
    vec2 anchor = dot(a.xy, a.xy) < 1e4 || dot(a.xy, a.xy) < dot(b.xy, b.xy) ? a.xy : b.xy;
    line = vec4(viewportOrigin + (anchor * 0.5 + 0.5) * viewportSize, span / pixels);
    color = vec4(ownColor.a > 0.0 ? ownColor.rgb : lineColor.rgb, lineColor.a);

    float extra = 0.0;
#ifdef STYLED
    seed = fract(sin(dot(position, vec3(12.9, 78.2, 37.7)) + dot(otherEnd, vec3(3.1, 5.3, 9.7)) + stroke) * 437.5);
    extra = min((overshoot + 4.0 * wobble * seed) / pixels, 0.25) * smoothstep(8.0, 24.0, pixels / pixelScale);
#endif
    extra += min(0.35 * lineWidth / pixels, 0.1);
    ClipBySections(point);
    gl_Position = clip.z + clip.w < 0.0 ? clip : vec4(a + (a - b) * extra, 1.0) * here.w;
}

#else

flat in vec4 line;
flat in vec4 color;
flat in float seed;
in vec3 point;

void main() {
    vec2 offset = gl_FragCoord.xy - line.xy;
    float across = offset.x * line.w - offset.y * line.z;
    float opacity = color.a;
#ifdef STYLED
    float along = dot(offset, line.zw);
    float phase = along / pixelScale + 400.0 * seed;
    across += wobble * (0.7 * sin(phase * 0.021) + 0.3 * sin(phase * 0.083));
    if (wobble > 0.0)
        opacity *= 0.72 + 0.2 * sin(phase * 0.047);
    if (dashLength > 0.0)
        opacity *= clamp(0.5 + dashLength * (0.58 - 2.0 * abs(fract(0.5 * along / dashLength + 0.2) - 0.5)), 0.0, 1.0);
#endif
    opacity *= clamp(0.5 * lineWidth + 0.5 - abs(across), 0.0, 1.0);
#ifdef OVERLAY
    if (hiddenByModel > 0.5 && IsBehindModel(point))
        discard;
#endif
#ifdef FOG
    opacity *= 1.0 - FogAmount(DepthOf(point));
#endif
#ifdef VEILED
    opacity *= 1.0 - GroundVeil(point);
#endif
    fragmentColor = vec4(color.rgb, opacity);
}

#endif
