// Faces and meshes, lit by the sun, the sky and a lamp beside the eye.

#ifdef VERTEX

uniform vec4 uvScale; // For the front's and the back's coordinates; one pair is zero.

out vec3 point;
out vec3 smoothNormal;
out vec2 uv;
out vec3 tint;

void main() {
    point = Place(vertexPosition);
    vec3 x = instanceX.xyz, y = instanceY.xyz, z = instanceZ.xyz;
    vec3 cofactors = vec3(dot(cross(y, z), vertexDirection), dot(cross(z, x), vertexDirection),
                          dot(cross(x, y), vertexDirection));
    smoothNormal = cofactors * sign(dot(x, cross(y, z)));
    uv = vertexUV.xy * uvScale.xy + vertexUV.zw * uvScale.zw;
#ifdef IDS
    tint = 0.25 + 0.75 * fract(dot(vertexID, vec4(255.0, 1709.0, 3571.0, 7919.0)) * vec3(0.618, 0.382, 0.267));
#else
    tint = vertexColor.rgb;
#endif
    ClipBySections(point);
    gl_Position = viewProjection * vec4(point, 1.0);
}

#else

uniform sampler2D bumpMap;
uniform vec4 frontColor;
uniform vec4 backColor;
uniform vec3 finish;   // Gloss, direct reflection, oblique reflection.
uniform float shading; // 0 for an underlay.
uniform float dimming;
uniform vec4 highlight; // Laid over the finished colour, as an overlay's fill would be.
uniform float planar;   // 1 where each triangle is shaded with its own normal and those of the vertices are not read.

in vec3 point;
in vec3 smoothNormal;
in vec2 uv;
in vec3 tint;

vec3 Bumped(vec3 normal) {
#ifdef NORMALMAP
    vec3 acrossY = cross(dFdy(point), normal), acrossX = cross(normal, dFdx(point));
    vec3 tangent = acrossY * dFdx(uv).x + acrossX * dFdy(uv).x;
    vec3 bitangent = acrossY * dFdx(uv).y + acrossX * dFdy(uv).y;
    float size = sqrt(max(dot(tangent, tangent), dot(bitangent, bitangent))) + 1e-30;
    return normalize(mat3(tangent / size, bitangent / size, normal) * (texture(bumpMap, uv).xyz * 2.0 - 1.0));
#else
    return normal;
#endif
}

vec3 Light(vec3 normal, float shadow) {
    vec3 lamp = normalize(0.45 * viewRight + 0.2 * viewUp - viewForward);
    float sun = max(dot(normal, towardsSun), 0.0) * (1.0 - shadow * min(2.0 * shadowIntensity, 1.0));
    float light = 0.69 + 0.07 * normal.z + 0.13 * max(dot(normal, lamp), 0.0) + 0.2 * sun * (2.0 - sun);
    float darkness = (1.0 - min(light, 1.0)) * 2.0 * contrast;
    vec3 lit = ShadowTint(darkness) * mix(0.2, 1.0, brightness);
    return mix(vec3(1.0), lit, shading) * ShadowTint(mix(0.55, 0.24, shading) * shadowIntensity * shadow);
}

vec4 WithReflections(vec4 color, vec3 normal, vec3 sight, float shadow) {
    vec3 mirrored = reflect(sight, normal);
    float amount = mix(finish.y, max(finish.y, finish.z), pow(1.0 - abs(dot(sight, normal)), 3.0));
    vec3 surroundings = SkyColor(mirrored.z) * mix(0.55, 1.0, smoothstep(-0.35 + 0.3 * finish.x, 0.0, mirrored.z));
    float glint = pow(max(dot(mirrored, towardsSun), 1e-6), exp2(1.0 + 6.0 * finish.x)) * (1.0 - shadow);
    float sheen = 0.3 * pow(max(dot(mirrored, normalize(0.5 * viewUp - viewForward)), 1e-6), exp2(1.0 + 4.0 * finish.x));
    float highlight = min(finish.x * (glint + sheen), 1.0);
    vec4 reflecting = mix(color, vec4(surroundings, 1.0), 0.8 * amount);
    return mix(reflecting, vec4(1.0), highlight);
}

void main() {
    vec4 color = gl_FrontFacing ? frontColor : backColor;
#if defined(IDS) || defined(VERTEX_COLORS)
    color.rgb *= tint;
#endif
#ifdef TEXTURE
    color.rgb *= texture(colorMap, uv).rgb;
#endif
    // The side of a plane triangle that is seen faces the eye.
    vec3 across = cross(dFdx(point), dFdy(point));
    vec3 sight = orthographic > 0.5 ? viewForward : point;
    vec3 normal = planar > 0.5 ? normalize(dot(across, sight) > 0.0 ? -across : across)
                               : normalize(gl_FrontFacing ? smoothNormal : -smoothNormal);
    vec3 shadedNormal = Bumped(normal);
#ifdef CUTOUT
    if (texture(cutoutMap, uv).a < 0.5)
        discard;
#endif
    float shadow = 0.0;
#ifdef SHADOWS
    shadow = 1.0 - SunVisibility(point, normal) * smoothstep(0.0, 0.12, dot(normal, towardsSun));
#endif
    color.rgb *= Light(shadedNormal, shadow);
#ifdef REFLECTIVE
    color = WithReflections(color, shadedNormal, orthographic > 0.5 ? viewForward : normalize(point), shadow);
#endif
    color.rgb = mix(color.rgb, background.rgb, dimming);
    color.rgb = mix(color.rgb, ground.rgb, GroundVeil(point));
#ifdef FOG
    color.rgb = mix(color.rgb, SkyColor(normalize(point).z), FogAmount(DepthOf(point)));
#endif
    color.rgb = mix(color.rgb, highlight.rgb, highlight.a);
    fragmentColor = color;
}

#endif
