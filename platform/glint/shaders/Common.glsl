// Shared by all effects. Positions have the world's axes and their origin at the eye.

// As FrameUniforms in Frame.cpp.
layout(std140) uniform Frame {
    mat4 viewProjection;
    mat4 shadowMatrix;
    vec3 viewForward;    float orthographic;
    vec3 viewRight;      float halfWidth;  // Of the picture: one unit away, or anywhere when orthographic.
    vec3 viewUp;         float halfHeight;
    vec3 towardsSun;     float shadowTexel; // The size of a shadow-map texel in the world.
    vec2 viewportOrigin; vec2 viewportSize;
    float nearDepth;     float farDepth;    float targetDepth;     float eyeHeight;
    float brightness;    float contrast;    float shadowIntensity; float pixelScale;
    vec4 skyUpper;
    vec4 skyHorizon;
    vec4 background;
    vec4 ground;         // Its alpha is 0 when there is no ground plane.
    vec4 clipPlanes[6];
};

float DepthOf(vec3 point) {
    return dot(point, viewForward);
}

// The size in the world of one pixel at this depth.
float PixelSizeAt(float depth) {
    return 2.0 * halfHeight / viewportSize.y * mix(depth, 1.0, orthographic);
}

#ifdef VERTEX

layout(location = 0) in vec3 vertexPosition;
layout(location = 1) in vec3 vertexDirection; // A surface's normal, or a line's other end.
layout(location = 2) in vec4 vertexUV;
layout(location = 3) in vec4 vertexColor;
layout(location = 4) in vec4 vertexID;
layout(location = 5) in vec4 instanceX;
layout(location = 6) in vec4 instanceY;
layout(location = 7) in vec4 instanceZ;

#ifdef CLIPPED
out float gl_ClipDistance[6];
#endif

vec3 Place(vec3 point) {
    vec4 p = vec4(point, 1.0);
    return vec3(dot(instanceX, p), dot(instanceY, p), dot(instanceZ, p));
}

void ClipBySections(vec3 point) {
#ifdef CLIPPED
    for (int i = 0; i < 6; ++i)
        gl_ClipDistance[i] = dot(clipPlanes[i], vec4(point, 1.0));
#endif
}

#else

uniform sampler2D colorMap;
uniform sampler2D cutoutMap;
uniform sampler2D depthMap;
uniform sampler2DShadow shadowMap;

out vec4 fragmentColor;

// The line of sight through a point of the picture (-1 to 1); a step of 1 along it adds 1 to the depth.
vec3 RayOffset(vec2 ndc) {
    return viewRight * (ndc.x * halfWidth) + viewUp * (ndc.y * halfHeight);
}
vec3 RayOrigin(vec2 ndc) {
    return RayOffset(ndc) * orthographic;
}
vec3 RayDirection(vec2 ndc) {
    return viewForward + RayOffset(ndc) * (1.0 - orthographic);
}

// The depth that a value of the depth buffer stands for.
float LinearDepth(float stored) {
    float span = farDepth - nearDepth;
    return orthographic > 0.5 ? nearDepth + stored * span : nearDepth * farDepth / (farDepth - stored * span);
}

#ifdef OVERLAY
// 1 for an overlay that the finished model hides where it lies in front (kVariantHiddenByModel), 0 for one on top.
uniform float hiddenByModel;
#endif

// Whether the finished model covers a point of an overlay.
bool IsBehindModel(vec3 point) {
    float stored = texelFetch(depthMap, ivec2(gl_FragCoord.xy - viewportOrigin), 0).r;
    float depth = DepthOf(point);
    return stored < 1.0 && depth - 2.0 * pixelScale * PixelSizeAt(depth) > LinearDepth(stored);
}

// The sky for the sine of an angle above the horizon.
vec3 SkyColor(float height) {
    vec3 above = mix(skyHorizon.rgb, skyUpper.rgb, 1.0 - 1.0 / (1.0 + 6.0 * max(height, 0.0)));
    return mix(above, background.rgb, smoothstep(0.0, 0.3, -height));
}

float FogAmount(float depth) {
#ifdef FOG
    float reach = max(depth / targetDepth - 0.6, 0.0);
    return 1.0 - exp(-0.75 * reach);
#else
    return 0.0;
#endif
}

// How much of a point the ground plane hides. The ground is never drawn over faces, so it cannot fight with them.
float GroundVeil(vec3 point) {
    bool fromAbove = orthographic > 0.5 ? viewForward.z < -1e-4 : eyeHeight > 0.0;
    return fromAbove && point.z + eyeHeight < -PixelSizeAt(DepthOf(point)) ? ground.a : 0.0;
}

// 1 in full sun and 0 in shadow.
float SunVisibility(vec3 point, vec3 normal) {
#ifdef SHADOWS
    vec3 place = (shadowMatrix * vec4(point + normal * (2.0 * shadowTexel), 1.0)).xyz;
    // Four samples spread over both the pixel and a texel of the map, whichever is the larger.
    vec3 acrossX = dFdx(place), acrossY = dFdy(place);
    float texel = 1.0 / float(textureSize(shadowMap, 0).x);
    const vec2 kSpread[4] = vec2[](vec2(-1, -3), vec2(3, -1), vec2(1, 3), vec2(-3, 1));
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 spread = kSpread[i] / 8.0;
        vec3 tap = place + acrossX * spread.x + acrossY * spread.y + vec3(2.0 * texel * spread, 0.0);
        lit += 0.25 * textureLod(shadowMap, vec3(tap.xy, min(tap.z, 1.0)), 0.0);
    }
    if (any(greaterThan(abs(place.xy - 0.5), vec2(0.5))))
        lit = 1.0;
    return towardsSun.z > 0.0 ? lit : 0.0;
#else
    return 1.0;
#endif
}

// What a shadow leaves of a colour. Shadows are lit by the sky, and so are a little blue.
vec3 ShadowTint(float darkness) {
    return 1.0 - darkness * vec3(1.06, 0.99, 0.89);
}

#endif
