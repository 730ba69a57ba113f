// Smooths the half-size result of AmbientOcclusion, but not across outlines, into a factor for the picture.

#ifdef FRAGMENT

float DepthAt(ivec2 pixel) {
    return LinearDepth(texelFetch(depthMap, min(pixel, ivec2(viewportSize) - 1), 0).r);
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = DepthAt(pixel);
    float tolerance = 24.0 * PixelSizeAt(depth);
    float sum = 0.0, weights = 1e-4;
    for (int y = -1; y <= 2; ++y)
        for (int x = -1; x <= 2; ++x) {
            ivec2 tap = clamp(pixel / 2 + ivec2(x, y), ivec2(0), textureSize(colorMap, 0) - 1);
            float weight = step(abs(DepthAt(tap * 2) - depth), tolerance);
            sum += weight * texelFetch(colorMap, tap, 0).r;
            weights += weight;
        }
    fragmentColor = vec4(ShadowTint(sum / weights), 1.0);
}

#endif
