// The sky, the ground with its shadows, and the work plane with its grid.

#ifdef FRAGMENT

uniform mat3 toPlane;     // Turns directions into the work plane's axes.
uniform vec3 eyeInPlane;  // Moved by whole cells to lie near the origin.
uniform vec2 focusInPlane;
uniform vec2 gridSpacing; // Minor and major.
uniform vec4 gridColor;
uniform vec4 planeTint;

// The coverage of lines one pixel wide, which fade out before they crowd.
float GridLines(vec2 place, vec2 pixel, float spacing) {
    vec2 cell = pixel / spacing;
    vec2 away = abs(fract(place / spacing + 0.5) - 0.5) / cell;
    vec2 cover = clamp(0.5 + 0.5 * pixelScale - away, 0.0, 1.0) * (1.0 - smoothstep(0.04, 0.3, cell * pixelScale));
    return max(cover.x, cover.y);
}

// The work plane's colour and opacity on a line of sight.
vec4 WorkPlane(vec3 origin, vec3 direction, out float depth) {
    vec3 start = eyeInPlane + toPlane * origin;
    vec3 along = toPlane * direction;
    depth = -start.z / along.z;
    vec2 place = start.xy + along.xy * depth;
    vec2 pixel = sqrt(dFdx(place) * dFdx(place) + dFdy(place) * dFdy(place)) + 1e-12;
    if (abs(along.z) < 1e-5 || (depth < 0.0 && orthographic < 0.5))
        return vec4(0.0);

    float reach = distance(place, focusInPlane) / targetDepth;
    float lines = gridColor.a * max(0.45 * GridLines(place, pixel, gridSpacing.x), GridLines(place, pixel, gridSpacing.y));
    lines /= 1.0 + 0.5 * reach * reach;
    float tint = planeTint.a * (1.0 - smoothstep(0.5, 1.5, reach));
    float opacity = lines + tint * (1.0 - lines);
    return vec4(mix(planeTint.rgb, gridColor.rgb, lines / max(opacity, 1e-6)), opacity * (1.0 - FogAmount(depth)));
}

vec3 Ground(vec3 sky, vec3 origin, vec3 direction) {
    if (direction.z > -1e-5 || (eyeHeight < 0.0 && orthographic < 0.5))
        return sky;
    float depth = -(eyeHeight + origin.z) / direction.z;
    float shade = 1.0 - SunVisibility(origin + direction * depth, vec3(0.0, 0.0, 1.0));
    vec3 color = mix(sky, ground.rgb, ground.a) * ShadowTint(0.55 * shadowIntensity * shade);
    float haze = orthographic > 0.5 ? 0.0 : 1.0 - smoothstep(0.0, 0.03, -direction.z);
    return mix(color, sky, max(FogAmount(depth), haze));
}

void main() {
    vec3 origin = RayOrigin(ndc);
    vec3 direction = RayDirection(ndc);
    float depth;
#ifdef PLANE_ONLY
    fragmentColor = WorkPlane(origin, direction, depth);
    // A little nearer than it is, so that it shows on a face that it lies in.
    vec4 clip = viewProjection * vec4(origin + direction * (depth - PixelSizeAt(depth)), 1.0);
    gl_FragDepth = clamp(0.5 * clip.z / clip.w + 0.5, 0.0, 1.0);
#else
    // Parallel lines of sight would all meet the same sky, so it is spread over the picture instead.
    float height = orthographic > 0.5 ? viewForward.z + 0.25 * (ndc.y + 0.6) * viewUp.z : normalize(direction).z;
    vec3 color = Ground(SkyColor(height), origin, direction);
#ifdef GRID
    vec4 plane = WorkPlane(origin, direction, depth);
    color = mix(color, plane.rgb, plane.a);
#endif
    fragmentColor = vec4(color, 1.0);
#endif
}

#endif
