// How much of the sky each point sees, judged from the depths around it. The pattern of samples repeats every four
// pixels, and OcclusionBlur averages it away.

#ifdef FRAGMENT

const int kSamples = 10;
const float kGoldenAngle = 2.39996;
const float kRadius = 0.035; // As a fraction of the picture's height.
const float kNowhere = 1e9;

// What a pixel shows: the model, or else the ground.
vec3 PointAt(ivec2 pixel) {
    pixel = clamp(pixel, ivec2(0), ivec2(viewportSize) - 1);
    vec2 place = (vec2(pixel) + 0.5) / viewportSize * 2.0 - 1.0;
    vec3 origin = RayOrigin(place), direction = RayDirection(place);
    float stored = texelFetch(depthMap, pixel, 0).r;
    bool seesGround = direction.z < -1e-3 && (eyeHeight > 0.0 || orthographic > 0.5);
    float groundDepth = seesGround ? -(eyeHeight + origin.z) / direction.z : kNowhere;
    return origin + direction * (stored < 1.0 ? LinearDepth(stored) : groundDepth);
}

// The step to a neighbouring pixel, taken on the side where the surface goes on.
vec3 Slope(vec3 point, ivec2 pixel, ivec2 step) {
    vec3 ahead = PointAt(pixel + step) - point, behind = point - PointAt(pixel - step);
    return abs(DepthOf(ahead)) < abs(DepthOf(behind)) && dot(ahead, ahead) > 0.0 || dot(behind, behind) == 0.0 ? ahead : behind;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy) * 2;
    vec3 point = PointAt(pixel);
    vec3 normal = normalize(cross(Slope(point, pixel, ivec2(2, 0)), Slope(point, pixel, ivec2(0, 2))));
    float radius = kRadius * viewportSize.y;
    float reach = 1.5 * radius * PixelSizeAt(DepthOf(point));
    ivec2 tile = ivec2(gl_FragCoord.xy) & 3;
    float turn = float((tile.x * 4 + tile.y) * 7 % 16) / 16.0;

    float hidden = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float angle = float(i) * kGoldenAngle + 6.2832 * turn;
        vec2 offset = vec2(cos(angle), sin(angle)) * (2.0 + radius * (float(i) + turn) / float(kSamples));
        vec3 towards = PointAt(pixel + ivec2(offset)) - point;
        float away = length(towards) + 1e-9;
        hidden += max(dot(towards, normal) / away - 0.15, 0.0) * (1.0 - smoothstep(reach, 2.5 * reach, away));
    }
    float darkness = DepthOf(point) < 0.5 * kNowhere ? min(1.25 * hidden / float(kSamples), 0.6) : 0.0;
    fragmentColor = vec4(darkness * (1.0 - FogAmount(DepthOf(point))));
}

#endif
